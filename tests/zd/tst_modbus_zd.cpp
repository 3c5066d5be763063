// The ZD controller against a recording fake client: title and timers, what the
// refresh shows by counts and states, the output toggle, poll failures, that
// an output image from an earlier connection is never written back, and that
// the window outlives its controller safely.
#include "zd/modbus_zd.h"

#include "link/port_list.h"
#include "support/fake_client.h"
#include "support/stdout_capture.h"

#include <QComboBox>
#include <QCommandLinkButton>
#include <QMainWindow>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTabWidget>
#include <QtTest>

#include <memory>

namespace {

const QString onStyle = QString::fromLatin1(ModbusZD::onStyle);
const QString offStyle = QString::fromLatin1(ModbusZD::offStyle);

// A ZD window on a fake link whose timers are stopped: tests drive the 100 ms
// refresh and the 300 ms poll themselves.
struct Zd {
    explicit Zd(int slave = 1)
    {
        setSystemPortSource([] { return QStringList{QStringLiteral("/dev/ttyV0")}; });
        form.setupUi(&window);
        zd = std::make_unique<ModbusZD>(&form);
        zd->timer.stop();
        zd->timer2.stop();
        refresh();
        form.comboBox_2->setCurrentText(QString::number(slave));
        refresh();
    }
    ~Zd()
    {
        zd.reset();
        setSystemPortSource({});
    }

    void refresh() { zd->LoopUpdatingWidgets(); }
    void poll() { zd->LoopUpdatingRegisters(); }
    // Connect click, then the refresh that shows it.
    void click14()
    {
        form.pushButton_14->click();
        refresh();
    }
    void connectAndPoll()
    {
        click14();
        poll();
        refresh();
    }
    std::shared_ptr<FakeClient> client() const { return factory.last(); }
    QStringList writes() const { return client()->log().filter(QRegularExpression(QStringLiteral("^16 "))); }
    QPushButton *out(int m, int d) const { return form.outputButton[m - 1][d - 1]; }
    QPushButton *in(int m, int d) const { return form.inputButton[m - 1][d - 1]; }

    FakeClientFactory factory;
    QMainWindow window;
    Ui_ZD form;
    std::unique_ptr<ModbusZD> zd;
};

// Number of shown points of one series of module m, checking that they are
// the first ones.
int shownPrefix(const Ui_ZD::PointButtons &series, int m)
{
    int n = 0;
    while (n < 32 && !series[m - 1][n]->isHidden())
        ++n;
    for (int p = n; p < 32; ++p) {
        if (!series[m - 1][p]->isHidden())
            return -1;
    }
    return n;
}

int shownCount(const Ui_ZD &form)
{
    int n = 0;
    for (int k = 0; k < 5; ++k) {
        for (int p = 0; p < 32; ++p)
            n += !form.outputButton[k][p]->isHidden() + !form.inputButton[k][p]->isHidden();
    }
    return n;
}

// Whether anything still listens to the signal (found by breaking every
// connection of it).
template <typename Sender, typename Func>
bool listened(Sender *sender, Func signal)
{
    return QObject::disconnect(sender, signal, nullptr, nullptr);
}

// Runs the events a change leaves behind: points that appear or vanish take a
// pass for the grid and another for the scroll area that holds it.
void settle()
{
    for (int pass = 0; pass < 3; ++pass)
        QApplication::processEvents();
}

// Counts the events that a style sheet, cursor or visibility change sends to
// the point widgets.
class ChangeCounter : public QObject {
public:
    explicit ChangeCounter(const Ui_ZD &form)
    {
        for (int k = 0; k < 5; ++k) {
            for (int p = 0; p < 32; ++p) {
                form.outputButton[k][p]->installEventFilter(this);
                form.inputButton[k][p]->installEventFilter(this);
            }
        }
    }
    int style = 0, cursor = 0, visibility = 0;
    QSet<QString> touched, restyled;
    void reset()
    {
        style = cursor = visibility = 0;
        touched.clear();
        restyled.clear();
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        switch (event->type()) {
        case QEvent::StyleChange:
            ++style;
            restyled.insert(watched->objectName());
            break;
        case QEvent::CursorChange:
            ++cursor;
            break;
        case QEvent::ShowToParent:
        case QEvent::HideToParent:
            ++visibility;
            break;
        default:
            return false;
        }
        touched.insert(watched->objectName());
        return false;
    }
};

}  // namespace

class TestModbusZd : public QObject {
    Q_OBJECT

private slots:
    void construction()
    {
        FakeClientFactory factory;
        QMainWindow window;
        Ui_ZD form;
        form.setupUi(&window);
        QCOMPARE(window.windowTitle(), QStringLiteral("VK_TJX"));
        ModbusZD zd(&form);
        QCOMPARE(window.windowTitle(), QStringLiteral("ZD Module"));
        QCOMPARE(zd.ui, &form);
        QVERIFY(zd.timer.isActive());
        QCOMPARE(zd.timer.interval(), 100);
        QVERIFY(zd.timer2.isActive());
        QCOMPARE(zd.timer2.interval(), 300);
        QCOMPARE(zd.panel.settings.port, QStringLiteral("COM6"));
        QCOMPARE(zd.panel.settings.baudrate, 9600);
        QCOMPARE(zd.panel.settings.bytesize, 8);
        QCOMPARE(zd.panel.settings.parity, 'N');
        QCOMPARE(zd.panel.settings.stopbits, 1);
        QCOMPARE(zd.panel.settings.timeout, 1);
        QCOMPARE(zd.panel.settings.slaveID, 1);
        QVERIFY(!zd.panel.client);
        for (quint16 v : zd.holdingRegisters)
            QCOMPARE(v, quint16(0));
        for (quint16 v : zd.inputRegisters)
            QCOMPARE(v, quint16(0));
        QVERIFY(factory.clients.isEmpty());
        // Nothing changes before the first timer event.
        QCOMPARE(form.pushButton_14->text(), QStringLiteral("Disconnected"));
        QCOMPARE(shownCount(form), 320);
    }

    // The timers drive the window on their own: connect, and the polled points
    // appear.
    void timersPollAndRefresh()
    {
        FakeClientFactory factory;
        factory.prepare = [](FakeClient &c) { c.setInput(0, 0x0201); };
        setSystemPortSource([] { return QStringList{QStringLiteral("/dev/ttyV0")}; });
        QMainWindow window;
        Ui_ZD form;
        form.setupUi(&window);
        ModbusZD zd(&form);
        QTRY_COMPARE(form.comboBox_3->count(), 1);
        form.pushButton_14->click();
        QTRY_COMPARE(form.pushButton_14->text(), QStringLiteral("Connected"));
        QTRY_VERIFY(!form.outputButton[0][1]->isHidden());
        QVERIFY(form.outputButton[0][2]->isHidden());
        QVERIFY(!form.inputButton[0][0]->isHidden());
        QVERIFY(factory.last()->log().contains(QStringLiteral("4 0 5")));
        setSystemPortSource({});
    }

    void disconnectedHidesEverything()
    {
        Zd z;
        QCOMPARE(z.form.pushButton_14->text(), QStringLiteral("Disconnected"));
        QCOMPARE(z.form.pushButton_14->styleSheet(), QStringLiteral("background-color: rgb(255, 0, 0);"));
        QVERIFY(!z.form.tabWidget->isEnabled());
        QVERIFY(z.form.comboBox_3->isEnabled() && z.form.comboBox->isEnabled() && z.form.comboBox_2->isEnabled());
        QCOMPARE(shownCount(z.form), 0);
        // The form's texts stay on the hidden points.
        QCOMPARE(z.out(3, 17)->text(), QStringLiteral("Y16"));
        z.poll();
        QVERIFY(z.factory.clients.isEmpty());
    }

    // Connected before the first poll of the run: all counts are 0.
    void connectedBeforeFirstPoll()
    {
        Zd z;
        z.factory.prepare = [](FakeClient &c) { c.setInput(0, 0x2020); };
        z.click14();
        QCOMPARE(z.form.pushButton_14->text(), QStringLiteral("Connected"));
        QCOMPARE(z.form.pushButton_14->styleSheet(), QStringLiteral("background-color: rgb(0, 255, 0);"));
        QVERIFY(z.form.tabWidget->isEnabled());
        QVERIFY(!z.form.comboBox_3->isEnabled() && !z.form.comboBox->isEnabled() && !z.form.comboBox_2->isEnabled());
        QCOMPARE(shownCount(z.form), 0);
    }

    void countWord_data()
    {
        QTest::addColumn<int>("module");
        QTest::addColumn<int>("word");
        QTest::addColumn<int>("outputs");
        QTest::addColumn<int>("inputs");
        QTest::newRow("0x2010: Y0-Y31, X0-X15") << 1 << 0x2010 << 32 << 16;
        QTest::newRow("0x0000: empty tab") << 1 << 0x0000 << 0 << 0;
        QTest::newRow("0x2121: above 32 shows 32") << 1 << 0x2121 << 32 << 32;
        QTest::newRow("0xFFFF") << 1 << 0xFFFF << 32 << 32;
        QTest::newRow("0x0120") << 3 << 0x0120 << 1 << 32;
        QTest::newRow("0x1001") << 5 << 0x1001 << 16 << 1;
        QTest::newRow("0x0011 module 2") << 2 << 0x0011 << 0 << 17;
    }

    void countWord()
    {
        QFETCH(int, module);
        QFETCH(int, word);
        QFETCH(int, outputs);
        QFETCH(int, inputs);

        Zd z;
        z.factory.prepare = [&](FakeClient &c) { c.setInput(module - 1, quint16(word)); };
        z.connectAndPoll();
        QCOMPARE(shownPrefix(z.form.outputButton, module), outputs);
        QCOMPARE(shownPrefix(z.form.inputButton, module), inputs);
        for (int m = 1; m <= 5; ++m) {
            if (m == module)
                continue;
            QCOMPARE(shownPrefix(z.form.outputButton, m), 0);
            QCOMPARE(shownPrefix(z.form.inputButton, m), 0);
        }
        for (int p = outputs; p < 32; ++p)
            QVERIFY(z.form.outputButton[module - 1][p]->styleSheet().isEmpty());
        for (int p = inputs; p < 32; ++p)
            QVERIFY(z.form.inputButton[module - 1][p]->styleSheet().isEmpty());
        // An empty module stays selectable while connected.
        z.form.tabWidget->setCurrentIndex(module - 1);
        QVERIFY(z.form.tabWidget->isEnabled());
        QCOMPARE(z.form.tabWidget->currentIndex(), module - 1);
    }

    // Each point is coloured by its own bit: the first and second word of a
    // module, outputs from holding 0-9, inputs from 10-19.
    void pointLook()
    {
        Zd z;
        z.factory.prepare = [](FakeClient &c) {
            c.setInput(1, 0x2020);
            c.setHolding(2, 0x0001);   // module 2: Y0
            c.setHolding(3, 0x8002);   // Y17, Y31
            c.setHolding(12, 0x0004);  // X2
            c.setHolding(13, 0x0001);  // X16
            c.setHolding(0, 0xFFFF);   // module 1, not shown
        };
        z.connectAndPoll();
        // Right as the tab becomes current, before any event runs.
        z.form.tabWidget->setCurrentIndex(1);

        const QSet<int> outputsOn{1, 18, 32};
        const QSet<int> inputsOn{3, 17};
        for (int d = 1; d <= 32; ++d) {
            QPushButton *o = z.out(2, d);
            QCOMPARE(o->styleSheet(), outputsOn.contains(d) ? onStyle : offStyle);
            QCOMPARE(o->text(), QStringLiteral("Y%1").arg(d - 1));
            QVERIFY(o->testAttribute(Qt::WA_SetCursor));
            QCOMPARE(o->cursor().shape(), Qt::PointingHandCursor);
            QVERIFY(!o->testAttribute(Qt::WA_TransparentForMouseEvents));

            QPushButton *i = z.in(2, d);
            QCOMPARE(i->styleSheet(), inputsOn.contains(d) ? onStyle : offStyle);
            QCOMPARE(i->text(), QStringLiteral("X%1").arg(d - 1));
            QVERIFY(i->testAttribute(Qt::WA_SetCursor));
            QCOMPARE(i->cursor().shape(), Qt::ArrowCursor);
            QVERIFY(i->testAttribute(Qt::WA_TransparentForMouseEvents));
        }
        QCOMPARE(onStyle, QStringLiteral("background-color: rgba(0, 255, 0, 80); color: black;"));
        QCOMPARE(offStyle, QStringLiteral("background-color: rgba(255, 0, 0, 80); color: black;"));
    }

    // The next poll's states and counts replace what is shown; a disconnect
    // hides every point and leaves its look for the next connection.
    void followsPollsAndHidesOnDisconnect()
    {
        Zd z;
        z.factory.prepare = [](FakeClient &c) {
            c.setInput(0, 0x0404);
            c.setHolding(0, 0x0001);
        };
        z.connectAndPoll();
        QCOMPARE(z.out(1, 1)->styleSheet(), onStyle);
        QCOMPARE(shownPrefix(z.form.outputButton, 1), 4);

        z.client()->setHolding(0, 0x0002);
        z.client()->setInput(0, 0x0204);
        z.poll();
        z.refresh();
        QCOMPARE(z.out(1, 1)->styleSheet(), offStyle);
        QCOMPARE(z.out(1, 2)->styleSheet(), onStyle);
        QCOMPARE(shownPrefix(z.form.outputButton, 1), 2);
        QVERIFY(z.out(1, 3)->styleSheet().isEmpty());

        z.click14();  // disconnect
        QCOMPARE(z.client()->closeCount(), 1);
        QCOMPARE(z.form.pushButton_14->text(), QStringLiteral("Disconnected"));
        QVERIFY(!z.form.tabWidget->isEnabled());
        QCOMPARE(shownCount(z.form), 0);
        QCOMPARE(z.out(1, 2)->styleSheet(), onStyle);
        QCOMPARE(z.in(1, 1)->cursor().shape(), Qt::ArrowCursor);
        QVERIFY(z.in(1, 1)->testAttribute(Qt::WA_TransparentForMouseEvents));
    }

    // The refresh runs over 320 widgets every 100 ms: a refresh with nothing
    // new re-polishes, re-cursors, shows or hides nothing; one changed bit
    // touches one widget. Style sheets, the dearest of these, go to the module
    // on the current tab; another module gets its own when its tab becomes
    // current.
    void refreshTouchesOnlyWhatChanged()
    {
        Zd z;
        z.factory.prepare = [](FakeClient &c) {
            for (int k = 0; k < 5; ++k)
                c.setInput(k, 0x2020);
            c.setHolding(4, 0x00F0);
        };
        z.window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&z.window));
        ChangeCounter counter(z.form);
        z.connectAndPoll();
        QVERIFY(counter.cursor >= 320);
        QVERIFY(counter.visibility >= 320);
        QVERIFY(!counter.restyled.isEmpty());
        for (const QString &name : qAsConst(counter.restyled))
            QVERIFY2(name.mid(1).startsWith(QLatin1String("1_")), qPrintable(name));

        z.form.tabWidget->setCurrentIndex(2);
        QCOMPARE(z.out(3, 5)->styleSheet(), onStyle);
        z.form.tabWidget->setCurrentIndex(0);
        counter.reset();
        z.refresh();
        z.poll();
        z.refresh();
        QCOMPARE(counter.style, 0);
        QCOMPARE(counter.cursor, 0);
        QCOMPARE(counter.visibility, 0);

        z.client()->setHolding(4, 0x00F1);  // module 3: Y0 on
        z.poll();
        z.refresh();
        QCOMPARE(counter.style, 0);
        QCOMPARE(z.out(3, 1)->styleSheet(), offStyle);
        z.form.tabWidget->setCurrentIndex(2);
        QCOMPARE(counter.touched, QSet<QString>{QStringLiteral("O3_1")});
        QCOMPARE(counter.style, 1);
        QCOMPARE(z.out(3, 1)->styleSheet(), onStyle);

        z.client()->setHolding(4, 0x00F0);  // and off again, now on the current tab
        z.poll();
        z.refresh();
        QCOMPARE(counter.style, 2);
        QCOMPARE(z.out(3, 1)->styleSheet(), offStyle);

        // Disconnected: hidden once, then left alone.
        z.click14();
        counter.reset();
        z.refresh();
        QCOMPARE(counter.style + counter.cursor + counter.visibility, 0);
    }

    // A point below the scrolled view keeps its sheet through a refresh that
    // changes it; the scroll that brings it into view brings its sheet.
    void pointsBelowTheViewWaitForTheScroll()
    {
        Zd z;
        z.factory.prepare = [](FakeClient &c) { c.setInput(0, 0x2020); };
        z.window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&z.window));
        z.connectAndPoll();
        settle();
        QPushButton *y0 = z.out(1, 1);
        QPushButton *x31 = z.in(1, 32);
        QVERIFY(!y0->visibleRegion().isEmpty());
        QVERIFY(x31->visibleRegion().isEmpty());
        QCOMPARE(x31->styleSheet(), offStyle);

        ChangeCounter counter(z.form);
        z.client()->setHolding(0, 0x0001);   // Y0
        z.client()->setHolding(11, 0x8000);  // X31
        z.poll();
        z.refresh();
        QCOMPARE(counter.restyled, QSet<QString>{QStringLiteral("O1_1")});
        QCOMPARE(y0->styleSheet(), onStyle);
        QCOMPARE(x31->styleSheet(), offStyle);

        QScrollBar *bar = z.form.pageScrollArea[0]->verticalScrollBar();
        bar->setValue(bar->maximum());
        QCOMPARE(x31->styleSheet(), onStyle);
        QCOMPARE(counter.restyled, (QSet<QString>{QStringLiteral("O1_1"), QStringLiteral("I1_32")}));
    }

    // What the operator sees must not depend on how the refresh gets there.
    // After polls that changed points while they could not be seen (on a
    // hidden tab, or below the scrolled view), every point that can be seen
    // has its rule sheet the moment its tab becomes current or its page
    // scrolls (before any event, so before the page can paint), and once
    // settled the page is, pixel by pixel, the same page whose points got
    // their sheets directly by the rule.
    void look_data()
    {
        QTest::addColumn<int>("tab");
        QTest::addColumn<QString>("then");  // "", "scroll" to the end, "shrink" the outputs to 8
        QTest::addColumn<bool>("connected");
        QTest::addColumn<bool>("enabled");
        for (int k = 0; k < 5; ++k)
            QTest::addRow("Module %d", k + 1) << k << "" << true << true;
        QTest::newRow("Module 1 scrolled to the end") << 0 << "scroll" << true << true;
        QTest::newRow("Module 3 scrolled to the end") << 2 << "scroll" << true << true;
        QTest::newRow("Module 1, rows below move up") << 0 << "shrink" << true << true;
        QTest::newRow("Module 2, page disabled") << 1 << "" << true << false;
        QTest::newRow("disconnected") << 0 << "" << false << false;
    }

    void look()
    {
        QFETCH(int, tab);
        QFETCH(QString, then);
        QFETCH(bool, connected);
        QFETCH(bool, enabled);

        // Counts that leave rows of some pages empty, and two sets of states.
        quint16 counts[5] = {0x2020, 0x1810, 0x2020, 0x0520, 0x2003};
        auto before = [](int a) { return quint16(0xA5C3 ^ (a * 0x1111)); };
        auto after = [](int a) { return quint16(0x3C5A + a * 0x0F0F); };
        // The rule's sheet for a point by the second states, or none if hidden.
        auto ruleSheet = [&](int k, int p, bool output) {
            const int count = output ? counts[k] >> 8 : counts[k] & 0xFF;
            const bool on = (after((output ? 0 : 10) + 2 * k + p / 16) >> (p % 16)) & 1;
            return p < count ? (on ? onStyle : offStyle) : QString();
        };
        auto scrollToEnd = [](QScrollArea *area) {
            QScrollBar *bar = area->verticalScrollBar();
            QVERIFY(bar->maximum() > 0);
            bar->setValue(bar->maximum());
        };

        Zd z;
        z.factory.prepare = [&](FakeClient &c) {
            for (int k = 0; k < 5; ++k)
                c.setInput(k, counts[k]);
            for (int a = 0; a < 20; ++a)
                c.setHolding(a, before(a));
        };
        z.window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&z.window));
        z.connectAndPoll();
        settle();
        for (int a = 0; a < 20; ++a)
            z.client()->setHolding(a, after(a));
        z.poll();
        z.refresh();
        settle();
        if (then == QLatin1String("shrink")) {
            counts[tab] = quint16(0x0800 | (counts[tab] & 0xFF));
            z.client()->setInput(tab, counts[tab]);
            z.poll();
            z.refresh();
        }
        z.form.tabWidget->setCurrentIndex(tab);
        if (then == QLatin1String("scroll"))
            scrollToEnd(z.form.pageScrollArea[tab]);
        for (int p = 0; p < 32; ++p) {
            for (const bool output : {true, false}) {
                QPushButton *b = (output ? z.form.outputButton : z.form.inputButton)[tab][p];
                if (!b->visibleRegion().isEmpty())
                    QCOMPARE(b->styleSheet(), ruleSheet(tab, p, output));
            }
        }
        if (!connected)
            z.click14();
        z.form.tabWidget->setEnabled(enabled);
        // Keyboard focus stays off the page in both windows.
        z.form.commandLinkButton->setFocus();
        settle();
        const QImage seen = z.form.tabWidget->grab().toImage();

        QMainWindow window;
        Ui_ZD plain;
        plain.setupUi(&window);
        for (int k = 0; k < 5; ++k) {
            for (int p = 0; p < 32; ++p) {
                for (const bool output : {true, false}) {
                    QPushButton *b = (output ? plain.outputButton : plain.inputButton)[k][p];
                    const QString sheet = connected ? ruleSheet(k, p, output) : QString();
                    b->setStyleSheet(sheet);
                    b->setVisible(!sheet.isEmpty());
                }
            }
        }
        plain.tabWidget->setCurrentIndex(tab);
        plain.tabWidget->setEnabled(enabled);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        plain.commandLinkButton->setFocus();
        settle();
        if (then == QLatin1String("scroll")) {
            scrollToEnd(plain.pageScrollArea[tab]);
            settle();
        }
        const QImage expected = plain.tabWidget->grab().toImage();

        QCOMPARE(seen.size(), expected.size());
        QVERIFY(seen == expected);
    }

    void click_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("address");
        QTest::addColumn<int>("before");
        QTest::addColumn<QString>("write");
        QTest::newRow("O2_18: bit 49") << "O2_18" << 3 << 0 << "16 3 1 2";
        QTest::newRow("O1_1 clears Y0") << "O1_1" << 0 << 0x0005 << "16 0 1 4";
        QTest::newRow("O1_16") << "O1_16" << 0 << 0 << "16 0 1 32768";
        QTest::newRow("O3_17") << "O3_17" << 5 << 0x00F0 << "16 5 1 241";
        QTest::newRow("O5_32") << "O5_32" << 9 << 0x8001 << "16 9 1 1";
    }

    void click()
    {
        QFETCH(QString, name);
        QFETCH(int, address);
        QFETCH(int, before);
        QFETCH(QString, write);

        Zd z(4);
        z.factory.prepare = [&](FakeClient &c) {
            for (int k = 0; k < 5; ++k)
                c.setInput(k, 0x2000);
            c.setHolding(address, quint16(before));
        };
        z.connectAndPoll();
        z.client()->clearLog();
        auto *button = z.window.findChild<QPushButton *>(name);
        QVERIFY(button && !button->isHidden());
        QTest::mouseClick(button, Qt::LeftButton);
        QCOMPARE(z.client()->log(), QStringList{write});
        QCOMPARE(z.client()->slaves(), QList<int>{4});
        const quint16 value = quint16(write.section(' ', 3).toUInt());
        QCOMPARE(z.zd->holdingRegisters[address], value);
        z.refresh();
        z.form.tabWidget->setCurrentIndex(name.mid(1).section('_', 0, 0).toInt() - 1);
        // The flipped bit shows at once; the next poll has the last word.
        const int d = name.section('_', 1).toInt();
        const bool on = (value >> ((d - 1) % 16)) & 1;
        QCOMPARE(button->styleSheet(), on ? onStyle : offStyle);
    }

    // Two clicks before the next poll: the second write carries both toggles.
    void twoClicksWithinOnePoll()
    {
        Zd z;
        z.factory.prepare = [](FakeClient &c) { c.setInput(0, 0x2000); };
        z.connectAndPoll();
        z.client()->clearLog();
        z.out(1, 1)->click();
        z.out(1, 2)->click();
        QCOMPARE(z.client()->log(), (QStringList{"16 0 1 1", "16 0 1 3"}));
    }

    void clickOnInputWritesNothing()
    {
        Zd z;
        z.factory.prepare = [](FakeClient &c) { c.setInput(0, 0x2020); };
        z.window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&z.window));
        z.connectAndPoll();
        z.client()->clearLog();
        QPushButton *x0 = z.in(1, 1);
        QVERIFY(x0->isVisible());
        // Through the window, as the operator clicks: the indicator lets the
        // click through to the page beneath.
        const QPoint at = x0->mapTo(&z.window, x0->rect().center());
        QTest::mouseClick(z.window.windowHandle(), Qt::LeftButton, Qt::NoModifier, at);
        x0->click();
        QVERIFY(z.client()->log().isEmpty());
        QCOMPARE(z.zd->holdingRegisters[10], quint16(0));
    }

    // The mended fault: the image of the previous connection (perhaps another
    // unit or slave id) is shown until the first poll, but a click must not
    // write it back and switch outputs nobody touched.
    void noWriteBeforeFirstReadAfterConnect()
    {
        Zd z;
        z.factory.prepare = [](FakeClient &c) {
            c.setInput(0, 0x2000);
            c.setHolding(0, 0x00FF);
        };
        z.connectAndPoll();
        z.click14();  // disconnect
        z.factory.prepare = [](FakeClient &c) {
            c.setInput(0, 0x2000);
            c.setHolding(0, 0x0100);
        };
        z.click14();  // another unit
        QCOMPARE(z.factory.clients.size(), 2);
        // Old counts and states still shown, as the window always did.
        QVERIFY(!z.out(1, 2)->isHidden());
        QCOMPARE(z.out(1, 2)->styleSheet(), onStyle);

        z.out(1, 2)->click();
        z.zd->on_button_clicked(40);
        QVERIFY(z.writes().isEmpty());
        QCOMPARE(z.zd->holdingRegisters[0], quint16(0x00FF));

        z.poll();
        z.out(1, 2)->click();
        QCOMPARE(z.writes(), QStringList{"16 0 1 258"});
    }

    // The same on the first connection of the run, where the image is zeros.
    void noWriteBeforeFirstReadOfTheRun()
    {
        Zd z;
        z.click14();
        z.zd->on_button_clicked(0);
        QVERIFY(z.client()->log().isEmpty());
        z.poll();
        z.zd->on_button_clicked(0);
        QCOMPARE(z.writes(), QStringList{"16 0 1 1"});
    }

    // A poll failed after the last refresh: the points are still shown, but
    // a click has no link to write on.
    void clickAfterFailedPollWritesNothing()
    {
        Zd z;
        z.factory.prepare = [](FakeClient &c) { c.setInput(0, 0x2000); };
        z.connectAndPoll();
        auto client = z.client();
        client->setScript([](const QString &line) -> std::optional<ModbusReply> {
            if (line.startsWith(QLatin1String("3 ")))
                return ModbusReply::failure(ModbusReply::Fault::TimedOut, QStringLiteral("timed out"));
            return std::nullopt;
        });
        z.poll();
        QVERIFY(!z.zd->panel.client);
        QVERIFY(!z.out(1, 1)->isHidden());
        z.out(1, 1)->click();
        QVERIFY(z.writes().isEmpty());
        QCOMPARE(z.zd->holdingRegisters[0], quint16(0));
        z.refresh();
        QCOMPARE(shownCount(z.form), 0);
    }

    void pollRequestsAndPrintedLines()
    {
        Zd z(7);
        z.factory.prepare = [](FakeClient &c) {
            for (int a = 0; a < 20; ++a)
                c.setHolding(a, quint16(a * 1000 + 1));
            c.setInput(0, 0x2010);
            c.setInput(1, 0x1010);
            c.setInput(2, 0x0808);
            c.setInput(4, 0xFF20);
        };
        z.click14();
        // The poll reads all five modules whichever tab is current.
        z.form.tabWidget->setCurrentIndex(3);
        StdoutCapture out;
        z.poll();
        QCOMPARE(z.client()->log(), (QStringList{"3 0 20", "4 0 5"}));
        QCOMPARE(z.client()->slaves(), (QList<int>{7, 7}));
        QCOMPARE(out.lines(),
                 (QStringList{"[1, 1001, 2001, 3001, 4001, 5001, 6001, 7001, 8001, 9001, 10001, 11001, 12001, "
                              "13001, 14001, 15001, 16001, 17001, 18001, 19001]",
                              "[32, 16, 8, 0, 255]", "[16, 16, 8, 0, 32]"}));
        QCOMPARE(z.zd->inputRegisters[4], quint16(0xFF20));
        QCOMPARE(z.zd->holdingRegisters[19], quint16(19001));
        z.refresh();
        QCOMPARE(z.zd->ch, 3);
    }

    // A read that fails in any way drops the link; what the pass stored
    // before the failure stays.
    void pollFailure_data()
    {
        QTest::addColumn<int>("fc");
        QTest::addColumn<int>("how");  // 0 failure, 1 error reply, 2 short reply
        for (int fc : {3, 4}) {
            const char *which = fc == 3 ? "holding" : "input";
            QTest::addRow("%s read times out", which) << fc << 0;
            QTest::addRow("%s read error reply", which) << fc << 1;
            QTest::addRow("%s read short", which) << fc << 2;
        }
    }

    void pollFailure()
    {
        QFETCH(int, fc);
        QFETCH(int, how);

        Zd z;
        z.factory.prepare = [](FakeClient &c) {
            c.setInput(0, 0x0202);
            c.setHolding(0, 0x0001);
        };
        z.connectAndPoll();
        auto client = z.client();
        client->setHolding(0, 0x0002);
        client->setHolding(19, 77);
        client->setInput(0, 0x2020);
        const QString prefix = QStringLiteral("%1 ").arg(fc);
        client->setScript([&](const QString &line) -> std::optional<ModbusReply> {
            if (!line.startsWith(prefix))
                return std::nullopt;
            if (how == 0)
                return ModbusReply::failure(ModbusReply::Fault::TimedOut, QStringLiteral("timed out"));
            if (how == 1)
                return ModbusReply::exception(2, QStringLiteral("illegal data address"));
            const int count = line.section(' ', 2, 2).toInt();
            return ModbusReply::success(QVector<quint16>(count - 1, 0));
        });
        StdoutCapture out;
        z.poll();
        QVERIFY(!z.zd->panel.client);
        QCOMPARE(client->closeCount(), 1);
        QCOMPARE(client->log().mid(client->log().size() - (fc == 3 ? 1 : 2)),
                 fc == 3 ? QStringList{"3 0 20"} : (QStringList{"3 0 20", "4 0 5"}));
        if (fc == 3) {
            QCOMPARE(z.zd->holdingRegisters[0], quint16(0x0001));
            QCOMPARE(z.zd->holdingRegisters[19], quint16(0));
            QVERIFY(out.lines().isEmpty());
        } else {
            QCOMPARE(z.zd->holdingRegisters[0], quint16(0x0002));
            QCOMPARE(z.zd->holdingRegisters[19], quint16(77));
            QCOMPARE(out.lines().size(), 1);  // the holding line only
        }
        QCOMPARE(z.zd->inputRegisters[0], quint16(0x0202));

        z.refresh();
        QCOMPARE(z.form.pushButton_14->text(), QStringLiteral("Disconnected"));
        QVERIFY(!z.form.tabWidget->isEnabled());
        QCOMPARE(shownCount(z.form), 0);
        // The next pass does nothing.
        z.poll();
        QCOMPARE(client->log().size(), 2 + (fc == 3 ? 1 : 2));
    }

    // A write the client cannot carry out is reported and dropped; the flipped
    // bit stays until the next poll and the link stays for the poll to judge.
    // An error reply passes unnoticed.
    void writeFailure_data()
    {
        QTest::addColumn<bool>("failure");
        QTest::newRow("no reply") << true;
        QTest::newRow("error reply") << false;
    }

    void writeFailure()
    {
        QFETCH(bool, failure);

        Zd z;
        z.factory.prepare = [](FakeClient &c) { c.setInput(0, 0x2000); };
        z.connectAndPoll();
        z.client()->setScript([&](const QString &line) -> std::optional<ModbusReply> {
            if (!line.startsWith(QLatin1String("16 ")))
                return std::nullopt;
            if (failure)
                return ModbusReply::failure(ModbusReply::Fault::TimedOut, QStringLiteral("no reply in time"));
            return ModbusReply::exception(4, QStringLiteral("slave device failure"));
        });
        StdoutCapture out;
        z.out(1, 3)->click();
        QCOMPARE(z.writes(), QStringList{"16 0 1 4"});
        QCOMPARE(out.lines(), failure ? QStringList{"Modbus write error: no reply in time"} : QStringList{});
        QVERIFY(z.zd->panel.client);
        QCOMPARE(z.zd->holdingRegisters[0], quint16(4));
        z.refresh();
        QCOMPARE(z.out(1, 3)->styleSheet(), onStyle);
        z.client()->setScript({});
        z.poll();
        QCOMPARE(z.zd->holdingRegisters[0], quint16(0));
    }

    // The launcher lets a controller go before its window: clicks, tab changes
    // and scrolls on the window left behind must not reach the controller.
    void windowOutlivesController()
    {
        Zd z;
        z.factory.prepare = [](FakeClient &c) {
            for (int k = 0; k < 5; ++k)
                c.setInput(k, 0x2020);
        };
        z.window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&z.window));
        z.connectAndPoll();
        settle();
        z.client()->clearLog();
        z.zd.reset();

        StdoutCapture out;
        z.out(1, 1)->click();
        z.out(2, 18)->click();
        z.form.tabWidget->setCurrentIndex(1);
        settle();
        QScrollBar *bar = z.form.pageScrollArea[1]->verticalScrollBar();
        QVERIFY(bar->maximum() > 0);
        bar->setValue(bar->maximum());
        z.form.pushButton_14->click();
        settle();
        QVERIFY(z.client()->log().isEmpty());
        QCOMPARE(z.factory.clients.size(), 1);
        QVERIFY(out.lines().isEmpty());
        QCOMPARE(z.form.pushButton_14->text(), QStringLiteral("Connected"));
        // Nothing of the controller is left listening.
        QVERIFY(!listened(z.form.pushButton_14, &QPushButton::clicked));
        QVERIFY(!listened(z.form.tabWidget, &QTabWidget::currentChanged));
        for (int k = 0; k < 5; ++k) {
            for (int p = 0; p < 32; ++p)
                QVERIFY(!listened(z.form.outputButton[k][p], &QPushButton::clicked));
        }
    }
};

QTEST_MAIN(TestModbusZd)
#include "tst_modbus_zd.moc"
