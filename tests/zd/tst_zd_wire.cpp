// test-labels: wire
// The ZD window against a simulated ZD unit over a pty pair: what its clicks
// and polls put on the wire, and how a failed read ends the link.
#include "zd/modbus_zd.h"

#include "support/listed_port.h"
#include "support/sim_fixture.h"

#include <QComboBox>
#include <QMainWindow>
#include <QPushButton>
#include <QTabWidget>
#include <QtTest>

#include <memory>

namespace {

// The slave ID both the simulator answers to and the window selects in comboBox_2.
constexpr int kSlave = 2;

}  // namespace

class TestZdWire : public QObject {
    Q_OBJECT

    std::unique_ptr<SimFixture> sim;
    std::unique_ptr<OnlyListedPort> listed;
    std::unique_ptr<QMainWindow> window;
    std::unique_ptr<Ui_ZD> form;
    // ModbusZD keeps a pointer to the form, so cleanup destroys it before the form and window.
    std::unique_ptr<ModbusZD> zd;

    // With both timers stopped, these two calls are the only times the window updates its widgets
    // or polls the unit.
    void refresh() { zd->LoopUpdatingWidgets(); }
    void poll() { zd->LoopUpdatingRegisters(); }
    void clickConnect()
    {
        // A refresh after the click lets the widgets show the new link state before the test looks
        // at them.
        form->pushButton_14->click();
        refresh();
    }
    QPushButton *out(int m, int d) const { return form->outputButton[m - 1][d - 1]; }
    QPushButton *in(int m, int d) const { return form->inputButton[m - 1][d - 1]; }
    // -1 when the simulator returns no value for the address.
    int holding(int address) { return sim->get(QStringLiteral("holding"), address, 1).value(0, -1); }
    void setHolding(int address, int value)
    {
        QVERIFY(sim->command(QStringLiteral("set holding %1 %2").arg(address).arg(value)));
    }

private slots:
    void init()
    {
        sim = std::make_unique<SimFixture>(QStringLiteral("zd"), kSlave);
        QVERIFY2(sim->isRunning(), qPrintable(sim->errorString()));
        const QString port = sim->appPort();
        listed = std::make_unique<OnlyListedPort>(port);

        window = std::make_unique<QMainWindow>();
        form = std::make_unique<Ui_ZD>();
        form->setupUi(window.get());
        zd = std::make_unique<ModbusZD>(form.get());
        // The test drives refresh and poll, so the log holds only its requests.
        zd->timer.stop();
        zd->timer2.stop();
        // The first refresh runs before the choices are made and the second after, so
        // panel.settings reflects 9600, slave 2 and the simulator's port.
        refresh();
        form->comboBox->setCurrentText(QStringLiteral("9600"));
        form->comboBox_2->setCurrentText(QString::number(kSlave));
        refresh();
        QCOMPARE(zd->panel.settings.port, port);
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));

        // Every test starts connected; the same button toggles the link, which later tests use to
        // disconnect.
        clickConnect();
        QVERIFY(zd->panel.client);
    }

    void cleanup()
    {
        // Drops the client while the simulator is still running; the rest is reset in reverse
        // order of dependence, the simulator last.
        if (zd)
            zd->panel.dropClient();
        zd.reset();
        form.reset();
        window.reset();
        listed.reset();
        sim.reset();
    }

    void clickWritesOneRegister()
    {
        setHolding(3, 0);
        // Sets input register 1, which the following poll and refresh read before the tab is
        // switched and the button is checked as visible.
        QVERIFY(sim->command(QStringLiteral("set input 1 %1").arg(0x2020)));
        poll();
        refresh();
        // The button is only visible once its page is the current tab.
        form->tabWidget->setCurrentIndex(1);
        QVERIFY(out(2, 18)->isVisible());
        sim->clearLog();
        QTest::mouseClick(out(2, 18), Qt::LeftButton);
        // Log entries read function, address, count and values: one write of register 3, which was
        // 0, so it carries only this point's bit, 2.
        QCOMPARE(sim->log(), QStringList{"16 3 1 2"});
        QCOMPARE(holding(3), 2);
    }

    void twoClicksWithinOnePollCarryBothBits()
    {
        setHolding(0, 0);
        poll();
        refresh();
        sim->clearLog();
        QTest::mouseClick(out(1, 1), Qt::LeftButton);
        QTest::mouseClick(out(1, 2), Qt::LeftButton);
        // The second click builds on the first write without a poll between them: 1, then 1 | 2 =
        // 3.
        QCOMPARE(sim->log(), (QStringList{"16 0 1 1", "16 0 1 3"}));
        QCOMPARE(holding(0), 3);
    }

    void inputClickWritesNothing()
    {
        poll();
        refresh();
        QVERIFY(in(1, 1)->isVisible());
        sim->clearLog();
        // One click goes through the window at the button's centre, the other through click(),
        // covering both paths.
        const QPoint at = in(1, 1)->mapTo(window.get(), in(1, 1)->rect().center());
        QTest::mouseClick(window->windowHandle(), Qt::LeftButton, Qt::NoModifier, at);
        in(1, 1)->click();
        // A poll behind the clicks: once it is answered, everything sent
        // before it is in the log.
        poll();
        // Only the poll's two reads appear: 20 holding registers from 0 and 5 input registers from
        // 0.
        QCOMPARE(sim->log(), (QStringList{"3 0 20", "4 0 5"}));
    }

    // After a reconnect the previous connection's image is still shown, but
    // nothing is written until this connection has read the outputs.
    void noWriteBeforeFirstReadAfterConnect()
    {
        setHolding(0, 0x00FF);
        poll();
        refresh();
        clickConnect();  // disconnect
        QVERIFY(!zd->panel.client);
        setHolding(0, 0x0100);  // the unit changed meanwhile
        clickConnect();
        QVERIFY(zd->panel.client);
        QVERIFY(out(1, 2)->isVisible());
        // Bit 1 of the old image 0x00FF is still shown as on although the unit now holds 0x0100.
        QCOMPARE(out(1, 2)->styleSheet(), QString::fromLatin1(ModbusZD::onStyle));

        sim->clearLog();
        QTest::mouseClick(out(1, 2), Qt::LeftButton);
        poll();
        // The click before any read on the new link sends nothing, and the unit keeps 0x0100.
        QCOMPARE(sim->log(), (QStringList{"3 0 20", "4 0 5"}));
        QCOMPARE(holding(0), 0x0100);

        // After the poll's read, the click sets bit 1 on the fresh value: 0x0100 | 2 = 0x0102,
        // sent as 258.
        refresh();
        sim->clearLog();
        QTest::mouseClick(out(1, 2), Qt::LeftButton);
        QCOMPARE(sim->log(), QStringList{"16 0 1 258"});
        QCOMPARE(holding(0), 0x0102);
    }

    void failedInputReadDropsLinkAfterHoldingStored_data()
    {
        QTest::addColumn<QString>("fault");
        QTest::newRow("error reply") << "exception";
        QTest::newRow("short reply") << "short";
        QTest::newRow("no reply") << "noreply";
    }

    void failedInputReadDropsLinkAfterHoldingStored()
    {
        QFETCH(QString, fault);

        poll();
        refresh();
        // Kept to show that the failed input read leaves the stored input values as they were.
        const std::array<quint16, 5> countsBefore = zd->inputRegisters;
        QVERIFY(sim->command(QStringLiteral("set holding 0 11 12 13 14 15 16 17 18 19 20 "
                                            "21 22 23 24 25 26 27 28 29 30")));
        QVERIFY(sim->command(QStringLiteral("set input 0 0 0 0 0 0")));
        // The fault applies only to function 4, so the holding read in the same poll still
        // succeeds.
        QVERIFY(sim->command(QStringLiteral("fault %1 fc=4").arg(fault)));
        sim->clearLog();
        poll();
        // Both reads were sent: the holding read answered, the input read failed, and the link is
        // dropped.
        QCOMPARE(sim->log(), (QStringList{"3 0 20", "4 0 5"}));
        QVERIFY(!zd->panel.client);
        for (int a = 0; a < 20; ++a)
            QCOMPARE(int(zd->holdingRegisters[a]), 11 + a);
        QVERIFY(zd->inputRegisters == countsBefore);

        refresh();
        // After the next refresh the window shows the disconnected state: the tabs are disabled
        // and the point buttons hidden.
        QCOMPARE(form->pushButton_14->text(), QStringLiteral("Disconnected"));
        QVERIFY(!form->tabWidget->isEnabled());
        QVERIFY(!out(1, 1)->isVisible());
        QVERIFY(!in(1, 1)->isVisible());
        sim->clearLog();
        poll();
        // With no client, a poll sends nothing at all.
        QVERIFY(sim->log().isEmpty());
    }
};

QTEST_MAIN(TestZdWire)
#include "tst_zd_wire.moc"
