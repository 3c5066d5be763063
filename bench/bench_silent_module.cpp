// A module that has stopped answering, and one that answers every request
// 250 ms after its time-out (in order), on a pty pair: how long a command from
// the UI thread waits while the VK worker polls it, whether any value read is
// another request's, how far apart the requests go out, and how long pause()
// takes; set against a bare libmodbus request that times out on the same pty
// with no worker running.
//
// The module's side of the pty is a LateModule of the tests: it notes when
// each request arrives and when its reply goes out. Its registers hold their
// own addresses, so a value read shows where it came from.
#include "stats.h"
#include "link/rtu_client.h"
#include "support/late_module.h"
#include "support/own_registers.h"
#include "support/pty_pair.h"
#include "vk/modbus_worker.h"

#include <QCoreApplication>

#include <modbus/modbus.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <numeric>
#include <set>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
using bench::percentile;
constexpr int kSlave = 1;
constexpr int kTab = 0;
constexpr double kTimeoutMs = 1000;
constexpr int kLateMs = 250;

double msBetween(Clock::time_point a, Clock::time_point b)
{
    return std::chrono::duration<double, std::milli>(b - a).count();
}

bool verbose()
{
    return std::getenv("BENCH_VERBOSE") != nullptr;
}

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

// Lets the replies still planned go out, so that one part does not reach the next.
void settle(LateModule &module)
{
    const auto deadline = Clock::now() + std::chrono::seconds(5);
    while (module.pendingReplies() > 0 && Clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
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

// Back-to-back requests of one thread on our client, two shapes in turn (a
// read of the same shape may wait for the one before's late reply): the time
// from one request's time-out to the next request's arrival.
void timeoutToNextRequest(const QString &port, LateModule &module, int rounds)
{
    auto c = openClient(port);
    if (!c)
        return;
    module.stayQuiet();
    const int first = module.requestCount();
    std::vector<double> call;
    for (int i = 0; i < rounds; ++i) {
        const auto a = Clock::now();
        if (i % 2)
            c->readHoldingRegisters(kSlave, 720, 2);
        else
            c->readHoldingRegisters(kSlave, 710, 8);
        call.push_back(msBetween(a, Clock::now()));
    }
    c->close();
    const auto requests = module.requests();
    std::vector<double> gap;
    for (size_t i = size_t(first) + 1; i < requests.size(); ++i)
        gap.push_back(msBetween(requests[i - 1].arrival, requests[i].arrival) - kTimeoutMs);
    std::printf("one thread, %d reads in a row (710/8 and 720/2 in turn): call median %.1f ms, max %.1f ms\n",
                rounds, percentile(call, 50), percentile(call, 100));
    std::printf("  time-out to the next request's first byte: median %.1f ms, max %.1f ms (%zu gaps)\n",
                percentile(gap, 50), percentile(gap, 100), gap.size());
}

// How the UI commands of one kind ended.
struct Outcomes {
    int ok = 0, timedOut = 0, badReply = 0, exception = 0, other = 0;
    void add(const ModbusReply &r)
    {
        if (r.ok())
            ++ok;
        else if (r.isException())
            ++exception;
        else if (r.fault == ModbusReply::Fault::TimedOut)
            ++timedOut;
        else if (r.fault == ModbusReply::Fault::BadReply)
            ++badReply;
        else
            ++other;
    }
    QString text() const
    {
        QString t = QStringLiteral("%1 ok, %2 timed out, %3 bad reply").arg(ok).arg(timedOut).arg(badReply);
        if (exception)
            t += QStringLiteral(", %1 exception").arg(exception);
        if (other)
            t += QStringLiteral(", %1 other failure").arg(other);
        return t;
    }
};

// Samples the worker's snapshot every 20 ms on a thread of its own and counts
// the fields that hold registers other than their own.
class SnapshotWatch {
public:
    explicit SnapshotWatch(const ModbusWorker &worker) : worker(worker)
    {
        sampler = std::thread([this] { run(); });
    }
    ~SnapshotWatch() { finish(); }
    void finish()
    {
        done = true;
        if (sampler.joinable())
            sampler.join();
    }
    int samples = 0;
    int wrongValues = 0;   // wrong fields over all samples
    QStringList distinct;  // each wrong field value once
    std::set<QString> right;

private:
    void run()
    {
        const OwnRegisters own(kTab);
        while (!done) {
            const QStringList wrong = own.wrongFields(worker.get_data(), &right);
            ++samples;
            wrongValues += wrong.size();
            for (const QString &w : wrong)
                if (!distinct.contains(w))
                    distinct << w;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
    }
    const ModbusWorker &worker;
    std::atomic_bool done{false};
    std::thread sampler;
};

// The worker polls the module (a channel tab: seven reads a pass); the UI
// thread sends commands at moments spread over the worker's cycle, then
// pauses the worker a few times. With `readBack` every second command reads
// holding 7 back (count 1: the shape of the worker's homing-acceleration read)
// instead of writing, and its value is checked.
void pollAndCommand(const char *name, const QString &port, LateModule &module, int commands, bool readBack,
                    double reference)
{
    auto c = openClient(port);
    if (!c)
        return;
    std::printf("%s module, worker on a channel tab:\n", name);
    ModbusWorker worker;
    worker.start(c, kSlave, kTab);
    SnapshotWatch watch(worker);
    std::this_thread::sleep_for(std::chrono::milliseconds(1500));

    // The worker alone: how far apart its requests reach the line.
    const int aloneMs = 8000;
    const int before = module.requestCount();
    std::this_thread::sleep_for(std::chrono::milliseconds(aloneMs));
    {
        const auto requests = module.requests();
        std::vector<double> gap;
        for (size_t i = size_t(before) + 1; i < requests.size(); ++i)
            gap.push_back(msBetween(requests[i - 1].arrival, requests[i].arrival));
        const size_t sent = requests.size() - size_t(before);
        std::printf("  worker alone: %.0f requests a minute, %.0f ms apart (median), max %.0f ms\n",
                    double(sent) * 60000.0 / aloneMs, percentile(gap, 50), percentile(gap, 100));
    }

    // Offsets after the previous command on an even grid over the worker's
    // request cycle, visited in a scattered order.
    const int stride = std::gcd(7, commands) == 1 ? 7 : 1;
    std::vector<double> writes, reads;
    Outcomes writeOutcomes, readOutcomes;
    int wrongReads = 0, writesOnOtherEcho = 0;
    for (int i = 0; i < commands; ++i) {
        const int offsetMs = 40 + (i * stride) % commands * 1100 / commands;
        std::this_thread::sleep_for(std::chrono::milliseconds(offsetMs));
        const auto a = Clock::now();
        if (readBack && i % 2) {
            const ModbusReply r = c->readHoldingRegisters(kSlave, 7, 1);
            reads.push_back(msBetween(a, Clock::now()));
            readOutcomes.add(r);
            if (r.ok() && r.values != QVector<quint16>{7})
                ++wrongReads;
        } else {
            const ModbusReply r = c->writeSingleRegister(kSlave, 7, quint16(i));
            const auto back = Clock::now();
            writes.push_back(msBetween(a, back));
            writeOutcomes.add(r);
            if (r.ok()) {
                // Its own echo had not gone out yet: it took an earlier one.
                const auto requests = module.requests();
                for (auto it = requests.rbegin(); it != requests.rend(); ++it) {
                    if (it->fc == 6 && it->arrival >= a) {
                        writesOnOtherEcho += !it->replied || it->repliedAt > back;
                        break;
                    }
                }
            }
        }
        if (verbose())
            std::printf("    %4d ms after the last one: %.1f ms\n", offsetMs, msBetween(a, Clock::now()));
    }
    std::printf("  UI write while the worker polls (%zu): median %.1f ms, p90 %.1f ms, max %.1f ms", writes.size(),
                percentile(writes, 50), percentile(writes, 90), percentile(writes, 100));
    if (reference > 0)
        std::printf("  = %.2f x / %.2f x the bare time-out", percentile(writes, 50) / reference,
                    percentile(writes, 100) / reference);
    std::printf("\n    %s", qPrintable(writeOutcomes.text()));
    if (readBack)
        std::printf("; %d reported ok on an earlier write's echo", writesOnOtherEcho);
    std::printf("\n");
    if (readBack) {
        std::printf("  UI read of holding 7 while the worker polls (%zu): median %.1f ms, max %.1f ms\n"
                    "    %s; %d with wrong values\n",
                    reads.size(), percentile(reads, 50), percentile(reads, 100), qPrintable(readOutcomes.text()),
                    wrongReads);
    }

    // Offsets after the last resume() on an even grid over one read's time-out,
    // visited in a scattered order: the wait is what is left of the read in flight.
    constexpr int kPauses = 16;
    std::vector<double> pauses;
    for (int i = 0; i < kPauses; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(100 + (i * 7) % kPauses * 1100 / kPauses));
        const auto a = Clock::now();
        worker.pause();
        pauses.push_back(msBetween(a, Clock::now()));
        worker.resume();
    }
    std::printf("  pause() while polling (%zu): median %.1f ms, max %.1f ms\n", pauses.size(),
                percentile(pauses, 50), percentile(pauses, 100));
    watch.finish();
    worker.stop();
    c->close();
    QStringList right(watch.right.begin(), watch.right.end());
    std::printf("  snapshots (%d, every 20 ms): %d wrong field values; fields seen right: %s\n", watch.samples,
                watch.wrongValues, right.isEmpty() ? "none" : qPrintable(right.join(", ")));
    for (const QString &w : watch.distinct)
        std::printf("    wrong: %s\n", qPrintable(w));
    std::printf("  wrong values seen (snapshot fields and UI reads): %d\n", watch.wrongValues + wrongReads);
}

}  // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const int commands = argc > 1 ? std::max(1, std::atoi(argv[1])) : 20;
    PtyPair pty;
    QString error;
    if (!pty.start(&error)) {
        std::printf("pty pair: %s\n", qPrintable(error));
        return 1;
    }
    LateModule module(pty.simPath(), kSlave);
    if (!module.isOpen()) {
        std::printf("cannot open the module's side: %s\n", qPrintable(module.errorString()));
        return 1;
    }
    std::printf("modules on a pty pair, response time-out %.0f ms\n", kTimeoutMs);
    module.stayQuiet();
    const double reference = bareTimeoutMs(pty.appPath(), 5);
    timeoutToNextRequest(pty.appPath(), module, 8);

    module.stayQuiet();
    pollAndCommand("silent", pty.appPath(), module, commands, false, reference);
    settle(module);

    module.answerLate(kLateMs);
    pollAndCommand("250 ms late", pty.appPath(), module, commands, true, reference);
    settle(module);
    return 0;
}
