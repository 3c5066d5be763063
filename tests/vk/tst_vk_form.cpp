/*
 * Checks the window that the generated form class Ui_VK_TJXp builds through setupUi: object names,
 * classes, nesting, layout cells, sizes, texts, spin box ranges, display digit counts and
 * retranslation. The tables at the top describe every named widget: per-channel containers with
 * their four names listed, per-channel controls named prefix_n, containers and controls of the
 * eight digital-input rows, and the widgets that exist once. Each table entry also carries a pick
 * function that reaches the same widget through the form's arrays, so the tests can check that the
 * name lookup and the array access give the same pointer. One window is set up in initTestCase and
 * shared by most slots; windowIsFixedAndTitled and retranslateAgainKeepsTheSameTexts build their
 * own, and slots that switch tabs or change values set them back afterwards.
 * namesAreCompleteAndUnique joins all the tables and requires that their names match exactly the
 * names found in the window.
 */
#include "vk/vk_form.h"

#include "link/serial_link_panel.h"
#include "support/combo_items.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLCDNumber>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenuBar>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSet>
#include <QSignalSpy>
#include <QSpinBox>
#include <QStatusBar>
#include <QTabBar>
#include <QTabWidget>
#include <QtTest>

#include <array>
#include <climits>
#include <functional>

namespace {

using Names4 = std::array<const char *, 4>;
using Names8 = std::array<const char *, 8>;
using Pick = std::function<QWidget *(const Ui_VK_TJXp &, int)>;

// Containers of the channel pages whose names do not follow the channel number.
struct ChannelContainer {
    // Compared with the exact class name from the meta-object, so a subclass of the expected class
    // would not match.
    const char *className;
    // When set, the widget is cast to QGroupBox and its title is compared with this text.
    const char *title;  // group boxes only
    // Entry c is the object name on channel c + 1's page, because these names have to be listed
    // one by one.
    Names4 names;
    // Reaches the same widget through the form's per-channel arrays, from the form and a
    // zero-based channel index.
    Pick pick;
};

// Each enumerator must equal the position of its entry in channelContainers, because
// ChannelControl::parent indexes that array with it; reordering one without the other makes the
// parent checks compare the wrong container.
enum ChannelContainerIndex {
    Page, TotalPulses, PageScroll, PageScrollContents, ParametersBox, ParametersScroll, ParametersScrollContents,
    FrequencyBox, PulsesBox, DirectionBox, AccelerationBox, HomingBox, HomingScroll, HomingScrollContents,
    HomingFrequencyBox, HomingAccelerationBox
};

// The order here must follow ChannelContainerIndex.
const ChannelContainer channelContainers[] = {
    {"QWidget", nullptr, {"tab", "Parameters", "tab_2", "tab_3"},
     [](const Ui_VK_TJXp &u, int c) -> QWidget * { return u.channelPage[c]; }},
    {"QGroupBox", "Total pulses", {"groupBox_4", "groupBox_6", "groupBox_9", "groupBox_12"},
     [](const Ui_VK_TJXp &u, int c) -> QWidget * { return u.totalPulsesBox[c]; }},
    {"QScrollArea", nullptr, {"scrollArea", "scrollArea_4", "scrollArea_6", "scrollArea_7"},
     [](const Ui_VK_TJXp &u, int c) -> QWidget * { return u.pageScrollArea[c]; }},
    {"QWidget", nullptr,
     {"scrollAreaWidgetContents", "scrollAreaWidgetContents_4", "scrollAreaWidgetContents_6",
      "scrollAreaWidgetContents_7"},
     [](const Ui_VK_TJXp &u, int c) -> QWidget * { return u.pageScrollContents[c]; }},
    {"QGroupBox", "Parameters", {"groupBox_22", "groupBox_27", "groupBox_32", "groupBox_37"},
     [](const Ui_VK_TJXp &u, int c) -> QWidget * { return u.parametersBox[c]; }},
    {"QScrollArea", nullptr, {"scrollArea_11", "scrollArea_12", "scrollArea_13", "scrollArea_14"},
     [](const Ui_VK_TJXp &u, int c) -> QWidget * { return u.parametersScrollArea[c]; }},
    {"QWidget", nullptr,
     {"scrollAreaWidgetContents_11", "scrollAreaWidgetContents_12", "scrollAreaWidgetContents_13",
      "scrollAreaWidgetContents_14"},
     [](const Ui_VK_TJXp &u, int c) -> QWidget * { return u.parametersScrollContents[c]; }},
    {"QGroupBox", "Frequency", {"groupBox_23", "groupBox_28", "groupBox_33", "groupBox_38"},
     [](const Ui_VK_TJXp &u, int c) -> QWidget * { return u.frequencyBox[c]; }},
    {"QGroupBox", "Pulses", {"groupBox_25", "groupBox_29", "groupBox_34", "groupBox_39"},
     [](const Ui_VK_TJXp &u, int c) -> QWidget * { return u.pulsesBox[c]; }},
    {"QGroupBox", "Direction", {"groupBox_24", "groupBox_30", "groupBox_35", "groupBox_40"},
     [](const Ui_VK_TJXp &u, int c) -> QWidget * { return u.directionBox[c]; }},
    {"QGroupBox", "Acceleration time (ms)", {"groupBox_26", "groupBox_31", "groupBox_36", "groupBox_41"},
     [](const Ui_VK_TJXp &u, int c) -> QWidget * { return u.accelerationBox[c]; }},
    {"QGroupBox", "Homing", {"groupBox", "groupBox_3", "groupBox_10", "groupBox_13"},
     [](const Ui_VK_TJXp &u, int c) -> QWidget * { return u.homingBox[c]; }},
    {"QScrollArea", nullptr, {"scrollArea_3", "scrollArea_5", "scrollArea_9", "scrollArea_8"},
     [](const Ui_VK_TJXp &u, int c) -> QWidget * { return u.homingScrollArea[c]; }},
    {"QWidget", nullptr,
     {"scrollAreaWidgetContents_3", "scrollAreaWidgetContents_5", "scrollAreaWidgetContents_9",
      "scrollAreaWidgetContents_8"},
     [](const Ui_VK_TJXp &u, int c) -> QWidget * { return u.homingScrollContents[c]; }},
    {"QGroupBox", "Frequency", {"groupBox_2", "groupBox_7", "groupBox_11", "groupBox_14"},
     [](const Ui_VK_TJXp &u, int c) -> QWidget * { return u.homingFrequencyBox[c]; }},
    {"QGroupBox", "Acceleration time (ms)", {"groupBox_5", "groupBox_8", "groupBox_17", "groupBox_15"},
     [](const Ui_VK_TJXp &u, int c) -> QWidget * { return u.homingAccelerationBox[c]; }},
};

// Per-channel controls: <prefix>_<n>, the widget they sit in directly, the array
// that exposes them.
struct ChannelControl {
    // The object name is this prefix, an underscore and the channel number 1 to 4.
    const char *prefix;
    const char *className;
    int parent;  // ChannelContainerIndex
    Pick pick;
};

// Builds a Pick lambda that returns element c of the named form array; it is undefined again once
// the tables are built.
#define VK_PICK(array) [](const Ui_VK_TJXp &u, int c) -> QWidget * { return u.array[c]; }

// Every control listed here must exist on all four pages under its numbered name and sit directly
// in the container given by parent.
const ChannelControl channelControls[] = {
    {"lcdNumber_total_pulses", "QLCDNumber", TotalPulses, VK_PICK(lcdNumber_total_pulses)},
    {"pushButton_start", "QPushButton", Page, VK_PICK(pushButton_start)},
    {"pushButton_stop", "QPushButton", Page, VK_PICK(pushButton_stop)},
    {"spinBox_f", "QSpinBox", FrequencyBox, VK_PICK(spinBox_f)},
    {"pushButton_send_f", "QPushButton", FrequencyBox, VK_PICK(pushButton_send_f)},
    {"lcdNumber_f", "QLCDNumber", FrequencyBox, VK_PICK(lcdNumber_f)},
    {"spinBox_p", "QSpinBox", PulsesBox, VK_PICK(spinBox_p)},
    {"pushButton_send_p", "QPushButton", PulsesBox, VK_PICK(pushButton_send_p)},
    {"lcdNumber_p", "QLCDNumber", PulsesBox, VK_PICK(lcdNumber_p)},
    {"pushButton_CW", "QPushButton", DirectionBox, VK_PICK(pushButton_CW)},
    {"pushButton_CCW", "QPushButton", DirectionBox, VK_PICK(pushButton_CCW)},
    {"spinBox_a", "QSpinBox", AccelerationBox, VK_PICK(spinBox_a)},
    {"pushButton_send_a", "QPushButton", AccelerationBox, VK_PICK(pushButton_send_a)},
    {"lcdNumber_a", "QLCDNumber", AccelerationBox, VK_PICK(lcdNumber_a)},
    {"pushButton_Home", "QPushButton", HomingScrollContents, VK_PICK(pushButton_Home)},
    {"spinBox_f_homing", "QSpinBox", HomingFrequencyBox, VK_PICK(spinBox_f_homing)},
    {"pushButton_home_send_f", "QPushButton", HomingFrequencyBox, VK_PICK(pushButton_home_send_f)},
    {"lcdNumber_home_f", "QLCDNumber", HomingFrequencyBox, VK_PICK(lcdNumber_home_f)},
    {"spinBox_a_homing", "QSpinBox", HomingAccelerationBox, VK_PICK(spinBox_a_homing)},
    {"pushButton_home_send_a", "QPushButton", HomingAccelerationBox, VK_PICK(pushButton_home_send_a)},
    {"lcdNumber_home_a", "QLCDNumber", HomingAccelerationBox, VK_PICK(lcdNumber_home_a)},
};

// Containers of the digital-input rows.
struct InputContainer {
    // As in ChannelContainer, but names holds one object name per digital-input row, eight in all.
    const char *className;
    const char *title;
    Names8 names;
    Pick pick;
};

// Each enumerator must equal the position of its entry in inputContainers, because
// InputControl::parent indexes that array.
enum InputContainerIndex { InputScroll, InputScrollContents, FunctionBox, RelayTypeBox, ChannelBox };

const InputContainer inputContainers[] = {
    {"QScrollArea", nullptr,
     {"scrollArea_16", "scrollArea_17", "scrollArea_18", "scrollArea_19", "scrollArea_20", "scrollArea_21",
      "scrollArea_22", "scrollArea_23"},
     VK_PICK(diScrollArea)},
    {"QWidget", nullptr,
     {"scrollAreaWidgetContents_16", "scrollAreaWidgetContents_17", "scrollAreaWidgetContents_18",
      "scrollAreaWidgetContents_19", "scrollAreaWidgetContents_20", "scrollAreaWidgetContents_21",
      "scrollAreaWidgetContents_22", "scrollAreaWidgetContents_23"},
     VK_PICK(diScrollContents)},
    {"QGroupBox", "Function",
     {"groupBox_18", "groupBox_42", "groupBox_45", "groupBox_48", "groupBox_51", "groupBox_54", "groupBox_57",
      "groupBox_60"},
     VK_PICK(diFunctionBox)},
    {"QGroupBox", "Relay Type",
     {"groupBox_19", "groupBox_43", "groupBox_46", "groupBox_49", "groupBox_52", "groupBox_55", "groupBox_58",
      "groupBox_61"},
     VK_PICK(diRelayTypeBox)},
    {"QGroupBox", "Channel",
     {"groupBox_16", "groupBox_20", "groupBox_44", "groupBox_47", "groupBox_50", "groupBox_53", "groupBox_56",
      "groupBox_59"},
     VK_PICK(diChannelBox)},
};

struct InputControl {
    const char *prefix;
    const char *className;
    int parent;  // InputContainerIndex, -1 for the page's scroll contents
    Pick pick;
};

// The row group box groupBox_DI_n itself is the control with parent -1; the three combos sit in
// their titled boxes.
const InputControl inputControls[] = {
    {"groupBox_DI", "QGroupBox", -1, VK_PICK(groupBox_DI)},
    {"comboBox_function_DI", "QComboBox", FunctionBox, VK_PICK(comboBox_function_DI)},
    {"comboBox_relay_type_DI", "QComboBox", RelayTypeBox, VK_PICK(comboBox_relay_type_DI)},
    {"comboBox_channel_DI", "QComboBox", ChannelBox, VK_PICK(comboBox_channel_DI)},
};

#undef VK_PICK

// Widgets that exist once, with their class.
const std::pair<const char *, const char *> singleWidgets[] = {
    {"centralwidget", "QWidget"},
    {"menubar", "QMenuBar"},
    {"statusbar", "QStatusBar"},
    {"scrollArea_2", "QScrollArea"},
    {"scrollAreaWidgetContents_2", "QWidget"},
    {"label_3", "QLabel"},
    {"comboBox_3", "QComboBox"},
    {"label", "QLabel"},
    {"comboBox", "QComboBox"},
    {"label_2", "QLabel"},
    {"comboBox_2", "QComboBox"},
    {"pushButton_14", "QPushButton"},
    {"pushButton_save", "QPushButton"},
    {"tabWidget", "QTabWidget"},
    {"tab_4", "QWidget"},
    {"groupBox_21", "QGroupBox"},
    {"tabWidget_2", "QTabWidget"},
    {"tab_6", "QWidget"},
    {"tab_7", "QWidget"},
    {"tab_8", "QWidget"},
    {"tab_5", "QWidget"},
    {"scrollArea_15", "QScrollArea"},
    {"scrollAreaWidgetContents_15", "QWidget"},
};

// For example, "spinBox_f" and 3 give "spinBox_f_3".
QString numbered(const char *prefix, int n)
{
    return QString::fromLatin1(prefix) + QLatin1Char('_') + QString::number(n);
}

// The class of the most-derived type, which is what the table class names are compared with.
QString classOf(const QObject *o)
{
    return QString::fromLatin1(o->metaObject()->className());
}

// Cell of a widget in the grid layout of its parent.
QVector<int> cellOf(QWidget *w, QGridLayout *grid)
{
    // An empty vector when the widget is not an item of this grid, so a comparison with an
    // expected cell fails and no position is read for a missing item.
    const int index = grid->indexOf(w);
    if (index < 0)
        return {};
    int row, column, rowSpan, columnSpan;
    grid->getItemPosition(index, &row, &column, &rowSpan, &columnSpan);
    // Ordered as row, column, rowSpan, columnSpan; {0, 0, 1, 2} means the first row, spanning both
    // columns.
    return {row, column, rowSpan, columnSpan};
}

}  // namespace

// QtTest runs the private slots in the order they are declared, after initTestCase; the data
// functions feed their slot one row at a time.
class TestVkForm : public QObject {
    Q_OBJECT

    QMainWindow window;
    // Filled once by initTestCase and read by most slots through its arrays and members.
    Ui_VK_TJXp ui;

    // Searches all descendants of the shared window by object name and returns null when no widget
    // has that name.
    QWidget *byName(const QString &name) { return window.findChild<QWidget *>(name); }

private slots:
    // The application font is set before setupUi, so the fonts the form does not set itself, and
    // the sizes that depend on them, do not vary with the platform default.
    void initTestCase()
    {
        QFont font(QStringLiteral("Arial"));
        font.setPointSize(10);
        QApplication::setFont(font);
        ui.setupUi(&window);
        window.show();
        // Waits until the window is really shown, so the geometry and scroll bar checks later on
        // see widgets that have been laid out.
        QVERIFY(QTest::qWaitForWindowExposed(&window));
    }

    // --- names -------------------------------------------------------------

    void channelControlNames_data()
    {
        QTest::addColumn<int>("row");
        // The control's prefix is the data tag, so a failing row names the control.
        for (int i = 0; i < int(std::size(channelControls)); ++i)
            QTest::newRow(channelControls[i].prefix) << i;
    }
    void channelControlNames()
    {
        QFETCH(int, row);
        const ChannelControl &control = channelControls[row];
        // Channel c (0 to 3) carries the name suffix c + 1.
        for (int c = 0; c < 4; ++c) {
            const QString name = numbered(control.prefix, c + 1);
            QWidget *w = byName(name);
            QVERIFY2(w, qPrintable(name));
            QCOMPARE(classOf(w), QString::fromLatin1(control.className));
            // The form's array must hold the very widget that the name lookup found.
            QCOMPARE(control.pick(ui, c), w);
            QWidget *parent = channelContainers[control.parent].pick(ui, c);
            QCOMPARE(w->parentWidget(), parent);
            // The parent is checked both by pointer and by the container's listed name for this
            // channel.
            QCOMPARE(parent->objectName(), QString::fromLatin1(channelContainers[control.parent].names[c]));
            // Channel index c must also be the tab index c of its page.
            QCOMPARE(ui.tabWidget->indexOf(ui.channelPage[c]), c);
        }
        // Numbering starts at 1 and ends at 4; a _0 or _5 widget would mean the table and the form
        // disagree.
        QVERIFY(!byName(numbered(control.prefix, 5)));
        QVERIFY(!byName(numbered(control.prefix, 0)));
    }

    void channelContainerNames_data()
    {
        QTest::addColumn<int>("row");
        for (int i = 0; i < int(std::size(channelContainers)); ++i)
            QTest::newRow(channelContainers[i].names[0]) << i;
    }
    void channelContainerNames()
    {
        QFETCH(int, row);
        const ChannelContainer &container = channelContainers[row];
        for (int c = 0; c < 4; ++c) {
            QWidget *w = byName(QString::fromLatin1(container.names[c]));
            QVERIFY2(w, container.names[c]);
            QCOMPARE(classOf(w), QString::fromLatin1(container.className));
            QCOMPARE(container.pick(ui, c), w);
            // The Page container is the page itself, hence the equality case next to the ancestor
            // test.
            QVERIFY(ui.channelPage[c]->isAncestorOf(w) || w == ui.channelPage[c]);
            // The static_cast is backed by the class-name check above, since only group box
            // entries carry a title.
            if (container.title)
                QCOMPARE(static_cast<QGroupBox *>(w)->title(), QString::fromLatin1(container.title));
        }
    }

    void channelPageNesting()
    {
        for (int c = 0; c < 4; ++c) {
            // Each scroll area must show its own contents widget, not just have it as a child.
            QCOMPARE(ui.pageScrollArea[c]->widget(), ui.pageScrollContents[c]);
            QCOMPARE(ui.parametersScrollArea[c]->widget(), ui.parametersScrollContents[c]);
            QCOMPARE(ui.homingScrollArea[c]->widget(), ui.homingScrollContents[c]);
            QCOMPARE(ui.totalPulsesBox[c]->parentWidget(), ui.channelPage[c]);
            QCOMPARE(ui.pageScrollArea[c]->parentWidget(), ui.channelPage[c]);
            QCOMPARE(ui.parametersBox[c]->parentWidget(), ui.pageScrollContents[c]);
            QCOMPARE(ui.homingBox[c]->parentWidget(), ui.pageScrollContents[c]);
            QCOMPARE(ui.parametersScrollArea[c]->parentWidget(), ui.parametersBox[c]);
            QCOMPARE(ui.homingScrollArea[c]->parentWidget(), ui.homingBox[c]);
            for (QWidget *box : {static_cast<QWidget *>(ui.frequencyBox[c]), static_cast<QWidget *>(ui.pulsesBox[c]),
                                 static_cast<QWidget *>(ui.directionBox[c]),
                                 static_cast<QWidget *>(ui.accelerationBox[c])})
                QCOMPARE(box->parentWidget(), ui.parametersScrollContents[c]);
            QCOMPARE(ui.homingFrequencyBox[c]->parentWidget(), ui.homingScrollContents[c]);
            QCOMPARE(ui.homingAccelerationBox[c]->parentWidget(), ui.homingScrollContents[c]);

            // Page grid: total pulses over both columns, Start | Stop, scroll area over both.
            auto *pageGrid = qobject_cast<QGridLayout *>(ui.channelPage[c]->layout());
            // The later cell checks assume the page's layout is a grid.
            QVERIFY(pageGrid);
            QCOMPARE(cellOf(ui.totalPulsesBox[c], pageGrid), (QVector<int>{0, 0, 1, 2}));
            QCOMPARE(cellOf(ui.pushButton_start[c], pageGrid), (QVector<int>{1, 0, 1, 1}));
            QCOMPARE(cellOf(ui.pushButton_stop[c], pageGrid), (QVector<int>{1, 1, 1, 1}));
            QCOMPARE(cellOf(ui.pageScrollArea[c], pageGrid), (QVector<int>{2, 0, 1, 2}));
            auto *pageScrollGrid = qobject_cast<QGridLayout *>(ui.pageScrollContents[c]->layout());
            QCOMPARE(cellOf(ui.parametersBox[c], pageScrollGrid), (QVector<int>{0, 0, 1, 1}));
            QCOMPARE(cellOf(ui.homingBox[c], pageScrollGrid), (QVector<int>{1, 0, 1, 1}));
            auto *valuesGrid = qobject_cast<QGridLayout *>(ui.parametersScrollContents[c]->layout());
            QCOMPARE(cellOf(ui.frequencyBox[c], valuesGrid), (QVector<int>{0, 0, 1, 1}));
            QCOMPARE(cellOf(ui.pulsesBox[c], valuesGrid), (QVector<int>{1, 0, 1, 1}));
            QCOMPARE(cellOf(ui.directionBox[c], valuesGrid), (QVector<int>{2, 0, 1, 1}));
            QCOMPARE(cellOf(ui.accelerationBox[c], valuesGrid), (QVector<int>{3, 0, 1, 1}));

            // Homing column: Return Home, then frequency, then acceleration.
            QLayout *homing = ui.homingScrollContents[c]->layout();
            QVERIFY(qobject_cast<QVBoxLayout *>(homing));
            // The homing column is a vertical layout, so its order is checked by item index rather
            // than by cells.
            QCOMPARE(homing->indexOf(ui.pushButton_Home[c]), 0);
            QCOMPARE(homing->indexOf(ui.homingFrequencyBox[c]), 1);
            QCOMPARE(homing->indexOf(ui.homingAccelerationBox[c]), 2);

            // Direction: CW left of CCW in one row.
            auto *direction = qobject_cast<QHBoxLayout *>(ui.directionBox[c]->layout());
            QVERIFY(direction);
            QCOMPARE(direction->indexOf(ui.pushButton_CW[c]), 0);
            QCOMPARE(direction->indexOf(ui.pushButton_CCW[c]), 1);
        }
    }

    void inputNames_data()
    {
        // control is true for rows taken from inputControls and false for rows from
        // inputContainers; row indexes the chosen table.
        QTest::addColumn<bool>("control");
        QTest::addColumn<int>("row");
        for (int i = 0; i < int(std::size(inputControls)); ++i)
            QTest::newRow(inputControls[i].prefix) << true << i;
        for (int i = 0; i < int(std::size(inputContainers)); ++i)
            QTest::newRow(inputContainers[i].names[0]) << false << i;
    }
    void inputNames()
    {
        QFETCH(bool, control);
        QFETCH(int, row);
        // Digital input d (0 to 7) carries the name suffix d + 1 where the name is numbered.
        for (int d = 0; d < 8; ++d) {
            const QString name = control ? numbered(inputControls[row].prefix, d + 1)
                                         : QString::fromLatin1(inputContainers[row].names[d]);
            QWidget *w = byName(name);
            QVERIFY2(w, qPrintable(name));
            QCOMPARE(classOf(w), QString::fromLatin1(control ? inputControls[row].className
                                                             : inputContainers[row].className));
            // The pick of whichever table the row came from must return the widget found by name.
            QCOMPARE((control ? inputControls[row].pick : inputContainers[row].pick)(ui, d), w);
            if (control) {
                const int parent = inputControls[row].parent;
                // A parent of -1 stands for the digital-input page's scroll contents, every other
                // value indexes inputContainers.
                QCOMPARE(w->parentWidget(), parent < 0 ? ui.scrollAreaWidgetContents_15
                                                       : inputContainers[parent].pick(ui, d));
            } else {
                // Each container must lie inside the group box of its own row.
                QVERIFY(ui.groupBox_DI[d]->isAncestorOf(w));
                if (inputContainers[row].title)
                    QCOMPARE(static_cast<QGroupBox *>(w)->title(), QString::fromLatin1(inputContainers[row].title));
            }
        }
        // Only controls follow a numbering, so only they are checked for a ninth widget.
        if (control)
            QVERIFY(!byName(numbered(inputControls[row].prefix, 9)));
    }

    void inputRowLayout()
    {
        auto *column = qobject_cast<QVBoxLayout *>(ui.scrollAreaWidgetContents_15->layout());
        QVERIFY(column);
        QCOMPARE(ui.scrollArea_15->widget(), ui.scrollAreaWidgetContents_15);
        QVERIFY(ui.scrollArea_15->widgetResizable());
        // Index 5 is the "Digital Input Setting" page; it is shown and events are processed so its
        // widgets get laid out before the visibility checks.
        ui.tabWidget->setCurrentIndex(5);
        QCoreApplication::processEvents();
        for (int d = 0; d < 8; ++d) {
            QCOMPARE(column->indexOf(ui.groupBox_DI[d]), d);
            QCOMPARE(ui.groupBox_DI[d]->title(), QStringLiteral("DI_%1").arg(d + 1));
            // Minimum and maximum equal, so every row box has a fixed height of 145.
            QCOMPARE(ui.groupBox_DI[d]->minimumHeight(), 145);
            QCOMPARE(ui.groupBox_DI[d]->maximumHeight(), 145);
            QVERIFY(!ui.groupBox_DI[d]->isHidden());
            QCOMPARE(ui.diScrollArea[d]->widget(), ui.diScrollContents[d]);
            QVERIFY(ui.diScrollArea[d]->widgetResizable());
            auto *row = qobject_cast<QGridLayout *>(ui.diScrollContents[d]->layout());
            QVERIFY(row);
            // Function, relay type and channel sit side by side in row 0, columns 0, 1 and 2.
            QCOMPARE(cellOf(ui.diFunctionBox[d], row), (QVector<int>{0, 0, 1, 1}));
            QCOMPARE(cellOf(ui.diRelayTypeBox[d], row), (QVector<int>{0, 1, 1, 1}));
            QCOMPARE(cellOf(ui.diChannelBox[d], row), (QVector<int>{0, 2, 1, 1}));
            QCOMPARE(ui.diRelayTypeBox[d]->minimumHeight(), 55);
            // The row fits its fixed-height box without a scroll bar.
            QVERIFY(!ui.diScrollArea[d]->verticalScrollBar()->isVisible());
        }
        // Back to the first page so later slots start from the same tab as after initTestCase.
        ui.tabWidget->setCurrentIndex(0);
    }

    void singleNames_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("className");
        // The object name doubles as the data tag.
        for (const auto &[name, cls] : singleWidgets)
            QTest::newRow(name) << QString::fromLatin1(name) << QString::fromLatin1(cls);
    }
    void singleNames()
    {
        QFETCH(QString, name);
        QFETCH(QString, className);
        QWidget *w = byName(name);
        QVERIFY(w);
        QCOMPARE(classOf(w), className);
    }

    // Nothing is left unnamed, nothing carries a name that is not in the
    // tables, and no name is used twice (a lookup would find the wrong one).
    void namesAreCompleteAndUnique()
    {
        // Collects every name the tables define: single widgets as listed, controls numbered 1 to
        // 4 or 1 to 8, containers by their listed names.
        QSet<QString> expected;
        for (const auto &single : singleWidgets)
            expected << QString::fromLatin1(single.first);
        for (const auto &control : channelControls)
            for (int n = 1; n <= 4; ++n)
                expected << numbered(control.prefix, n);
        for (const auto &container : channelContainers)
            for (const char *name : container.names)
                expected << QString::fromLatin1(name);
        for (const auto &control : inputControls)
            for (int n = 1; n <= 8; ++n)
                expected << numbered(control.prefix, n);
        for (const auto &container : inputContainers)
            for (const char *name : container.names)
                expected << QString::fromLatin1(name);

        QSet<QString> found;
        const auto widgets = window.findChildren<QWidget *>();
        for (QWidget *w : widgets) {
            const QString name = w->objectName();
            // Classes of widgets that only the form creates; a widget of one of these without a
            // name, or with a qt_ name, fails at once.
            const bool ours = qobject_cast<QGroupBox *>(w) || qobject_cast<QLabel *>(w) ||
                              qobject_cast<QPushButton *>(w) || qobject_cast<QSpinBox *>(w) ||
                              qobject_cast<QComboBox *>(w) || qobject_cast<QLCDNumber *>(w) ||
                              qobject_cast<QScrollArea *>(w) || qobject_cast<QTabWidget *>(w);
            if (ours)
                QVERIFY2(!name.isEmpty() && !name.startsWith(QLatin1String("qt_")), qPrintable(classOf(w)));
            // Plain QWidget, menu bar and status bar may also be Qt's own, so they only count when
            // they carry a name of ours.
            const bool plain = classOf(w) == QLatin1String("QWidget") || qobject_cast<QMenuBar *>(w) ||
                               qobject_cast<QStatusBar *>(w);
            // Qt's own parts (tab bar scroll buttons, viewports) are not ours to name.
            if (!(ours || plain) || name.isEmpty() || name.startsWith(QLatin1String("qt_")))
                continue;
            // A second widget with a name already seen fails here, since a lookup by that name
            // would reach only one of them.
            QVERIFY2(!found.contains(name), qPrintable(QStringLiteral("named twice: ") + name));
            found << name;
        }
        // Extra names and missing names are compared separately, so a failure shows which side
        // differs.
        QCOMPARE(found - expected, QSet<QString>());
        QCOMPARE(expected - found, QSet<QString>());
    }

    // --- window, tabs and link row -----------------------------------------

    void windowIsFixedAndTitled()
    {
        // A fresh window with a different title and size shows that setupUi sets both itself.
        QMainWindow w;
        w.setWindowTitle(QStringLiteral("something else"));
        w.resize(300, 200);
        Ui_VK_TJXp form;
        form.setupUi(&w);
        QCOMPARE(w.windowTitle(), QStringLiteral("VOK Soft (VK)"));
        QCOMPARE(w.objectName(), QStringLiteral("VK_TJXp"));
        // Size, minimum and maximum are all 1000 x 790, so the window cannot be resized.
        QCOMPARE(w.size(), QSize(1000, 790));
        QCOMPARE(w.minimumSize(), QSize(1000, 790));
        QCOMPARE(w.maximumSize(), QSize(1000, 790));
        QCOMPARE(w.centralWidget(), form.centralwidget);
        QCOMPARE(w.menuBar(), form.menubar);
        QCOMPARE(form.menubar->geometry(), QRect(0, 0, 1000, 21));
        QVERIFY(form.menubar->actions().isEmpty());
        QCOMPARE(w.statusBar(), form.statusbar);
        QVERIFY(form.statusbar->currentMessage().isEmpty());
        // This window is never shown, and setupUi must not show it either.
        QVERIFY(!w.isVisible());
        QCOMPARE(form.tabWidget->currentIndex(), 0);
        QCOMPARE(form.tabWidget_2->currentIndex(), 0);

        auto *grid = qobject_cast<QGridLayout *>(form.centralwidget->layout());
        QVERIFY(grid);
        // Link row top left, Save All top right, the tab widget below spanning both columns.
        QCOMPARE(cellOf(form.scrollArea_2, grid), (QVector<int>{0, 0, 1, 1}));
        QCOMPARE(cellOf(form.pushButton_save, grid), (QVector<int>{0, 1, 1, 1}));
        QCOMPARE(cellOf(form.tabWidget, grid), (QVector<int>{1, 0, 1, 2}));
    }

    void tabs()
    {
        // Object names of the pages in tab order; the second channel's page is named "Parameters".
        const QStringList pages = {"tab", "Parameters", "tab_2", "tab_3", "tab_4", "tab_5"};
        const QStringList texts = {"Channel 1", "Channel 2", "Channel 3", "Channel 4", "Internal position",
                                   "Digital Input Setting"};
        QCOMPARE(ui.tabWidget->count(), 6);
        for (int i = 0; i < 6; ++i) {
            QCOMPARE(ui.tabWidget->widget(i)->objectName(), pages[i]);
            QCOMPARE(ui.tabWidget->tabText(i), texts[i]);
            QVERIFY(ui.tabWidget->tabBar()->isTabVisible(i));
        }
        QCOMPARE(ui.tabWidget->widget(1), ui.Parameters);
        // The form's channelPage array must be the same pages as its named members, tab_2 being
        // the third channel.
        QCOMPARE(ui.tab, ui.channelPage[0]);
        QCOMPARE(ui.tab_2, ui.channelPage[2]);
        QCOMPARE(ui.tab_3, ui.channelPage[3]);
        QCOMPARE(ui.tabWidget->font().pointSize(), 12);

        QCOMPARE(ui.tabWidget_2->count(), 3);
        QCOMPARE(ui.tabWidget_2->tabPosition(), QTabWidget::South);
        const QStringList modes = {"Mode A", "Mode B", "Mode C"};
        const QStringList modePages = {"tab_6", "tab_7", "tab_8"};
        for (int i = 0; i < 3; ++i) {
            QCOMPARE(ui.tabWidget_2->widget(i)->objectName(), modePages[i]);
            QCOMPARE(ui.tabWidget_2->tabText(i), modes[i]);
            // The three mode pages hold no widgets at all.
            QVERIFY(ui.tabWidget_2->widget(i)->findChildren<QWidget *>().isEmpty());
        }
        QCOMPARE(ui.groupBox_21->title(), QStringLiteral("Internal position"));
        QVERIFY(ui.groupBox_21->autoFillBackground());
        QVERIFY(ui.tab_4->isAncestorOf(ui.tabWidget_2));
    }

    void linkRow()
    {
        // The shared panel finds this form's row by name.
        const SerialLinkPanel::Widgets found = SerialLinkPanel::find(&window);
        QCOMPARE(found.port, ui.comboBox_3);
        QCOMPARE(found.baud, ui.comboBox);
        QCOMPARE(found.slave, ui.comboBox_2);
        QCOMPARE(found.button, ui.pushButton_14);

        // Minimum and maximum height are both 60, while the width stays unbounded.
        QCOMPARE(ui.scrollArea_2->minimumHeight(), 60);
        QCOMPARE(ui.scrollArea_2->maximumHeight(), 60);
        QCOMPARE(ui.scrollArea_2->maximumWidth(), QWIDGETSIZE_MAX);
        QVERIFY(ui.scrollArea_2->widgetResizable());
        QCOMPARE(ui.scrollArea_2->widget(), ui.scrollAreaWidgetContents_2);

        // Labels and combos in one row, the button in the grid's second column.
        auto *grid = qobject_cast<QGridLayout *>(ui.scrollAreaWidgetContents_2->layout());
        QVERIFY(grid);
        QCOMPARE(cellOf(ui.pushButton_14, grid), (QVector<int>{0, 1, 1, 1}));
        // The labels and combos sit in a horizontal layout nested inside the row's grid.
        QCOMPARE(ui.horizontalLayout->parent(), grid);
        QCOMPARE(ui.horizontalLayout->spacing(), 10);
        QCOMPARE(ui.horizontalLayout->contentsMargins().left(), 10);
        QCOMPARE(ui.horizontalLayout->contentsMargins().right(), 10);
        const QList<QWidget *> order = {ui.label_3, ui.comboBox_3, ui.label, ui.comboBox, ui.label_2, ui.comboBox_2};
        QCOMPARE(ui.horizontalLayout->count(), order.size());  // no spacers
        for (int i = 0; i < order.size(); ++i) {
            QCOMPARE(ui.horizontalLayout->itemAt(i)->widget(), order[i]);
            // Only the first item, the Port label, gets stretch 2; all others have none.
            QCOMPARE(ui.horizontalLayout->stretch(i), i == 0 ? 2 : 0);
            QCOMPARE(order[i]->font().pointSize(), 12);
        }

        QCOMPARE(ui.label_3->text(), QStringLiteral("Port"));
        QCOMPARE(ui.label->text(), QStringLiteral("Baud rate"));
        QCOMPARE(ui.label_2->text(), QStringLiteral("Slave ID"));
        QCOMPARE(ui.label_3->maximumWidth(), 50);
        for (QLabel *label : {ui.label_3, ui.label, ui.label_2})
            QCOMPARE(label->alignment() & (Qt::AlignHorizontal_Mask | Qt::AlignVertical_Mask),
                     Qt::AlignRight | Qt::AlignVCenter);

        // The port list is empty when the form is built, while baud rate and slave ID come with
        // fixed items and the first one selected.
        QCOMPARE(ui.comboBox_3->count(), 0);
        QCOMPARE(itemsOf(ui.comboBox), (QStringList{"4800", "9600", "19200", "38400", "57600", "115200"}));
        QCOMPARE(ui.comboBox->currentIndex(), 0);
        QCOMPARE(itemsOf(ui.comboBox_2), (QStringList{"1", "2", "3", "4", "5", "6", "7", "8"}));
        QCOMPARE(ui.comboBox_2->currentIndex(), 0);
        for (QComboBox *combo : {ui.comboBox_3, ui.comboBox, ui.comboBox_2})
            QVERIFY(!combo->isEditable());

        // Build-time look of the connect button: red in this form, 250 x 40.
        QCOMPARE(ui.pushButton_14->text(), QStringLiteral("Disconnected"));
        QCOMPARE(ui.pushButton_14->styleSheet(), QStringLiteral("background-color: rgb(255, 0, 0);"));
        QCOMPARE(ui.pushButton_14->minimumSize(), QSize(250, 40));
        QCOMPARE(ui.pushButton_14->font().pointSize(), 12);
        QVERIFY(ui.pushButton_14->isEnabled());

        QCOMPARE(ui.pushButton_save->text(), QStringLiteral("Save All"));
        QCOMPARE(ui.pushButton_save->minimumSize(), QSize(100, 60));
        QCOMPARE(ui.pushButton_save->maximumSize(), QSize(100, 60));
        QCOMPARE(ui.pushButton_save->font().pointSize(), 12);
        QVERIFY(ui.pushButton_save->styleSheet().isEmpty());
        // "Save All" stands right of the link row.
        QVERIFY(ui.pushButton_save->x() >= ui.scrollArea_2->geometry().right());
    }

    // --- channel pages -----------------------------------------------------

    void spinBoxRanges_data()
    {
        QTest::addColumn<QString>("prefix");
        QTest::addColumn<int>("minimum");
        QTest::addColumn<int>("maximum");
        // Each row gives a spin box prefix and the range expected on all four channels.
        QTest::newRow("frequency") << "spinBox_f" << 5 << 100000;
        QTest::newRow("pulses") << "spinBox_p" << 2 << INT_MAX;
        QTest::newRow("acceleration") << "spinBox_a" << 0 << 60000;
        QTest::newRow("homing frequency") << "spinBox_f_homing" << 5 << 100000;
        QTest::newRow("homing acceleration") << "spinBox_a_homing" << 0 << 60000;
    }
    void spinBoxRanges()
    {
        QFETCH(QString, prefix);
        QFETCH(int, minimum);
        QFETCH(int, maximum);
        for (int n = 1; n <= 4; ++n) {
            auto *spin = window.findChild<QSpinBox *>(prefix + QLatin1Char('_') + QString::number(n));
            QVERIFY(spin);
            QCOMPARE(spin->minimum(), minimum);
            QCOMPARE(spin->maximum(), maximum);
            // A spin box starts at its minimum.
            QCOMPARE(spin->value(), minimum);
            QCOMPARE(spin->singleStep(), 1);
            QCOMPARE(spin->font().pointSize(), 12);
        }
    }

    // What the operator types and then confirms with Enter.
    void typedValues_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("expected");
        // For the values beyond range the test expects the keystroke that would exceed the maximum
        // to be refused and the rest kept: "2147483648" stops at 214748364, "100001" at 10000,
        // "60001" at 6000.
        QTest::newRow("largest pulse count") << "spinBox_p_4" << "2147483647" << INT_MAX;
        QTest::newRow("pulses beyond range") << "spinBox_p_1" << "2147483648" << 214748364;
        QTest::newRow("frequency beyond range") << "spinBox_f_2" << "100001" << 10000;
        QTest::newRow("largest frequency") << "spinBox_f_homing_3" << "100000" << 100000;
        QTest::newRow("acceleration beyond range") << "spinBox_a_homing_1" << "60001" << 6000;
    }
    void typedValues()
    {
        QFETCH(QString, name);
        QFETCH(QString, typed);
        QFETCH(int, expected);
        auto *spin = window.findChild<QSpinBox *>(name);
        QVERIFY(spin);
        // Kept so the spin box can be set back once the check is done.
        const int before = spin->value();
        QLineEdit *edit = spin->findChild<QLineEdit *>();
        QVERIFY(edit);
        // Selecting the text first makes the typed digits replace the current value instead of
        // adding to it.
        edit->selectAll();
        // Key events sent to the spin box go on to its line edit; Return then commits the text to
        // value().
        QTest::keyClicks(spin, typed);
        QTest::keyClick(spin, Qt::Key_Return);
        QCOMPARE(spin->value(), expected);
        // Restores the value, so later checks of this spin box see it as before.
        spin->setValue(before);
    }

    void valueBoxes()
    {
        struct Kind {
            const char *spin, *send, *display;
        };
        // The three widgets of each value box: spin box, its Send button and its display, by name
        // prefix.
        const Kind kinds[] = {
            {"spinBox_f", "pushButton_send_f", "lcdNumber_f"},
            {"spinBox_p", "pushButton_send_p", "lcdNumber_p"},
            {"spinBox_a", "pushButton_send_a", "lcdNumber_a"},
            {"spinBox_f_homing", "pushButton_home_send_f", "lcdNumber_home_f"},
            {"spinBox_a_homing", "pushButton_home_send_a", "lcdNumber_home_a"},
        };
        for (int n = 1; n <= 4; ++n) {
            // Laid out only once the page is shown.
            ui.tabWidget->setCurrentIndex(n - 1);
            QCoreApplication::processEvents();
            for (const Kind &kind : kinds) {
                QWidget *spin = byName(numbered(kind.spin, n));
                auto *send = qobject_cast<QPushButton *>(byName(numbered(kind.send, n)));
                QWidget *display = byName(numbered(kind.display, n));
                QVERIFY(spin && send && display);
                QVERIFY(!spin->parentWidget()->layout());  // fixed places, no layout
                // With no layout the places are absolute and the same in every box on every
                // channel.
                QCOMPARE(spin->geometry(), QRect(70, 30, 191, 41));
                QCOMPARE(send->geometry(), QRect(270, 30, 101, 41));
                QCOMPARE(display->geometry(), QRect(430, 20, 391, 51));
                QCOMPARE(send->text(), QStringLiteral("Send"));
                QCOMPARE(send->font().pointSize(), 20);
                QVERIFY(send->styleSheet().isEmpty());
                // The whole box stays visible: nothing is clipped at the bottom.
                QVERIFY2(spin->parentWidget()->height() >= display->geometry().bottom(), qPrintable(spin->objectName()));
            }
        }
        ui.tabWidget->setCurrentIndex(0);
    }

    void channelLooks()
    {
        // Channel 1's sheet serves as the reference that the other three must match exactly.
        const QString returnHome = ui.pushButton_Home[0]->styleSheet();
        for (int c = 0; c < 4; ++c) {
            QCOMPARE(ui.totalPulsesBox[c]->minimumHeight(), 90);
            QCOMPARE(ui.totalPulsesBox[c]->maximumHeight(), 90);
            QCOMPARE(ui.lcdNumber_total_pulses[c]->minimumSize(), QSize(450, 50));
            QCOMPARE(ui.lcdNumber_total_pulses[c]->maximumHeight(), 50);

            for (QPushButton *b : {ui.pushButton_start[c], ui.pushButton_stop[c]}) {
                QCOMPARE(b->minimumSize(), QSize(120, 50));
                QCOMPARE(b->font().pointSize(), 20);
            }
            QCOMPARE(ui.pushButton_start[c]->text(), QStringLiteral("Start"));
            QCOMPARE(ui.pushButton_start[c]->styleSheet(), QStringLiteral("background-color: rgb(0, 255, 0);"));
            QCOMPARE(ui.pushButton_stop[c]->text(), QStringLiteral("Stop"));
            QCOMPARE(ui.pushButton_stop[c]->styleSheet(), QStringLiteral("background-color: rgb(255, 0, 0);"));

            QCOMPARE(ui.pageScrollArea[c]->minimumWidth(), 930);
            QCOMPARE(ui.pageScrollArea[c]->maximumWidth(), 1000);
            for (QScrollArea *area : {ui.pageScrollArea[c], ui.parametersScrollArea[c], ui.homingScrollArea[c]})
                QVERIFY(area->widgetResizable());

            QCOMPARE(ui.parametersBox[c]->minimumHeight(), 450);
            QVERIFY(ui.parametersBox[c]->autoFillBackground());
            QCOMPARE(ui.parametersBox[c]->font().pointSize(), 12);

            QCOMPARE(ui.pushButton_CW[c]->text(), QStringLiteral("CW"));
            QCOMPARE(ui.pushButton_CCW[c]->text(), QStringLiteral("CCW"));
            QCOMPARE(ui.pushButton_CW[c]->minimumHeight(), 35);
            QCOMPARE(ui.pushButton_CCW[c]->minimumHeight(), 35);
            QVERIFY(ui.pushButton_CW[c]->styleSheet().isEmpty());

            QCOMPARE(ui.homingBox[c]->minimumHeight(), 300);
            QCOMPARE(ui.homingBox[c]->maximumHeight(), 300);
            QVERIFY(ui.homingBox[c]->autoFillBackground());
            QVERIFY(!ui.homingBox[c]->layout());
            QCOMPARE(ui.homingScrollArea[c]->geometry(), QRect(10, 30, 871, 250));
            QCOMPARE(ui.homingScrollArea[c]->minimumHeight(), 230);
            QCOMPARE(ui.homingScrollArea[c]->maximumHeight(), 250);
            QCOMPARE(ui.homingScrollArea[c]->locale(), QLocale(QLocale::English, QLocale::UnitedStates));
            QCOMPARE(ui.spinBox_f_homing[c]->locale(), ui.homingScrollArea[c]->locale());

            // Return Home: size from its style sheet only, same sheet on all four.
            QPushButton *home = ui.pushButton_Home[c];
            QCOMPARE(home->text(), QStringLiteral("Return Home"));
            QCOMPARE(home->minimumSize(), QSize(120, 50));
            QCOMPARE(home->maximumSize(), QSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX));
            // The Return Home button has no font of its own set, so its text size comes only from
            // the style sheet.
            QVERIFY(!home->testAttribute(Qt::WA_SetFont));
            QCOMPARE(home->styleSheet(), returnHome);
        }

        // Three rules, in this order, each with its declarations.
        const QStringList fragments = {
            "QPushButton", "background-color: white;", "color: black;", "border: 1px solid #c0c0c0;",
            "border-radius: 4px;", "padding: 6px 10px;", "font-size: 26px;", "QPushButton:hover",
            "background-color: #f5f5f5;", "QPushButton:pressed", "background-color: #e0e0e0;"};
        int from = 0;
        // Each fragment is searched only after the end of the one before it, so the fragments must
        // appear in the listed order; a missing or misplaced one fails with its text.
        for (const QString &fragment : fragments) {
            const int at = returnHome.indexOf(fragment, from);
            QVERIFY2(at >= 0, qPrintable(fragment));
            from = at + fragment.size();
        }
    }

    // Counters are signed 32-bit: the widest reading, -2147483648, must fit.
    // The homing displays keep six places, the others the display's default.
    void displayDigits()
    {
        // The digit count of a freshly built QLCDNumber, which the non-homing value displays must
        // keep.
        const int defaultDigits = QLCDNumber().digitCount();
        // "-2147483648" has 11 characters, the widest reading of a signed 32-bit counter.
        const int widest = QString::number(qint64(INT_MIN)).size();
        for (int c = 0; c < 4; ++c) {
            QVERIFY(ui.lcdNumber_total_pulses[c]->digitCount() >= widest);
            QCOMPARE(ui.lcdNumber_home_f[c]->digitCount(), 6);
            QCOMPARE(ui.lcdNumber_home_a[c]->digitCount(), 6);
            QCOMPARE(ui.lcdNumber_f[c]->digitCount(), defaultDigits);
            QCOMPARE(ui.lcdNumber_p[c]->digitCount(), defaultDigits);
            QCOMPARE(ui.lcdNumber_a[c]->digitCount(), defaultDigits);
            // Counters start at zero.
            QCOMPARE(ui.lcdNumber_total_pulses[c]->intValue(), 0);
        }
    }

    void displayWholeNumbers_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<qint64>("value");
        // Values with more places than the display raise its count, 1000000 going from 6 to 7,
        // while a value that fits, such as -1 on a counter with 11, leaves it as it was.
        QTest::addColumn<int>("digits");  // digit count afterwards
        QTest::newRow("lowest counter") << "lcdNumber_total_pulses_1" << qint64(INT_MIN) << 11;
        QTest::newRow("counter below -1e9") << "lcdNumber_total_pulses_2" << qint64(-1000000000) << 11;
        QTest::newRow("counter -1") << "lcdNumber_total_pulses_3" << qint64(-1) << 11;
        QTest::newRow("highest counter") << "lcdNumber_total_pulses_4" << qint64(INT_MAX) << 11;
        // 4294967295 has ten digits, so the homing display grows from 6 to 10.
        QTest::newRow("largest unsigned 32-bit") << "lcdNumber_home_f_1" << qint64(quint32(4294967295u)) << 10;
        QTest::newRow("homing frequency fits") << "lcdNumber_home_f_2" << qint64(100000) << 6;
        QTest::newRow("homing frequency above six places") << "lcdNumber_home_f_3" << qint64(1000000) << 7;
    }
    void displayWholeNumbers()
    {
        QFETCH(QString, name);
        QFETCH(qint64, value);
        QFETCH(int, digits);
        auto *display = window.findChild<QLCDNumber *>(name);
        QVERIFY(display);
        const int before = display->digitCount();
        // Another value is shown first, before the spy exists, so only the second call's signals
        // are counted and the final reading must come from it.
        displayWhole(display, 12345);
        QSignalSpy overflow(display, &QLCDNumber::overflow);
        displayWhole(display, value);
        // No overflow signal is allowed, which means displayWhole must have made room for every
        // digit.
        QCOMPARE(overflow.count(), 0);
        QCOMPARE(display->value(), double(value));
        QCOMPARE(display->digitCount(), digits);
        // Digit count and reading are put back so other slots see the display as set up.
        display->setDigitCount(before);
        display->display(0);
    }

    // --- digital inputs ----------------------------------------------------

    void digitalInputItems_data()
    {
        QTest::addColumn<QString>("prefix");
        QTest::addColumn<QStringList>("items");
        // The three combo kinds of a digital-input row with the items every one of the eight rows
        // must list in this order.
        QTest::newRow("function") << "comboBox_function_DI"
                                  << QStringList{"Disable", "Start", "Stop", "Home", "CW Limitation",
                                                 "CCW Limitation"};
        QTest::newRow("relay type") << "comboBox_relay_type_DI"
                                    << QStringList{"Normally Open", "Normally Close", "Rising Edge", "Falling Edge"};
        QTest::newRow("channel") << "comboBox_channel_DI"
                                 << QStringList{"Channel 1", "Channel 2", "Channel 3", "Channel 4"};
    }
    void digitalInputItems()
    {
        QFETCH(QString, prefix);
        QFETCH(QStringList, items);
        for (int n = 1; n <= 8; ++n) {
            auto *combo = window.findChild<QComboBox *>(prefix + QLatin1Char('_') + QString::number(n));
            QVERIFY(combo);
            QCOMPARE(itemsOf(combo), items);
            // The first item is selected and the user cannot type other entries.
            QCOMPARE(combo->currentIndex(), 0);
            QVERIFY(!combo->isEditable());
            QCOMPARE(combo->minimumHeight(), 35);
            QCOMPARE(combo->font().pointSize(), 12);
        }
    }

    // --- retranslation -----------------------------------------------------

    void retranslateAgainKeepsTheSameTexts()
    {
        QMainWindow w;
        Ui_VK_TJXp form;
        form.setupUi(&w);
        // Collects window title, combo items, tab texts, button texts and group box titles in
        // findChildren order, which is the same for both calls on the same window.
        auto snapshot = [&w] {
            QStringList texts{w.windowTitle()};
            for (QComboBox *combo : w.findChildren<QComboBox *>())
                texts << combo->objectName() + QLatin1Char('=') + itemsOf(combo).join(QLatin1Char('|'));
            for (QTabWidget *tabs : w.findChildren<QTabWidget *>())
                for (int i = 0; i < tabs->count(); ++i)
                    texts << tabs->tabText(i);
            for (QPushButton *b : w.findChildren<QPushButton *>())
                texts << b->text();
            for (QGroupBox *b : w.findChildren<QGroupBox *>())
                texts << b->title();
            return texts;
        };
        const QStringList before = snapshot();
        // Running retranslateUi a second time must leave every collected text unchanged, including
        // the combo item lists.
        form.retranslateUi(&w);
        QCOMPARE(snapshot(), before);
    }
};

// Builds the application object the widgets need and runs the slots of TestVkForm.
QTEST_MAIN(TestVkForm)
#include "tst_vk_form.moc"
