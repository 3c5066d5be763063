// ModbusKW and ModbusHN against a recording fake client: what a poll reads and
// shows, the display text of a temperature word, how a failed read drops the
// link, when a KW type selector writes, and that the window outlives its
// controller safely.

#include "link/port_list.h"
#include "support/fake_client.h"
#include "support/stdout_capture.h"
#include "temperature/modbus_hn.h"
#include "temperature/modbus_kw.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLCDNumber>
#include <QMainWindow>
#include <QPushButton>
#include <QtTest>

#include <memory>
#include <optional>

namespace {

// The only port that the fake port source lists (set in initTestCase), so the panel picks it at
// the first refresh.
const QString kPort = QStringLiteral("/dev/ttyFAKE0");

// One window with its form and controller, either kind, driven tick by tick.
struct Rig {
    // Virtual, so that data-driven tests can hold either window kind behind one pointer. RigOf
    // supplies each accessor from its form and controller.
    virtual ~Rig() = default;
    virtual void widgetsTick() = 0;    // LoopUpdatingWidgets
    virtual void registersTick() = 0;  // LoopUpdatingRegisters
    virtual SerialLinkPanel &panel() = 0;
    virtual QLCDNumber *display(int c) = 0;
    virtual QGroupBox *group() = 0;
    virtual QPushButton *button() = 0;
    virtual QComboBox *slaveCombo() = 0;
    virtual QTimer &timer() = 0;
    virtual QTimer &timer1() = 0;
    virtual void dropController() = 0;  // the window and form stay

    // Refresh, click the connect button, refresh: connected from here on.
    void connectLink()
    {
        widgetsTick();
        button()->click();
        widgetsTick();
    }
    // The four displays' values in channel order. They are compared as numbers, so 100.0 and 100
    // look the same here; sameLook checks the text.
    QList<double> shown()
    {
        QList<double> values;
        for (int c = 0; c < 4; ++c)
            values << display(c)->value();
        return values;
    }

    // Held in the base, so it is made before RigOf's form and controller and destroyed after them.
    QMainWindow window;
};

template <typename Form, typename Controller>
struct RigOf : Rig {
    // The form is set up before the controller is made, because the controller's constructor uses
    // the form's widgets. constructorNeedsItsWidgets shows it throwing when one is missing.
    RigOf()
    {
        form.setupUi(&window);
        controller = std::make_unique<Controller>(&form);
    }
    void widgetsTick() override { controller->LoopUpdatingWidgets(); }
    void registersTick() override { controller->LoopUpdatingRegisters(); }
    SerialLinkPanel &panel() override { return controller->panel; }
    QLCDNumber *display(int c) override { return form.display[c]; }
    QGroupBox *group() override { return form.groupBox; }
    QPushButton *button() override { return form.pushButton_14; }
    QComboBox *slaveCombo() override { return form.comboBox_2; }
    QTimer &timer() override { return controller->timer; }
    QTimer &timer1() override { return controller->timer1; }
    // Only the controller goes. The form and window stay, so their widgets can still be clicked.
    void dropController() override { controller.reset(); }

    Form form;
    std::unique_ptr<Controller> controller;
};

using KwRig = RigOf<Ui_KW_TJ, ModbusKW>;
using HnRig = RigOf<Ui_HN_TJ, ModbusHN>;

// Any kind other than "KW" gives an HN rig.
std::unique_ptr<Rig> makeRig(const QString &kind)
{
    if (kind == QLatin1String("KW"))
        return std::make_unique<KwRig>();
    return std::make_unique<HnRig>();
}

// The module: four temperatures in holding 0-3, four type codes in 10-13.
void loadModule(FakeClient &c, const QVector<quint16> &temps, const QVector<quint16> &types)
{
    // temps and types need at least four entries each. Channel i is held in holding i and holding
    // 10 + i.
    for (int i = 0; i < 4; ++i) {
        c.setHolding(i, temps[i]);
        c.setHolding(10 + i, types[i]);
    }
}

QList<int> selectorIndexes(const Ui_KW_TJ &form)
{
    QList<int> indexes;
    // In the order of form.typeSelector. A value of -1 means no item is chosen.
    for (QComboBox *s : form.typeSelector)
        indexes << s->currentIndex();
    return indexes;
}

// The operator picks an item by typing its letter into the closed selector.
void choose(QComboBox *selector, const QString &type)
{
    // On a closed QComboBox, typed letters select the matching item by keyboard search, so the
    // change arrives as an operator's choice would. Typing the current item's letter changes
    // nothing.
    QTest::keyClicks(selector, type);
}

// Whether the display looks like one of its size that was given the text.
bool sameLook(QLCDNumber *display, const QString &text)
{
    // The reference gets the same digit count, size and mode, so only the text can make the
    // grabbed images differ. Comparing values alone could not tell "100.0" from "100".
    QLCDNumber reference(display->digitCount());
    reference.resize(display->size());
    reference.setMode(display->mode());
    reference.display(text);
    const QImage shown = display->grab().toImage().convertToFormat(QImage::Format_ARGB32);
    const QImage expected = reference.grab().toImage().convertToFormat(QImage::Format_ARGB32);
    return shown == expected;
}

// Whether anything still listens to the signal (found by breaking every
// connection of it).
template <typename Sender, typename Func>
bool listened(Sender *sender, Func signal)
{
    // disconnect with a null receiver and a null slot breaks every connection of that signal, and
    // returns true only if there was one. Because it changes the sender, it serves only as a final
    // check.
    return QObject::disconnect(sender, signal, nullptr, nullptr);
}

QStringList writesIn(const QStringList &log)
{
    // Lines with function code 3 are reads; every other line, such as "6 12 1 5", counts as a
    // write.
    QStringList writes;
    for (const QString &line : log)
        if (!line.startsWith(QLatin1String("3 ")))
            writes << line;
    return writes;
}

}  // namespace

class TestTemperatureControllers : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // Every rig made after this sees kPort as the only serial port.
        setSystemPortSource([] { return QStringList{kPort}; });
    }
    void cleanupTestCase() { setSystemPortSource({}); }

    void kinds_data()
    {
        // Shared by every test that runs once per window kind.
        QTest::addColumn<QString>("kind");
        QTest::newRow("KW") << "KW";
        QTest::newRow("HN") << "HN";
    }

    void startState_data() { kinds_data(); }
    void startState()
    {
        QFETCH(QString, kind);
        FakeClientFactory factory;
        auto rig = makeRig(kind);
        for (int c = 0; c < 4; ++c) {
            QCOMPARE(rig->display(c)->digitCount(), 8);
            QCOMPARE(rig->display(c)->mode(), QLCDNumber::Dec);
        }
        QVERIFY(rig->timer().isActive());
        // Both timers are already running after construction, before any tick.
        QCOMPARE(rig->timer().interval(), 100);
        QVERIFY(rig->timer1().isActive());
        QCOMPARE(rig->timer1().interval(), 300);
        // The form's yellow lasts until the first refresh.
        QCOMPARE(rig->button()->styleSheet(), QString("background-color: rgb(255, 255, 0);"));

        rig->widgetsTick();
        QCOMPARE(rig->button()->text(), QString("Disconnected"));
        QCOMPARE(rig->button()->styleSheet(), QString("background-color: rgb(255, 0, 0);"));
        QVERIFY(!rig->group()->isEnabled());
        // The first refresh takes the settings from the lists: the only port, 4800 baud and slave
        // 1.
        QCOMPARE(rig->panel().settings.port, kPort);
        QCOMPARE(rig->panel().settings.baudrate, 4800);
        QCOMPARE(rig->panel().settings.slaveID, 1);

        // A poll while disconnected reads nothing and leaves the displays at 0 and the selectors
        // empty.
        rig->registersTick();
        QCOMPARE(rig->shown(), (QList<double>{0, 0, 0, 0}));
        if (auto *kw = dynamic_cast<KwRig *>(rig.get()))
            QCOMPARE(selectorIndexes(kw->form), (QList<int>{-1, -1, -1, -1}));
        // No client is made, because nothing connected.
        QVERIFY(factory.clients.isEmpty());
    }

    void temperatureText_data()
    {
        QTest::addColumn<int>("word");
        QTest::addColumn<int>("tenths");
        QTest::addColumn<QString>("text");
        // Worked row: 0xFFF1 is 65521, and 65521 − 65536 gives −15 tenths, shown as "-1.5". 0x8000
        // is the lowest value, −32768.
        QTest::newRow("0x0000") << 0x0000 << 0 << "0.0";
        QTest::newRow("0x00FD") << 0x00FD << 253 << "25.3";
        QTest::newRow("0x0007") << 0x0007 << 7 << "0.7";
        QTest::newRow("0x7FFF") << 0x7FFF << 32767 << "3276.7";
        QTest::newRow("0x8000") << 0x8000 << -32768 << "-3276.8";
        QTest::newRow("0xFFF1") << 0xFFF1 << -15 << "-1.5";
        QTest::newRow("0xFFFF") << 0xFFFF << -1 << "-0.1";
        QTest::newRow("0xFC18") << 0xFC18 << -1000 << "-100.0";
        QTest::newRow("0x03E8") << 0x03E8 << 1000 << "100.0";
    }
    void temperatureText()
    {
        QFETCH(int, word);
        QFETCH(int, tenths);
        QFETCH(QString, text);
        // signedWord reads the word as a two's-complement 16-bit value. displayText shows the
        // tenths with one decimal, even for whole numbers.
        QCOMPARE(temperature_poll::signedWord(word), tenths);
        QCOMPARE(temperature_poll::displayText(tenths), text);

        // And the same through a poll, on both windows.
        for (const QString kind : {"KW", "HN"}) {
            FakeClientFactory factory;
            // Only channel 0 carries the word. Type code 1 gives each KW selector a valid item.
            factory.prepare = [&](FakeClient &c) { loadModule(c, {quint16(word), 0, 0, 0}, {1, 1, 1, 1}); };
            auto rig = makeRig(kind);
            rig->connectLink();
            QStringList lines;
            {
                // The capture is scoped, so stdout is restored before the comparisons run.
                StdoutCapture out;
                rig->registersTick();
                lines = out.lines();
            }
            // The console line prints the signed tenths, so 0xFFF1 prints as -15.
            QCOMPARE(lines.value(0), QStringLiteral("[%1, 0, 0, 0]").arg(tenths));
            QCOMPARE(rig->display(0)->value(), text.toDouble());
            // The exact text ("100.0", not "100"): looks like a display given it.
            QVERIFY(sameLook(rig->display(0), text));
        }
    }

    // Temperatures first, then the types, both from the chosen slave; the
    // console gets both lists; setting the selectors from the poll writes nothing.
    void pollReadsAndShows_data() { kinds_data(); }
    void pollReadsAndShows()
    {
        QFETCH(QString, kind);
        FakeClientFactory factory;
        // Type codes 0, 9 and 65535 have no item; code 5 is item 4.
        factory.prepare = [](FakeClient &c) { loadModule(c, {0x00FD, 0xFFF1, 0x7FFF, 0x8000}, {0, 9, 5, 65535}); };
        auto rig = makeRig(kind);
        rig->widgetsTick();
        // Index 2 is slave 3, as the slaves() check below shows. The slave combo can be changed
        // only before connecting.
        rig->slaveCombo()->setCurrentIndex(2);
        rig->connectLink();
        QCOMPARE(rig->button()->text(), QString("Connected"));
        QVERIFY(rig->group()->isEnabled());
        QVERIFY(!rig->slaveCombo()->isEnabled());

        StdoutCapture out;
        rig->registersTick();
        auto client = factory.last();
        // Two reads of four holding registers each: the temperatures at 0, then the types at 10.
        QCOMPARE(client->log(), (QStringList{"3 0 4", "3 10 4"}));
        QCOMPARE(client->slaves(), (QList<int>{3, 3}));
        // Temperatures print as signed tenths, and type codes as the raw unsigned words.
        QCOMPARE(out.lines(), (QStringList{"[253, -15, 32767, -32768]", "[0, 9, 5, 65535]"}));
        QCOMPARE(rig->shown(), (QList<double>{25.3, -1.5, 3276.7, -3276.8}));
        if (auto *kw = dynamic_cast<KwRig *>(rig.get())) {
            // Codes without an item leave the selector empty.
            QCOMPARE(selectorIndexes(kw->form), (QList<int>{-1, -1, 4, -1}));
            // comboBox_6 is the third channel, whose code 5 is item 4, "S".
            QCOMPARE(kw->form.comboBox_6->currentText(), QString("S"));
        }

        // A second poll repeats the same two reads and no write, so setting the selectors from the
        // poll wrote nothing.
        client->clearLog();
        rig->registersTick();
        QCOMPARE(client->log(), (QStringList{"3 0 4", "3 10 4"}));
    }

    // A failure, an error reply or a short reply, on either read: the link is
    // closed and dropped, nothing of this tick is shown, the window keeps the
    // last values, and the temperatures that did arrive show from the next tick.
    void failedReadDropsLink_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("failingRead");
        QTest::addColumn<QString>("how");
        // Twelve rows: 2 kinds × 2 reads × 3 ways to fail.
        for (const char *kind : {"KW", "HN"})
            for (const char *read : {"3 0 4", "3 10 4"})
                for (const char *how : {"failure", "exception", "short"})
                    QTest::addRow("%s %s %s", kind, read, how) << kind << read << how;
    }
    void failedReadDropsLink()
    {
        QFETCH(QString, kind);
        QFETCH(QString, failingRead);
        QFETCH(QString, how);
        FakeClientFactory factory;
        factory.prepare = [](FakeClient &c) { loadModule(c, {253, 0xFFF1, 7, 1000}, {1, 2, 5, 8}); };
        auto rig = makeRig(kind);
        rig->connectLink();
        rig->registersTick();
        const QList<double> first{25.3, -1.5, 0.7, 100.0};
        QCOMPARE(rig->shown(), first);

        auto client = factory.last();
        // New contents, so that the next ticks show which values came from this poll.
        loadModule(*client, {10, 20, 30, 40}, {3, 3, 3, 3});
        // The script answers only the chosen read; returning nullopt lets every other request use
        // the fake's registers. A success with three values is the short reply to a four-register
        // read.
        client->setScript([&](const QString &line) -> std::optional<ModbusReply> {
            if (line != failingRead)
                return std::nullopt;
            if (how == "failure")
                return ModbusReply::failure(ModbusReply::Fault::TimedOut, "Response timed out");
            if (how == "exception")
                return ModbusReply::exception(2, "Illegal data address");
            return ModbusReply::success({1, 2, 3});
        });
        client->clearLog();
        StdoutCapture out;
        rig->registersTick();

        const bool typeReadFailed = failingRead == "3 10 4";
        // A failing temperature read stops the poll before the type read. A failing type read
        // comes after the temperatures have arrived.
        QCOMPARE(client->log(), typeReadFailed ? (QStringList{"3 0 4", "3 10 4"}) : QStringList{"3 0 4"});
        // The client is closed exactly once and the panel's client is dropped.
        QCOMPARE(client->closeCount(), 1);
        QVERIFY(!rig->panel().client);
        // No line about the failure; only the temperatures that arrived.
        QCOMPARE(out.lines(), typeReadFailed ? QStringList{"[10, 20, 30, 40]"} : QStringList{});
        // Nothing changes on this tick, not even from temperatures that did arrive.
        QCOMPARE(rig->shown(), first);

        rig->widgetsTick();
        QCOMPARE(rig->button()->text(), QString("Disconnected"));
        QVERIFY(!rig->group()->isEnabled());
        QVERIFY(rig->slaveCombo()->isEnabled());

        rig->registersTick();
        // Though the link is gone, the next tick shows the stored 10, 20, 30, 40 as 1.0 to 4.0.
        // The selectors keep the first poll's types 1, 2, 5, 8 as items 0, 1, 4, 7, and no new
        // client is made.
        QCOMPARE(rig->shown(), typeReadFailed ? (QList<double>{1.0, 2.0, 3.0, 4.0}) : first);
        if (auto *kw = dynamic_cast<KwRig *>(rig.get()))
            QCOMPARE(selectorIndexes(kw->form), (QList<int>{0, 1, 4, 7}));
        QCOMPARE(factory.clients.size(), 1);
    }

    // Only the operator's choice of another item writes, once, to register
    // 10 + channel with index + 1; the module's answer decides the next poll.
    void kwTypeChoice()
    {
        FakeClientFactory factory;
        // The item index is the code minus one, so code 3 on the third channel is "N".
        factory.prepare = [](FakeClient &c) { loadModule(c, {253, 253, 253, 253}, {1, 2, 3, 8}); };
        KwRig rig;
        rig.connectLink();
        rig.registersTick();
        auto client = factory.last();
        QCOMPARE(rig.form.comboBox_6->currentText(), QString("N"));
        QCOMPARE(writesIn(client->log()), QStringList{});

        client->clearLog();
        StdoutCapture out;
        // Choosing "S" (item 4) on the third channel writes 5 to register 12 with function code 6,
        // and the result line goes to the console.
        choose(rig.form.comboBox_6, "S");
        QCOMPARE(rig.form.comboBox_6->currentText(), QString("S"));
        QCOMPARE(client->log(), QStringList{"6 12 1 5"});
        QCOMPARE(out.lines(), QStringList{"Write single register 12 = 5: OK"});

        // The item already shown: nothing.
        choose(rig.form.comboBox_6, "S");
        // The log still holds only the first write.
        QCOMPARE(client->log(), QStringList{"6 12 1 5"});

        // The module kept it: the poll shows it and writes nothing.
        client->clearLog();
        rig.registersTick();
        QCOMPARE(rig.form.comboBox_6->currentText(), QString("S"));
        QCOMPARE(client->log(), (QStringList{"3 0 4", "3 10 4"}));

        // The module went back to N: so does the selector, silently.
        client->setHolding(12, 3);
        client->clearLog();
        rig.registersTick();
        // The poll sets the selector back to "N" without writing, as the log shows.
        QCOMPARE(rig.form.comboBox_6->currentText(), QString("N"));
        QCOMPARE(client->log(), (QStringList{"3 0 4", "3 10 4"}));

        // The other channels write to their own registers.
        client->clearLog();
        // comboBox_4 is channel 0 (register 10), and "B" writes code 8. comboBox_7 is channel 3
        // (register 13), and "K" writes code 1.
        choose(rig.form.comboBox_4, "B");
        choose(rig.form.comboBox_7, "K");
        QCOMPARE(client->log(), (QStringList{"6 10 1 8", "6 13 1 1"}));
    }

    void kwFailedWriteKeepsLink()
    {
        FakeClientFactory factory;
        factory.prepare = [](FakeClient &c) { loadModule(c, {0, 0, 0, 0}, {1, 1, 1, 1}); };
        KwRig rig;
        rig.connectLink();
        rig.registersTick();
        auto client = factory.last();
        // Only writes (function 6) fail; reads still answer from the registers.
        client->setScript([](const QString &line) -> std::optional<ModbusReply> {
            if (line.startsWith("6 "))
                return ModbusReply::failure(ModbusReply::Fault::TimedOut, "Response timed out");
            return std::nullopt;
        });
        StdoutCapture out;
        // "T" is code 6 on the second channel, register 11.
        choose(rig.form.comboBox_5, "T");
        QCOMPARE(out.lines(), QStringList{"Write single register 11 = 6: Response timed out"});
        // A failed write keeps the link, unlike a failed read.
        QVERIFY(rig.panel().client);
        QCOMPARE(client->closeCount(), 0);

        client->clearLog();
        rig.registersTick();
        QCOMPARE(client->log(), (QStringList{"3 0 4", "3 10 4"}));
        // The module still holds type 1, so the poll sets the selector back to "K".
        QCOMPARE(rig.form.comboBox_5->currentText(), QString("K"));
    }

    void kwNoWriteWhileDisconnected()
    {
        FakeClientFactory factory;
        KwRig rig;
        rig.widgetsTick();
        rig.registersTick();
        QVERIFY(!rig.form.comboBox_6->isEnabled());
        StdoutCapture out;
        choose(rig.form.comboBox_6, "S");
        // Calling the handler directly covers the case where a disabled selector does not react to
        // keys.
        rig.controller->handle_combo_changed3(4);
        QVERIFY(out.lines().isEmpty());
        QVERIFY(factory.clients.isEmpty());
    }

    void noPortListed_data() { kinds_data(); }
    void noPortListed()
    {
        QFETCH(QString, kind);
        // With no port listed, the click has nothing to open. The source is restored before the
        // checks, so a failing check cannot leave it empty for later tests.
        setSystemPortSource([] { return QStringList(); });
        FakeClientFactory factory;
        auto rig = makeRig(kind);
        rig->connectLink();
        rig->registersTick();
        setSystemPortSource([] { return QStringList{kPort}; });
        QVERIFY(factory.openedWith.isEmpty());
        QCOMPARE(rig->button()->text(), QString("Disconnected"));
        QVERIFY(!rig->group()->isEnabled());
        QCOMPARE(rig->shown(), (QList<double>{0, 0, 0, 0}));
    }

    void connectFailurePrintsFixedLine_data() { kinds_data(); }
    void connectFailurePrintsFixedLine()
    {
        QFETCH(QString, kind);
        FakeClientFactory factory;
        // Every open attempt fails with this text, yet the console shows only the fixed line, not
        // the text.
        factory.openError = "Permission denied";
        auto rig = makeRig(kind);
        StdoutCapture out;
        rig->connectLink();
        QCOMPARE(out.lines(), QStringList{QString::fromLatin1(SerialLinkPanel::fixedDiagnosticLine)});
        QVERIFY(!rig->panel().client);
        QCOMPARE(rig->button()->text(), QString("Disconnected"));
    }

    // The timers themselves drive the refresh and the poll.
    void timersDrivePoll_data() { kinds_data(); }
    void timersDrivePoll()
    {
        QFETCH(QString, kind);
        FakeClientFactory factory;
        factory.prepare = [](FakeClient &c) { loadModule(c, {253, 0, 0, 0}, {1, 1, 1, 1}); };
        auto rig = makeRig(kind);
        // No tick is called here. QTRY_* runs the event loop until the controller's timers have
        // done the work, or its timeout is reached.
        QTRY_COMPARE(rig->button()->text(), QString("Disconnected"));
        // The port combo is found by its object name, because Rig has no accessor for it.
        QTRY_VERIFY(rig->window.findChild<QComboBox *>("comboBox_3")->count() == 1);
        rig->button()->click();
        QTRY_COMPARE(rig->button()->text(), QString("Connected"));
        QTRY_COMPARE(rig->display(0)->value(), 25.3);
        // Only the first two requests are checked, because the poll may already have run again.
        QVERIFY(factory.last()->log().mid(0, 2) == (QStringList{"3 0 4", "3 10 4"}));
        rig->button()->click();
        QTRY_COMPARE(rig->button()->text(), QString("Disconnected"));
        QCOMPARE(factory.last()->closeCount(), 1);
    }

    // The launcher lets a controller go before its window: a click, a type
    // choice or a poll period on the window left behind must not reach the
    // controller.
    void windowOutlivesController_data() { kinds_data(); }
    void windowOutlivesController()
    {
        QFETCH(QString, kind);
        FakeClientFactory factory;
        factory.prepare = [](FakeClient &c) { loadModule(c, {253, 0, 0, 0}, {1, 1, 1, 1}); };
        auto rig = makeRig(kind);
        rig->connectLink();
        rig->registersTick();
        auto client = factory.last();
        client->clearLog();
        rig->dropController();

        StdoutCapture out;
        // The button still reads "Connected" afterwards: with the controller gone, nothing
        // refreshes it or closes the link.
        rig->button()->click();
        auto *kw = dynamic_cast<KwRig *>(rig.get());
        if (kw) {
            for (QComboBox *selector : kw->form.typeSelector) {
                choose(selector, "B");
                QCOMPARE(selector->currentText(), QString("B"));
            }
        }
        // Waits longer than the 300 ms poll interval, so a leftover poll would have shown up in
        // the log.
        QTest::qWait(350);
        QVERIFY(client->log().isEmpty());
        QCOMPARE(factory.clients.size(), 1);
        QVERIFY(out.lines().isEmpty());
        QCOMPARE(rig->button()->text(), QString("Connected"));
        // Nothing of the controller is left listening.
        QVERIFY(!listened(rig->button(), &QPushButton::clicked));
        if (kw) {
            for (QComboBox *selector : kw->form.typeSelector)
                QVERIFY(!listened(selector, QOverload<int>::of(&QComboBox::currentIndexChanged)));
        }
    }

    void constructorNeedsItsWidgets()
    {
        {
            QMainWindow window;
            Ui_KW_TJ form;
            form.setupUi(&window);
            // Nulling one widget pointer after setupUi makes the constructor throw
            // std::runtime_error.
            form.comboBox_6 = nullptr;
            QVERIFY_EXCEPTION_THROWN(ModbusKW{&form}, std::runtime_error);
        }
        {
            QMainWindow window;
            Ui_HN_TJ form;
            form.setupUi(&window);
            form.lcdNumber_4 = nullptr;
            QVERIFY_EXCEPTION_THROWN(ModbusHN{&form}, std::runtime_error);
        }
    }
};

// QTEST_MAIN provides the application object that the widgets, grabs and key clicks need.
QTEST_MAIN(TestTemperatureControllers)
#include "tst_temperature_controllers.moc"
