// test-labels: wire
// The basic VK window against vok-sim (kind vk) on a pty pair: what its poll
// and its commands put on the line, what it shows, and how a failed read drops
// the link. The timers are stopped and the ticks run by hand, so every test
// knows exactly which ticks happened; one test lets the real timers run.

#include "basic_vk/basic_vk_controller.h"
#include "basic_vk/basic_vk_form.h"
#include "link/rtu_client.h"
#include "support/listed_port.h"
#include "support/basic_vk_window.h"
#include "support/box_recorder.h"
#include "support/sim_fixture.h"
#include "support/stdout_capture.h"

#include <QComboBox>
#include <QLCDNumber>
#include <QMainWindow>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QtTest>

#include <memory>

namespace {

// A basic VK window whose ticks the test runs itself.
struct BasicVk : ManualBasicVk {
    void showTab(int c)
    {
        form.tabWidget->setCurrentIndex(c);
        refresh();
    }

    // Chooses the simulator's port, 9600 baud and the slave id, then connects.
    bool connectTo(const SimFixture &sim, int slave)
    {
        refresh();
        form.comboBox_3->setCurrentIndex(form.comboBox_3->findText(sim.appPort()));
        form.comboBox->setCurrentText("9600");
        form.comboBox_2->setCurrentText(QString::number(slave));
        refresh();
        form.pushButton_14->click();
        refresh();
        return m->connected() && form.pushButton_14->text() == QLatin1String("Connected");
    }
};

// With the window's link closed: one request of our own, so the log shows what
// reached the line before it (vok-sim answers in order).
QStringList logUpToMarker(SimFixture &sim, int slave)
{
    LinkSettings s;
    s.port = sim.appPort();
    s.slaveID = slave;
    QString error;
    auto c = RtuClient::open(s, &error);
    if (!c) {
        qWarning() << "marker client:" << error;
        return {"no marker client"};
    }
    const ModbusReply r = c->readInputRegisters(slave, 999, 1);
    c->close();
    QStringList lines = sim.log();
    if (!r.ok() || lines.isEmpty() || lines.takeLast() != QLatin1String("4 999 1"))
        return {"marker missing"};
    return lines;
}

// A module answering at `slave`, listed as the only serial port.
struct Line {
    explicit Line(int slave = 1) : sim("vk", slave), port(sim.appPort()) {}
    SimFixture sim;
    OnlyListedPort port;
};

}  // namespace

class TestBasicVkWire : public QObject {
    Q_OBJECT

private slots:
    void pollReadsCoilsCurrentBlockAndCounters_data()
    {
        QTest::addColumn<int>("tab");
        QTest::addColumn<QString>("blockRead");
        QTest::newRow("Channel 1") << 0 << "3 0 7";
        QTest::newRow("Channel 2") << 1 << "3 7 7";
        QTest::newRow("Channel 3") << 2 << "3 14 7";
        QTest::newRow("Channel 4") << 3 << "3 21 7";
    }

    // Three reads per tick while connected, the block of the current tab, and
    // nothing at all before the link is opened or after it is closed.
    void pollReadsCoilsCurrentBlockAndCounters()
    {
        QFETCH(int, tab);
        QFETCH(QString, blockRead);
        Line line(2);
        QVERIFY(line.sim.isRunning());
        BasicVk w;
        w.poll();
        w.refresh();
        w.poll();
        QVERIFY(line.sim.log().isEmpty());

        QVERIFY(w.connectTo(line.sim, 2));
        w.showTab(tab);
        {
            StdoutCapture out;
            w.poll();
            w.poll();
            QCOMPARE(line.sim.log(), (QStringList{"1 0 4", blockRead, "4 0 8", "1 0 4", blockRead, "4 0 8"}));
            QVERIFY(!out.text().contains("Error"));
        }
        QVERIFY(w.m->connected());

        w.form.pushButton_14->click();
        w.refresh();
        QCOMPARE(w.form.pushButton_14->text(), QString("Disconnected"));
        line.sim.clearLog();
        w.poll();
        w.poll();
        QCOMPARE(logUpToMarker(line.sim, 2), QStringList());
    }

    // The real timers: polls come on their own while connected, three reads each.
    void timersPollWhileConnected()
    {
        Line line;
        QVERIFY(line.sim.isRunning());
        BasicVk w;
        QVERIFY(w.connectTo(line.sim, 1));
        w.m->timer.start(Modbus::refreshMs);
        w.m->timer2.start(Modbus::pollMs);
        QVERIFY(line.sim.waitForLog(6, 10000));
        const QStringList log = line.sim.log().mid(0, 6);
        QCOMPARE(log, (QStringList{"1 0 4", "3 0 7", "4 0 8", "1 0 4", "3 0 7", "4 0 8"}));
        QTRY_COMPARE(w.m->Flcd[0]->intValue(), 1000);  // vok-sim's channel 1 frequency
    }

    void commands_data()
    {
        QTest::addColumn<int>("slave");
        QTest::addColumn<int>("channel");
        QTest::addColumn<QString>("action");
        QTest::addColumn<int>("value");
        QTest::addColumn<QString>("request");
        QTest::newRow("start channel 1") << 1 << 0 << "start" << 0 << "15 0 1 1";
        QTest::newRow("start channel 2, slave 5") << 5 << 1 << "start" << 0 << "15 1 1 1";
        QTest::newRow("stop channel 4") << 1 << 3 << "stop" << 0 << "15 3 1 0";
        QTest::newRow("frequency 100000 on channel 2, slave 3") << 3 << 1 << "frequency" << 100000 << "16 7 2 34464,1";
        QTest::newRow("frequency 65536 on channel 1") << 1 << 0 << "frequency" << 65536 << "16 0 2 0,1";
        QTest::newRow("pulses 2147483647 on channel 4") << 1 << 3 << "pulses" << 2147483647 << "16 23 2 65535,32767";
        QTest::newRow("pulses 2 on channel 3") << 1 << 2 << "pulses" << 2 << "16 16 2 2,0";
        QTest::newRow("acceleration 60000 on channel 3") << 1 << 2 << "acceleration" << 60000 << "6 19 1 60000";
        QTest::newRow("acceleration 0 on channel 1") << 1 << 0 << "acceleration" << 0 << "6 5 1 0";
    }

    // Each command writes once, to the channel of the page whose button was
    // pressed, also when the tab was changed after the last refresh.
    void commands()
    {
        QFETCH(int, slave);
        QFETCH(int, channel);
        QFETCH(QString, action);
        QFETCH(int, value);
        QFETCH(QString, request);
        Line line(slave);
        QVERIFY(line.sim.isRunning());
        BasicVk w;
        QVERIFY(w.connectTo(line.sim, slave));
        w.showTab(channel == 0 ? 1 : 0);
        w.form.tabWidget->setCurrentIndex(channel);  // no refresh since

        QPushButton *button = nullptr;
        if (action == "start") {
            button = w.form.startButton[channel];
        } else if (action == "stop") {
            button = w.form.stopButton[channel];
        } else if (action == "frequency") {
            w.form.frequencySpin[channel]->setValue(value);
            button = w.form.frequencySend[channel];
        } else if (action == "pulses") {
            w.form.pulsesSpin[channel]->setValue(value);
            button = w.form.pulsesSend[channel];
        } else {
            w.form.accelerationSpin[channel]->setValue(value);
            button = w.form.accelerationSend[channel];
        }
        StdoutCapture out;
        button->click();
        QCOMPARE(line.sim.log(), QStringList{request});
        QCOMPARE(out.lines().size(), 1);  // the reply
        QVERIFY(out.text().contains("ok"));
        QVERIFY(w.m->connected());
    }

    void startTwiceWritesTwice()
    {
        Line line;
        BasicVk w;
        QVERIFY(w.connectTo(line.sim, 1));
        w.form.startButton[2]->click();
        w.form.startButton[2]->click();
        QCOMPARE(line.sim.log(), (QStringList{"15 2 1 1", "15 2 1 1"}));
        QCOMPARE(line.sim.get("coil", 2, 1), QVector<int>{1});
    }

    // The toggle writes the opposite of the pressed channel's own direction
    // word: from the poll when that read this channel on this link, otherwise
    // read from the module first.
    void directionToggle_data()
    {
        QTest::addColumn<int>("polledTab");
        QTest::addColumn<int>("refreshedTab");
        QTest::addColumn<int>("pressed");
        QTest::addColumn<int>("word");
        QTest::addColumn<QStringList>("requests");
        // vok-sim's direction words: channel 1 is 1, channel 2 is 0.
        QTest::newRow("polled channel, CW") << 0 << 0 << 0 << 1 << QStringList{"6 4 1 0"};
        QTest::newRow("polled channel, word 0") << 1 << 1 << 1 << 0 << QStringList{"6 11 1 1"};
        QTest::newRow("polled channel, word 2") << 0 << 0 << 0 << 2 << QStringList{"6 4 1 1"};
        QTest::newRow("tab changed, not refreshed") << 0 << 0 << 1 << 0 << QStringList{"3 11 1", "6 11 1 1"};
        QTest::newRow("tab changed, refreshed, not polled") << 0 << 1 << 1 << 0 << QStringList{"3 11 1", "6 11 1 1"};
        QTest::newRow("other way round") << 1 << 0 << 0 << 1 << QStringList{"3 4 1", "6 4 1 0"};
        QTest::newRow("channel 4, nothing polled") << -1 << 3 << 3 << 65535 << QStringList{"3 25 1", "6 25 1 1"};
    }

    void directionToggle()
    {
        QFETCH(int, polledTab);
        QFETCH(int, refreshedTab);
        QFETCH(int, pressed);
        QFETCH(int, word);
        QFETCH(QStringList, requests);
        Line line;
        QVERIFY(line.sim.isRunning());
        QVERIFY(line.sim.command(QString("set holding %1 %2").arg(7 * pressed + 4).arg(word)));
        BasicVk w;
        QVERIFY(w.connectTo(line.sim, 1));
        if (polledTab >= 0) {
            w.showTab(polledTab);
            w.poll();
        }
        w.showTab(refreshedTab);
        w.form.tabWidget->setCurrentIndex(pressed);
        line.sim.clearLog();
        w.form.directionButton[pressed]->click();
        QCOMPARE(line.sim.log(), requests);
        QCOMPARE(line.sim.get("holding", 7 * pressed + 4, 1), QVector<int>{word == 1 ? 0 : 1});
    }

    // After a reconnect the block of the earlier link no longer counts.
    void directionToggleAfterReconnect()
    {
        Line line;
        BasicVk w;
        QVERIFY(w.connectTo(line.sim, 1));
        w.poll();  // channel 1's word, 1
        w.form.pushButton_14->click();
        w.refresh();
        QVERIFY(line.sim.command("set holding 4 0"));  // changed while we were away
        QVERIFY(w.connectTo(line.sim, 1));
        line.sim.clearLog();
        w.form.directionButton[0]->click();
        QCOMPARE(line.sim.log(), (QStringList{"3 4 1", "6 4 1 1"}));
    }

    // Without the channel's word the toggle cannot know the opposite: it
    // writes nothing and says so; the link stays.
    void directionToggleWithoutItsWordWritesNothing()
    {
        Line line;
        BasicVk w;
        QVERIFY(w.connectTo(line.sim, 1));
        w.poll();
        QVERIFY(line.sim.command("fault exception fc=3 addr=18"));
        line.sim.clearLog();
        StdoutCapture out;
        w.form.directionButton[2]->click();
        QCOMPARE(line.sim.log(), QStringList{"3 18 1"});
        QVERIFY2(out.text().contains("Direction of channel 3 not changed"), qPrintable(out.text()));
        QVERIFY(w.m->connected());
    }

    void counters_data()
    {
        QTest::addColumn<int>("low");
        QTest::addColumn<int>("high");
        QTest::addColumn<qint64>("shown");
        QTest::newRow("1") << 1 << 0 << qint64(1);
        QTest::newRow("65536") << 0 << 1 << qint64(65536);
        QTest::newRow("2147483647") << 65535 << 32767 << qint64(2147483647);
        QTest::newRow("-1") << 65535 << 65535 << qint64(-1);
        QTest::newRow("-1000000000") << 13824 << 50277 << qint64(-1000000000);
        QTest::newRow("-2147483648") << 0 << 32768 << qint64(-2147483648LL);
    }

    // Every signed 32-bit counter is shown, the longest negative ones too.
    void counters()
    {
        QFETCH(int, low);
        QFETCH(int, high);
        QFETCH(qint64, shown);
        Line line;
        QVERIFY(line.sim.command(QString("set input 4 %1 %2").arg(low).arg(high)));
        QVERIFY(line.sim.command("set coil 2 1"));
        BasicVk w;
        QVERIFY(w.connectTo(line.sim, 1));
        w.m->lcd[2]->display(7);  // a reading that must not stay
        w.poll();
        w.refresh();
        QCOMPARE(w.m->pulseCounted[2], qint32(shown));
        QCOMPARE(qint64(w.m->lcd[2]->value()), shown);
        QVERIFY(!w.m->lcd[2]->checkOverflow(double(shown)));
        QCOMPARE(w.m->lcd[2]->styleSheet(), QString("background-color: rgb(255, 255, 127);"));
        // vok-sim's other counters, on white or running (channel 2 runs).
        QCOMPARE(w.m->lcd[0]->intValue(), 1000);
        QCOMPARE(w.m->lcd[1]->intValue(), -5);
        QCOMPARE(w.m->lcd[1]->styleSheet(), QString("background-color: rgb(255, 255, 127);"));
        QCOMPARE(w.m->lcd[3]->styleSheet(), QString("background-color: rgb(255, 255, 255);"));
    }

    // The current page shows its own block; a page whose block has not been
    // read yet keeps what it showed.
    void pagesShowOnlyTheirOwnBlock()
    {
        Line line;
        BasicVk w;
        QVERIFY(w.connectTo(line.sim, 1));
        w.poll();
        w.refresh();
        QCOMPARE(w.m->Flcd[0]->intValue(), 1000);
        QCOMPARE(w.m->Plcd[0]->intValue(), 5000);
        QCOMPARE(w.m->Alcd[0]->intValue(), 100);
        QCOMPARE(w.m->Dbtn[0]->text(), QString("CW"));

        w.showTab(1);
        QCOMPARE(w.m->Flcd[1]->intValue(), 0);
        QCOMPARE(w.m->Dbtn[1]->text(), QString("CW"));  // the form's, not channel 1's
        w.poll();
        w.refresh();
        QCOMPARE(qint64(w.m->Flcd[1]->value()), qint64(100000));
        QCOMPARE(w.m->Plcd[1]->intValue(), 70000);
        QCOMPARE(w.m->Alcd[1]->intValue(), 250);
        QCOMPARE(w.m->Dbtn[1]->text(), QString("CCW"));
        QCOMPARE(w.m->Flcd[0]->intValue(), 1000);  // channel 1 keeps its values
    }

    void failedRead_data()
    {
        QTest::addColumn<QString>("fault");
        QTest::addColumn<QString>("line");
        QTest::addColumn<QStringList>("requests");
        QTest::newRow("coils, exception") << "fault exception fc=1" << "Error reading coils: "
                                          << QStringList{"1 0 4"};
        QTest::newRow("block, exception") << "fault exception fc=3" << "Error reading holding registers: "
                                          << QStringList{"1 0 4", "3 0 7"};
        QTest::newRow("counters, exception") << "fault exception fc=4" << "Error reading input registers: "
                                             << QStringList{"1 0 4", "3 0 7", "4 0 8"};
        QTest::newRow("counters, short reply") << "fault short fc=4" << "Error reading input registers: "
                                               << QStringList{"1 0 4", "3 0 7", "4 0 8"};
        QTest::newRow("counters, no reply") << "fault noreply fc=4" << "Error reading input registers: "
                                            << QStringList{"1 0 4", "3 0 7", "4 0 8"};
    }

    // A failed step: its line, a trace on standard error, the link closed at
    // once (no later step), what earlier steps stored kept, and "Disconnected"
    // at the next refresh.
    void failedRead()
    {
        QFETCH(QString, fault);
        QFETCH(QString, line);
        QFETCH(QStringList, requests);
        Line sim;
        BasicVk w;
        QVERIFY(w.connectTo(sim.sim, 1));
        w.poll();  // channel 1 stopped, its block and counters as vok-sim presets them
        QVERIFY(sim.sim.command("set coil 0 1"));
        QVERIFY(sim.sim.command("set holding 0 2000"));
        QVERIFY(sim.sim.command("set input 0 5"));
        QVERIFY(sim.sim.command(fault));
        sim.sim.clearLog();
        {
            StdoutCapture out;
            StdoutCapture err(stderr);
            w.poll();
            const QStringList errors = out.lines().filter("Error");
            QCOMPARE(errors.size(), 1);
            QVERIFY2(errors[0].startsWith(line) && errors[0].size() > line.size(), qPrintable(errors[0]));
            const QString fc = requests.last().section(' ', 0, 0);
            QVERIFY2(err.text().contains(QString("LoopUpdatingRegisters: read")) &&
                         err.text().contains(QString("(function %1)").arg(fc)),
                     qPrintable(err.text()));
        }
        QVERIFY(!w.m->connected());
        w.refresh();
        QCOMPARE(w.form.pushButton_14->text(), QString("Disconnected"));
        QCOMPARE(w.form.pushButton_14->styleSheet(), QString("background-color: rgb(255, 0, 0);"));
        QVERIFY(w.form.comboBox_3->isEnabled());
        QVERIFY(sim.sim.command("clear faults"));
        QCOMPARE(logUpToMarker(sim.sim, 1), requests);

        const int steps = requests.size();
        QCOMPARE(w.m->enChannels[0], steps > 1);
        QCOMPARE(w.m->holdingRegisters[0], quint16(steps > 2 ? 2000 : 1000));
        QCOMPARE(w.m->pulseCounted[0], 1000);
        sim.sim.clearLog();
        w.poll();  // disconnected: nothing more
        QCOMPARE(logUpToMarker(sim.sim, 1), QStringList());
    }

    // While disconnected every command raises the connection error box and
    // sends nothing; the buttons stay enabled.
    void disconnectedCommandsRaiseTheBox()
    {
        Line line;
        BasicVk w;
        QVERIFY(w.connectTo(line.sim, 1));
        w.form.pushButton_14->click();
        w.refresh();
        line.sim.clearLog();
        BoxRecorder boxes;
        StdoutCapture out;
        QList<QPushButton *> buttons;
        for (int c = 0; c < 4; ++c) {
            buttons << w.form.startButton[c] << w.form.stopButton[c] << w.form.frequencySend[c]
                    << w.form.pulsesSend[c] << w.form.accelerationSend[c] << w.form.directionButton[c];
        }
        for (QPushButton *b : buttons)
            b->click();
        QCOMPARE(boxes.boxes.size(), buttons.size());
        for (const BoxRecorder::Box &box : boxes.boxes) {
            QCOMPARE(box.title, QString("Connection Error"));
            QCOMPARE(box.text, QString("Failed to connect to the module!"));
            QCOMPARE(box.informativeText, QString("Please check your connection and try again."));
            QCOMPARE(box.icon, QMessageBox::Critical);
            QVERIFY(!box.hasParent);
            QCOMPARE(box.modality, Qt::ApplicationModal);
        }
        QVERIFY(out.text().isEmpty());
        for (QPushButton *b : buttons)
            QVERIFY(b->isEnabled());
        QCOMPARE(logUpToMarker(line.sim, 1), QStringList());
    }
};

QTEST_MAIN(TestBasicVkWire)
#include "tst_basic_vk_wire.moc"
