// Cost of one 100 ms refresh of the VK window (update_ui) on a connected
// channel tab with the window shown: link row step (cached port list), one
// snapshot copy and the widget updates. Measured three ways:
//   steady   - the module's values do not change between refreshes;
//   changing - counters, block, homing values, direction and limits change on
//              every refresh (worst case for the widget updates);
//   live     - the refresh driven by its own timer while the worker polls a
//              fake module whose counters change all the time; paint costs
//              are not in the figure, only update_ui itself.
#include "stats.h"
#include "link/port_list.h"
#include "support/fake_client.h"
#include "vk/vk_controller.h"
#include "vk/vk_form.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QMainWindow>
#include <QTabWidget>
#include <QTimer>

#include <cstdio>
#include <vector>

namespace {

struct Figures {
    double median;
    double p90;
    double max;
};

Figures figures(const std::vector<qint64> &ns)
{
    return {bench::percentile(ns, 50) / 1000.0, bench::percentile(ns, 90) / 1000.0,
            bench::percentile(ns, 100) / 1000.0};
}

void print(const char *what, const Figures &f, size_t n)
{
    std::printf("%-44s median %7.1f us   p90 %7.1f us   max %7.1f us   (n=%zu)\n", what, f.median, f.p90, f.max, n);
}

}  // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QFont font(QStringLiteral("Arial"));
    font.setPointSize(10);
    QApplication::setFont(font);
    setSystemPortSource([] { return QStringList{QStringLiteral("/dev/ttyS0"), QStringLiteral("/dev/ttyUSB0")}; });

    FakeClientFactory factory;
    factory.prepare = [](FakeClient &f) {
        f.setInput(10, 4);
        f.setInput(11, 1);
        f.setInput(12, 8);
    };
    QMainWindow window;
    Ui_VK_TJXp ui;
    ui.setupUi(&window);
    Modbusp ctl(&ui, &window);
    ctl.update_timer.stop();  // driven by hand below
    window.show();
    QApplication::processEvents();

    ctl.update_ui();
    ctl.connecting_btn();
    auto fake = factory.last();
    if (!fake) {
        std::printf("no connection\n");
        return 1;
    }
    ui.tabWidget->setCurrentIndex(1);
    for (int i = 0; i < 5; ++i) {
        ctl.update_ui();
        QApplication::processEvents();
    }
    // Wait for the worker's reads of channel 2.
    QElapsedTimer wait;
    wait.start();
    while (ctl.worker.get_data().blockChannel != 1 && wait.elapsed() < 3000)
        QApplication::processEvents(QEventLoop::AllEvents, 10);
    ctl.update_ui();
    QApplication::processEvents();

    QElapsedTimer t;
    const int rounds = 2000;

    std::vector<qint64> steady;
    for (int i = 0; i < rounds; ++i) {
        t.start();
        ctl.update_ui();
        steady.push_back(t.nsecsElapsed());
    }
    print("update_ui, steady values", figures(steady), steady.size());

    // Changing values: the link step and snapshot copy as in update_ui, then
    // a snapshot whose shown values all differ from the previous one.
    PollSnapshot s = ctl.worker.get_data();
    std::vector<qint64> changing;
    for (int i = 0; i < rounds; ++i) {
        for (int c = 0; c < 4; ++c) {
            s.pulseCounted[c] = (i * 7919 + c) * (i % 2 ? -1 : 1);
            s.enChannels[c] = (i + c) % 2;
        }
        s.holdingRegisters[0] = quint16(i);
        s.holdingRegisters[2] = quint16(i * 3);
        s.holdingRegisters[4] = quint16(i % 2);
        s.holdingRegisters[5] = quint16(i % 60000);
        s.DriLimit[2] = quint16(i % 2);
        s.DriLimit[3] = quint16((i / 2) % 2);
        s.f_home = quint32(i);
        s.a_home = quint16(i);
        t.start();
        ctl.ch = ui.tabWidget->currentIndex();
        ctl.portList();
        ctl.IsConnected();
        ctl.comboBoxesUpdate();
        const PollSnapshot copy = ctl.worker.get_data();
        (void)copy;
        ctl.applySnapshot(s);
        changing.push_back(t.nsecsElapsed());
    }
    print("update_ui, every shown value changing", figures(changing), changing.size());

    // Live: the real timer, the worker polling a fake whose counters move.
    std::vector<qint64> live;
    QTimer mover;
    int tick = 0;
    QObject::connect(&mover, &QTimer::timeout, [&] {
        ++tick;
        for (int c = 0; c < 4; ++c) {
            fake->setHolding(710 + 2 * c, quint16(tick * 13 + c));
            fake->setCoil(c, tick % 2);
        }
        fake->setHolding(7, quint16(tick));
    });
    mover.start(30);
    QObject::disconnect(&ctl.update_timer, nullptr, &ctl, nullptr);
    QObject::connect(&ctl.update_timer, &QTimer::timeout, [&] {
        t.start();
        ctl.update_ui();
        live.push_back(t.nsecsElapsed());
    });
    ctl.update_timer.start(100);
    QTimer::singleShot(10000, &app, &QApplication::quit);
    app.exec();
    print("update_ui, live 100 ms timer, worker polling", figures(live), live.size());

    ctl.closeEvent();
    return 0;
}
