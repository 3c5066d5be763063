// Cost of one 100 ms refresh of the connected ZD window with all 320 points
// shown: with nothing new, after a poll that flipped a few points, and after
// one that flipped all of them; each as the refresh call alone and with the
// repaint it causes. For comparison, the same refresh setting every property
// of every point each time (what the compare-before-set replaces). Then what
// the refresh leaves for later, as it sets the sheets of points in view only:
// a tab change, and a scroll to the end, after a poll that changed them all.
// Last, the share of one core the whole process uses over a stretch of real
// time with its own timers running: with nothing changing, and with every
// point flipping at every poll. An optional argument sets that stretch in
// seconds (10 by default).
#include "stats.h"
#include "support/fake_client.h"
#include "support/stdout_capture.h"
#include "zd/modbus_zd.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QMainWindow>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <sys/resource.h>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <vector>

namespace {

struct Figures {
    double median;
    double p95;
};

Figures measure(int rounds, const std::function<void()> &before, const std::function<void()> &step)
{
    std::vector<qint64> ns;
    QElapsedTimer t;
    for (int i = 0; i < rounds; ++i) {
        before();
        t.start();
        step();
        ns.push_back(t.nsecsElapsed());
    }
    return {bench::percentile(ns, 50) / 1e6, bench::percentile(ns, 95) / 1e6};
}

void report(const char *what, Figures f)
{
    std::printf("%-58s median %7.3f ms   p95 %7.3f ms\n", what, f.median, f.p95);
}

double cpuSeconds()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

// Process CPU time over wall time while the event loop runs for `seconds`.
double coreShare(double seconds)
{
    QEventLoop loop;
    QTimer::singleShot(int(seconds * 1000), &loop, &QEventLoop::quit);
    QElapsedTimer wall;
    const double cpu0 = cpuSeconds();
    wall.start();
    loop.exec();
    return 100.0 * (cpuSeconds() - cpu0) / (double(wall.nsecsElapsed()) / 1e9);
}

// The refresh as it would be without comparing first: every property of every
// shown point set on every pass.
void refreshUnguarded(ModbusZD &zd)
{
    zd.panel.portList();
    zd.panel.comboBoxesUpdate();
    zd.panel.IsConnected();
    zd.ui->tabWidget->setEnabled(true);
    const QString on = QString::fromLatin1(ModbusZD::onStyle);
    const QString off = QString::fromLatin1(ModbusZD::offStyle);
    for (int k = 0; k < 5; ++k) {
        for (int p = 0; p < 32; ++p) {
            QPushButton *o = zd.ui->outputButton[k][p];
            o->setText(QStringLiteral("Y%1").arg(p));
            o->setCursor(Qt::PointingHandCursor);
            o->setAttribute(Qt::WA_TransparentForMouseEvents, false);
            o->setStyleSheet((zd.holdingRegisters[2 * k + p / 16] >> (p % 16)) & 1 ? on : off);
            o->show();
            QPushButton *i = zd.ui->inputButton[k][p];
            i->setText(QStringLiteral("X%1").arg(p));
            i->setCursor(Qt::ArrowCursor);
            i->setAttribute(Qt::WA_TransparentForMouseEvents, true);
            i->setStyleSheet((zd.holdingRegisters[10 + 2 * k + p / 16] >> (p % 16)) & 1 ? on : off);
            i->show();
        }
    }
}

}  // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    app.setFont(QFont(QStringLiteral("Arial"), 10));
    const double liveSeconds = argc > 1 ? std::atof(argv[1]) : 10.0;

    QTemporaryDir dir;
    QFile port(dir.filePath(QStringLiteral("ttyV0")));
    port.open(QIODevice::WriteOnly);
    qputenv("VOK_EXTRA_PORTS", port.fileName().toLocal8Bit());

    FakeClientFactory factory;
    factory.prepare = [](FakeClient &c) {
        for (int k = 0; k < 5; ++k)
            c.setInput(k, 0x2020);
    };

    QMainWindow window;
    Ui_ZD form;
    form.setupUi(&window);
    ModbusZD zd(&form);
    zd.timer.stop();
    zd.timer2.stop();
    window.show();
    if (!QTest::qWaitForWindowExposed(&window)) {
        std::fprintf(stderr, "window not exposed\n");
        return 1;
    }

    zd.LoopUpdatingWidgets();
    zd.connecting_btn();
    FakeClient &unit = *factory.last();
    auto setOutputs = [&](quint16 word) {
        for (int a = 0; a < 20; ++a)
            unit.setHolding(a, word);
    };
    // Keep the poll's console lines out of the figures' output.
    auto quietPoll = [&] {
        StdoutCapture quiet;
        zd.LoopUpdatingRegisters();
    };
    quietPoll();
    zd.LoopUpdatingWidgets();
    app.processEvents();

    const int rounds = 500;
    auto refresh = [&] { zd.LoopUpdatingWidgets(); };
    auto refreshAndPaint = [&] {
        zd.LoopUpdatingWidgets();
        app.processEvents();
    };
    int flip = 0;
    auto fewChanged = [&] {  // four points of module 1 move per poll
        unit.setHolding(0, (++flip & 1) ? 0x0003 : 0x0000);
        unit.setHolding(10, (flip & 1) ? 0x0003 : 0x0000);
        quietPoll();
        app.processEvents();
    };
    auto allChanged = [&] {
        setOutputs((++flip & 1) ? 0xFFFF : 0x0000);
        quietPoll();
        app.processEvents();
    };
    auto settle = [&] { app.processEvents(); };

    std::printf("ZD window, 5 modules x 64 points shown, %d refreshes each\n", rounds);
    setOutputs(0x0000);
    quietPoll();
    refreshAndPaint();
    report("nothing new: refresh", measure(rounds, settle, refresh));
    report("nothing new: refresh + repaint", measure(rounds, settle, refreshAndPaint));
    report("4 points changed: refresh", measure(rounds, fewChanged, refresh));
    report("4 points changed: refresh + repaint", measure(rounds, fewChanged, refreshAndPaint));
    report("320 points changed: refresh", measure(rounds / 5, allChanged, refresh));
    report("320 points changed: refresh + repaint", measure(rounds / 5, allChanged, refreshAndPaint));

    int tab = 0;
    auto changedAndShown = [&] {
        allChanged();
        refreshAndPaint();
    };
    auto nextTab = [&] { zd.ui->tabWidget->setCurrentIndex(tab = (tab + 1) % 5); };
    report("320 changed, then a tab change: switch", measure(rounds / 5, changedAndShown, nextTab));
    report("320 changed, then a tab change: switch + repaint", measure(rounds / 5, changedAndShown, [&] {
               nextTab();
               app.processEvents();
           }));
    zd.ui->tabWidget->setCurrentIndex(0);
    QScrollBar *bar = zd.ui->pageScrollArea[0]->verticalScrollBar();
    auto changedAtTop = [&] {
        bar->setValue(0);
        changedAndShown();
    };
    report("320 changed, then a scroll to the end: scroll",
           measure(rounds / 5, changedAtTop, [&] { bar->setValue(bar->maximum()); }));
    report("320 changed, then a scroll to the end: scroll + repaint", measure(rounds / 5, changedAtTop, [&] {
               bar->setValue(bar->maximum());
               app.processEvents();
           }));
    bar->setValue(0);

    report("every property set each time: refresh",
           measure(rounds / 5, settle, [&] { refreshUnguarded(zd); }));
    report("every property set each time: refresh + repaint", measure(rounds / 5, settle, [&] {
               refreshUnguarded(zd);
               app.processEvents();
           }));

    // The window as it runs: both timers, polls answered at once.
    setOutputs(0x0000);
    quietPoll();
    refreshAndPaint();
    std::printf("live, %.0f s with the real timers, Module 1 shown:\n", liveSeconds);
    double steady = 0, flipping = 0;
    {
        StdoutCapture quiet;
        zd.timer.start();
        zd.timer2.start();
        steady = coreShare(liveSeconds);
        unit.setScript([&](const QString &line) -> std::optional<ModbusReply> {
            if (!line.startsWith(QLatin1String("3 ")))
                return std::nullopt;
            return ModbusReply::success(QVector<quint16>(20, (++flip & 1) ? 0xFFFF : 0x0000));
        });
        flipping = coreShare(liveSeconds);
        zd.timer.stop();
        zd.timer2.stop();
    }
    std::printf("%-58s %6.2f %% of one core\n", "nothing changes", steady);
    std::printf("%-58s %6.2f %% of one core\n", "every point flips at every poll", flipping);
    return 0;
}
