// The basic VK controller with a recording fake client: construction, what
// each refresh shows, the poll's handling of odd replies, command replies and
// failures, and how the launcher opens the window.

#include "app/launcher.h"
#include "basic_vk/basic_vk_controller.h"
#include "basic_vk/basic_vk_form.h"
#include "link/port_list.h"
#include "support/basic_vk_window.h"
#include "support/box_recorder.h"
#include "support/fake_client.h"
#include "support/probe_launcher.h"
#include "support/stdout_capture.h"

#include <QComboBox>
#include <QDir>
#include <QLCDNumber>
#include <QMainWindow>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>
#include <stdexcept>

// Registered so that a ModbusReply can be a column in commandReplies_data.
Q_DECLARE_METATYPE(ModbusReply)

namespace {

// The counter's style while its channel is not enabled; `running` below is the yellow an enabled
// channel's counter gets from the coils.
const QString white = QStringLiteral("background-color: rgb(255, 255, 255);");
const QString running = QStringLiteral("background-color: rgb(255, 255, 127);");

// Two serial ports, whatever the machine has.
struct TwoPorts {
    // Replaces the system port list with two fixed names; the destructor clears the source so it
    // does not outlast the fixture.
    TwoPorts() { setSystemPortSource([] { return QStringList{"/dev/ttyFAKE0", "/dev/ttyFAKE1"}; }); }
    ~TwoPorts() { setSystemPortSource({}); }
};

// The ports come first: they are in place before the window is built.
struct BasicVk : TwoPorts, ManualBasicVk {
    // One controller cycle by hand: read the unit, then show what was read.
    void tick()
    {
        poll();
        refresh();
    }
    // Connects through the fake factory; returns the client made.
    std::shared_ptr<FakeClient> connect(FakeClientFactory &factory)
    {
        // The first refresh copies the combos into the link settings, so the click connects with
        // the chosen port, baud rate and slave; the second refresh shows the connected state.
        refresh();
        form.pushButton_14->click();
        refresh();
        return factory.last();
    }
};

}  // namespace

class TestBasicVkController : public QObject {
    Q_OBJECT

private slots:
    // Builds the controller on a ready form: both timers repeat at 100 ms and 300 ms, the
    // per-channel arrays point at the form's widgets, and the link settings hold their defaults
    // (COM6, 9600 8N1, timeout 1, slave 1) until a refresh copies the combos.
    void construction()
    {
        QMainWindow window;
        Ui_VK_TJX form;
        form.setupUi(&window);
        Modbus m(&form);
        QCOMPARE(m.ui, &form);
        QVERIFY(form.pushButton_13->isHidden());
        QVERIFY(m.timer.isActive() && m.timer2.isActive());
        QCOMPARE(m.timer.interval(), 100);
        QCOMPARE(m.timer2.interval(), 300);
        QVERIFY(!m.timer.isSingleShot() && !m.timer2.isSingleShot());
        for (int c = 0; c < 4; ++c) {
            QCOMPARE(m.lcd[c], form.counterDisplay[c]);
            QCOMPARE(m.Dbtn[c], form.directionButton[c]);
            QCOMPARE(m.fSendspn[c], form.frequencySpin[c]);
            // Room for the sign of every signed 32-bit counter.
            QCOMPARE(m.lcd[c]->digitCount(), 11);
            // The other three displays hold up to 4294967295, which is ten digits.
            for (QLCDNumber *d : {m.Flcd[c], m.Plcd[c], m.Alcd[c]})
                QCOMPARE(d->digitCount(), 10);
        }
        QCOMPARE(m.ch, 0);
        const LinkSettings &s = m.panel.settings;
        QCOMPARE(s.port, QString("COM6"));
        QCOMPARE(s.baudrate, 9600);
        QCOMPARE(s.bytesize, 8);
        QCOMPARE(s.parity, 'N');
        QCOMPARE(s.stopbits, 1);
        QCOMPARE(s.timeout, 1);
        QCOMPARE(s.slaveID, 1);
        QVERIFY(!m.connected());
        // No coil, counter or register has been read yet, so all are zero.
        QCOMPARE(m.enChannels, (std::array<bool, 4>{}));
        QCOMPARE(m.pulseCounted, (std::array<qint32, 4>{}));
        QCOMPARE(m.holdingRegisters, (std::array<quint16, 7>{}));
    }

    // setupUi was never called on this form; both this and a null form make the constructor throw.
    void constructionFailsOnAnUnbuiltForm()
    {
        Ui_VK_TJX form;
        QVERIFY_EXCEPTION_THROWN(Modbus m(&form), std::runtime_error);
        QVERIFY_EXCEPTION_THROWN(Modbus m(nullptr), std::runtime_error);
    }

    // Before any connection: red "Disconnected", the panel's choices copied,
    // zeros on white, and no block shown, since none has been read.
    void firstRefresh()
    {
        BasicVk w;
        w.refresh();
        QCOMPARE(w.form.pushButton_14->text(), QString("Disconnected"));
        QCOMPARE(w.form.pushButton_14->styleSheet(), QString("background-color: rgb(255, 0, 0);"));
        for (QWidget *combo : std::initializer_list<QWidget *>{w.form.comboBox_3, w.form.comboBox, w.form.comboBox_2})
            QVERIFY(combo->isEnabled());
        QVERIFY(!w.form.pushButton_13->isEnabled());
        QVERIFY(w.form.pushButton_13->isHidden());
        const LinkSettings &s = w.m->panel.settings;
        // The first of the two fake ports and baud index 0 (4800) are the form's defaults.
        QCOMPARE(s.port, QString("/dev/ttyFAKE0"));
        QCOMPARE(s.baudrate, 4800);
        QCOMPARE(s.slaveID, 1);
        for (int c = 0; c < 4; ++c) {
            QCOMPARE(w.m->lcd[c]->intValue(), 0);
            QCOMPARE(w.m->lcd[c]->styleSheet(), white);
            QCOMPARE(w.m->Dbtn[c]->text(), QString("CW"));
        }

        // Baud index 5 is 115200, slave index 7 is slave 8, and tab 2 makes channel index 2
        // current.
        w.form.comboBox->setCurrentIndex(5);
        w.form.comboBox_2->setCurrentIndex(7);
        w.form.tabWidget->setCurrentIndex(2);
        w.refresh();
        QCOMPARE(s.baudrate, 115200);
        QCOMPARE(s.slaveID, 8);
        QCOMPARE(w.m->ch, 2);
    }

    void connectedLook()
    {
        FakeClientFactory factory;
        BasicVk w;
        // Baud 9600 and slave 5, chosen before connecting.
        w.form.comboBox->setCurrentIndex(1);
        w.form.comboBox_2->setCurrentIndex(4);
        QVERIFY(w.connect(factory));
        QCOMPARE(factory.openedWith.size(), 1);
        QCOMPARE(factory.openedWith[0].port, QString("/dev/ttyFAKE0"));
        QCOMPARE(factory.openedWith[0].baudrate, 9600);
        QCOMPARE(w.form.pushButton_14->text(), QString("Connected"));
        QCOMPARE(w.form.pushButton_14->styleSheet(), QString("background-color: rgb(0, 255, 0);"));
        for (QWidget *combo : std::initializer_list<QWidget *>{w.form.comboBox_3, w.form.comboBox, w.form.comboBox_2})
            QVERIFY(!combo->isEnabled());
        QVERIFY(w.form.pushButton_13->isEnabled());
        QVERIFY(w.form.pushButton_13->isHidden());

        // Every request goes to the slave chosen before connecting.
        w.poll();
        w.form.startButton[0]->click();
        QCOMPARE(factory.last()->slaves(), (QList<int>{5, 5, 5, 5}));

        w.form.pushButton_14->click();
        w.refresh();
        QCOMPARE(w.form.pushButton_14->text(), QString("Disconnected"));
        QVERIFY(factory.last()->isClosed());
        QVERIFY(!w.form.pushButton_13->isEnabled());
    }

    void blockDisplay_data()
    {
        QTest::addColumn<QVector<int>>("words");
        QTest::addColumn<qint64>("frequency");
        QTest::addColumn<qint64>("pulses");
        QTest::addColumn<int>("acceleration");
        QTest::addColumn<QString>("direction");
        // Words are the channel's seven holding registers: frequency low and high, pulses low and
        // high, direction, acceleration and a last word not shown. "high words" gives 0 + 1 x
        // 65536 = 65536; "largest" gives 65535 + 65535 x 65536 = 4294967295, which must come out
        // unsigned.
        QTest::newRow("plain") << QVector<int>{5000, 0, 2000, 0, 1, 1000, 0} << qint64(5000) << qint64(2000) << 1000
                               << "CW";
        QTest::newRow("high words") << QVector<int>{0, 1, 0, 1, 0, 0, 0} << qint64(65536) << qint64(65536) << 0
                                    << "CCW";
        QTest::newRow("largest") << QVector<int>{65535, 65535, 65535, 65535, 2, 65535, 9} << qint64(4294967295LL)
                                 << qint64(4294967295LL) << 65535 << "CCW";
        QTest::newRow("direction 65535") << QVector<int>{1, 0, 1, 0, 65535, 1, 0} << qint64(1) << qint64(1) << 1
                                         << "CCW";
    }

    // The current channel's block: pairs joined unsigned, low word first,
    // "CW" only for a direction word of 1; other pages untouched.
    void blockDisplay()
    {
        QFETCH(QVector<int>, words);
        QFETCH(qint64, frequency);
        QFETCH(qint64, pulses);
        QFETCH(int, acceleration);
        QFETCH(QString, direction);
        FakeClientFactory factory;
        // Placed at 21 + i because channel index 3 reads its block from 3 x 7 = 21.
        factory.prepare = [&](FakeClient &c) {
            for (int i = 0; i < 7; ++i)
                c.setHolding(21 + i, quint16(words[i]));
        };
        BasicVk w;
        // Tab 3 makes channel index 3 current, and only the current channel's block is read.
        w.form.tabWidget->setCurrentIndex(3);
        QVERIFY(w.connect(factory));
        w.tick();
        QCOMPARE(qint64(w.m->Flcd[3]->value()), frequency);
        QCOMPARE(qint64(w.m->Plcd[3]->value()), pulses);
        QCOMPARE(w.m->Alcd[3]->intValue(), acceleration);
        QCOMPARE(w.m->Dbtn[3]->text(), direction);
        // Even the largest value fits the display's ten digits.
        QVERIFY(!w.m->Flcd[3]->checkOverflow(double(frequency)));
        for (int c = 0; c < 3; ++c) {
            QCOMPARE(w.m->Flcd[c]->intValue(), 0);
            QCOMPARE(w.m->Dbtn[c]->text(), QString("CW"));
        }
    }

    // Only the first four bits of a longer coil reply count.
    void coilReplyWithEightBits()
    {
        FakeClientFactory factory;
        factory.prepare = [](FakeClient &c) {
            // The first number of a request line matches the Modbus function code, so "1 0 4"
            // reads 4 coils from 0. Only this read is answered specially; nullopt leaves every
            // other request to the fake's stored values.
            c.setScript([](const QString &line) -> std::optional<ModbusReply> {
                if (line == "1 0 4")
                    return ModbusReply::success({1, 0, 1, 0, 1, 1, 1, 1});
                return std::nullopt;
            });
        };
        BasicVk w;
        QVERIFY(w.connect(factory));
        w.tick();
        // Bits 5 to 8 are dropped; 1, 0, 1, 0 enable channels 1 and 3.
        QCOMPARE(w.m->enChannels, (std::array<bool, 4>{true, false, true, false}));
        QVERIFY(w.m->connected());
        QCOMPARE(w.m->lcd[0]->styleSheet(), running);
        QCOMPARE(w.m->lcd[1]->styleSheet(), white);
    }

    // Each row answers one of the three poll reads with one value too few; the expected line names
    // the read and the shortfall.
    void shortRepliesDropTheLink_data()
    {
        QTest::addColumn<QString>("request");
        QTest::addColumn<int>("values");
        QTest::addColumn<QString>("line");
        QTest::newRow("three coils") << "1 0 4" << 3 << "Error reading coils: short reply: 3 of 4 values";
        QTest::newRow("six registers") << "3 0 7" << 6 << "Error reading holding registers: short reply: 6 of 7 values";
        QTest::newRow("five registers") << "4 0 8" << 5 << "Error reading input registers: short reply: 5 of 8 values";
    }

    // A reply with fewer values than asked for is a failed step: nothing of it
    // is stored.
    void shortRepliesDropTheLink()
    {
        QFETCH(QString, request);
        QFETCH(int, values);
        QFETCH(QString, line);
        FakeClientFactory factory;
        // Every store holds non-zero data, so a zero after the failed step proves nothing of the
        // short reply was kept.
        factory.prepare = [&](FakeClient &c) {
            for (int i = 0; i < 8; ++i)
                c.setInput(i, 7);
            c.setCoil(0, true);
            c.setHolding(0, 9);
            c.setScript([=](const QString &l) -> std::optional<ModbusReply> {
                if (l == request)
                    return ModbusReply::success(QVector<quint16>(values, 1));
                return std::nullopt;
            });
        };
        BasicVk w;
        QVERIFY(w.connect(factory));
        StdoutCapture out;
        w.poll();
        QCOMPARE(out.lines().filter("Error"), QStringList{line});
        // A failed step closes the client once and ends the poll, so the short request is the last
        // one logged.
        QVERIFY(!w.m->connected());
        QCOMPARE(factory.last()->closeCount(), 1);
        QCOMPARE(factory.last()->log().last(), request);
        if (request == "1 0 4")
            QCOMPARE(w.m->enChannels[0], false);
        // When the input read fails, the holding registers were already read and stored, so they
        // are left unchecked.
        if (request != "4 0 8")
            QCOMPARE(w.m->holdingRegisters[0], quint16(0));
        QCOMPARE(w.m->pulseCounted[0], 0);
    }

    // After the link drops the last values stay on screen, the running colour too.
    void valuesStayAfterTheLinkDrops()
    {
        FakeClientFactory factory;
        factory.prepare = [](FakeClient &c) {
            c.setCoil(1, true);
            c.setInput(2, 123);
            c.setHolding(0, 4000);
        };
        BasicVk w;
        QVERIFY(w.connect(factory));
        w.tick();
        // From here on every request times out.
        factory.last()->setScript([](const QString &) -> std::optional<ModbusReply> {
            return ModbusReply::failure(ModbusReply::Fault::TimedOut, "Connection timed out");
        });
        StdoutCapture out;
        w.tick();
        QCOMPARE(out.lines().filter("Error"), QStringList{"Error reading coils: Connection timed out"});
        QCOMPARE(w.form.pushButton_14->text(), QString("Disconnected"));
        QCOMPARE(w.m->lcd[1]->intValue(), 123);
        QCOMPARE(w.m->lcd[1]->styleSheet(), running);
        QCOMPARE(w.m->Flcd[0]->intValue(), 4000);
        // With the link down, a further cycle reads nothing and the shown value stays.
        w.tick();
        QCOMPARE(w.m->lcd[1]->intValue(), 123);
    }

    void commandReplies_data()
    {
        QTest::addColumn<QString>("request");
        QTest::addColumn<ModbusReply>("reply");
        QTest::addColumn<QString>("shows");
        QTest::newRow("failure") << "15 2 1 0"
                                 << ModbusReply::failure(ModbusReply::Fault::PortFault, "Input/output error")
                                 << "Input/output error";
        QTest::newRow("exception") << "15 2 1 0" << ModbusReply::exception(2, "Illegal data address")
                                   << "Illegal data address";
        // A function-15 (write multiple coils) request for coil 2, which channel 3's Stop button
        // sends.
        QTest::newRow("normal") << "15 2 1 0" << ModbusReply::success() << "ok";
    }

    // A command's reply, whatever it is, is one line; nothing else happens.
    void commandReplies()
    {
        QFETCH(QString, request);
        QFETCH(ModbusReply, reply);
        QFETCH(QString, shows);
        FakeClientFactory factory;
        factory.prepare = [&](FakeClient &c) {
            c.setScript([=](const QString &l) -> std::optional<ModbusReply> {
                if (l == request)
                    return reply;
                return std::nullopt;
            });
        };
        BasicVk w;
        QVERIFY(w.connect(factory));
        BoxRecorder boxes;
        StdoutCapture out;
        // Unlike a failed poll read, a failed command closes nothing, keeps the link and raises no
        // box: it gives one stdout line, and the log holds only that request.
        w.form.stopButton[2]->click();
        const QStringList lines = out.lines();
        QCOMPARE(lines.size(), 1);
        QVERIFY2(lines[0].contains(shows), qPrintable(lines[0]));
        QVERIFY(boxes.boxes.isEmpty());
        QVERIFY(w.m->connected());
        QCOMPARE(factory.last()->closeCount(), 0);
        QCOMPARE(factory.last()->log(), QStringList{request});
    }

    // Disabling touches channel 1's six buttons and no other channel's; enabling puts the
    // direction button back at once, and the Start button is checked only after a refresh has run.
    void enBTNsTouchesChannelOneOnly()
    {
        BasicVk w;
        w.m->enBTNs(false);
        for (QPushButton *b : {w.form.startButton[0], w.form.stopButton[0], w.form.frequencySend[0],
                               w.form.pulsesSend[0], w.form.accelerationSend[0], w.form.directionButton[0]})
            QVERIFY(!b->isEnabled());
        for (int c = 1; c < 4; ++c)
            QVERIFY(w.form.startButton[c]->isEnabled() && w.form.directionButton[c]->isEnabled());
        w.m->enBTNs(true);
        QVERIFY(w.form.directionButton[0]->isEnabled());
        w.refresh();
        QVERIFY(w.form.startButton[0]->isEnabled());
    }

    // "VK" confirmed with Shift held opens the basic VK window; without Shift
    // the full one.
    void shiftOkOnVkOpensTheBasicWindow()
    {
        InTempDir here;
        BoxRecorder boxes;
        ProbeLauncher launcher;
        launcher.show();
        // The window must be exposed so that the key event reaches it and Shift counts as held
        // during the click.
        QVERIFY(QTest::qWaitForWindowExposed(&launcher));
        launcher.device_combo->setCurrentIndex(launcher.device_combo->findText("VK"));
        QTest::keyPress(launcher.windowHandle(), Qt::Key_Shift, Qt::ShiftModifier);
        launcher.btn_confirm->click();
        QTest::keyRelease(launcher.windowHandle(), Qt::Key_Shift, Qt::NoModifier);
        QVERIFY(boxes.boxes.isEmpty());
        // With Shift, the basic window fills vk_window and the full VK slot stays empty; its
        // emergency-stop button is hidden, and its controller drives the form built for that
        // window.
        QVERIFY(!launcher.vkp_window.window);
        QVERIFY(launcher.vk_window.window);
        QMainWindow *window = launcher.vk_window.window.get();
        QVERIFY(window->isVisible());
        QCOMPARE(window->objectName(), QString("VK_TJX"));
        QCOMPARE(window->windowTitle(), QString("VK_TJX"));
        QVERIFY(window->findChild<QPushButton *>("pushButton_17"));
        QVERIFY(window->findChild<QPushButton *>("pushButton_13")->isHidden());
        auto *controller = static_cast<Modbus *>(launcher.vk_window.controller.get());
        QCOMPARE(controller->ui, static_cast<Ui_VK_TJX *>(launcher.vk_window.form.get()));
        QVERIFY(controller->timer2.isActive());
        window->close();
        // The launcher hid itself when opening, and it stays hidden after the module window
        // closes.
        QVERIFY(!launcher.isVisible());

        launcher.show();
        // VK is still selected; OK without Shift opens the full window in vkp_window.
        launcher.btn_confirm->click();
        QVERIFY(launcher.vkp_window.window && launcher.vkp_window.window->isVisible());
        launcher.vkp_window.window->close();
    }

    // Calls the basic opener directly while the launcher is hidden: the failure message names VK,
    // and the launcher is shown again with no window kept.
    void failedOpenNamesVk()
    {
        InTempDir here;
        BoxRecorder boxes;
        ProbeLauncher launcher;
        launcher.failWith = "no timers";
        launcher.show();
        launcher.hide();
        launcher.open_vk_tj();
        QCOMPARE(boxes.boxes.size(), 1);
        QCOMPARE(boxes.boxes[0].title, QString("Connection Error"));
        QCOMPARE(boxes.boxes[0].text, QString("VK Module Error:\nno timers"));
        QVERIFY(launcher.isVisible());
        QVERIFY(!launcher.vk_window.window);
    }
};

QTEST_MAIN(TestBasicVkController)
#include "tst_basic_vk_controller.moc"
