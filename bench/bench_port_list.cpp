// Cost of the port-list step of one 100 ms refresh, and the CPU an idle
// connected window takes, with the cached port scan and with a plain scan on
// every refresh (what the cache replaces).
#include "stats.h"
#include "support/placeholder_window.h"
#include "link/port_list.h"
#include "support/fake_client.h"

#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QMainWindow>
#include <QSerialPortInfo>
#include <QTemporaryDir>
#include <QFile>

#include <sys/resource.h>

#include <cstdio>
#include <vector>

namespace {

// Sums user and system CPU time of the process in seconds, with the microsecond parts added
// separately; for example 2 s and 300000 us give 2.3.
double cpuSeconds()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_utime.tv_sec + usage.ru_stime.tv_sec +
           (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

// Enumerates the ports afresh on every call, with no cache, and returns each port's system
// location.
QStringList plainScan()
{
    QStringList names;
    for (const QSerialPortInfo &info : QSerialPortInfo::availablePorts())
        names << info.systemLocation();
    return names;
}

// Median time of one panel.portList() call over `rounds` calls, in microseconds, from nanosecond
// samples divided by 1000.
double portListStepUs(SerialLinkPanel &panel, int rounds)
{
    std::vector<qint64> samples;
    QElapsedTimer t;
    for (int i = 0; i < rounds; ++i) {
        t.start();
        panel.portList();
        samples.push_back(t.nsecsElapsed());
    }
    return bench::percentile(samples, 50) / 1000.0;
}

// Share of one core a connected, idle window takes over `seconds`.
double idleCpuPercent(int seconds)
{
    QEventLoop loop;
    // The loop runs only the window's own timers and events until this timer quits it, so CPU time
    // over wall time is the core share; for example 0.05 s of CPU over 5 s gives 1 %.
    QTimer::singleShot(seconds * 1000, &loop, &QEventLoop::quit);
    const double cpu0 = cpuSeconds();
    QElapsedTimer wall;
    wall.start();
    loop.exec();
    return 100.0 * (cpuSeconds() - cpu0) / (wall.nsecsElapsed() / 1e9);
}

}  // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QTemporaryDir dir;
    QStringList extra;
    // Two empty files in the temporary directory become extra ports, passed joined by ':' in
    // VOK_EXTRA_PORTS; the directory lives until main returns.
    for (const char *name : {"ttyV0", "ttyV1"}) {
        QFile f(dir.filePath(name));
        f.open(QIODevice::WriteOnly);
        extra << f.fileName();
    }
    qputenv("VOK_EXTRA_PORTS", extra.join(':').toLocal8Bit());

    FakeClientFactory factory;
    QMainWindow window;
    PlaceholderForm form("Bench", "Bench");
    form.setupUi(&window);
    PlaceholderController controller(&form);
    window.show();
    controller.LoopUpdatingWidgets();
    controller.connecting_btn();
    std::printf("ports listed: %d\n", form.comboBox_3->count());

    // Every refresh now does a full scan through plainScan, so it is timed over 50 rounds against
    // 2000 for the cached scan.
    setSystemPortSource(plainScan);
    std::printf("port-list step, plain scan:  median %.1f us\n", portListStepUs(controller.panel, 50));
    std::printf("idle connected window, plain scan:  %.2f %% of one core\n", idleCpuPercent(5));

    // An empty source brings back the cached scan for the second pair of figures.
    setSystemPortSource({});
    std::printf("port-list step, cached scan: median %.1f us\n", portListStepUs(controller.panel, 2000));
    std::printf("idle connected window, cached scan: %.2f %% of one core\n", idleCpuPercent(5));
    return 0;
}
