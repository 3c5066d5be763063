// A module that has stopped answering, on a pty pair: how long a command from
// the UI thread waits while the VK worker polls it, how far apart the requests
// go out, and how long pause() takes; set against a bare libmodbus request that
// times out on the same pty with no worker running.
//
// The module's side of the pty is read by a thread of this program that never
// answers and notes when each request's first byte arrives.
#include "stats.h"
#include "link/rtu_client.h"
#include "support/pty_pair.h"
#include "vk/modbus_worker.h"

#include <QCoreApplication>

#include <modbus/modbus.h>

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <numeric>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
using bench::percentile;
constexpr int kSlave = 1;
constexpr double kTimeoutMs = 1000;

double msBetween(Clock::time_point a, Clock::time_point b)
{
    return std::chrono::duration<double, std::milli>(b - a).count();
}

// Reads the module's side and keeps the arrival time of each frame's first
// byte (a frame starts after 3 ms without a byte) with its function code.
class SilentModule {
public:
    struct Frame {
        Clock::time_point at;
        int fc;
    };

    explicit SilentModule(const QString &path)
    {
        fd = ::open(path.toLocal8Bit().constData(), O_RDWR | O_NOCTTY | O_NONBLOCK);
        if (fd >= 0)
            reader = std::thread([this] { run(); });
    }
    ~SilentModule()
    {
        done = true;
        if (reader.joinable())
            reader.join();
        if (fd >= 0)
            ::close(fd);
    }
    bool ok() const { return fd >= 0; }

    std::vector<Frame> take()
    {
        std::lock_guard<std::mutex> g(m);
        std::vector<Frame> out;
        out.swap(frames);
        return out;
    }

private:
    void run()
    {
        Clock::time_point last{};
        int pending = 0;  // bytes of the current frame seen so far
        Clock::time_point start{};
        while (!done) {
            pollfd p = {fd, POLLIN, 0};
            if (::poll(&p, 1, 20) <= 0)
                continue;
            unsigned char buf[256];
            const ssize_t n = ::read(fd, buf, sizeof buf);
            if (n <= 0)
                continue;
            const auto now = Clock::now();
            if (pending == 0 || msBetween(last, now) > 3) {
                start = now;
                pending = 0;
            }
            for (ssize_t i = 0; i < n; ++i, ++pending) {
                if (pending == 1) {
                    std::lock_guard<std::mutex> g(m);
                    frames.push_back({start, buf[i]});
                }
            }
            last = now;
        }
    }

    int fd = -1;
    std::atomic_bool done{false};
    std::thread reader;
    std::mutex m;
    std::vector<Frame> frames;
};

std::shared_ptr<RtuClient> openClient(const QString &port)
{
    LinkSettings s;
    s.port = port;
    s.baudrate = 9600;
    QString error;
    auto c = RtuClient::open(s, &error);
    if (!c)
        std::printf("cannot open %s: %s\n", qPrintable(port), qPrintable(error));
    return c;
}

// One plain libmodbus read that times out, no worker, no client of ours.
double bareTimeoutMs(const QString &port, int rounds)
{
    modbus_t *ctx = modbus_new_rtu(port.toLocal8Bit().constData(), 9600, 'N', 8, 1);
    if (!ctx || modbus_connect(ctx) == -1) {
        std::printf("bare libmodbus: cannot open %s\n", qPrintable(port));
        return 0;
    }
    modbus_set_response_timeout(ctx, 1, 0);
    modbus_set_slave(ctx, kSlave);
    std::vector<double> ms;
    uint16_t regs[8];
    for (int i = 0; i < rounds; ++i) {
        const auto a = Clock::now();
        modbus_read_registers(ctx, 710, 8, regs);
        ms.push_back(msBetween(a, Clock::now()));
    }
    modbus_close(ctx);
    modbus_free(ctx);
    const double median = percentile(ms, 50);
    std::printf("bare libmodbus read timing out (%d): median %.1f ms, max %.1f ms\n", rounds, median,
                percentile(ms, 100));
    return median;
}

// Back-to-back requests of one thread on our client: the time from one
// request's time-out to the next request's first byte on the line.
void timeoutToNextRequest(const QString &port, SilentModule &module, int rounds)
{
    auto c = openClient(port);
    if (!c)
        return;
    module.take();
    std::vector<double> call;
    for (int i = 0; i < rounds; ++i) {
        const auto a = Clock::now();
        c->readHoldingRegisters(kSlave, 710, 8);
        call.push_back(msBetween(a, Clock::now()));
    }
    c->close();
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    const auto frames = module.take();
    std::vector<double> gap;
    for (size_t i = 1; i < frames.size(); ++i)
        gap.push_back(msBetween(frames[i - 1].at, frames[i].at) - kTimeoutMs);
    std::printf("one thread, %d reads in a row: call median %.1f ms, max %.1f ms\n", rounds,
                percentile(call, 50), percentile(call, 100));
    std::printf("  time-out to the next request's first byte: median %.1f ms, max %.1f ms (%zu gaps)\n",
                percentile(gap, 50), percentile(gap, 100), gap.size());
}

// The worker polls the silent module (a channel tab: seven reads a pass); the
// UI thread writes at moments spread over the worker's cycle.
void commandsWhilePolling(const QString &port, SilentModule &module, int commands, double reference)
{
    auto c = openClient(port);
    if (!c)
        return;
    ModbusWorker worker;
    worker.start(c, kSlave, 0);
    std::this_thread::sleep_for(std::chrono::milliseconds(1500));
    module.take();
    // The worker alone: how far apart its requests reach the line.
    std::this_thread::sleep_for(std::chrono::milliseconds(6000));
    {
        const auto frames = module.take();
        std::vector<double> gap;
        for (size_t i = 1; i < frames.size(); ++i)
            gap.push_back(msBetween(frames[i - 1].at, frames[i].at));
        std::printf("worker alone: requests %.0f ms apart (median), max %.0f ms (%zu gaps)\n",
                    percentile(gap, 50), percentile(gap, 100), gap.size());
    }

    // Offsets after the previous command on an even grid over the worker's
    // request cycle, visited in a scattered order.
    const int stride = std::gcd(7, commands) == 1 ? 7 : 1;
    std::vector<double> wait;
    for (int i = 0; i < commands; ++i) {
        const int offsetMs = 40 + (i * stride) % commands * 1100 / commands;
        std::this_thread::sleep_for(std::chrono::milliseconds(offsetMs));
        const auto a = Clock::now();
        c->writeSingleRegister(kSlave, 7, quint16(i));
        wait.push_back(msBetween(a, Clock::now()));
        if (std::getenv("BENCH_VERBOSE"))
            std::printf("  %4d ms after the last one: %.1f ms\n", offsetMs, wait.back());
    }
    std::printf("UI command while the worker polls (%d commands): median %.1f ms, p90 %.1f ms, max %.1f ms",
                commands, percentile(wait, 50), percentile(wait, 90), percentile(wait, 100));
    if (reference > 0)
        std::printf("  = %.2f x / %.2f x the bare time-out", percentile(wait, 50) / reference,
                    percentile(wait, 100) / reference);
    std::printf("\n");

    std::vector<double> pauses;
    for (int i = 0; i < 8; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(100 + (i * 277) % 1000));
        const auto a = Clock::now();
        worker.pause();
        pauses.push_back(msBetween(a, Clock::now()));
        worker.resume();
    }
    std::printf("pause() while polling (%zu): median %.1f ms, max %.1f ms\n", pauses.size(),
                percentile(pauses, 50), percentile(pauses, 100));
    worker.stop();
    c->close();
}

}  // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const int commands = argc > 1 ? std::max(1, std::atoi(argv[1])) : 30;
    PtyPair pty;
    QString error;
    if (!pty.start(&error)) {
        std::printf("pty pair: %s\n", qPrintable(error));
        return 1;
    }
    SilentModule module(pty.simPath());
    if (!module.ok()) {
        std::printf("cannot open the module's side %s\n", qPrintable(pty.simPath()));
        return 1;
    }
    std::printf("silent module on a pty pair, response time-out %.0f ms\n", kTimeoutMs);
    const double reference = bareTimeoutMs(pty.appPath(), 5);
    timeoutToNextRequest(pty.appPath(), module, 8);
    commandsWhilePolling(pty.appPath(), module, commands, reference);
    return 0;
}
