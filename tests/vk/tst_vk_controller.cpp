// test-labels: threads
// The VK window's controller against a recording fake client: construction,
// wiring, the wheel, the refresh tables and the commands' logic.
#include "link/message_box.h"
#include "link/port_list.h"
#include "support/box_recorder.h"
#include "support/fake_client.h"
#include "support/stdout_capture.h"
#include "support/vk_window.h"
#include "vk/vk_controller.h"
#include "vk/vk_form.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QGroupBox>
#include <QImage>
#include <QLCDNumber>
#include <QLineEdit>
#include <QMainWindow>
#include <QPushButton>
#include <QScrollArea>
#include <QSpinBox>
#include <QStandardItemModel>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QWheelEvent>
#include <QtTest>

#include <memory>

namespace {

// Expected value of the controller's button_bg; directionAndLimits puts it in front of the colour
// rule of whichever direction button matches the direction word.
const QString highlight = QStringLiteral("background-color: rgba(255, 255, 153, 180);");
// The style sheet a pulse counter display must carry while its channel's run flag in the snapshot
// is set; `stopped` is the one for a cleared flag.
const QString running = QStringLiteral("background-color: rgb(255, 255, 127);");
const QString stopped = QStringLiteral("background-color: rgb(255, 255, 255);");

// Adds lookup and operator-like steps to the built window; `window`, `ui` and `ctl` come from
// BuiltVkWindow and are used directly by every test.
struct VkWindow : BuiltVkWindow {
    template <typename T>
    T *find(const QString &name) const
    {
        // findChild searches the whole widget tree under the window by object name and yields null
        // when nothing matches, so callers either QVERIFY the result or rely on the name existing.
        return window.findChild<T *>(name);
    }

    // First refresh lists the port, then the click opens a fake client.
    std::shared_ptr<FakeClient> connectLink(FakeClientFactory &factory)
    {
        // The refresh must come first: constructionValues shows it is what copies the listed port
        // (/dev/ttyS7 from the injected source) into the settings, so the click has a port to
        // open.
        ctl->update_ui();
        ctl->connecting_btn();
        // The factory keeps the clients it made; the most recent one is the fake the controller
        // now polls and writes through.
        return factory.last();
    }

    // Goes to a tab the way the operator does; the next refresh takes it up.
    void showTab(int index)
    {
        // Changing the tab alone is not enough; the controller picks the channel up on its next
        // refresh, and tests that call applySnapshot afterwards depend on that channel.
        ui.tabWidget->setCurrentIndex(index);
        ctl->update_ui();
    }
};

// Only the writes of a fake's log (the worker's reads run alongside).
QStringList writes(const FakeClient &client)
{
    // Log lines read as function code, address, count and values, e.g. "6 799 1 1"; keeping only
    // writes lets a test compare exact lists while the worker is still polling.
    return writeRequests(client.log());
}

// A snapshot as the worker gives it once it has read everything for channel c.
PollSnapshot snapshotFor(int c)
{
    // All three channel markers say c, so block, homing frequency and homing acceleration count as
    // read for channel c; valuesOfAnotherChannelAreNotDrawn changes them one at a time.
    PollSnapshot s;
    s.blockChannel = c;
    s.homeFrequencyChannel = c;
    s.homeAccelerationChannel = c;
    return s;
}

// Shared with the filter below; unchangedRefreshSetsNothing resets it to zero just before the
// refreshes it measures.
int styleChanges = 0;

// Counts style changes on the widgets it is installed on; Qt sends QEvent::StyleChange to a widget
// when its style sheet is set, so the count shows how many style sheets a refresh touched.
class StyleChangeCounter : public QObject {
protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::StyleChange)
            ++styleChanges;
        // Returning false lets every event, the counted ones included, go on to the widget as
        // normal.
        return false;
    }
};

// True when the widget left the event unhandled, which makes the application
// hand a real wheel event on to the parent.
bool wheelLeftUnhandled(QWidget *w, int steps)
{
    // 120 angle units is one standard wheel notch, so `steps` is a count of notches and its sign
    // picks the direction.
    const QPoint pos = w->rect().center();
    QWheelEvent event(pos, w->mapToGlobal(pos), QPoint(), QPoint(0, 120 * steps), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    // The event starts accepted, so it can only end unaccepted if the widget itself called
    // ignore() on it.
    event.accept();
    // sendEvent delivers to this widget alone without passing it to the parent, so the result
    // reflects only the widget's own handling.
    QApplication::sendEvent(w, &event);
    return !event.isAccepted();
}

}  // namespace

// Drives the controller through its widgets, a recording fake client and direct snapshot calls;
// each test builds its own window, so no state carries between tests except the port source set in
// initTestCase.
class TestVkController : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // With this variable unset, the port list is fed only by the injected source below, which
        // constructionValues expects to yield exactly one port.
        qunsetenv("VOK_EXTRA_PORTS");
        // Replaces port enumeration for the whole run; cleanupTestCase passes an empty function to
        // undo it.
        setSystemPortSource([] { return QStringList{QStringLiteral("/dev/ttyS7")}; });
    }
    void cleanupTestCase() { setSystemPortSource({}); }

    // --- construction and wiring ---------------------------------------------

    void constructionValues()
    {
        // Checks defaults before any refresh has run; settings change only at the first update_ui,
        // tested at the end.
        VkWindow w;
        QCOMPARE(w.ui.tabWidget->currentIndex(), 0);
        for (int c = 0; c < 4; ++c) {
            QCOMPARE(w.ctl->fSendspn[c]->value(), 5000);
            QCOMPARE(w.ctl->pSendspn[c]->value(), 2000);
            QCOMPARE(w.ctl->aSendspn[c]->value(), 1000);
            QCOMPARE(w.ctl->Fspn_home[c]->value(), 10000);
            QCOMPARE(w.ctl->Aspn_home[c]->value(), 1000);
            // Counters are signed and need a place for the sign.
            QCOMPARE(w.ctl->lcd[c]->digitCount(), 11);
            // Ten digits is the width of 4294967295, the largest unsigned 32-bit value; the homing
            // displays get six, yet channelValues shows value() still reports a wider number.
            QCOMPARE(w.ctl->Flcd[c]->digitCount(), 10);
            QCOMPARE(w.ctl->Plcd[c]->digitCount(), 10);
            QCOMPARE(w.ctl->Alcd[c]->digitCount(), 10);
            QCOMPARE(w.ctl->Flcd_home[c]->digitCount(), 6);
            QCOMPARE(w.ctl->Alcd_home[c]->digitCount(), 6);
            // Each list entry is the widget of that channel's page.
            QCOMPARE(w.ctl->startbtn[c]->objectName(), QString("pushButton_start_%1").arg(c + 1));
            QVERIFY(w.ui.channelPage[c]->isAncestorOf(w.ctl->aSendbtn_home[c]));
        }
        // Digital input boxes start hidden; only a snapshot's model word 2 shows them
        // (digitalInputBoxesOnlyEverShown).
        for (int d = 0; d < 8; ++d)
            QVERIFY(w.ui.groupBox_DI[d]->isHidden());
        // No client exists until connecting_btn opens one.
        QVERIFY(!w.ctl->client());
        const LinkSettings &s = w.ctl->settings();
        QCOMPARE(s.port, QString("COM6"));
        QCOMPARE(s.baudrate, 9600);
        QCOMPARE(s.bytesize, 8);
        QCOMPARE(s.parity, 'N');
        QCOMPARE(s.stopbits, 1);
        QCOMPARE(s.timeout, 1);
        QCOMPARE(s.slaveID, 1);
        QCOMPARE(w.ctl->max_DI, 8);
        // The 100 ms timer is what calls update_ui during normal running; tests here call it
        // directly instead.
        QVERIFY(w.ctl->update_timer.isActive());
        QCOMPARE(w.ctl->update_timer.interval(), 100);
        QVERIFY(!w.ctl->isCurrentProgramWindowOpen());

        // The first refresh takes the panel's choices.
        w.ctl->update_ui();
        QCOMPARE(w.ctl->settings().port, QString("/dev/ttyS7"));
        QCOMPARE(w.ctl->settings().baudrate, 4800);
        QCOMPARE(w.ctl->settings().slaveID, 1);
    }

    // One spin box on a channel page, one homing spin box and one combo of each DI kind, each on a
    // different input.
    void wheelChangesNothing_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("frequency") << "spinBox_f_2";
        QTest::newRow("homing acceleration") << "spinBox_a_homing_4";
        QTest::newRow("relay type") << "comboBox_relay_type_DI_5";
        QTest::newRow("function") << "comboBox_function_DI_1";
        QTest::newRow("channel") << "comboBox_channel_DI_8";
    }
    void wheelChangesNothing()
    {
        QFETCH(QString, name);
        FakeClientFactory factory;
        BoxRecorder boxes;
        VkWindow w;
        // Show the DI boxes holding the DI_5, DI_1 and DI_8 combos, since the boxes start hidden
        // and the targets sit inside them.
        w.ui.groupBox_DI[4]->show();
        w.ui.groupBox_DI[0]->show();
        w.ui.groupBox_DI[7]->show();
        w.window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w.window));
        QWidget *target = w.find<QWidget>(name);
        QVERIFY(target);
        auto *spin = qobject_cast<QSpinBox *>(target);
        auto *combo = qobject_cast<QComboBox *>(target);
        // Index 1 leaves room both up and down, so a wheel step in either direction would show up
        // as a change.
        if (combo)
            combo->setCurrentIndex(1);
        const int before = spin ? spin->value() : combo->currentIndex();

        StdoutCapture out;
        // Both directions must be left unhandled so the real application passes the wheel on to
        // the scrolling parent instead of changing the value.
        QVERIFY(wheelLeftUnhandled(target, 1));
        QVERIFY(wheelLeftUnhandled(target, -2));
        QCOMPARE(spin ? spin->value() : combo->currentIndex(), before);
        // No handler ran ("changed to" is the handler's log line), no box appeared and no link was
        // opened as a side effect.
        QVERIFY(!out.text().contains("changed to"));
        QVERIFY(boxes.boxes.isEmpty());
        QVERIFY(factory.clients.isEmpty());
    }

    // Widgets other than the settings controls keep normal wheel handling.
    void wheelStillWorksElsewhere()
    {
        VkWindow w;
        w.window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w.window));
        w.ui.comboBox->setCurrentIndex(1);
        // The link combo takes the wheel: one step down from index 1 moves it to 2.
        QVERIFY(!wheelLeftUnhandled(w.ui.comboBox, -1));
        QCOMPARE(w.ui.comboBox->currentIndex(), 2);
        w.ctl->Flcd[0]->show();
        // A display cannot take a wheel step, so it leaves the event for the parent like the
        // guarded controls do.
        QVERIFY(wheelLeftUnhandled(w.ctl->Flcd[0], 1));
    }

    // Every control of every channel page runs its command once, with the
    // channel of its page (the module's address table by channel).
    void controlsSendTheirCommand_data()
    {
        // Each row names a control, whether it is triggered with Enter instead of a click, and the
        // one write it must produce.
        QTest::addColumn<QString>("control");
        QTest::addColumn<bool>("enter");
        QTest::addColumn<QString>("expected");
        struct Addresses {
            // One channel's register map: channel c uses coil c, a seven-register block starting
            // at 7c (frequency at +0, pulses +2, direction +4, acceleration +5) and homing
            // registers at 720+5c, +2 and +4.
            int coil, frequency, pulses, direction, acceleration, homeFrequency, homeAcceleration, home;
        };
        // Rows follow the rule above, e.g. channel 3: block at 14, so frequency 14, pulses 16,
        // direction 18, acceleration 19; homing 730, 732, 734.
        const Addresses table[4] = {{0, 0, 2, 4, 5, 720, 722, 724},
                                    {1, 7, 9, 11, 12, 725, 727, 729},
                                    {2, 14, 16, 18, 19, 730, 732, 734},
                                    {3, 21, 23, 25, 26, 735, 737, 739}};
        for (int c = 0; c < 4; ++c) {
            const Addresses &a = table[c];
            // Widget names count channels from 1 while the table counts from 0.
            const int n = c + 1;
            auto row = [&](const char *name, bool enter, const QString &expected) {
                const QString control = QString("%1_%2").arg(name).arg(n);
                // A row named "spinBox_f_2 Enter" stands for pressing Enter in that spin box.
                QTest::addRow("%s", qPrintable(control + (enter ? " Enter" : ""))) << control << enter << expected;
            };
            // Code 15 writes coils, 16 writes registers, 6 a single register and 5 a single coil;
            // start writes 1 to the channel's coil, stop writes 0.
            row("pushButton_start", false, QString("15 %1 1 1").arg(a.coil));
            row("pushButton_stop", false, QString("15 %1 1 0").arg(a.coil));
            // The default 5000 goes out as two words, low word first; typedValueIsSent checks the
            // high word with a large value.
            row("pushButton_send_f", false, QString("16 %1 2 5000,0").arg(a.frequency));
            row("spinBox_f", true, QString("16 %1 2 5000,0").arg(a.frequency));
            row("pushButton_send_p", false, QString("16 %1 2 2000,0").arg(a.pulses));
            row("spinBox_p", true, QString("16 %1 2 2000,0").arg(a.pulses));
            // CW writes 1 to the direction register, CCW writes 0; homing writes 1 to the home
            // register.
            row("pushButton_CW", false, QString("6 %1 1 1").arg(a.direction));
            row("pushButton_CCW", false, QString("6 %1 1 0").arg(a.direction));
            row("pushButton_send_a", false, QString("6 %1 1 1000").arg(a.acceleration));
            row("spinBox_a", true, QString("6 %1 1 1000").arg(a.acceleration));
            row("pushButton_Home", false, QString("6 %1 1 1").arg(a.home));
            row("pushButton_home_send_f", false, QString("16 %1 2 10000,0").arg(a.homeFrequency));
            row("spinBox_f_homing", true, QString("16 %1 2 10000,0").arg(a.homeFrequency));
            row("pushButton_home_send_a", false, QString("6 %1 1 1000").arg(a.homeAcceleration));
            row("spinBox_a_homing", true, QString("6 %1 1 1000").arg(a.homeAcceleration));
        }
        // Save all writes coil 7 on and is the only control that also shows a box.
        QTest::newRow("save all") << "pushButton_save" << false << "5 7 1 1";
    }
    void controlsSendTheirCommand()
    {
        QFETCH(QString, control);
        QFETCH(bool, enter);
        QFETCH(QString, expected);
        FakeClientFactory factory;
        BoxRecorder boxes;
        VkWindow w;
        auto fake = w.connectLink(factory);
        QVERIFY(fake);
        if (enter) {
            // The spin box's inner line edit carries Enter; emitting returnPressed on it triggers
            // the handler without focus or a shown window.
            QLineEdit *edit = w.find<QSpinBox>(control)->findChild<QLineEdit *>();
            emit edit->returnPressed();
        } else {
            w.find<QPushButton>(control)->click();
        }
        // Exactly one write, so no control sends twice or sends another channel's command.
        QCOMPARE(writes(*fake), QStringList{expected});
        QCOMPARE(boxes.boxes.size(), control == "pushButton_save" ? 1 : 0);
    }

    // The window must be shown and the spin focused so the typed keys reach it.
    void typedValueIsSent()
    {
        FakeClientFactory factory;
        VkWindow w;
        auto fake = w.connectLink(factory);
        w.window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w.window));
        // Tab 3 is channel 4's page, whose pulses register is 23 by the address table.
        w.ui.tabWidget->setCurrentIndex(3);
        QSpinBox *spin = w.ctl->pSendspn[3];
        spin->setFocus();
        spin->selectAll();
        // The largest signed 32-bit value, typed over the selected default.
        QTest::keyClicks(spin, "2147483647");
        QTest::keyClick(spin, Qt::Key_Return);
        // 2147483647 is 0x7FFFFFFF, so the low word is 65535 and the high word 32767, sent low
        // word first.
        QCOMPARE(writes(*fake), QStringList{"16 23 2 65535,32767"});
    }

    void disconnectedCommandShowsOneBox_data()
    {
        QTest::addColumn<QString>("control");
        for (const char *name : {"pushButton_start_1", "pushButton_stop_4", "pushButton_send_f_2", "pushButton_send_p_3",
                                 "pushButton_send_a_1", "pushButton_CW_2", "pushButton_CCW_3", "pushButton_Home_2",
                                 "pushButton_home_send_f_1", "pushButton_home_send_a_4", "pushButton_save"})
            QTest::newRow(name) << name;
    }
    void disconnectedCommandShowsOneBox()
    {
        QFETCH(QString, control);
        FakeClientFactory factory;
        BoxRecorder boxes;
        VkWindow w;
        // A refresh without a click leaves the controller disconnected, with settings set.
        w.ctl->update_ui();
        StdoutCapture out;
        w.find<QPushButton>(control)->click();
        // A command while disconnected shows exactly one error box and never opens a link itself
        // (no client in the factory).
        QCOMPARE(boxes.boxes.size(), 1);
        QCOMPARE(boxes.boxes[0].title, QString("Connection Error"));
        QCOMPARE(boxes.boxes[0].text, QString("Failed to connect to the module!"));
        QVERIFY(factory.clients.isEmpty());
        // The home button logs its click even when no link is open.
        if (control == "pushButton_Home_2")
            QCOMPARE(out.lines(), QStringList{"Home button 2 clicked"});
    }

    // --- digital inputs ------------------------------------------------------

    void digitalInputChoices_data()
    {
        // Each row picks an item in one DI combo and gives the writes that must follow plus the
        // relay combo's state afterwards.
        QTest::addColumn<QString>("combo");
        QTest::addColumn<int>("relayBefore");  // current relay type before the choice
        QTest::addColumn<int>("index");
        QTest::addColumn<QStringList>("expected");
        QTest::addColumn<int>("relayAfter");
        QTest::addColumn<bool>("normallyCloseEnabled");
        // DI_3 owns registers 760 (function), 761 (relay) and 762 (channel); choosing Start with
        // relay type 1 first writes 0 to 761, then the function, then 1 to 799.
        QTest::newRow("DI_3 Start forces the relay type")
            << "comboBox_function_DI_3" << 1 << 1 << QStringList{"6 761 1 0", "6 760 1 1", "6 799 1 1"} << 0 << false;
        // With relay type 2 already set, Start writes no forced relay value and the relay combo
        // keeps 2.
        QTest::newRow("DI_3 Start with Rising Edge")
            << "comboBox_function_DI_3" << 2 << 1 << QStringList{"6 760 1 1", "6 799 1 1"} << 2 << false;
        // Only Start disables the relay combo's item 1; Stop leaves it enabled.
        QTest::newRow("DI_3 Stop") << "comboBox_function_DI_3" << 1 << 2 << QStringList{"6 760 1 2", "6 799 1 1"} << 1
                                   << true;
        // DI_8's channel register is 750 + 5*7 + 2 = 787.
        QTest::newRow("DI_8 channel 4") << "comboBox_channel_DI_8" << 0 << 3
                                        << QStringList{"6 787 1 3", "6 799 1 1"} << 0 << true;
        QTest::newRow("DI_1 Falling Edge") << "comboBox_relay_type_DI_1" << 0 << 3
                                           << QStringList{"6 751 1 3", "6 799 1 1"} << 0 << true;
    }
    void digitalInputChoices()
    {
        QFETCH(QString, combo);
        QFETCH(int, relayBefore);
        QFETCH(int, index);
        QFETCH(QStringList, expected);
        QFETCH(int, relayAfter);
        QFETCH(bool, normallyCloseEnabled);
        FakeClientFactory factory;
        BoxRecorder boxes;
        VkWindow w;
        auto fake = w.connectLink(factory);
        // The input number is the name's last '_' section, e.g. "comboBox_function_DI_3" gives 3.
        const int n = combo.section('_', -1).toInt();
        QComboBox *relay = w.ui.comboBox_relay_type_DI[n - 1];
        // When the chosen combo is itself the relay combo, its own choice is what is tested, so it
        // is not preset.
        if (combo != "comboBox_relay_type_DI_1")
            relay->setCurrentIndex(relayBefore);

        StdoutCapture out;
        QComboBox *chosen = w.find<QComboBox>(combo);
        // setCurrentIndex does not emit activated, so the test sets the item and then emits the
        // signal the way a user choice would.
        chosen->setCurrentIndex(index);
        emit chosen->activated(index);

        QCOMPARE(writes(*fake), expected);
        if (combo != "comboBox_relay_type_DI_1")
            QCOMPARE(relay->currentIndex(), relayAfter);
        auto *items = qobject_cast<QStandardItemModel *>(relay->model());
        // Item 1 of the relay list is disabled only after a Start choice.
        QCOMPARE(items->item(1)->isEnabled(), normallyCloseEnabled);
        QVERIFY(out.lines().contains(QString("%1 changed to %2 (index=%3)").arg(combo, chosen->itemText(index)).arg(index)));
        // The forced-relay line is printed exactly in the rows with three writes, i.e. when the
        // force actually happened.
        QCOMPARE(out.text().contains(">>> Relay forced to 0 at addr 761"), expected.size() == 3);
        QVERIFY(boxes.boxes.isEmpty());
    }

    // Each of the 24 combos is wired once, to its own input and setting.
    void everyDigitalInputComboWritesItsRegister_data()
    {
        // Every one of 24 combos writes its own register once, plus the final 799 write.
        QTest::addColumn<QString>("combo");
        QTest::addColumn<int>("address");
        const char *const prefixes[] = {"comboBox_function_DI", "comboBox_relay_type_DI", "comboBox_channel_DI"};
        for (int n = 1; n <= 8; ++n) {
            for (int k = 0; k < 3; ++k)
                QTest::addRow("%s_%d", prefixes[k], n) << QString("%1_%2").arg(prefixes[k]).arg(n) << 750 + 5 * (n - 1) + k;
        }
    }
    void everyDigitalInputComboWritesItsRegister()
    {
        QFETCH(QString, combo);
        QFETCH(int, address);
        FakeClientFactory factory;
        VkWindow w;
        auto fake = w.connectLink(factory);
        // Index 3 exists in all three kinds of combo and must be the value written.
        emit w.find<QComboBox>(combo)->activated(3);
        QCOMPARE(writes(*fake), (QStringList{QString("6 %1 1 3").arg(address), "6 799 1 1"}));
    }

    // Disabling follows the current function only: Start twice keeps item 1 disabled, any other
    // choice enables all four items again.
    void startThenStopEnablesNormallyCloseAgain()
    {
        FakeClientFactory factory;
        VkWindow w;
        w.connectLink(factory);
        // Index 2 is DI_3; its relay combo is the one whose items are checked.
        QComboBox *function = w.ui.comboBox_function_DI[2];
        auto *items = qobject_cast<QStandardItemModel *>(w.ui.comboBox_relay_type_DI[2]->model());
        emit function->activated(1);
        QVERIFY(!items->item(1)->isEnabled());
        emit function->activated(1);
        QVERIFY(!items->item(1)->isEnabled());
        emit function->activated(3);
        for (int i = 0; i < 4; ++i)
            QVERIFY(items->item(i)->isEnabled());
        // Other rows are untouched.
        auto *other = qobject_cast<QStandardItemModel *>(w.ui.comboBox_relay_type_DI[3]->model());
        QVERIFY(other->item(1)->isEnabled());
    }

    // Without a link, Start still forces the relay combo to 0 and disables item 1 in the window,
    // but nothing is written or opened and the forced line is not printed.
    void digitalInputWhileDisconnected()
    {
        FakeClientFactory factory;
        BoxRecorder boxes;
        VkWindow w;
        w.ctl->update_ui();
        QComboBox *relay = w.ui.comboBox_relay_type_DI[2];
        relay->setCurrentIndex(1);
        StdoutCapture out;
        emit w.ui.comboBox_function_DI[2]->activated(1);
        QCOMPARE(relay->currentIndex(), 0);
        QVERIFY(!qobject_cast<QStandardItemModel *>(relay->model())->item(1)->isEnabled());
        // A single connection error box, as with the buttons.
        QCOMPARE(boxes.boxes.size(), 1);
        QCOMPARE(boxes.boxes[0].title, QString("Connection Error"));
        QVERIFY(!out.text().contains(">>> Relay forced"));
        QVERIFY(factory.clients.isEmpty());
    }

    // Choosing the item that is already shown is a choice like any other.
    void reChoosingRunsTheHandlerOnce()
    {
        // activated fires even when the chosen item equals the current one, and the handler must
        // act on it.
        FakeClientFactory factory;
        VkWindow w;
        auto fake = w.connectLink(factory);
        QComboBox *combo = w.ui.comboBox_channel_DI[2];
        combo->setCurrentIndex(2);
        StdoutCapture out;
        emit combo->activated(2);
        QCOMPARE(writes(*fake), (QStringList{"6 762 1 2", "6 799 1 1"}));
        QCOMPARE(out.lines().filter("changed to").size(), 1);
        // Log format: object name, item text, then the index.
        QCOMPARE(out.lines().filter("changed to").first(), QString("comboBox_channel_DI_3 changed to Channel 3 (index=2)"));
    }

    // --- failed requests end the command ----------------------------------

    void failedRequestDropsTheRest_data()
    {
        // The failing request line; every other write gets the fake's normal reply.
        QTest::addColumn<QString>("failing");   // request line that gets the bad reply
        QTest::addColumn<bool>("exception");    // exception reply, else a failure
        QTest::addColumn<int>("function");      // choice in comboBox_function_DI_3
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("rejected forced relay") << "6 761 1 0" << true << 1 << QStringList{"6 761 1 0"};
        QTest::newRow("timed-out forced relay") << "6 761 1 0" << false << 1 << QStringList{"6 761 1 0"};
        // A rejection on the function write comes after the forced relay write succeeded, so both
        // were sent and 799 was not.
        QTest::newRow("rejected function") << "6 760 1 1" << true << 1 << QStringList{"6 761 1 0", "6 760 1 1"};
        QTest::newRow("rejected setting") << "6 760 1 2" << true << 2 << QStringList{"6 760 1 2"};
        QTest::newRow("timed-out setting") << "6 760 1 2" << false << 2 << QStringList{"6 760 1 2"};
    }
    void failedRequestDropsTheRest()
    {
        QFETCH(QString, failing);
        QFETCH(bool, exception);
        QFETCH(int, function);
        QFETCH(QStringList, expected);
        FakeClientFactory factory;
        BoxRecorder boxes;
        VkWindow w;
        auto fake = w.connectLink(factory);
        // Returning nullopt hands the line to the fake's default handling; only the line under
        // test gets the scripted bad reply.
        fake->setScript([=](const QString &line) -> std::optional<ModbusReply> {
            if (line != failing)
                return std::nullopt;
            return exception ? ModbusReply::exception(2, "Illegal data address")
                             : ModbusReply::failure(ModbusReply::Fault::TimedOut, "Connection timed out");
        });
        w.ui.comboBox_relay_type_DI[2]->setCurrentIndex(1);
        StdoutCapture out;
        emit w.ui.comboBox_function_DI[2]->activated(function);
        // Writes stop at the failed one: nothing after it reaches the module.
        QCOMPARE(writes(*fake), expected);
        // The reply's message is printed, no box is shown and the link stays open and in use.
        QVERIFY(out.text().contains(exception ? "Illegal data address" : "Connection timed out"));
        QVERIFY(boxes.boxes.isEmpty());
        // The link stays as it was.
        QVERIFY(w.ctl->client());
        QVERIFY(!fake->isClosed());
    }

    void saveAllReportsOnlyAConfirmedStore_data()
    {
        // Which reply the fake gives to the save write.
        QTest::addColumn<int>("reply");  // 0 normal, 1 exception, 2 failure
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("text");
        // Only a normal reply counts as a confirmed store; an exception or failure shows a Warning
        // box with the reply's message.
        QTest::newRow("normal") << 0 << "Save Successful" << "All parameters saved successfully!";
        QTest::newRow("exception") << 1 << "Error" << "Slave device or server failure";
        QTest::newRow("failure") << 2 << "Error" << "Connection timed out";
    }
    void saveAllReportsOnlyAConfirmedStore()
    {
        QFETCH(int, reply);
        QFETCH(QString, title);
        QFETCH(QString, text);
        FakeClientFactory factory;
        BoxRecorder boxes;
        VkWindow w;
        auto fake = w.connectLink(factory);
        // Reply 0 keeps the fake's normal answer, so only the other two rows script one.
        fake->setScript([=](const QString &line) -> std::optional<ModbusReply> {
            if (line != "5 7 1 1" || reply == 0)
                return std::nullopt;
            return reply == 1 ? ModbusReply::exception(4, "Slave device or server failure")
                              : ModbusReply::failure(ModbusReply::Fault::TimedOut, "Connection timed out");
        });
        w.ui.pushButton_save->click();
        QCOMPARE(writes(*fake), QStringList{"5 7 1 1"});
        QCOMPARE(boxes.boxes.size(), 1);
        QCOMPARE(boxes.boxes[0].title, title);
        QCOMPARE(boxes.boxes[0].text, text);
        if (reply != 0)
            QCOMPARE(boxes.boxes[0].icon, QMessageBox::Warning);
        // A failed save does not drop the link.
        QVERIFY(w.ctl->client());
    }

    void saveSuccessIcon_data()
    {
        // An invalid QSize means no check.png is written, and that no icon is expected.
        QTest::addColumn<QSize>("image");  // empty: no check.png
        QTest::addColumn<QSize>("icon");   // empty: no icon
        QTest::newRow("absent") << QSize() << QSize();
        // A larger picture is scaled down keeping its aspect ratio, 128x32 to 64x16; a smaller one
        // is shown at its own size.
        QTest::newRow("wide image scaled down") << QSize(128, 32) << QSize(64, 16);
        QTest::newRow("small image kept") << QSize(20, 30) << QSize(20, 30);
    }
    void saveSuccessIcon()
    {
        QFETCH(QSize, image);
        QFETCH(QSize, icon);
        QTemporaryDir dir;
        const QString saved = QDir::currentPath();
        // The working directory is switched to an empty temporary directory, since the box here
        // finds check.png relative to it; it is restored right after the box.
        QDir::setCurrent(dir.path());
        if (image.isValid()) {
            QImage picture(image, QImage::Format_ARGB32);
            picture.fill(Qt::green);
            QVERIFY(picture.save("check.png"));
        }
        BoxRecorder boxes;
        QSize shownSize;
        bool hasIcon = false;
        // The recorder runs this while the box exists, which is the only time its pixmap can be
        // read.
        boxes.during = [&](QMessageBox &box) {
            hasIcon = !box.iconPixmap().isNull();
            shownSize = box.iconPixmap().size();
        };
        VkWindow w;
        w.ctl->show_save_success();
        QDir::setCurrent(saved);
        QCOMPARE(boxes.boxes.size(), 1);
        QCOMPARE(boxes.boxes[0].title, QString("Save Successful"));
        QCOMPARE(boxes.boxes[0].text, QString("All parameters saved successfully!"));
        QVERIFY(boxes.boxes[0].informativeText.isEmpty());
        // The success box has no parent widget.
        QVERIFY(!boxes.boxes[0].hasParent);
        QCOMPARE(hasIcon, icon.isValid());
        if (icon.isValid())
            QCOMPARE(shownSize, icon);
    }

    // --- refresh -----------------------------------------------------------

    void channelTabsByModel()
    {
        // Tabs 0 to 3 are the channel pages; visibility comes from snapshot model word 0.
        VkWindow w;
        QTabWidget *tabs = w.ui.tabWidget;
        auto visible = [&] {
            QList<bool> v;
            for (int t = 0; t < 4; ++t)
                v << tabs->isTabVisible(t);
            return v;
        };
        PollSnapshot s;
        // Model word 0 of 2 or 3 shows two channel pages; 4, and also 0, shows all four.
        s.model[0] = 2;
        w.ctl->applySnapshot(s);
        QCOMPARE(visible(), (QList<bool>{true, true, false, false}));
        s.model[0] = 3;
        w.ctl->applySnapshot(s);
        QCOMPARE(visible(), (QList<bool>{true, true, false, false}));
        s.model[0] = 4;
        w.ctl->applySnapshot(s);
        QCOMPARE(visible(), (QList<bool>{true, true, true, true}));
        s.model[0] = 0;
        w.ctl->applySnapshot(s);
        QCOMPARE(visible(), (QList<bool>{true, true, true, true}));
        // Pages are hidden, not removed: the tab count stays 6.
        QCOMPARE(tabs->count(), 6);
    }

    // Only value 1 in model word 1 shows the internal position tab; the digital input tab (5)
    // shows regardless.
    void internalPositionTab_data()
    {
        QTest::addColumn<int>("flag");
        QTest::addColumn<bool>("visible");
        QTest::newRow("0") << 0 << false;
        QTest::newRow("1") << 1 << true;
        QTest::newRow("2") << 2 << false;
    }
    void internalPositionTab()
    {
        QFETCH(int, flag);
        QFETCH(bool, visible);
        VkWindow w;
        PollSnapshot s;
        s.model[1] = quint16(flag);
        w.ctl->applySnapshot(s);
        QCOMPARE(w.ui.tabWidget->isTabVisible(4), visible);
        QVERIFY(w.ui.tabWidget->isTabVisible(5));
    }

    void digitalInputBoxesOnlyEverShown()
    {
        // Bit d of the result is set when box DI_(d+1) is shown.
        VkWindow w;
        auto shown = [&] {
            int n = 0;
            for (int d = 0; d < 8; ++d)
                n += w.ui.groupBox_DI[d]->isHidden() ? 0 : 1 << d;
            return n;
        };
        PollSnapshot s;
        // Model word 2 of 6 shows six boxes, 0x3F; a later 2 hides none, boxes are only ever
        // shown.
        s.model[2] = 6;
        w.ctl->applySnapshot(s);
        QCOMPARE(shown(), 0x3F);
        s.model[2] = 2;
        w.ctl->applySnapshot(s);
        QCOMPARE(shown(), 0x3F);
        // 12 is more than max_DI (8): all eight show and nothing is printed.
        s.model[2] = 12;
        StdoutCapture out;
        w.ctl->applySnapshot(s);
        QCOMPARE(shown(), 0xFF);
        QVERIFY(out.text().isEmpty());
    }

    void digitalInputCombosFollowTheModule()
    {
        VkWindow w;
        // DI combos follow the module only while the digital input tab (5) is current.
        w.showTab(5);
        PollSnapshot s;
        s.model[2] = 8;
        for (int d = 0; d < 8; ++d)
            w.ui.comboBox_channel_DI[d]->setCurrentIndex(1);
        // Before the first read: untouched.
        w.ctl->applySnapshot(s);
        QCOMPARE(w.ui.comboBox_channel_DI[0]->currentIndex(), 1);

        // Same layout as the registers: input n's words start at 5*(n-1).
        decltype(s.DIs)::value_type words{};
        words[0] = 3;       // DI_1 function Home
        words[1] = 2;       // DI_1 relay Rising Edge
        words[2] = 3;       // DI_1 channel 4
        // A value with no item leaves the combo at -1, while the next word for that input still
        // applies.
        words[5 * 7] = 9;   // DI_8 function: no such item
        words[5 * 7 + 1] = 1;
        s.DIs = words;
        s.model[2] = 8;
        StdoutCapture out;
        w.ctl->applySnapshot(s);
        QCOMPARE(w.ui.comboBox_function_DI[0]->currentIndex(), 3);
        QCOMPARE(w.ui.comboBox_relay_type_DI[0]->currentIndex(), 2);
        QCOMPARE(w.ui.comboBox_channel_DI[0]->currentIndex(), 3);
        // DI_4's words are zero, so its channel combo goes to 0.
        QCOMPARE(w.ui.comboBox_channel_DI[3]->currentIndex(), 0);
        QCOMPARE(w.ui.comboBox_function_DI[7]->currentIndex(), -1);
        QCOMPARE(w.ui.comboBox_relay_type_DI[7]->currentIndex(), 1);
        // The refresh runs no handler.
        QVERIFY(!out.text().contains("changed to"));

        // Only as many inputs as the module has, and only on their tab.
        s.model[2] = 1;
        words[5] = 4;
        s.DIs = words;
        w.ctl->applySnapshot(s);
        QCOMPARE(w.ui.comboBox_function_DI[1]->currentIndex(), 0);
        // Off the DI tab, a new word (5) for DI_1 is not applied and it keeps 3.
        w.showTab(0);
        words[0] = 5;
        s.DIs = words;
        w.ctl->applySnapshot(s);
        QCOMPARE(w.ui.comboBox_function_DI[0]->currentIndex(), 3);
    }

    // The real worker polls the fake; mirroring the module's words writes nothing.
    void mirroredCombosSendNothing()
    {
        FakeClientFactory factory;
        // prepare seeds the fake before the real worker's first read; input 12 is model word 2, so
        // four inputs are shown.
        factory.prepare = [](FakeClient &f) {
            f.setInput(12, 4);
            f.setHolding(750 + 5 * 2, 1);       // DI_3 function Start
            f.setHolding(750 + 5 * 2 + 1, 1);   // DI_3 relay Normally Close
            f.setHolding(750 + 5 * 3 + 2, 3);   // DI_4 channel 4
        };
        VkWindow w;
        auto fake = w.connectLink(factory);
        StdoutCapture out;
        w.ui.tabWidget->setCurrentIndex(5);
        // QTRY_COMPARE keeps the event loop running until the worker's reads have reached the
        // window.
        QTRY_COMPARE(w.ui.comboBox_channel_DI[3]->currentIndex(), 3);
        QCOMPARE(w.ui.comboBox_function_DI[2]->currentIndex(), 1);
        QCOMPARE(w.ui.comboBox_relay_type_DI[2]->currentIndex(), 1);
        // A "Start" that only arrives from the module disables nothing.
        QVERIFY(qobject_cast<QStandardItemModel *>(w.ui.comboBox_relay_type_DI[2]->model())->item(1)->isEnabled());
        // Mirroring runs no handler, so no write and no "changed to" line.
        QVERIFY(writes(*fake).isEmpty());
        QVERIFY(!out.text().contains("changed to"));
    }

    void pulseCounters_data()
    {
        QTest::addColumn<int>("value");
        QTest::addColumn<bool>("run");
        QTest::addColumn<QString>("shown");
        // Counters are signed 32-bit; the lowest needs 11 characters including the sign.
        QTest::newRow("-1 running") << -1 << true << "-1";
        QTest::newRow("0 stopped") << 0 << false << "0";
        QTest::newRow("lowest") << int(INT_MIN) << true << "-2147483648";
        QTest::newRow("below -1e9") << -1000000001 << false << "-1000000001";
        QTest::newRow("highest") << int(INT_MAX) << false << "2147483647";
    }
    void pulseCounters()
    {
        QFETCH(int, value);
        QFETCH(bool, run);
        QFETCH(QString, shown);
        VkWindow w;
        // Counters refresh on every tab, here the DI tab.
        w.showTab(5);  // counters refresh on every tab
        PollSnapshot s;
        for (int c = 0; c < 4; ++c) {
            // Channel 2 gets the tested value and run flag, the others 12345 and the opposite
            // flag, which would show a mix-up between channels.
            s.pulseCounted[c] = c == 2 ? value : 12345;
            s.enChannels[c] = c == 2 ? run : !run;
        }
        w.ctl->applySnapshot(s);
        for (int c = 0; c < 4; ++c) {
            QLCDNumber *display = w.ctl->lcd[c];
            const bool on = c == 2 ? run : !run;
            QCOMPARE(display->styleSheet(), on ? running : stopped);
            QCOMPARE(display->value(), c == 2 ? double(value) : 12345.0);
            // The display is wide enough for the number's text.
            QVERIFY(display->digitCount() >= shown.size());
        }
        // A stale reading is never kept: the value goes back and forth.
        s.pulseCounted[2] = 7;
        w.ctl->applySnapshot(s);
        QCOMPARE(w.ctl->lcd[2]->value(), 7.0);
        s.pulseCounted[2] = value;
        w.ctl->applySnapshot(s);
        QCOMPARE(w.ctl->lcd[2]->value(), double(value));
    }

    void channelValues()
    {
        VkWindow w;
        // Tab 1 is channel 2, which matches the snapshot's markers.
        w.showTab(1);
        PollSnapshot s = snapshotFor(1);
        // Frequency is words 0 and 1, low word first: 0 + 1*65536 = 65536.
        s.holdingRegisters[0] = 0;
        s.holdingRegisters[1] = 1;       // frequency 65536
        s.holdingRegisters[2] = 65535;
        // Pulses are words 2 and 3, read unsigned: 65535 + 65535*65536 = 4294967295.
        s.holdingRegisters[3] = 65535;   // pulse count 4294967295, unsigned
        // Word 5 is acceleration.
        s.holdingRegisters[5] = 60000;
        s.f_home = 4000000000u;          // wider than the homing display
        s.a_home = 1000;
        w.ctl->applySnapshot(s);
        QCOMPARE(w.ctl->Flcd[1]->value(), 65536.0);
        QCOMPARE(w.ctl->Plcd[1]->value(), 4294967295.0);
        QCOMPARE(w.ctl->Alcd[1]->value(), 60000.0);
        // The value is kept though it is wider than the six-digit homing display.
        QCOMPARE(w.ctl->Flcd_home[1]->value(), 4000000000.0);
        QCOMPARE(w.ctl->Alcd_home[1]->value(), 1000.0);
        // Other channels keep what they showed.
        QCOMPARE(w.ctl->Flcd[0]->value(), 0.0);
        QCOMPARE(w.ctl->Flcd_home[0]->value(), 0.0);
    }

    // Right after a tab change the snapshot still holds the previous channel's
    // block and homing values; the new page does not show them.
    void valuesOfAnotherChannelAreNotDrawn()
    {
        VkWindow w;
        w.showTab(0);
        PollSnapshot s = snapshotFor(0);
        s.holdingRegisters[0] = 111;
        // Direction word 1 would highlight CW if this block were drawn on the new page.
        s.holdingRegisters[4] = 1;
        s.f_home = 222;
        s.a_home = 333;
        w.ctl->applySnapshot(s);
        QCOMPARE(w.ctl->Flcd[0]->value(), 111.0);

        // The snapshot still carries channel 0's markers, so page 2 draws none of its block or
        // homing values and CW gets no highlight.
        w.showTab(1);
        w.ctl->applySnapshot(s);
        QCOMPARE(w.ctl->Flcd[1]->value(), 0.0);
        QCOMPARE(w.ctl->Flcd_home[1]->value(), 0.0);
        QCOMPARE(w.ctl->Alcd_home[1]->value(), 0.0);
        QVERIFY(!w.ctl->pushButton_CW[1]->styleSheet().contains("rgba"));

        // Homing frequency read for channel 2, the rest not yet.
        s.homeFrequencyChannel = 1;
        w.ctl->applySnapshot(s);
        QCOMPARE(w.ctl->Flcd_home[1]->value(), 222.0);
        QCOMPARE(w.ctl->Alcd_home[1]->value(), 0.0);
        QCOMPARE(w.ctl->Flcd[1]->value(), 0.0);
        s.blockChannel = 1;
        s.homeAccelerationChannel = 1;
        w.ctl->applySnapshot(s);
        QCOMPARE(w.ctl->Flcd[1]->value(), 111.0);
        QCOMPARE(w.ctl->Alcd_home[1]->value(), 333.0);
    }

    void directionAndLimits_data()
    {
        // Direction word 1 means CW and 0 CCW; 2 highlights neither button.
        QTest::addColumn<int>("direction");
        // Only the value 1 counts as a limit; the last row shows 2 is not one.
        QTest::addColumn<int>("cwLimit");
        QTest::addColumn<int>("ccwLimit");
        QTest::addColumn<QString>("cwText");
        QTest::addColumn<QString>("cwStyle");
        QTest::addColumn<QString>("ccwText");
        QTest::addColumn<QString>("ccwStyle");
        const QString red = "color: red;", black = "color: black;";
        // The button matching the direction gets the highlight in front of its colour; a limited
        // button turns red and adds " (Limited)".
        QTest::newRow("CW, no limit") << 1 << 0 << 0 << "CW" << highlight + black << "CCW" << black;
        QTest::newRow("CCW, no limit") << 0 << 0 << 0 << "CW" << black << "CCW" << highlight + black;
        QTest::newRow("CCW, CCW limited") << 0 << 0 << 1 << "CW" << black << "CCW (Limited)" << highlight + red;
        QTest::newRow("CW, CW limited") << 1 << 1 << 0 << "CW (Limited)" << highlight + red << "CCW" << black;
        QTest::newRow("CW, CCW limited") << 1 << 0 << 1 << "CW" << highlight + black << "CCW (Limited)" << red;
        QTest::newRow("CCW, CW limited") << 0 << 1 << 0 << "CW (Limited)" << red << "CCW" << highlight + black;
        QTest::newRow("direction 2, both limited") << 2 << 1 << 1 << "CW (Limited)" << red << "CCW (Limited)" << red;
        QTest::newRow("limit word 2 is no limit") << 1 << 2 << 2 << "CW" << highlight + black << "CCW" << black;
    }
    void directionAndLimits()
    {
        QFETCH(int, direction);
        QFETCH(int, cwLimit);
        QFETCH(int, ccwLimit);
        QFETCH(QString, cwText);
        QFETCH(QString, cwStyle);
        QFETCH(QString, ccwText);
        QFETCH(QString, ccwStyle);
        VkWindow w;
        w.showTab(2);
        // Channel 3 (index 2) reads its CW limit from DriLimit word 4 and its CCW limit from word
        // 5.
        PollSnapshot s = snapshotFor(2);
        s.holdingRegisters[4] = quint16(direction);
        s.DriLimit[4] = quint16(cwLimit);
        s.DriLimit[5] = quint16(ccwLimit);
        // Word 0 belongs to channel 1; it must change neither this page nor channel 1's CW button.
        s.DriLimit[0] = 1;  // another channel's limit
        w.ctl->applySnapshot(s);
        QCOMPARE(w.ctl->pushButton_CW[2]->text(), cwText);
        QCOMPARE(w.ctl->pushButton_CW[2]->styleSheet(), cwStyle);
        QCOMPARE(w.ctl->pushButton_CCW[2]->text(), ccwText);
        QCOMPARE(w.ctl->pushButton_CCW[2]->styleSheet(), ccwStyle);
        QCOMPARE(w.ctl->button_bg, highlight);
        QCOMPARE(w.ctl->pushButton_CW[0]->text(), QString("CW"));
    }

    void nonChannelTabsLeaveChannelWidgets()
    {
        VkWindow w;
        // Tab 4 is no channel page: block and limit values are not drawn, but counters still are.
        w.showTab(4);
        PollSnapshot s = snapshotFor(0);
        s.holdingRegisters[0] = 5;
        s.DriLimit[0] = 1;
        s.pulseCounted[0] = 9;
        w.ctl->applySnapshot(s);
        QCOMPARE(w.ctl->Flcd[0]->value(), 0.0);
        QCOMPARE(w.ctl->pushButton_CW[0]->text(), QString("CW"));
        QCOMPARE(w.ctl->lcd[0]->value(), 9.0);
    }

    // Equal values cost no repolish: a second identical refresh changes no style.
    void unchangedRefreshSetsNothing()
    {
        VkWindow w;
        w.window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w.window));
        w.showTab(0);
        // Starting from the worker's snapshot gives the values a refresh already uses.
        PollSnapshot s = w.ctl->worker.get_data();
        s.blockChannel = 0;
        // A CCW limit for channel 2, giving that button a non-default style to keep.
        s.DriLimit[1] = 1;
        // The first apply and refresh settle every widget before counting starts.
        w.ctl->applySnapshot(s);
        w.ctl->update_ui();
        StyleChangeCounter counter;
        for (QWidget *x : std::initializer_list<QWidget *>{w.ctl->lcd[0], w.ctl->lcd[1], w.ctl->pushButton_CW[0],
                                                           w.ctl->pushButton_CCW[0], w.ui.tabWidget})
            x->installEventFilter(&counter);
        styleChanges = 0;
        // A further refresh and the same snapshot again must set no style sheet.
        w.ctl->update_ui();
        w.ctl->applySnapshot(s);
        QCOMPARE(styleChanges, 0);
        // Flipping one run flag must restyle only lcd[0]: exactly one change.
        s.enChannels[0] = true;
        w.ctl->applySnapshot(s);
        QCOMPARE(styleChanges, 1);
    }

    // --- link, editor hooks, end of life -------------------------------------

    void connectStartsPollingAndDisconnectStops()
    {
        FakeClientFactory factory;
        // Holding 710 and 711 are channel 1's counter words: 65535,65535 reads as -1 signed; coil
        // 0 on gives the running style.
        factory.prepare = [](FakeClient &f) {
            f.setHolding(710, 65535);
            f.setHolding(711, 65535);
            f.setCoil(0, true);
        };
        VkWindow w;
        auto fake = w.connectLink(factory);
        QVERIFY(w.ctl->client());
        // The real worker polls the fake in the background, hence QTRY.
        QTRY_COMPARE(w.ctl->lcd[0]->value(), -1.0);
        QTRY_COMPARE(w.ctl->lcd[0]->styleSheet(), running);
        QCOMPARE(w.ui.pushButton_14->text(), QString("Connected"));
        // A second click disconnects: the client is closed and dropped.
        w.ctl->connecting_btn();
        QVERIFY(!w.ctl->client());
        QVERIFY(fake->isClosed());
        // The button text follows the link state at the next refresh.
        w.ctl->update_ui();
        QCOMPARE(w.ui.pushButton_14->text(), QString("Disconnected"));
        // The last values stay.
        QCOMPARE(w.ctl->lcd[0]->value(), -1.0);
    }

    void tabAndSlaveReachTheWorker()
    {
        FakeClientFactory factory;
        VkWindow w;
        w.ctl->update_ui();
        // Index 2 of the slave combo gives slave 3 and tab 2 gives channel index 2; the refresh
        // hands both to the worker before any link exists.
        w.ui.comboBox_2->setCurrentIndex(2);
        w.ui.tabWidget->setCurrentIndex(2);
        w.ctl->update_ui();
        QCOMPARE(w.ctl->ch, 2);
        QCOMPARE(int(w.ctl->worker.ch), 2);
        QCOMPARE(int(w.ctl->worker.slaveID), 3);
        auto fake = factory.last();
        w.ctl->connecting_btn();
        fake = factory.last();
        // "3 14 7" is channel 3's seven-register block, read from slave 3 only.
        QTRY_VERIFY(fake->log().contains("3 14 7"));
        QVERIFY(fake->slaves().contains(3));
        QVERIFY(!fake->slaves().contains(1));
    }

    void closingTheWindowClosesTheLink()
    {
        FakeClientFactory factory;
        VkWindow w;
        w.window.show();
        auto fake = w.connectLink(factory);
        // Closing the window closes the link once and drops the client.
        QVERIFY(w.window.close());
        QVERIFY(!w.ctl->client());
        QVERIFY(fake->isClosed());
        QCOMPARE(fake->closeCount(), 1);
        // The second run, at quit, has nothing left to do.
        w.ctl->closeEvent();
        QCOMPARE(fake->closeCount(), 1);
    }

    void editorLocksTabsAndLinkRow()
    {
        VkWindow w;
        QMainWindow editor;
        int refreshes = 0;
        // The hook runs on a refresh only while the editor window is set and visible.
        w.ctl->editorRefresh = [&](const PollSnapshot &) { ++refreshes; };
        w.ctl->update_ui();
        QCOMPARE(refreshes, 0);
        QVERIFY(w.ui.tabWidget->isEnabled());

        w.ctl->internal_position_mode1 = &editor;
        editor.show();
        w.ctl->update_ui();
        QCOMPARE(refreshes, 1);
        // While the editor is shown the tabs and scrollArea_2 are locked, while save stays usable.
        QVERIFY(!w.ui.tabWidget->isEnabled());
        QVERIFY(!w.ui.scrollArea_2->isEnabled());
        QVERIFY(w.ui.pushButton_save->isEnabled());

        // Hiding the editor stops its refreshes and unlocks both.
        editor.hide();
        w.ctl->update_ui();
        QCOMPARE(refreshes, 1);
        QVERIFY(w.ui.tabWidget->isEnabled());
        QVERIFY(w.ui.scrollArea_2->isEnabled());
        // The link combos still follow the link state.
        QVERIFY(w.ui.comboBox_3->isEnabled());
    }

    void failingRefreshStepIsReported()
    {
        VkWindow w;
        QMainWindow editor;
        editor.show();
        w.ctl->internal_position_mode1 = &editor;
        int calls = 0;
        w.ctl->editorRefresh = [&](const PollSnapshot &) {
            ++calls;
            // The exception must not escape the refresh: its message is printed and the next
            // refresh calls the hook again.
            throw std::runtime_error("editor broke");
        };
        StdoutCapture out;
        w.ctl->update_ui();
        w.ctl->update_ui();
        QCOMPARE(calls, 2);
        QCOMPARE(out.lines().filter("editor broke").size(), 2);
    }

    void editorOpenerHook()
    {
        VkWindow w;
        BoxRecorder boxes;
        // Without a link the opener shows the connection box and opens no editor.
        w.ctl->open_internal_position_mode1();  // the editor's opener, disconnected: the box only
        QCOMPARE(boxes.boxes.size(), 1);
        QCOMPARE(boxes.boxes[0].title, QString("Connection Error"));
        QVERIFY(!w.ctl->isCurrentProgramWindowOpen());
        int opened = 0;
        // Once set, the hook is called instead, though no link is open.
        w.ctl->editorOpener = [&] { ++opened; };
        w.ctl->open_internal_position_mode1();
        QCOMPARE(opened, 1);
    }
};

// QTEST_MAIN creates a full QApplication, needed since these tests build and show widgets.
QTEST_MAIN(TestVkController)
#include "tst_vk_controller.moc"
