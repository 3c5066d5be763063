// The basic VK form: object names (the channel pages' irregular ones above
// all), classes, parents, geometry, ranges and texts, as the window is built.

#include "basic_vk/basic_vk_form.h"

#include <QComboBox>
#include <QCommandLinkButton>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLCDNumber>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenuBar>
#include <QPushButton>
#include <QScrollArea>
#include <QSpinBox>
#include <QStatusBar>
#include <QTabWidget>
#include <QtTest>

#include <functional>
#include <limits>

namespace {

using Pick = std::function<QObject *(const Ui_VK_TJX &, int)>;

// One row of the channel pages' name table: the role's label, the class its object must have, its
// object name in channels 1 to 4, and a function returning the form's pointer for channel index 0
// to 3.
struct Role {
    const char *role;
    const char *className;
    const char *names[4];
    Pick pick;
};

// A captureless lambda, so it converts to Pick; it reads the named per-channel array at index c.
#define PICK(array) [](const Ui_VK_TJX &u, int c) -> QObject * { return u.array[c]; }

// The name table of the channel pages, channel 1 to 4.
const Role roles[] = {
    {"page", "QWidget", {"tab", "Parameters", "tab_2", "tab_3"}, PICK(channelPage)},
    {"outer scroll area", "QScrollArea", {"scrollArea", "scrollArea_4", "scrollArea_6", "scrollArea_8"},
     PICK(outerScrollArea)},
    {"outer contents", "QWidget",
     {"scrollAreaWidgetContents", "scrollAreaWidgetContents_4", "scrollAreaWidgetContents_6",
      "scrollAreaWidgetContents_8"},
     PICK(outerScrollContents)},
    {"channel box", "QGroupBox", {"groupBox", "groupBox_6", "groupBox_11", "groupBox_16"}, PICK(channelBox)},
    {"start", "QPushButton", {"pushButton", "pushButton_3", "pushButton_5", "pushButton_7"}, PICK(startButton)},
    {"stop", "QPushButton", {"pushButton_2", "pushButton_4", "pushButton_6", "pushButton_8"}, PICK(stopButton)},
    {"counter", "QLCDNumber", {"lcdNumber", "lcdNumber_2", "lcdNumber_3", "lcdNumber_4"}, PICK(counterDisplay)},
    {"inner scroll area", "QScrollArea", {"scrollArea_3", "scrollArea_5", "scrollArea_9", "scrollArea_7"},
     PICK(innerScrollArea)},
    {"inner contents", "QWidget",
     {"scrollAreaWidgetContents_3", "scrollAreaWidgetContents_5", "scrollAreaWidgetContents_9",
      "scrollAreaWidgetContents_7"},
     PICK(innerScrollContents)},
    {"frequency box", "QGroupBox", {"groupBox_2", "groupBox_7", "groupBox_17", "groupBox_12"}, PICK(frequencyBox)},
    {"frequency spin", "QSpinBox", {"spinBox", "spinBox_3", "spinBox_10", "spinBox_7"}, PICK(frequencySpin)},
    {"frequency display", "QLCDNumber", {"lcdNumber_5", "lcdNumber_8", "lcdNumber_14", "lcdNumber_11"},
     PICK(frequencyDisplay)},
    {"frequency send", "QPushButton", {"pushButton_9", "pushButton_11", "pushButton_23", "pushButton_15"},
     PICK(frequencySend)},
    {"direction box", "QGroupBox", {"groupBox_4", "groupBox_8", "groupBox_18", "groupBox_13"}, PICK(directionBox)},
    {"direction layout widget", "QWidget",
     {"horizontalLayoutWidget_2", "horizontalLayoutWidget_3", "horizontalLayoutWidget_5", "horizontalLayoutWidget_4"},
     PICK(directionLayoutWidget)},
    {"direction layout", "QHBoxLayout",
     {"horizontalLayout_3", "horizontalLayout_4", "horizontalLayout_6", "horizontalLayout_5"},
     PICK(directionLayout)},
    {"direction button", "QPushButton", {"pushButton_10", "pushButton_18", "pushButton_24", "pushButton_17"},
     PICK(directionButton)},
    {"pulses box", "QGroupBox", {"groupBox_3", "groupBox_9", "groupBox_19", "groupBox_14"}, PICK(pulsesBox)},
    {"pulses spin", "QSpinBox", {"spinBox_2", "spinBox_5", "spinBox_11", "spinBox_8"}, PICK(pulsesSpin)},
    {"pulses display", "QLCDNumber", {"lcdNumber_6", "lcdNumber_9", "lcdNumber_15", "lcdNumber_12"},
     PICK(pulsesDisplay)},
    {"pulses send", "QPushButton", {"pushButton_12", "pushButton_19", "pushButton_25", "pushButton_21"},
     PICK(pulsesSend)},
    {"acceleration box", "QGroupBox", {"groupBox_5", "groupBox_10", "groupBox_20", "groupBox_15"},
     PICK(accelerationBox)},
    {"acceleration spin", "QSpinBox", {"spinBox_4", "spinBox_6", "spinBox_12", "spinBox_9"}, PICK(accelerationSpin)},
    {"acceleration display", "QLCDNumber", {"lcdNumber_7", "lcdNumber_10", "lcdNumber_16", "lcdNumber_13"},
     PICK(accelerationDisplay)},
    {"acceleration send", "QPushButton", {"pushButton_16", "pushButton_20", "pushButton_26", "pushButton_22"},
     PICK(accelerationSend)},
};

// Linear search on the role label; an unknown label gives nullptr, which channelNames checks
// before use.
const Role *roleNamed(const QString &name)
{
    for (const Role &r : roles) {
        if (name == QLatin1String(r.role))
            return &r;
    }
    return nullptr;
}

// The window gets its own name and title before setupUi, so frame() can show that setupUi replaces
// both with VK_TJX.
struct Built {
    Built()
    {
        window.setObjectName("caller");
        window.setWindowTitle("caller's title");
        form.setupUi(&window);
    }
    QMainWindow window;
    Ui_VK_TJX form;
};

// The combo's item texts in index order.
QStringList itemsOf(const QComboBox *combo)
{
    QStringList items;
    for (int i = 0; i < combo->count(); ++i)
        items << combo->itemText(i);
    return items;
}

}  // namespace

class TestBasicVkForm : public QObject {
    Q_OBJECT

private slots:
    // One row per role and channel: 25 roles x 4 channels = 100 rows, each tagged with the
    // expected object name and the channel number, for example "groupBox_6 2".
    void channelNames_data()
    {
        QTest::addColumn<QString>("role");
        QTest::addColumn<int>("channel");
        for (const Role &r : roles) {
            for (int c = 0; c < 4; ++c)
                QTest::addRow("%s %d", r.names[c], c + 1) << QString::fromLatin1(r.role) << c;
        }
    }

    // Each name finds exactly one object, the one the form holds for that role
    // and channel, of the role's class.
    void channelNames()
    {
        QFETCH(QString, role);
        QFETCH(int, channel);
        const Role *r = roleNamed(role);
        QVERIFY(r);
        Built b;
        QObject *held = r->pick(b.form, channel);
        QVERIFY(held);
        const QString name = QString::fromLatin1(r->names[channel]);
        // The search is recursive and over QObject, so layouts, which are not widgets, are found
        // too; a name reused anywhere in the window would yield more than one.
        const QList<QObject *> found = b.window.findChildren<QObject *>(name);
        QCOMPARE(found.size(), 1);
        QCOMPARE(found[0], held);
        // The class name must match exactly, so a subclass would fail.
        QCOMPARE(QString(held->metaObject()->className()), QString(r->className));
    }

    // The 100 table names are all distinct and none is a frame name; each frame name is found
    // exactly once in the built window.
    void hundredDistinctNamesApartFromTheFrame()
    {
        Built b;
        QSet<QString> names;
        for (const Role &r : roles) {
            for (const char *n : r.names)
                names.insert(QString::fromLatin1(n));
        }
        QCOMPARE(names.size(), 100);
        for (const char *frame : {"centralwidget", "scrollArea_2", "scrollAreaWidgetContents_2",
                                  "horizontalLayoutWidget", "horizontalLayout", "label_3", "comboBox_3", "label",
                                  "comboBox", "label_2", "comboBox_2", "pushButton_14", "pushButton_13", "tabWidget",
                                  "commandLinkButton", "menubar", "statusbar"}) {
            QVERIFY2(!names.contains(frame), frame);
            QCOMPARE(b.window.findChildren<QObject *>(frame).size(), 1);
        }
    }

    // Tab c holds channel c + 1 whatever its page is named (channel 2's is "Parameters"). Each
    // page nests as: page, outer scroll area, its contents, then the channel box with Start, Stop,
    // the counter and the inner scroll area, whose contents hold the four setting boxes.
    void pagesSitInTheirTabsInChannelOrder()
    {
        Built b;
        const Ui_VK_TJX &u = b.form;
        QCOMPARE(u.tabWidget->count(), 4);
        for (int c = 0; c < 4; ++c) {
            QCOMPARE(u.tabWidget->widget(c), u.channelPage[c]);
            QCOMPARE(u.tabWidget->tabText(c), QString("Channel %1").arg(c + 1));
            QCOMPARE(u.outerScrollArea[c]->parentWidget(), u.channelPage[c]);
            QCOMPARE(u.outerScrollArea[c]->widget(), u.outerScrollContents[c]);
            QCOMPARE(u.channelBox[c]->parentWidget(), u.outerScrollContents[c]);
            for (QWidget *w : std::initializer_list<QWidget *>{u.startButton[c], u.stopButton[c], u.counterDisplay[c],
                                                               u.innerScrollArea[c]})
                QCOMPARE(w->parentWidget(), u.channelBox[c]);
            QCOMPARE(u.innerScrollArea[c]->widget(), u.innerScrollContents[c]);
            for (QWidget *box : std::initializer_list<QWidget *>{u.frequencyBox[c], u.directionBox[c],
                                                                 u.pulsesBox[c], u.accelerationBox[c]})
                QCOMPARE(box->parentWidget(), u.innerScrollContents[c]);
            QCOMPARE(u.frequencySpin[c]->parentWidget(), u.frequencyBox[c]);
            QCOMPARE(u.pulsesDisplay[c]->parentWidget(), u.pulsesBox[c]);
            QCOMPARE(u.accelerationSend[c]->parentWidget(), u.accelerationBox[c]);
            QCOMPARE(u.directionLayoutWidget[c]->parentWidget(), u.directionBox[c]);
            // The direction button is the layout's single item, with no margins around it.
            QCOMPARE(u.directionLayoutWidget[c]->layout(), u.directionLayout[c]);
            QCOMPARE(u.directionLayout[c]->count(), 1);
            QCOMPARE(u.directionLayout[c]->itemAt(0)->widget(), u.directionButton[c]);
            QCOMPARE(u.directionLayout[c]->contentsMargins(), QMargins(0, 0, 0, 0));
        }
        // The first channel is current after setup, and switching by index gives the matching
        // page.
        QCOMPARE(u.tabWidget->currentIndex(), 0);
        u.tabWidget->setCurrentIndex(2);
        QCOMPARE(u.tabWidget->currentWidget(), u.channelPage[2]);
    }

    // Fixed geometry and looks, the same on all four pages.
    void pageGeometryAndLooks()
    {
        Built b;
        const Ui_VK_TJX &u = b.form;
        for (int c = 0; c < 4; ++c) {
            QCOMPARE(u.outerScrollArea[c]->geometry(), QRect(10, 10, 931, 571));
            QVERIFY(u.outerScrollArea[c]->widgetResizable());
            QCOMPARE(u.channelBox[c]->geometry(), QRect(10, 20, 911, 541));
            QVERIFY(u.channelBox[c]->autoFillBackground());
            QCOMPARE(u.startButton[c]->geometry(), QRect(630, 20, 111, 61));
            QCOMPARE(u.stopButton[c]->geometry(), QRect(750, 20, 111, 61));
            QCOMPARE(u.startButton[c]->font().pointSize(), 20);
            QCOMPARE(u.startButton[c]->styleSheet(), QString("background-color: rgb(0, 255, 0);"));
            QCOMPARE(u.stopButton[c]->styleSheet(), QString("background-color: rgb(255, 0, 0);"));
            QCOMPARE(u.counterDisplay[c]->geometry(), QRect(90, 30, 521, 41));
            QVERIFY(u.counterDisplay[c]->styleSheet().isEmpty());
            QCOMPARE(u.innerScrollArea[c]->geometry(), QRect(70, 100, 761, 421));
            QCOMPARE(u.frequencyBox[c]->geometry(), QRect(20, 20, 721, 80));
            QCOMPARE(u.pulsesBox[c]->geometry(), QRect(20, 120, 721, 80));
            QCOMPARE(u.directionBox[c]->geometry(), QRect(20, 220, 721, 80));
            QCOMPARE(u.accelerationBox[c]->geometry(), QRect(20, 320, 721, 80));
            QCOMPARE(u.directionLayoutWidget[c]->geometry(), QRect(30, 10, 651, 71));
            QCOMPARE(u.frequencySpin[c]->geometry(), QRect(20, 30, 191, 41));
            QCOMPARE(u.frequencySend[c]->geometry(), QRect(220, 30, 101, 41));
            QCOMPARE(u.frequencyDisplay[c]->geometry(), QRect(350, 20, 361, 51));
            QCOMPARE(u.pulsesSend[c]->font().pointSize(), 20);
            QCOMPARE(u.directionButton[c]->font().pointSize(), 12);  // from its group
            // Only the size comes from the group; the family stays the application default.
            QCOMPARE(u.directionButton[c]->font().family(), QApplication::font().family());
            QVERIFY(!u.directionButton[c]->isCheckable());
        }
    }

    // Each spin's minimum, which is also its starting value, and its maximum.
    void spinBoxRanges_data()
    {
        QTest::addColumn<QString>("role");
        QTest::addColumn<int>("minimum");
        QTest::addColumn<int>("maximum");
        QTest::newRow("frequency") << "frequency spin" << 5 << 100000;
        QTest::newRow("pulses") << "pulses spin" << 2 << std::numeric_limits<int>::max();
        QTest::newRow("acceleration") << "acceleration spin" << 0 << 60000;
    }

    void spinBoxRanges()
    {
        QFETCH(QString, role);
        QFETCH(int, minimum);
        QFETCH(int, maximum);
        Built b;
        for (int c = 0; c < 4; ++c) {
            auto *spin = qobject_cast<QSpinBox *>(roleNamed(role)->pick(b.form, c));
            QVERIFY(spin);
            QCOMPARE(spin->value(), minimum);
            // Values outside the range are clamped to the nearest bound.
            spin->setValue(minimum - 1);
            QCOMPARE(spin->value(), minimum);
            spin->setValue(maximum);
            QCOMPARE(spin->value(), maximum);
            // maximum + 1 would overflow int for the pulses spin, whose maximum is INT_MAX, so
            // that check is skipped there.
            if (maximum < std::numeric_limits<int>::max()) {
                spin->setValue(maximum + 1);
                QCOMPARE(spin->value(), maximum);
            }
        }
    }

    // The spin boxes read and write English numbers under any system locale.
    void spinBoxesUseEnglishNumbers()
    {
        const QLocale saved;
        // A non-English default is in force only while the form is built and is restored at once,
        // so any English locale seen afterwards was set by setupUi.
        QLocale::setDefault(QLocale(QLocale::Arabic, QLocale::Egypt));
        Built b;
        QLocale::setDefault(saved);
        for (int c = 0; c < 4; ++c) {
            // The inner scroll area carries US English, and its spin boxes inherit it: the largest
            // int shows as plain digits, and typed ASCII digits parse back.
            QCOMPARE(b.form.innerScrollArea[c]->locale(), QLocale(QLocale::English, QLocale::UnitedStates));
            QSpinBox *spin = b.form.pulsesSpin[c];
            spin->setValue(2147483647);
            QCOMPARE(spin->text(), QString("2147483647"));
            auto *edit = spin->findChild<QLineEdit *>();
            QVERIFY(edit);
            edit->setText("100000");
            spin->interpretText();
            QCOMPARE(spin->value(), 100000);
        }
        // The counter sits outside the inner scroll area, so it keeps the default that was in
        // force when it was built.
        QVERIFY(b.form.counterDisplay[0]->locale() != QLocale(QLocale::English, QLocale::UnitedStates));
    }

    // Each page keeps its own spin values while the tabs change; channel 1's frequency stays at
    // its minimum of 5.
    void valueStaysOnItsPage()
    {
        Built b;
        b.form.frequencySpin[1]->setValue(12345);
        for (int i : {0, 2, 3, 1})
            b.form.tabWidget->setCurrentIndex(i);
        QCOMPARE(b.form.frequencySpin[1]->value(), 12345);
        QCOMPARE(b.form.frequencySpin[0]->value(), 5);
    }

    // The window's frame: name, title, a fixed 1000 x 790 size (minimum equals maximum), an empty
    // menu bar and status bar, the link row, the emergency-stop button and the Help link.
    void frame()
    {
        Built b;
        const Ui_VK_TJX &u = b.form;
        QCOMPARE(b.window.objectName(), QString("VK_TJX"));
        QCOMPARE(b.window.windowTitle(), QString("VK_TJX"));
        QCOMPARE(b.window.size(), QSize(1000, 790));
        QCOMPARE(b.window.minimumSize(), QSize(1000, 790));
        QCOMPARE(b.window.maximumSize(), QSize(1000, 790));
        QCOMPARE(b.window.centralWidget(), u.centralwidget);
        QCOMPARE(b.window.menuBar(), u.menubar);
        QVERIFY(u.menubar->actions().isEmpty());
        QCOMPARE(b.window.statusBar(), u.statusbar);
        QVERIFY(u.statusbar->currentMessage().isEmpty());

        QCOMPARE(u.scrollArea_2->geometry(), QRect(10, 10, 681, 61));
        QCOMPARE(u.horizontalLayoutWidget->geometry(), QRect(12, 10, 661, 42));
        // Nine layout items, with the connect button last at index 8; it starts yellow until the
        // controller colours it.
        QCOMPARE(u.horizontalLayout->count(), 9);
        QCOMPARE(u.horizontalLayout->stretch(0), 2);
        QCOMPARE(u.horizontalLayout->itemAt(8)->widget(), u.pushButton_14);
        QCOMPARE(u.pushButton_14->minimumSize(), QSize(150, 40));
        QCOMPARE(u.pushButton_14->styleSheet(), QString("background-color: rgb(255, 255, 0);"));

        QCOMPARE(u.pushButton_13->parentWidget(), u.centralwidget);
        QCOMPARE(u.pushButton_13->geometry(), QRect(740, 10, 201, 61));
        QCOMPARE(u.pushButton_13->font().pointSize(), 18);
        // Two background declarations joined by a newline, kept as written.
        QCOMPARE(u.pushButton_13->styleSheet(),
                 QString("background-color: rgb(170, 0, 0);\nbackground-color: rgb(0, 255, 127);"));
        // The form leaves the emergency-stop button shown; the basic VK controller hides it.
        QVERIFY(!u.pushButton_13->isHidden());

        QCOMPARE(u.tabWidget->geometry(), QRect(20, 80, 961, 621));
        QCOMPARE(u.tabWidget->font().pointSize(), 12);
        QCOMPARE(u.commandLinkButton->geometry(), QRect(20, 710, 185, 41));
        QCOMPARE(u.commandLinkButton->font().family(), QString("Segoe UI"));
        QCOMPARE(u.commandLinkButton->font().pointSize(), 12);
        QVERIFY(u.commandLinkButton->description().isEmpty());
    }

    // The later of the two background declarations wins: spring green.
    void emergencyStopShowsTheSecondColour()
    {
        Built b;
        // Shown so that grab renders the button with its style sheet applied.
        b.window.show();
        const QImage image = b.form.pushButton_13->grab().toImage();
        // The style draws the colour with a gradient, so compare the mean.
        qint64 red = 0, green = 0;
        // Red and green are summed over every pixel and their means decide, since the style paints
        // a gradient rather than one flat colour.
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                red += qRed(image.pixel(x, y));
                green += qGreen(image.pixel(x, y));
            }
        }
        // The pixel count as qint64, used to divide both sums.
        const qint64 n = qint64(image.width()) * image.height();
        // Spring green (0, 255, 127) wins over dark red (170, 0, 0): mean green above 200 and mean
        // red under 150.
        QVERIFY2(green / n > 200 && red / n < 150, qPrintable(QString("mean red %1, green %2").arg(red / n).arg(green / n)));
    }

    void texts()
    {
        Built b;
        const Ui_VK_TJX &u = b.form;
        QCOMPARE(u.label_3->text(), QString("Port"));
        QCOMPARE(u.label->text(), QString("Baud rate"));
        QCOMPARE(u.label_2->text(), QString("Slave ID"));
        // Baud rates by index, with 0 being 4800 and 5 being 115200, and slave IDs 1 to 8; both
        // combos start at index 0.
        QCOMPARE(itemsOf(u.comboBox), (QStringList{"4800", "9600", "19200", "38400", "57600", "115200"}));
        QCOMPARE(itemsOf(u.comboBox_2), (QStringList{"1", "2", "3", "4", "5", "6", "7", "8"}));
        QCOMPARE(u.comboBox->currentIndex(), 0);
        QCOMPARE(u.comboBox_2->currentIndex(), 0);
        // setupUi adds no ports, so the port combo starts empty.
        QCOMPARE(u.comboBox_3->count(), 0);
        QVERIFY(u.comboBox_3->currentText().isEmpty());
        QCOMPARE(u.pushButton_14->text(), QString("Disconnected"));
        QCOMPARE(u.pushButton_13->text(), QString("Emergency stop"));
        QCOMPARE(u.commandLinkButton->text(), QString("Help"));
        for (int c = 0; c < 4; ++c) {
            const QString channel = QString("Channel %1").arg(c + 1);
            QCOMPARE(u.channelBox[c]->title(), channel);
            QCOMPARE(u.startButton[c]->text(), QString("Start"));
            QCOMPARE(u.stopButton[c]->text(), QString("Stop"));
            QCOMPARE(u.frequencyBox[c]->title(), QString("Frequency"));
            QCOMPARE(u.pulsesBox[c]->title(), QString("Pulses"));
            QCOMPARE(u.directionBox[c]->title(), QString("Direction"));
            QCOMPARE(u.accelerationBox[c]->title(), QString("Time acceleration (ms)"));
            for (QPushButton *send : {u.frequencySend[c], u.pulsesSend[c], u.accelerationSend[c]})
                QCOMPARE(send->text(), QString("Send"));
            QCOMPARE(u.directionButton[c]->text(), QString("CW"));
        }
    }

    // Texts go through the window's own translation context.
    void textsAreTranslatedInTheWindowsContext()
    {
        // A translator that answers only "Pulses" in the VK_TJX context; for anything else it
        // returns a null QString, which leaves that text untranslated.
        class Swap : public QTranslator {
        public:
            QString translate(const char *context, const char *source, const char *, int) const override
            {
                if (QLatin1String(context) == QLatin1String("VK_TJX") && QLatin1String(source) == QLatin1String("Pulses"))
                    return QStringLiteral("Impulse");
                return QString();
            }
            bool isEmpty() const override { return false; }
        } swap;
        // Installed only while the form is built, so the title below shows that texts are
        // translated inside setupUi.
        QCoreApplication::installTranslator(&swap);
        Built b;
        QCoreApplication::removeTranslator(&swap);
        // Channel 4's box shows the translation, and other texts keep their source wording.
        QCOMPARE(b.form.pulsesBox[3]->title(), QString("Impulse"));
        QCOMPARE(b.form.frequencyBox[3]->title(), QString("Frequency"));
    }
};

QTEST_MAIN(TestBasicVkForm)
#include "tst_basic_vk_form.moc"
