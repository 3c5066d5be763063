// test-labels: wire threads
// The VK window's commands on the wire: what vok-sim receives for each control,
// with the polling worker running alongside, and how failed requests end a
// command while the link stays up.
#include "support/listed_port.h"
#include "support/box_recorder.h"
#include "support/fake_client.h"
#include "support/sim_fixture.h"
#include "support/stdout_capture.h"
#include "support/vk_window.h"
#include "vk/vk_controller.h"
#include "vk/vk_form.h"

#include <QComboBox>
#include <QLCDNumber>
#include <QLineEdit>
#include <QMainWindow>
#include <QPushButton>
#include <QSpinBox>
#include <QStandardItemModel>
#include <QTabWidget>
#include <QtTest>

#include <memory>

namespace {

// The writes among the requests the simulator logged (the worker's reads run
// alongside).
QStringList writes(const SimFixture &sim)
{
    return writeRequests(sim.log());
}

}  // namespace

class TestVkWindowWire : public QObject {
    Q_OBJECT

    std::unique_ptr<SimFixture> sim;
    // Built from the simulator's application port, after sim, and destroyed before it in
    // cleanupTestCase.
    std::unique_ptr<OnlyListedPort> port;

private slots:
    void initTestCase()
    {
        // One simulator for the whole run; the test functions share it, and init resets what they
        // change.
        sim = std::make_unique<SimFixture>(QStringLiteral("vk"));
        // Stops the run with the fixture's own error text if the simulator did not start.
        QVERIFY2(sim->isRunning(), qPrintable(sim->errorString()));
        port = std::make_unique<OnlyListedPort>(sim->appPort());
    }

    void init()
    {
        // Runs before every test function and every data row: faults left by rejectedRequests or
        // saveAllFailures would otherwise make later commands fail.
        QVERIFY2(sim->command(QStringLiteral("clear faults")), qPrintable(sim->errorString()));
        // DI_3 back to "Disable" / "Normally Open" for the digital-input rows.
        QVERIFY(sim->command(QStringLiteral("set holding 760 0 0 0")));
        // Each test starts from an empty request log.
        sim->clearLog();
    }

    void cleanupTestCase()
    {
        // Reverse order of creation: the port goes while the simulator is still alive.
        port.reset();
        sim.reset();
    }

    void commands_data()
    {
        QTest::addColumn<QString>("control");
        QTest::addColumn<QString>("value");  // typed and entered when set, else a click
        // Each entry reads as function code, start address, register count, then the values,
        // separated by commas.
        QTest::addColumn<QStringList>("expected");
        // Start writes 1 and Stop writes 0 with function 15; the address is the channel minus one
        // (channel 3 is 2, channel 1 is 0).
        QTest::newRow("Start channel 3") << "pushButton_start_3" << "" << QStringList{"15 2 1 1"};
        QTest::newRow("Stop channel 1") << "pushButton_stop_1" << "" << QStringList{"15 0 1 0"};
        // 100000 goes out as two words, low word first: 100000 = 1 * 65536 + 34464, so the values
        // are 34464,1.
        QTest::newRow("frequency 100000 channel 2")
            << "spinBox_f_2" << "100000" << QStringList{"16 7 2 34464,1"};
        // 2147483647 is 0x7FFFFFFF, which splits into a low word of 65535 and a high word of
        // 32767.
        QTest::newRow("pulses 2147483647 channel 4 by Enter")
            << "spinBox_p_4" << "2147483647" << QStringList{"16 23 2 65535,32767"};
        QTest::newRow("acceleration channel 1") << "spinBox_a_1" << "60000" << QStringList{"6 5 1 60000"};
        QTest::newRow("homing frequency 10000 channel 1")
            << "pushButton_home_send_f_1" << "" << QStringList{"16 720 2 10000,0"};
        QTest::newRow("homing acceleration 1000 channel 4")
            << "pushButton_home_send_a_4" << "" << QStringList{"6 737 1 1000"};
        QTest::newRow("return home channel 2") << "pushButton_Home_2" << "" << QStringList{"6 729 1 1"};
        QTest::newRow("CCW channel 2") << "pushButton_CCW_2" << "" << QStringList{"6 11 1 0"};
        QTest::newRow("CW channel 2") << "pushButton_CW_2" << "" << QStringList{"6 11 1 1"};
        // The only row expected to raise a box, titled "Save Successful".
        QTest::newRow("save all") << "pushButton_save" << "" << QStringList{"5 7 1 1"};
    }
    void commands()
    {
        QFETCH(QString, control);
        QFETCH(QString, value);
        QFETCH(QStringList, expected);
        BoxRecorder boxes;
        BuiltVkWindow w;
        w.window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w.window));
        QVERIFY(w.connectToOnlyPort());
        // Drops the traffic of the connection itself, so that only the command's requests are
        // compared.
        sim->clearLog();
        // An empty value means the control is a button and is clicked.
        if (value.isEmpty()) {
            w.window.findChild<QPushButton *>(control)->click();
        } else {
            auto *spin = w.window.findChild<QSpinBox *>(control);
            // Shows the channel's page, chosen by the last character of the name ("spinBox_f_2"
            // gives page 1). This only works while channel numbers have one digit.
            w.ui.tabWidget->setCurrentWidget(w.ui.channelPage[control.right(1).toInt() - 1]);
            spin->setFocus();
            // Selecting the old text makes the typed digits replace it, and Enter then commits the
            // value.
            spin->selectAll();
            QTest::keyClicks(spin, value);
            QTest::keyClick(spin, Qt::Key_Enter);
        }
        // Checked at once, with no wait: commands wait for their replies, so their writes are
        // already logged.
        QCOMPARE(writes(*sim), expected);
        QCOMPARE(boxes.boxes.size(), control == "pushButton_save" ? 1 : 0);
        if (control == "pushButton_save")
            QCOMPARE(boxes.boxes[0].title, QString("Save Successful"));
    }

    // The road of one request: Enter on page "Channel 2", the worker reads the
    // block back, the next refresh shows it.
    void frequencyComesBackOnItsPage()
    {
        BuiltVkWindow w;
        QVERIFY(w.connectToOnlyPort());
        // Index 1 is the page "Channel 2", whose spin box is fSendspn[1].
        w.ui.tabWidget->setCurrentIndex(1);
        w.ctl->fSendspn[1]->setValue(77777);
        // The window is never shown here, so the line edit's signal is emitted directly rather
        // than through a key event.
        emit w.ctl->fSendspn[1]->findChild<QLineEdit *>()->returnPressed();
        // Retries until the worker has read the block back and a refresh has put it on the
        // display.
        QTRY_COMPARE(w.ctl->Flcd[1]->value(), 77777.0);
        // 77777 = 65536 + 12241, so the two holding registers at 7 hold {12241, 1}, low word
        // first.
        QCOMPARE(sim->get("holding", 7, 2), (QVector<int>{77777 - 65536, 1}));
    }

    void digitalInputs_data()
    {
        // Index of DI_3's relay-type combo before the change. Index 1 makes a Start force the
        // relay write to 761 first.
        QTest::addColumn<int>("relayBefore");
        QTest::addColumn<QString>("combo");
        QTest::addColumn<int>("index");
        QTest::addColumn<QStringList>("expected");
        // Every change ends with the write "6 799 1 1". The rows fit DI_n at 750 + 5 * (n - 1),
        // with function, relay and channel at offsets 0, 1 and 2: for DI_8 the channel is 750 + 35
        // + 2 = 787.
        QTest::newRow("DI_3 Start forces Normally Open")
            << 1 << "comboBox_function_DI_3" << 1 << QStringList{"6 761 1 0", "6 760 1 1", "6 799 1 1"};
        QTest::newRow("DI_3 Start with Rising Edge")
            << 2 << "comboBox_function_DI_3" << 1 << QStringList{"6 760 1 1", "6 799 1 1"};
        QTest::newRow("DI_3 Stop") << 1 << "comboBox_function_DI_3" << 2 << QStringList{"6 760 1 2", "6 799 1 1"};
        QTest::newRow("DI_8 Channel 4") << 0 << "comboBox_channel_DI_8" << 3 << QStringList{"6 787 1 3", "6 799 1 1"};
        QTest::newRow("DI_1 Falling Edge")
            << 0 << "comboBox_relay_type_DI_1" << 3 << QStringList{"6 751 1 3", "6 799 1 1"};
    }
    void digitalInputs()
    {
        QFETCH(int, relayBefore);
        QFETCH(QString, combo);
        QFETCH(int, index);
        QFETCH(QStringList, expected);
        BoxRecorder boxes;
        BuiltVkWindow w;
        QVERIFY(w.connectToOnlyPort());
        // setCurrentIndex does not emit activated, so this sets up the state without counting as a
        // command.
        w.ui.comboBox_relay_type_DI[2]->setCurrentIndex(relayBefore);
        sim->clearLog();
        StdoutCapture out;
        auto *chosen = w.window.findChild<QComboBox *>(combo);
        // activated is the signal of a user's pick, so it is emitted here by hand.
        emit chosen->activated(index);
        QCOMPARE(writes(*sim), expected);
        // The forced-relay line is printed only in the row that expects three writes.
        QCOMPARE(out.text().contains(">>> Relay forced to 0 at addr 761"), expected.size() == 3);
        QVERIFY(boxes.boxes.isEmpty());
    }

    // Never connected, or after a disconnect: a box per command, nothing sent.
    void disconnectedSendsNothing()
    {
        BoxRecorder boxes;
        BuiltVkWindow w;
        // Round 0 has never connected. Round 1 connects, then toggles the link off through
        // connecting_btn.
        for (int round = 0; round < 2; ++round) {
            if (round == 1) {
                QVERIFY(w.connectToOnlyPort());
                w.ctl->connecting_btn();
                QVERIFY(!w.ctl->client());
            }
            sim->clearLog();
            boxes.boxes.clear();
            w.ui.pushButton_start[0]->click();
            w.ui.pushButton_send_f[1]->click();
            w.ui.pushButton_Home[1]->click();
            w.ui.pushButton_save->click();
            w.ui.comboBox_relay_type_DI[2]->setCurrentIndex(1);
            emit w.ui.comboBox_function_DI[2]->activated(1);
            // Five commands make five boxes. The setCurrentIndex above sends no command.
            QCOMPARE(boxes.boxes.size(), 5);
            for (const BoxRecorder::Box &box : boxes.boxes)
                QCOMPARE(box.title, QString("Connection Error"));
            // Commands wait for their replies, and vok-sim logs a request
            // before replying: an empty log means nothing was sent.
            QVERIFY(sim->log().isEmpty());
        }
    }

    // A time-out drops the rest of the command; the link stays up.
    void timeOutDropsTheRest()
    {
        BoxRecorder boxes;
        BuiltVkWindow w;
        QVERIFY(w.connectToOnlyPort());
        // The function write at 760 gets no reply, so the commit at 799 after it is never sent.
        QVERIFY(sim->command(QStringLiteral("fault noreply fc=6 addr=760")));
        sim->clearLog();
        StdoutCapture out;
        emit w.ui.comboBox_function_DI[2]->activated(2);
        QCOMPARE(writes(*sim), QStringList{"6 760 1 2"});
        QVERIFY(w.ctl->client());
        QVERIFY(boxes.boxes.isEmpty());
        // The failure is printed rather than boxed.
        QVERIFY(out.text().contains("failed"));

        QVERIFY(sim->command(QStringLiteral("clear faults")));
        sim->clearLog();
        // After the faults are cleared, the same link still carries a new command.
        w.ui.pushButton_CW[0]->click();
        QCOMPARE(writes(*sim), QStringList{"6 4 1 1"});
        // Called directly so that the button shows the link's state without waiting for a timer.
        w.ctl->update_ui();
        QCOMPARE(w.ui.pushButton_14->text(), QString("Connected"));
    }

    // Exception replies count as failed requests.
    void rejectedRequests_data()
    {
        QTest::addColumn<QString>("fault");
        QTest::addColumn<int>("relayBefore");
        QTest::addColumn<int>("function");
        QTest::addColumn<QStringList>("expected");
        // A rejected function write ends the command before the commit at 799.
        QTest::newRow("rejected setting: no commit")
            << "fault exception fc=6 addr=760" << 0 << 2 << QStringList{"6 760 1 2"};
        // With relay index 1 the forced write to 761 goes first. Its rejection ends the command
        // before the Start write to 760 and before the commit.
        QTest::newRow("rejected forced relay: no Start, no commit")
            << "fault exception fc=6 addr=761" << 1 << 1 << QStringList{"6 761 1 0"};
    }
    void rejectedRequests()
    {
        QFETCH(QString, fault);
        QFETCH(int, relayBefore);
        QFETCH(int, function);
        QFETCH(QStringList, expected);
        BoxRecorder boxes;
        BuiltVkWindow w;
        QVERIFY(w.connectToOnlyPort());
        QVERIFY(sim->command(fault));
        w.ui.comboBox_relay_type_DI[2]->setCurrentIndex(relayBefore);
        sim->clearLog();
        emit w.ui.comboBox_function_DI[2]->activated(function);
        QCOMPARE(writes(*sim), expected);
        // A rejected request leaves the link up.
        QVERIFY(w.ctl->client());
    }

    void saveAllFailures_data()
    {
        QTest::addColumn<QString>("fault");
        // Both an exception reply and a missing reply to the save end in one "Error" box with
        // text, and the link stays up.
        QTest::newRow("exception") << "fault exception fc=5 addr=7 code=4";
        QTest::newRow("no reply") << "fault noreply fc=5 addr=7";
    }
    void saveAllFailures()
    {
        QFETCH(QString, fault);
        BoxRecorder boxes;
        BuiltVkWindow w;
        QVERIFY(w.connectToOnlyPort());
        QVERIFY(sim->command(fault));
        sim->clearLog();
        w.ui.pushButton_save->click();
        QCOMPARE(writes(*sim), QStringList{"5 7 1 1"});
        QCOMPARE(boxes.boxes.size(), 1);
        QCOMPARE(boxes.boxes[0].title, QString("Error"));
        QVERIFY(!boxes.boxes[0].text.isEmpty());
        QVERIFY(w.ctl->client());
    }
};

// QTEST_MAIN creates the application object and runs the private slots in order. The moc include
// is needed because the Q_OBJECT class is declared in this .cpp file.
QTEST_MAIN(TestVkWindowWire)
#include "tst_vk_window_wire.moc"
