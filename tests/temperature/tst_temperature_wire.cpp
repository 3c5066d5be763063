// test-labels: wire
// The KW and HN windows against vok-sim on a pty pair: what one poll puts on
// the wire, when a KW type selector writes, and a module that stops answering.
// The ticks are run by hand so that the log holds exactly what each one sent.

#include "support/listed_port.h"
#include "support/sim_fixture.h"
#include "temperature/modbus_hn.h"
#include "temperature/modbus_kw.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLCDNumber>
#include <QMainWindow>
#include <QPushButton>
#include <QtTest>

#include <memory>

namespace {

constexpr int kSlave = 2;

// A window of either kind whose timers are stopped: the test runs the ticks.
template <typename Form, typename Controller>
struct Window {
    Window()
    {
        form.setupUi(&window);
        controller = std::make_unique<Controller>(&form);
        controller->timer.stop();
        controller->timer1.stop();
    }
    // Lists the simulator's port, picks the slave id and connects.
    void connectTo()
    {
        controller->LoopUpdatingWidgets();
        form.comboBox_2->setCurrentText(QString::number(kSlave));
        controller->LoopUpdatingWidgets();
        form.pushButton_14->click();
        controller->LoopUpdatingWidgets();
    }
    QList<double> shown() const
    {
        QList<double> values;
        for (QLCDNumber *d : form.display)
            values << d->value();
        return values;
    }

    QMainWindow window;
    Form form;
    std::unique_ptr<Controller> controller;
};

using KwWindow = Window<Ui_KW_TJ, ModbusKW>;
using HnWindow = Window<Ui_HN_TJ, ModbusHN>;

const QStringList kOnePoll{"3 0 4", "3 10 4"};
const QList<double> kPreset{25.3, -1.5, 0.7, 100.0};

// The module stops answering: the first poll fails after the time-out,
// the next refresh shows "Disconnected", the displays keep their values.
template <typename W>
void silentModule(SimFixture &sim)
{
    W w;
    w.connectTo();
    w.controller->LoopUpdatingRegisters();
    QCOMPARE(w.shown(), kPreset);

    QVERIFY(sim.command("fault noreply fc=3"));
    QVERIFY(sim.command("set holding 0 1 2 3 4"));
    sim.clearLog();
    w.controller->LoopUpdatingRegisters();
    QCOMPARE(sim.log(), QStringList{"3 0 4"});
    QVERIFY(!w.controller->panel.client);
    QCOMPARE(w.form.pushButton_14->text(), QString("Connected"));  // until the refresh
    w.controller->LoopUpdatingWidgets();
    QCOMPARE(w.form.pushButton_14->text(), QString("Disconnected"));
    QVERIFY(!w.form.groupBox->isEnabled());
    w.controller->LoopUpdatingRegisters();
    QCOMPARE(w.shown(), kPreset);
    QCOMPARE(sim.log(), QStringList{"3 0 4"});
}

// A module that answers the temperatures but rejects the type read is
// dropped at its first poll, HN too; that poll's temperatures show next.
template <typename W>
void typeReadRejected(SimFixture &sim)
{
    QVERIFY(sim.command("fault exception fc=3 addr=10"));
    W w;
    w.connectTo();
    w.controller->LoopUpdatingRegisters();
    QVERIFY(!w.controller->panel.client);
    QCOMPARE(w.shown(), (QList<double>{0, 0, 0, 0}));
    w.controller->LoopUpdatingRegisters();
    QCOMPARE(w.shown(), kPreset);
    QCOMPARE(sim.log(), kOnePoll);
}

}  // namespace

class TestTemperatureWire : public QObject {
    Q_OBJECT

    std::unique_ptr<SimFixture> kw, hn;

    void reset(SimFixture &sim)
    {
        QVERIFY2(sim.command("clear faults"), qPrintable(sim.errorString()));
        // The simulator's preset: 25.3, -1.5, 0.7, 100.0 and K, J, S, B.
        QVERIFY2(sim.command("set holding 0 253 -15 7 1000"), qPrintable(sim.errorString()));
        QVERIFY2(sim.command("set holding 10 1 2 5 8"), qPrintable(sim.errorString()));
        sim.clearLog();
    }

private slots:
    void initTestCase()
    {
        kw = std::make_unique<SimFixture>("kw", kSlave);
        QVERIFY2(kw->isRunning(), qPrintable(kw->errorString()));
        hn = std::make_unique<SimFixture>("hn", kSlave);
        QVERIFY2(hn->isRunning(), qPrintable(hn->errorString()));
    }

    void init()
    {
        reset(*kw);
        reset(*hn);
    }

    void cleanupTestCase()
    {
        kw.reset();
        hn.reset();
    }

    void kwPoll()
    {
        const OnlyListedPort listed(kw->appPort());
        KwWindow w;
        w.connectTo();
        QCOMPARE(w.form.pushButton_14->text(), QString("Connected"));
        QCOMPARE(w.controller->panel.settings.slaveID, kSlave);

        // Codes 0 and 9 have no item.
        QVERIFY(kw->command("set holding 10 0 9"));
        w.controller->LoopUpdatingRegisters();
        QCOMPARE(kw->log(), kOnePoll);
        QCOMPARE(w.shown(), kPreset);
        QCOMPARE(w.form.comboBox_4->currentIndex(), -1);
        QCOMPARE(w.form.comboBox_5->currentIndex(), -1);
        QCOMPARE(w.form.comboBox_6->currentText(), QString("S"));
        QCOMPARE(w.form.comboBox_7->currentText(), QString("B"));

        // The module changes its types: the poll follows without writing.
        QVERIFY(kw->command("set holding 10 3 4 6 7"));
        kw->clearLog();
        w.controller->LoopUpdatingRegisters();
        QCOMPARE(kw->log(), kOnePoll);
        QCOMPARE(w.form.comboBox_4->currentText(), QString("N"));
        QCOMPARE(w.form.comboBox_6->currentText(), QString("T"));
    }

    void kwChoosingSWritesOnce()
    {
        const OnlyListedPort listed(kw->appPort());
        QVERIFY(kw->command("set holding 12 3"));
        KwWindow w;
        w.connectTo();
        w.controller->LoopUpdatingRegisters();
        QCOMPARE(w.form.comboBox_6->currentText(), QString("N"));

        kw->clearLog();
        QTest::keyClicks(w.form.comboBox_6, "S");
        QCOMPARE(kw->log(), QStringList{"6 12 1 5"});
        QCOMPARE(kw->get("holding", 10, 4), (QVector<int>{1, 2, 5, 8}));

        // The same item again, and the poll that reads it back: no write.
        QTest::keyClicks(w.form.comboBox_6, "S");
        w.controller->LoopUpdatingRegisters();
        QCOMPARE(kw->log(), (QStringList{"6 12 1 5", "3 0 4", "3 10 4"}));
        QCOMPARE(w.form.comboBox_6->currentText(), QString("S"));
    }

    void hnPoll()
    {
        const OnlyListedPort listed(hn->appPort());
        HnWindow w;
        w.connectTo();
        QVERIFY(hn->command("set holding 0 0 -1 32767 -32768"));
        w.controller->LoopUpdatingRegisters();
        QCOMPARE(hn->log(), kOnePoll);
        QCOMPARE(w.shown(), (QList<double>{0.0, -0.1, 3276.7, -3276.8}));
        QCOMPARE(w.controller->holdingRegistersType, (std::array<int, 4>{1, 2, 5, 8}));
    }

    void failingModule_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("fault");
        for (const char *kind : {"kw", "hn"})
            for (const char *fault : {"silent", "type read rejected"})
                QTest::addRow("%s %s", kind, fault) << kind << fault;
    }
    void failingModule()
    {
        QFETCH(QString, kind);
        QFETCH(QString, fault);
        SimFixture &sim = kind == "kw" ? *kw : *hn;
        const OnlyListedPort listed(sim.appPort());
        if (kind == "kw")
            fault == "silent" ? silentModule<KwWindow>(sim) : typeReadRejected<KwWindow>(sim);
        else
            fault == "silent" ? silentModule<HnWindow>(sim) : typeReadRejected<HnWindow>(sim);
    }
};

QTEST_MAIN(TestTemperatureWire)
#include "tst_temperature_wire.moc"
