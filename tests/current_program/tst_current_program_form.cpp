// The current-program form: every widget under its name, class and parent, the
// texts, the fixed window and the one status icon.

#include "current_program/current_program_form.h"

#include <QApplication>
#include <QDir>
#include <QGroupBox>
#include <QImage>
#include <QLCDNumber>
#include <QLabel>
#include <QMainWindow>
#include <QMenuBar>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSet>
#include <QStatusBar>
#include <QTabBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTranslator>
#include <QVBoxLayout>
#include <QtTest>

#include <memory>

namespace {

// Per channel, as the layout lists it: the page's parts, the bases of the field
// box, label and display numbers, and for each position the numbers of the
// position box, the direction button and the status button.
struct ChannelTable {
    // Object name of the channel's tab page. The next three fields are the scroll area on that
    // page, the widget it scrolls and that widget's vertical layout.
    const char *page;
    const char *scrollArea;
    const char *contents;
    const char *layout;
    const char *tabText;
    // First groupBox_ number of the channel's field boxes. Field k (0..4) of position p is
    // fieldBoxBase + 5 * p + k, so channel 1, position 9 holds groupBox_571 to groupBox_575.
    int fieldBoxBase;
    // First label_ number. Labels run five per position in field order, so channel 1, position 9
    // has label_516 to label_520.
    int labelBase;
    // First lcdNumber_ number. There are four displays per position, at displayBase + 4 * p + k,
    // so channel 1, position 9 has lcdNumber_456 to lcdNumber_459.
    int displayBase;
    // In every row these are labelBase and labelBase + 79 (16 positions times five labels). Only
    // the check for neighbouring names outside the channel uses them.
    int firstLabel, lastLabel;  // the channel's label range
    // Per position, in box order: the position's groupBox_ number, then the pushButton_ numbers of
    // its direction and status buttons. These numbers do not run in fixed steps, so each one is
    // listed.
    int boxes[16][3];
};

// Indexed by channel minus one, which is also the channel's tab index, so the rows follow tab
// order.
const ChannelTable kChannels[4] = {
    {"tab_7", "scrollArea_15", "scrollAreaWidgetContents_16", "verticalLayout_6", "Channel 1", 531, 476, 424, 476, 555,
     {{65, 232, 79}, {106, 233, 92}, {107, 234, 235}, {108, 236, 237}, {109, 238, 239}, {110, 240, 241},
      {111, 242, 243}, {112, 244, 245}, {113, 246, 247}, {114, 248, 249}, {115, 250, 251}, {116, 252, 253},
      {117, 254, 93}, {118, 255, 256}, {119, 257, 258}, {120, 259, 260}}},
    {"Parameters_3", "scrollArea_12", "scrollAreaWidgetContents_13", "verticalLayout_3", "Channel 2", 291, 236, 232,
     236, 315,
     {{62, 145, 76}, {63, 146, 86}, {64, 147, 148}, {66, 149, 150}, {67, 151, 152}, {68, 153, 154},
      {69, 155, 156}, {70, 157, 158}, {71, 159, 160}, {72, 161, 162}, {73, 163, 164}, {74, 165, 166},
      {75, 167, 87}, {76, 168, 169}, {77, 170, 171}, {78, 172, 173}}},
    {"tab_8", "scrollArea_13", "scrollAreaWidgetContents_14", "verticalLayout_4", "Channel 3", 371, 316, 296, 316, 395,
     {{79, 174, 77}, {80, 175, 88}, {81, 176, 177}, {82, 178, 179}, {83, 180, 181}, {84, 182, 183},
      {85, 184, 185}, {86, 186, 187}, {87, 188, 189}, {88, 190, 191}, {89, 192, 193}, {90, 194, 195},
      {91, 196, 89}, {92, 197, 198}, {93, 199, 200}, {94, 201, 202}}},
    {"tab_9", "scrollArea_14", "scrollAreaWidgetContents_15", "verticalLayout_5", "Channel 4", 451, 396, 360, 396, 475,
     {{95, 203, 78}, {96, 204, 90}, {97, 205, 206}, {98, 207, 208}, {99, 209, 210}, {100, 211, 212},
      {101, 213, 214}, {102, 215, 216}, {103, 217, 218}, {104, 219, 220}, {105, 221, 222}, {121, 223, 224},
      {122, 225, 91}, {123, 226, 227}, {124, 228, 229}, {125, 230, 231}}},
};

// Titles of the sixteen position boxes, indexed by position.
const char *const kTitles[16] = {"Position 1",  "Position 2",  "Position 3",  "Position 4",
                                 "Position 5",  "Position 6",  "Position 7",  "Position 8",
                                 "Position 9",  "Position 10", "Position 11", "Position 12",
                                 "Position 13", "Position 14", "Position 15", "Position 16"};
// Label texts of the five fields of a position, in field order. The fifth field holds the
// direction button instead of a display.
const char *const kLabelTexts[5] = {"Frequency", "Pulses", "Acceleration time (ms)", "Delay", "Direction"};
// Digit counts of the four displays of a position, by field: five for frequency and acceleration
// time, ten for pulses and delay.
const int kDigits[4] = {5, 10, 5, 10};

// The frame's own named objects.
const char *const kFrameNames[] = {
    "centralwidget", "pushButton_13", "tabWidget_2", "pushButton_75", "pushButton_14", "pushButton_105",
    "menubar", "statusbar",
};

// Joins prefix and number, so name("groupBox_", 113) gives groupBox_113.
QString name(const char *prefix, int n)
{
    return QLatin1String(prefix) + QString::number(n);
}

// A fresh window with the form set up on it. Members are built in declaration order, so the window
// exists before setupUi runs. Each test makes its own, so no test sees another test's changes.
struct Built {
    QMainWindow window;
    Ui_Current_program ui;
    Built() { ui.setupUi(&window); }

    // The one object of the window under `objectName`, or nullptr.
    QObject *find(const QString &objectName)
    {
        // Searches all descendants, not just direct children, so widgets nested inside boxes are
        // found by name too.
        const QList<QObject *> all = window.findChildren<QObject *>(objectName);
        // Zero matches and several matches both give nullptr, so a duplicated name fails the
        // caller's QVERIFY just as a missing name does.
        if (all.size() != 1)
            return nullptr;
        return all.first();
    }
    // Number of descendants with that name anywhere in the window; 0 proves the name is absent.
    int count(const QString &objectName) { return window.findChildren<QObject *>(objectName).size(); }
};

// Tells what a translator was asked, and marks every text it gives back.
class RecordingTranslator : public QTranslator {
public:
    // The context of every lookup, in call order with duplicates kept, so counting one context
    // tells how many texts asked for it.
    QStringList contexts;
    // Reports itself as non-empty, so it counts as holding translations.
    bool isEmpty() const override { return false; }
    QString translate(const char *context, const char *source, const char *, int) const override
    {
        // translate() is const in the base class, yet each call has to be recorded.
        auto *self = const_cast<RecordingTranslator *>(this);
        self->contexts << QString::fromLatin1(context);
        // Every text comes back in brackets ("Back" as "[Back]"), so a widget's text shows whether
        // it went through this translator.
        return QLatin1Char('[') + QString::fromLatin1(source) + QLatin1Char(']');
    }
};

}  // namespace

class TestCurrentProgramForm : public QObject {
    Q_OBJECT

private slots:
    void windowIsFixedWithEmptyBars();
    void topButtons_data();
    void topButtons();
    void channelPages_data();
    void channelPages();
    void nameSweep_data();
    void nameSweep();
    void namesAreCompleteAndDistinct();
    void statusButtonsShareOneIcon();
    void textsGoThroughTheFormContext();
    void retranslateSetsTheSameTextsAgain();
};

// The minimum and maximum equal the size, so resizing larger or smaller leaves it unchanged. The
// window is never shown in this test.
void TestCurrentProgramForm::windowIsFixedWithEmptyBars()
{
    Built b;
    QCOMPARE(b.window.objectName(), QStringLiteral("Current_program"));
    QCOMPARE(b.window.windowTitle(), QStringLiteral("VK_TJX+"));
    QVERIFY(!b.window.isVisible());
    QCOMPARE(b.window.size(), QSize(965, 790));
    QCOMPARE(b.window.minimumSize(), QSize(965, 790));
    QCOMPARE(b.window.maximumSize(), QSize(965, 790));
    b.window.resize(1200, 1000);
    QCOMPARE(b.window.size(), QSize(965, 790));
    b.window.resize(400, 300);
    QCOMPARE(b.window.size(), QSize(965, 790));

    QCOMPARE(b.window.centralWidget(), b.ui.centralwidget);
    QCOMPARE(b.ui.centralwidget->objectName(), QStringLiteral("centralwidget"));
    QCOMPARE(b.window.menuBar(), b.ui.menubar);
    QVERIFY(b.ui.menubar->actions().isEmpty());
    QCOMPARE(b.window.statusBar(), b.ui.statusbar);
    QVERIFY(b.ui.statusbar->currentMessage().isEmpty());

    QTabWidget *tabs = b.ui.tabWidget_2;
    QCOMPARE(tabs->parentWidget(), b.ui.centralwidget);
    QCOMPARE(tabs->geometry(), QRect(0, 70, 965, 680));
    QCOMPARE(tabs->minimumSize(), QSize(965, 680));
    // Checks the limits exactly as the form sets them: the width may be 965 or 966, while the
    // height is held at 680.
    QCOMPARE(tabs->maximumSize(), QSize(966, 680));
    QCOMPARE(tabs->font().pointSize(), 12);
    // One page per channel, and the first page is current after setup.
    QCOMPARE(tabs->count(), 4);
    QCOMPARE(tabs->currentIndex(), 0);
}

void TestCurrentProgramForm::topButtons_data()
{
    QTest::addColumn<QString>("objectName");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QRect>("geometry");
    QTest::addColumn<int>("pointSize");
    QTest::addColumn<QString>("background");

    // Per top button: its name, text, geometry, font size and the background colour its style
    // sheet sets.
    QTest::newRow("Back") << "pushButton_105" << "Back" << QRect(10, 10, 111, 51) << 14 << "rgb(222, 222, 222)";
    QTest::newRow("Edit") << "pushButton_75" << "Edite current program" << QRect(140, 10, 261, 51) << 14
                          << "rgb(222, 222, 222)";
    QTest::newRow("Enable") << "pushButton_13" << "Enable : Off" << QRect(470, 10, 201, 51) << 18
                            << "rgb(255, 0, 0)";
    QTest::newRow("Emergency") << "pushButton_14" << "Emergency stop" << QRect(690, 10, 201, 51) << 18
                               << "rgb(0, 255, 127)";
}

void TestCurrentProgramForm::topButtons()
{
    QFETCH(QString, objectName);
    QFETCH(QString, text);
    QFETCH(QRect, geometry);
    QFETCH(int, pointSize);
    QFETCH(QString, background);

    Built b;
    auto *button = qobject_cast<QPushButton *>(b.find(objectName));
    QVERIFY(button);
    QCOMPARE(button->parentWidget(), b.ui.centralwidget);
    QCOMPARE(button->text(), text);
    QCOMPARE(button->geometry(), geometry);
    QCOMPARE(button->font().pointSize(), pointSize);
    // Only containment is required, so the style sheet may carry other rules besides the
    // background colour.
    QVERIFY(button->styleSheet().contains(QStringLiteral("background-color: ") + background));
    QVERIFY(button->icon().isNull());

    // Picks the ui member with the row's name, to prove that the ui pointer is the very object
    // found by name.
    const QPushButton *field = objectName == "pushButton_105" ? b.ui.pushButton_105
                               : objectName == "pushButton_75" ? b.ui.pushButton_75
                               : objectName == "pushButton_13" ? b.ui.pushButton_13
                                                               : b.ui.pushButton_14;
    QCOMPARE(field, button);
}

void TestCurrentProgramForm::channelPages_data()
{
    QTest::addColumn<int>("channel");
    // One row per channel, named after its tab text.
    for (int c = 0; c < 4; ++c)
        QTest::newRow(kChannels[c].tabText) << c;
}

void TestCurrentProgramForm::channelPages()
{
    QFETCH(int, channel);
    const ChannelTable &t = kChannels[channel];
    Built b;

    auto *page = qobject_cast<QWidget *>(b.find(t.page));
    QVERIFY(page);
    // The page must sit at its channel's index, which ties table order to tab order.
    QCOMPARE(b.ui.tabWidget_2->indexOf(page), channel);
    QCOMPARE(b.ui.tabWidget_2->tabText(channel), QString::fromLatin1(t.tabText));
    // The ui also keeps per-channel arrays (pages, scrollAreas, contents, layouts), and each entry
    // must point at the same object as the name.
    QCOMPARE(b.ui.pages[channel], page);

    auto *scroll = qobject_cast<QScrollArea *>(b.find(t.scrollArea));
    QVERIFY(scroll);
    QCOMPARE(scroll->parentWidget(), page);
    QCOMPARE(scroll->geometry(), QRect(0, 0, 961, 641));
    QVERIFY(scroll->widgetResizable());
    QCOMPARE(b.ui.scrollAreas[channel], scroll);

    auto *contents = qobject_cast<QWidget *>(b.find(t.contents));
    QVERIFY(contents);
    QCOMPARE(scroll->widget(), contents);
    QCOMPARE(b.ui.contents[channel], contents);

    auto *layout = qobject_cast<QVBoxLayout *>(b.find(t.layout));
    QVERIFY(layout);
    QCOMPARE(contents->layout(), layout);
    QCOMPARE(b.ui.layouts[channel], layout);

    // The boxes stand in the layout in position order, top to bottom.
    QCOMPARE(layout->count(), 16);
    // Item p must hold position p's box; a reordered layout would show the positions out of
    // sequence.
    for (int p = 0; p < 16; ++p)
        QCOMPARE(layout->itemAt(p)->widget()->objectName(), name("groupBox_", t.boxes[p][0]));

    // Shown, the page scrolls through all sixteen and the boxes keep their size.
    b.ui.tabWidget_2->setCurrentIndex(channel);
    // Geometry is laid out only once the window is shown and exposed. Without this, the checks
    // below would read sizes the layout has not yet set.
    b.window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&b.window));
    // widgetResizable stretches the contents to the viewport's width.
    QCOMPARE(contents->width(), scroll->viewport()->width());
    // Sixteen boxes at a fixed 150 pixels high need at least 2400 pixels. That is far more than
    // the 641-pixel scroll area, so the scroll bar must have a range.
    QVERIFY(contents->height() >= 16 * 150);
    QVERIFY(scroll->verticalScrollBar()->maximum() > 0);
    QWidget *last = layout->itemAt(15)->widget();
    // Even the last box keeps its fixed 900 by 150 size instead of being squeezed.
    QCOMPARE(last->size(), QSize(900, 150));
    QVERIFY(last->geometry().bottom() < contents->height());
    // The last box starts below the bottom of the one before it, so the two do not overlap.
    QVERIFY(last->y() > layout->itemAt(14)->widget()->geometry().bottom());
}

void TestCurrentProgramForm::nameSweep_data()
{
    // The same four channel rows as channelPages.
    channelPages_data();
}

void TestCurrentProgramForm::nameSweep()
{
    QFETCH(int, channel);
    const ChannelTable &t = kChannels[channel];
    Built b;
    auto *contents = qobject_cast<QWidget *>(b.find(t.contents));
    QVERIFY(contents);
    QWidget *page = b.ui.pages[channel];

    for (int p = 0; p < 16; ++p) {
        // Failure text such as "Channel 1, Position 9", naming the box that a failed check was on.
        const QByteArray where = QByteArray(t.tabText) + ", " + kTitles[p];
        // positions[channel][p] holds the ui pointers of this position. Each is compared below
        // with the object found by name.
        const CurrentProgramPosition &fields = b.ui.positions[channel][p];

        auto *box = qobject_cast<QGroupBox *>(b.find(name("groupBox_", t.boxes[p][0])));
        QVERIFY2(box, where);
        QCOMPARE(box->parentWidget(), contents);
        QCOMPARE(box->title(), QString::fromLatin1(kTitles[p]));
        QCOMPARE(box->minimumSize(), QSize(900, 150));
        QCOMPARE(box->maximumSize(), QSize(900, 150));
        QCOMPARE(fields.box, box);

        for (int k = 0; k < 5; ++k) {
            // Field k of position p. For channel 1, position 9, field 0 this is 531 + 40 + 0,
            // which gives groupBox_571.
            auto *fieldBox = qobject_cast<QGroupBox *>(b.find(name("groupBox_", t.fieldBoxBase + 5 * p + k)));
            QVERIFY2(fieldBox, where);
            QCOMPARE(fieldBox->parentWidget(), box);
            QVERIFY(fieldBox->title().isEmpty());
            QCOMPARE(fields.fieldBoxes[k], fieldBox);

            auto *label = qobject_cast<QLabel *>(b.find(name("label_", t.labelBase + 5 * p + k)));
            QVERIFY2(label, where);
            QCOMPARE(label->parentWidget(), fieldBox);
            QCOMPARE(label->text(), QString::fromLatin1(kLabelTexts[k]));
            QCOMPARE(fields.labels[k], label);

            // Only the first four fields have a display; the fifth, Direction, holds the direction
            // button instead.
            if (k < 4) {
                auto *display = qobject_cast<QLCDNumber *>(b.find(name("lcdNumber_", t.displayBase + 4 * p + k)));
                QVERIFY2(display, where);
                QCOMPARE(display->parentWidget(), fieldBox);
                QCOMPARE(display->digitCount(), kDigits[k]);
                QCOMPARE(display->intValue(), 0);
                QCOMPARE(fields.displays[k], display);
                // Where they overlap, the label is drawn over the display.
                QVERIFY(fieldBox->children().indexOf(display) < fieldBox->children().indexOf(label));
            }
        }

        auto *direction = qobject_cast<QPushButton *>(b.find(name("pushButton_", t.boxes[p][1])));
        QVERIFY2(direction, where);
        // The direction button sits in the fifth field box, while the status button sits directly
        // in the position box.
        QCOMPARE(direction->parentWidget(), fields.fieldBoxes[4]);
        QCOMPARE(direction->text(), QStringLiteral("CW"));
        QCOMPARE(fields.directionButton, direction);

        auto *status = qobject_cast<QPushButton *>(b.find(name("pushButton_", t.boxes[p][2])));
        QVERIFY2(status, where);
        QCOMPARE(status->parentWidget(), box);
        QCOMPARE(status->text(), QStringLiteral("Status"));
        // Each status button takes the same place within its own position box.
        QCOMPARE(status->geometry(), QRect(630, 80, 251, 41));
        QCOMPARE(fields.statusButton, status);
    }

    // The neighbours just outside the channel's ranges are not on this page.
    const QString outside[] = {
        name("groupBox_", t.fieldBoxBase - 1), name("groupBox_", t.fieldBoxBase + 80),
        name("label_", t.firstLabel - 1),      name("label_", t.lastLabel + 1),
        name("lcdNumber_", t.displayBase - 1), name("lcdNumber_", t.displayBase + 64),
        name("pushButton_", t.boxes[0][1] - 1), name("pushButton_", t.boxes[15][2] + 1),
    };
    // The search is limited to this page because a neighbour can belong to another channel. For
    // channel 1, groupBox_530 and label_475 are channel 4's last field box and last label.
    for (const QString &n : outside)
        QVERIFY2(!page->findChild<QObject *>(n), qPrintable(n));
}

void TestCurrentProgramForm::namesAreCompleteAndDistinct()
{
    Built b;

    // Every name the form should have, built from the frame list and the channel table.
    QSet<QString> expected;
    for (const char *n : kFrameNames)
        expected << QString::fromLatin1(n);
    for (const ChannelTable &t : kChannels) {
        expected << t.page << t.scrollArea << t.contents << t.layout;
        for (int p = 0; p < 16; ++p) {
            for (int i = 0; i < 3; ++i)
                expected << name(i == 0 ? "groupBox_" : "pushButton_", t.boxes[p][i]);
            for (int k = 0; k < 5; ++k)
                expected << name("groupBox_", t.fieldBoxBase + 5 * p + k) << name("label_", t.labelBase + 5 * p + k);
            for (int k = 0; k < 4; ++k)
                expected << name("lcdNumber_", t.displayBase + 4 * p + k);
        }
    }
    // The total is 8 frame names, plus per channel 4 page parts and 16 positions times 17 names (3
    // listed numbers, 5 field boxes, 5 labels, 4 displays): 8 + 4 × (4 + 272) = 1112. A smaller
    // set would mean two table entries produce the same name.
    QCOMPARE(expected.size(), 1112);

    // Every named object of the window, leaving out the toolkit's own parts
    // (qt_..., the main window's _layout, the tab bar's scroll buttons).
    QStringList found;
    // findChildren with no name returns every descendant of the window.
    for (QObject *o : b.window.findChildren<QObject *>()) {
        const QString n = o->objectName();
        if (n.isEmpty() || n.startsWith(QLatin1String("qt_")) || n.startsWith(QLatin1Char('_'))
            || qobject_cast<QTabBar *>(o->parent()))
            continue;
        found << n;
    }
    QCOMPARE(found.size(), 1112);  // no name twice
    // The list keeps repeats, so a length of 1112 together with these equal contents proves each
    // expected name occurs once and no other name exists.
    QCOMPARE(QSet<QString>(found.begin(), found.end()), expected);

    // The overall ranges, as the layout states them, and their outer neighbours.
    const QString present[] = {"groupBox_62",   "groupBox_125",   "groupBox_291",  "groupBox_610",
                               "label_236",     "label_555",      "lcdNumber_232", "lcdNumber_487",
                               "pushButton_76", "pushButton_79",  "pushButton_86", "pushButton_93",
                               "pushButton_145", "pushButton_260"};
    // The smallest and largest numbers of each kind, and the ends of the runs of button numbers,
    // must all be expected names.
    for (const QString &n : present)
        QVERIFY2(expected.contains(n), qPrintable(n));
    const QString absent[] = {"groupBox_61",   "groupBox_126",   "groupBox_290",   "groupBox_611",
                              "label_235",     "label_556",      "lcdNumber_231",  "lcdNumber_488",
                              "pushButton_80", "pushButton_85",  "pushButton_94",  "pushButton_144",
                              "pushButton_261"};
    // Counted over the whole window. pushButton_80 and pushButton_85 are the ends of the unused
    // run between status numbers 79 and 86, and pushButton_94 and pushButton_144 lie between 93
    // and 145.
    for (const QString &n : absent)
        QVERIFY2(b.count(n) == 0, qPrintable(n));
    // The number just below the buttons is the top row's Edit button.
    QCOMPARE(b.find("pushButton_75"), static_cast<QObject *>(b.ui.pushButton_75));

    // The examples the layout gives.
    QCOMPARE(b.find("groupBox_113"), static_cast<QObject *>(b.ui.positions[0][8].box));
    QCOMPARE(b.find("groupBox_571"), static_cast<QObject *>(b.ui.positions[0][8].fieldBoxes[0]));
    QCOMPARE(b.find("groupBox_575"), static_cast<QObject *>(b.ui.positions[0][8].fieldBoxes[4]));
    QCOMPARE(b.find("lcdNumber_456"), static_cast<QObject *>(b.ui.positions[0][8].displays[0]));
    QCOMPARE(b.find("lcdNumber_459"), static_cast<QObject *>(b.ui.positions[0][8].displays[3]));
    QCOMPARE(b.find("label_516"), static_cast<QObject *>(b.ui.positions[0][8].labels[0]));
    QCOMPARE(b.find("label_520"), static_cast<QObject *>(b.ui.positions[0][8].labels[4]));
    QCOMPARE(b.find("pushButton_246"), static_cast<QObject *>(b.ui.positions[0][8].directionButton));
    QCOMPARE(b.find("pushButton_247"), static_cast<QObject *>(b.ui.positions[0][8].statusButton));
    // Positions 13 and 14 of channel 1 break the runs: status pushButton_93 and direction
    // pushButton_255 come straight from the table.
    QCOMPARE(b.find("pushButton_93"), static_cast<QObject *>(b.ui.positions[0][12].statusButton));
    QCOMPARE(b.find("pushButton_255"), static_cast<QObject *>(b.ui.positions[0][13].directionButton));
}

void TestCurrentProgramForm::statusButtonsShareOneIcon()
{
    // Built from a directory without any image: the icon must not come from there.
    QTemporaryDir elsewhere;
    QVERIFY(elsewhere.isValid());
    const QString before = QDir::currentPath();
    // Changes the process's working directory, so an icon loaded by a relative file path would
    // come out null.
    QVERIFY(QDir::setCurrent(elsewhere.path()));
    // Built on the heap so the form is set up while the temporary directory is current and still
    // exists after the switch back.
    auto b = std::make_unique<Built>();
    QVERIFY(QDir::setCurrent(before));

    const QIcon first = b->ui.positions[0][0].statusButton->icon();
    QVERIFY(!first.isNull());
    QSet<qint64> keys;
    int buttons = 0;
    for (const ChannelTable &t : kChannels) {
        for (int p = 0; p < 16; ++p) {
            auto *status = qobject_cast<QPushButton *>(b->find(name("pushButton_", t.boxes[p][2])));
            QVERIFY(status);
            // Equal cache keys mean the icons share one set of data. A set of size 1 at the end
            // shows that every status button shows the same icon.
            keys << status->icon().cacheKey();
            QCOMPARE(status->iconSize(), QSize(25, 25));
            ++buttons;
            auto *direction = qobject_cast<QPushButton *>(b->find(name("pushButton_", t.boxes[p][1])));
            QVERIFY(direction);
            // Direction buttons carry no icon at all.
            QVERIFY(direction->icon().isNull());
        }
    }
    // 4 channels times 16 positions.
    QCOMPARE(buttons, 64);
    QCOMPARE(keys.size(), 1);

    // It shows a picture, not an empty square.
    const QImage image = first.pixmap(QSize(25, 25)).toImage().convertToFormat(QImage::Format_ARGB32);
    QVERIFY(!image.isNull());
    int opaque = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            opaque += qAlpha(image.pixel(x, y)) > 128 ? 1 : 0;
    // More than 25 opaque pixels, yet not all of them: the image is neither blank nor a filled
    // square.
    QVERIFY(opaque > 25);
    QVERIFY(opaque < image.width() * image.height());
}

void TestCurrentProgramForm::textsGoThroughTheFormContext()
{
    RecordingTranslator translator;
    // Installed only while the form is built and removed right after, so later tests see no
    // brackets.
    QCoreApplication::installTranslator(&translator);
    auto b = std::make_unique<Built>();
    QCoreApplication::removeTranslator(&translator);

    // The title and 520 widget texts in the window's context; the other
    // lookups are the toolkit's own (tab bar buttons, layout direction).
    QCOMPARE(translator.contexts.count(QStringLiteral("Current_program")), 521);
    // The bracketed texts show that the widgets display what the translator returned.
    QCOMPARE(b->window.windowTitle(), QStringLiteral("[VK_TJX+]"));
    QCOMPARE(b->ui.pushButton_75->text(), QStringLiteral("[Edite current program]"));
    QCOMPARE(b->ui.tabWidget_2->tabText(1), QStringLiteral("[Channel 2]"));
    QCOMPARE(b->ui.positions[3][15].box->title(), QStringLiteral("[Position 16]"));
    QCOMPARE(b->ui.positions[2][4].labels[2]->text(), QStringLiteral("[Acceleration time (ms)]"));
    QCOMPARE(b->ui.positions[1][9].statusButton->text(), QStringLiteral("[Status]"));
}

void TestCurrentProgramForm::retranslateSetsTheSameTextsAgain()
{
    Built b;
    const CurrentProgramPosition &pos = b.ui.positions[1][10];
    // Every kind of form text of channel 2, position 11, is overwritten, along with one display
    // value, before retranslating.
    b.window.setWindowTitle("x");
    b.ui.pushButton_13->setText("x");
    b.ui.tabWidget_2->setTabText(1, "x");
    pos.box->setTitle("x");
    pos.labels[3]->setText("x");
    pos.directionButton->setText("CCW");
    pos.statusButton->setText("x");
    pos.displays[1]->display(42);

    // Sets each form text again from its source string.
    b.ui.retranslateUi(&b.window);

    QCOMPARE(b.window.windowTitle(), QStringLiteral("VK_TJX+"));
    QCOMPARE(b.ui.pushButton_13->text(), QStringLiteral("Enable : Off"));
    QCOMPARE(b.ui.tabWidget_2->tabText(1), QStringLiteral("Channel 2"));
    QCOMPARE(pos.box->title(), QStringLiteral("Position 11"));
    QCOMPARE(pos.labels[3]->text(), QStringLiteral("Delay"));
    QCOMPARE(pos.directionButton->text(), QStringLiteral("CW"));
    QCOMPARE(pos.statusButton->text(), QStringLiteral("Status"));
    // Displays and field boxes are not texts of the form.
    QCOMPARE(pos.displays[1]->intValue(), 42);
    for (QGroupBox *fieldBox : pos.fieldBoxes)
        QVERIFY(fieldBox->title().isEmpty());
}

// Needs a full QApplication, not a GUI-less one, since the tests build and show widgets.
QTEST_MAIN(TestCurrentProgramForm)
#include "tst_current_program_form.moc"
