// The VK polling worker against vok-sim over a pty pair: passes per second and
// the median time of one pass per tab kind, how long get_data() takes on the UI
// thread while the worker stores images, and how long stop() takes while a read
// waits out its time-out.
//
// A pty carries bytes without baud-rate timing, so the pass times are those of
// the software (libmodbus, vok-sim, the worker); the wire time the same frames
// need on a real line is printed beside them.
#include "stats.h"
#include "vk/modbus_worker.h"
#include "link/rtu_client.h"
#include "support/sim_fixture.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <mutex>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
using bench::percentile;
constexpr int kSlave = 1;

// Forwards to the real client and notes when each request began and ended.
class TimingClient : public ModbusClient {
public:
    struct Entry {
        int fc, address, count;
        Clock::time_point begin, end;
    };

    explicit TimingClient(ModbusClientPtr inner) : inner(std::move(inner)) {}

    ModbusReply readCoils(int s, int a, int n, const SendGate &g = {}) override
    {
        return timed(1, a, n, [&] { return inner->readCoils(s, a, n, g); });
    }
    ModbusReply readHoldingRegisters(int s, int a, int n, const SendGate &g = {}) override
    {
        return timed(3, a, n, [&] { return inner->readHoldingRegisters(s, a, n, g); });
    }
    ModbusReply readInputRegisters(int s, int a, int n, const SendGate &g = {}) override
    {
        return timed(4, a, n, [&] { return inner->readInputRegisters(s, a, n, g); });
    }
    ModbusReply writeSingleCoil(int s, int a, bool on) override { return inner->writeSingleCoil(s, a, on); }
    ModbusReply writeSingleRegister(int s, int a, quint16 v) override { return inner->writeSingleRegister(s, a, v); }
    ModbusReply writeMultipleCoils(int s, int a, const QVector<bool> &v) override
    {
        return inner->writeMultipleCoils(s, a, v);
    }
    ModbusReply writeMultipleRegisters(int s, int a, const QVector<quint16> &v) override
    {
        return inner->writeMultipleRegisters(s, a, v);
    }
    void close() override { inner->close(); }
    bool isClosed() const override { return inner->isClosed(); }

    std::vector<Entry> take()
    {
        std::lock_guard<std::mutex> g(m);
        std::vector<Entry> out;
        out.swap(entries);
        return out;
    }

private:
    template <typename F>
    ModbusReply timed(int fc, int a, int n, F request)
    {
        const auto begin = Clock::now();
        ModbusReply r = request();
        const auto end = Clock::now();
        std::lock_guard<std::mutex> g(m);
        entries.push_back({fc, a, n, begin, end});
        return r;
    }

    ModbusClientPtr inner;
    std::mutex m;
    std::vector<Entry> entries;
};

// Bytes of one read request and its reply in RTU framing.
int frameBytes(int fc, int count)
{
    const int data = fc == 1 ? (count + 7) / 8 : 2 * count;
    return 8 + 5 + data;
}

// Time the frames of one pass need on a line at `baud` (10 bits a byte, 3.5
// characters of silence after each frame).
double wireMs(const std::vector<TimingClient::Entry> &pass, int baud)
{
    double bits = 0;
    for (const auto &e : pass)
        bits += 10.0 * (frameBytes(e.fc, e.count) + 2 * 3.5);
    return 1000.0 * bits / baud;
}

void benchTab(const QString &port, const char *name, int tab, int seconds)
{
    QString error;
    LinkSettings s;
    s.port = port;
    s.baudrate = 9600;
    auto rtu = RtuClient::open(s, &error);
    if (!rtu) {
        std::printf("%s: cannot open %s: %s\n", name, qPrintable(port), qPrintable(error));
        return;
    }
    auto client = std::make_shared<TimingClient>(rtu);
    ModbusWorker worker;
    worker.start(client, kSlave, tab);
    std::this_thread::sleep_for(std::chrono::milliseconds(300));  // settle
    client->take();
    const quint64 passesBefore = worker.get_data().passCount;
    const auto t0 = Clock::now();
    std::this_thread::sleep_for(std::chrono::seconds(seconds));
    const quint64 passes = worker.get_data().passCount - passesBefore;
    const double elapsed = std::chrono::duration<double>(Clock::now() - t0).count();
    worker.stop();
    rtu->close();

    // A pass runs from the start of its coil read to the end of its last read.
    std::vector<TimingClient::Entry> entries = client->take();
    std::vector<std::vector<TimingClient::Entry>> byPass;
    for (const auto &e : entries) {
        if (e.fc == 1 || byPass.empty())
            byPass.emplace_back();
        byPass.back().push_back(e);
    }
    const size_t expected = tab <= 3 ? 7 : tab == 4 ? 10 : 4;
    std::vector<double> passMs;
    for (const auto &p : byPass) {
        if (p.size() == expected)
            passMs.push_back(std::chrono::duration<double, std::milli>(p.back().end - p.front().begin).count());
    }
    const auto &sample = byPass.size() > 1 ? byPass[1] : byPass.front();
    std::printf("%-22s %2zu requests  %6.2f passes/s  pass median %6.2f ms  p90 %6.2f ms  (%zu passes)"
                "  wire time at 9600: %6.1f ms, at 115200: %5.1f ms\n",
                name, expected, passes / elapsed, percentile(passMs, 50), percentile(passMs, 90),
                passMs.size(), wireMs(sample, 9600), wireMs(sample, 115200));
}

void benchGetData(const QString &port, int rounds)
{
    QString error;
    LinkSettings s;
    s.port = port;
    auto rtu = RtuClient::open(s, &error);
    if (!rtu)
        return;
    ModbusWorker worker;
    worker.start(rtu, kSlave, 4);  // the tab whose stores are largest
    std::this_thread::sleep_for(std::chrono::milliseconds(500));

    std::vector<double> callUs;
    for (int i = 0; i < rounds; ++i) {
        const auto a = Clock::now();
        const PollSnapshot snap = worker.get_data();
        const auto b = Clock::now();
        callUs.push_back(std::chrono::duration<double, std::micro>(b - a).count());
        if (snap.regs.size() != ModbusWorker::kImageWords)
            std::printf("bad image size\n");
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    worker.stop();
    rtu->close();

    // What get_data() does while it holds the lock: one copy of the snapshot.
    const PollSnapshot full = [] {
        PollSnapshot p;
        p.DIs.emplace();
        return p;
    }();
    std::vector<double> copyUs;
    for (int i = 0; i < rounds; ++i) {
        const auto a = Clock::now();
        PollSnapshot copy = full;
        const auto b = Clock::now();
        copyUs.push_back(std::chrono::duration<double, std::micro>(b - a).count());
        if (copy.regs.size() != ModbusWorker::kImageWords)
            std::printf("bad copy\n");
    }
    std::printf("get_data while polling tab 4 (%d calls): median %.2f us, p99 %.2f us, max %.2f us\n",
                rounds, percentile(callUs, 50), percentile(callUs, 99), percentile(callUs, 100));
    std::printf("snapshot copy under the lock: median %.3f us, p99 %.3f us, max %.3f us\n",
                percentile(copyUs, 50), percentile(copyUs, 99), percentile(copyUs, 100));
}

void benchStopDuringTimeout(SimFixture &sim)
{
    QString error;
    LinkSettings s;
    s.port = sim.appPort();
    auto rtu = RtuClient::open(s, &error);
    if (!rtu)
        return;
    sim.command(QStringLiteral("fault noreply fc=1"));
    sim.clearLog();
    std::vector<double> ms;
    for (int i = 0; i < 3; ++i) {
        ModbusWorker worker;
        sim.clearLog();
        worker.start(rtu, kSlave, 0);
        sim.waitForLog(1, 5000);
        QElapsedTimer t;
        t.start();
        worker.stop();
        ms.push_back(t.nsecsElapsed() / 1e6);
    }
    rtu->close();
    sim.command(QStringLiteral("clear faults"));
    std::printf("stop() while a read waits out the 1 s time-out: %.0f / %.0f / %.0f ms\n", ms[0], ms[1], ms[2]);
}

}  // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const int seconds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
    SimFixture sim(QStringLiteral("vk"), kSlave);
    if (!sim.isRunning()) {
        std::printf("vok-sim: %s\n", qPrintable(sim.errorString()));
        return 1;
    }
    std::printf("vok-sim over a pty, %d s per tab kind, 50 ms pause between passes\n", seconds);
    benchTab(sim.appPort(), "Channel tab (Channel 3)", 2, seconds);
    benchTab(sim.appPort(), "Internal position", 4, seconds);
    benchTab(sim.appPort(), "Digital Input Setting", 5, seconds);
    benchGetData(sim.appPort(), 20000);
    benchStopDuringTimeout(sim);
    return 0;
}
