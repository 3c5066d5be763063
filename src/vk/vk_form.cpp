/*
 * Builds the VK main window's widget tree by hand and gives it its texts. setupUi lays out the
 * central grid with the link row and a Save All button on top and a tab widget below, which holds
 * one page per channel, then an internal-position page, then a digital-input page. Container
 * object names come from the fixed tables below, while per-channel and per-input controls get a
 * prefix plus their 1-based number. The builders leave every text empty, and retranslateUi, called
 * last, fills them all. displayWhole is a shared helper that widens an LCD display so a whole
 * number fits.
 */
#include "vk/vk_form.h"

#include "link/form_widgets.h"
#include "link/link_row.h"
#include "link/window_frame.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLCDNumber>
#include <QLabel>
#include <QLocale>
#include <QMainWindow>
#include <QPushButton>
#include <QScrollArea>
#include <QSpinBox>
#include <QTabWidget>
#include <QVBoxLayout>

#include <iterator>
#include <limits>

using form_widgets::make;
using form_widgets::pointSize;

namespace {

// Shorthands for the counts. channelNames and inputNames are sized by them, so each table needs
// exactly one row per channel or input.
constexpr int C = Ui_VK_TJXp::channelCount;
constexpr int D = Ui_VK_TJXp::digitalInputCount;
// Translation context for every tr() below; it is also handed to beginWindow and
// retranslateLinkRow.
constexpr const char *context = "VK_TJXp";

// Container names that do not follow the channel number, by channel index.
struct ChannelNames {
    // Each field is an object name. Every row of channelNames gives them in this field order, so a
    // new field needs a value in each row.
    const char *page;
    const char *totalPulsesBox;
    const char *pageScrollArea;
    const char *pageScrollContents;
    const char *parametersBox;
    const char *parametersScrollArea;
    const char *parametersScrollContents;
    const char *frequencyBox;
    const char *pulsesBox;
    const char *directionBox;
    const char *accelerationBox;
    const char *homingBox;
    const char *homingScrollArea;
    const char *homingScrollContents;
    const char *homingFrequencyBox;
    const char *homingAccelerationBox;
};

// Indexed by the 0-based channel c in setupChannelPage. Channel 1's page is named "Parameters",
// and setupUi also aliases it as the Parameters member.
const ChannelNames channelNames[C] = {
    {"tab", "groupBox_4", "scrollArea", "scrollAreaWidgetContents", "groupBox_22", "scrollArea_11",
     "scrollAreaWidgetContents_11", "groupBox_23", "groupBox_25", "groupBox_24", "groupBox_26", "groupBox",
     "scrollArea_3", "scrollAreaWidgetContents_3", "groupBox_2", "groupBox_5"},
    {"Parameters", "groupBox_6", "scrollArea_4", "scrollAreaWidgetContents_4", "groupBox_27", "scrollArea_12",
     "scrollAreaWidgetContents_12", "groupBox_28", "groupBox_29", "groupBox_30", "groupBox_31", "groupBox_3",
     "scrollArea_5", "scrollAreaWidgetContents_5", "groupBox_7", "groupBox_8"},
    {"tab_2", "groupBox_9", "scrollArea_6", "scrollAreaWidgetContents_6", "groupBox_32", "scrollArea_13",
     "scrollAreaWidgetContents_13", "groupBox_33", "groupBox_34", "groupBox_35", "groupBox_36", "groupBox_10",
     "scrollArea_9", "scrollAreaWidgetContents_9", "groupBox_11", "groupBox_17"},
    {"tab_3", "groupBox_12", "scrollArea_7", "scrollAreaWidgetContents_7", "groupBox_37", "scrollArea_14",
     "scrollAreaWidgetContents_14", "groupBox_38", "groupBox_39", "groupBox_40", "groupBox_41", "groupBox_13",
     "scrollArea_8", "scrollAreaWidgetContents_8", "groupBox_14", "groupBox_15"},
};

// The same for the digital-input rows, by input index.
struct InputNames {
    // Object names for one input's scroll area, its contents and its three setting boxes, read by
    // setupDigitalInputPage.
    const char *scrollArea;
    const char *scrollContents;
    const char *functionBox;
    const char *relayTypeBox;
    const char *channelBox;
};

// Indexed by the 0-based input d.
const InputNames inputNames[D] = {
    {"scrollArea_16", "scrollAreaWidgetContents_16", "groupBox_18", "groupBox_19", "groupBox_16"},
    {"scrollArea_17", "scrollAreaWidgetContents_17", "groupBox_42", "groupBox_43", "groupBox_20"},
    {"scrollArea_18", "scrollAreaWidgetContents_18", "groupBox_45", "groupBox_46", "groupBox_44"},
    {"scrollArea_19", "scrollAreaWidgetContents_19", "groupBox_48", "groupBox_49", "groupBox_47"},
    {"scrollArea_20", "scrollAreaWidgetContents_20", "groupBox_51", "groupBox_52", "groupBox_50"},
    {"scrollArea_21", "scrollAreaWidgetContents_21", "groupBox_54", "groupBox_55", "groupBox_53"},
    {"scrollArea_22", "scrollAreaWidgetContents_22", "groupBox_57", "groupBox_58", "groupBox_56"},
    {"scrollArea_23", "scrollAreaWidgetContents_23", "groupBox_60", "groupBox_61", "groupBox_59"},
};

// Item order is the value on the wire: never reorder.
const char *const functionItems[] = {"Disable", "Start", "Stop", "Home", "CW Limitation", "CCW Limitation"};
// These texts are also the source strings passed to tr() in retranslateUi, so editing one changes
// its translation key as well as what is shown.
const char *const relayTypeItems[] = {"Normally Open", "Normally Close", "Rising Edge", "Falling Edge"};

// The combos are built with functionItemCount and relayTypeItemCount empty items, and
// retranslateUi indexes these tables up to those counts. A mismatch would leave items blank or
// read past a table, so it is caught at compile time.
static_assert(std::size(functionItems) == Ui_VK_TJXp::functionItemCount);
static_assert(std::size(relayTypeItems) == Ui_VK_TJXp::relayTypeItemCount);

// Style sheet used only by each channel's Return Home button, with a white face and greyer shades
// on hover and press.
const char *const returnHomeStyle =
    "QPushButton {\n"
    "    background-color: white;\n"
    "    color: black;\n"
    "    border: 1px solid #c0c0c0;\n"
    "    border-radius: 4px;\n"
    "    padding: 6px 10px;\n"
    "    font-size: 26px;\n"
    "}\n"
    "QPushButton:hover {\n"
    "    background-color: #f5f5f5;\n"
    "}\n"
    "QPushButton:pressed {\n"
    "    background-color: #e0e0e0;\n"
    "}";

// Joins a prefix and a number with an underscore, e.g. numbered("pushButton_start", 2) gives
// "pushButton_start_2". Callers pass the 1-based number n, not the index.
QString numbered(const char *prefix, int n)
{
    return QString::fromLatin1(prefix) + QLatin1Char('_') + QString::number(n);
}

// Looks the text up in the VK_TJXp context.
QString tr(const char *text)
{
    return QCoreApplication::translate(context, text);
}

// Overload for texts built at run time, converted to Latin-1 for the lookup. Because "Channel %1"
// is formatted before translation, each number ("Channel 3") is its own source string.
QString tr(const QString &text)
{
    return QCoreApplication::translate(context, text.toLatin1().constData());
}

// A resizable scroll area with its contents widget, returned through the refs.
QScrollArea *makeScrollArea(QWidget *parent, const char *name, const char *contentsName, QWidget *&contents)
{
    auto *area = make<QScrollArea>(parent, name);
    // A resizable area stretches its contents widget to its own size, so the layout set on the
    // contents fills the visible area.
    area->setWidgetResizable(true);
    // The contents start without a parent; setWidget then makes the area its owner.
    contents = make<QWidget>(nullptr, contentsName);
    area->setWidget(contents);
    return area;
}

}  // namespace

// Sets the digit count only upward, so a display never shrinks below the width it had. Example:
// with 5 digits, the value 1234567 gives text "1234567" of size 7, so the count becomes 7 before
// it is shown. A minus sign counts as a digit.
void displayWhole(QLCDNumber *display, qint64 value)
{
    const QString text = QString::number(value);
    if (text.size() > display->digitCount())
        display->setDigitCount(text.size());
    display->display(text);
}

void Ui_VK_TJXp::setupUi(QMainWindow *window)
{
    // Everything below is parented to the widget beginWindow returns.
    centralwidget = beginWindow(window, context);
    gridLayout_central = new QGridLayout(centralwidget);
    gridLayout_central->setObjectName(QStringLiteral("gridLayout_central"));

    // Row 0 holds the link row in column 0 and the save button in column 1. The tab widget fills
    // row 1 across both columns.
    setupLinkRow();
    gridLayout_central->addWidget(scrollArea_2, 0, 0);

    pushButton_save = make<QPushButton>(centralwidget, "pushButton_save");
    pushButton_save->setMinimumSize(100, 60);
    pushButton_save->setMaximumSize(100, 60);
    pushButton_save->setFont(pointSize(12));
    gridLayout_central->addWidget(pushButton_save, 0, 1);

    tabWidget = make<QTabWidget>(centralwidget, "tabWidget");
    tabWidget->setFont(pointSize(12));
    // Pages are added in channel order, so a channel's tab index equals its index c. retranslateUi
    // relies on this when it calls setTabText(c, ...).
    for (int c = 0; c < C; ++c)
        setupChannelPage(c);
    // These aliases read pages 0 to 3, matching the four rows of channelNames.
    tab = channelPage[0];
    Parameters = channelPage[1];
    tab_2 = channelPage[2];
    tab_3 = channelPage[3];
    // Added after the channel pages, so these pages take tab indices C and C+1. retranslateUi
    // finds them with indexOf instead.
    setupInternalPositionPage();
    setupDigitalInputPage();
    gridLayout_central->addWidget(tabWidget, 1, 0, 1, 2);

    finishWindow(window, centralwidget, menubar, statusbar);

    // Must run after every builder, because it dereferences each widget pointer they set.
    retranslateUi(window);

    // The window opens on channel 1 and, inside the internal-position page, on its first mode tab.
    tabWidget->setCurrentIndex(0);
    tabWidget_2->setCurrentIndex(0);
}

void Ui_VK_TJXp::setupLinkRow()
{
    scrollArea_2 = makeScrollArea(centralwidget, "scrollArea_2", "scrollAreaWidgetContents_2",
                                  scrollAreaWidgetContents_2);
    // The link row is held at a fixed 60 px height so it never takes room from the tabs.
    scrollArea_2->setMinimumHeight(60);
    scrollArea_2->setMaximumHeight(60);

    gridLayout_linkRow = new QGridLayout(scrollAreaWidgetContents_2);
    gridLayout_linkRow->setObjectName(QStringLiteral("gridLayout_linkRow"));
    horizontalLayout = new QHBoxLayout();
    horizontalLayout->setObjectName(QStringLiteral("horizontalLayout"));
    horizontalLayout->setSpacing(10);
    // A margin of -1 keeps the style's default for the top and bottom.
    horizontalLayout->setContentsMargins(10, -1, 10, -1);

    QWidget *parent = scrollAreaWidgetContents_2;
    label_3 = addRowLabel(parent, horizontalLayout, "label_3");
    label_3->setMaximumWidth(50);
    // The third argument is the item count. The port combo starts with none, and the baud-rate and
    // slave-ID combos get baudRateCount and slaveIdCount items.
    comboBox_3 = addRowCombo(parent, horizontalLayout, "comboBox_3", 0);
    label = addRowLabel(parent, horizontalLayout, "label");
    comboBox = addRowCombo(parent, horizontalLayout, "comboBox", baudRateCount);
    label_2 = addRowLabel(parent, horizontalLayout, "label_2");
    comboBox_2 = addRowCombo(parent, horizontalLayout, "comboBox_2", slaveIdCount);

    // The first item in the row, label_3, gets stretch factor 2; the others keep the default.
    horizontalLayout->setStretch(0, 2);
    gridLayout_linkRow->addLayout(horizontalLayout, 0, 0);

    pushButton_14 = make<QPushButton>(parent, "pushButton_14");
    pushButton_14->setMinimumSize(250, 40);
    pushButton_14->setFont(pointSize(12));
    // This button sits in column 1 of the link row with a red background as built.
    pushButton_14->setStyleSheet(QStringLiteral("background-color: rgb(255, 0, 0);"));
    gridLayout_linkRow->addWidget(pushButton_14, 0, 1);
}

// Builds one titled box holding a spin box, a Send button and an LCD display. It hands the three
// widgets back through the reference parameters so the caller's per-channel arrays get them. Their
// names are the given prefixes numbered with n, and the spin box accepts only minimum to maximum.
QGroupBox *Ui_VK_TJXp::setupValueBox(QWidget *parent, const char *boxName, QSpinBox *&spin, const char *spinPrefix,
                                     QPushButton *&send, const char *sendPrefix, QLCDNumber *&display,
                                     const char *displayPrefix, int n, int minimum, int maximum)
{
    // No layout: the three controls stand at fixed places inside the box.
    auto *box = make<QGroupBox>(parent, boxName);
    box->setFont(pointSize(12));

    spin = make<QSpinBox>(box, numbered(spinPrefix, n));
    // Fixed coordinates: spin box at x 70, Send at x 270, display from x 430 to 821.
    spin->setGeometry(70, 30, 191, 41);
    spin->setFont(pointSize(12));
    spin->setRange(minimum, maximum);

    send = make<QPushButton>(box, numbered(sendPrefix, n));
    send->setGeometry(270, 30, 101, 41);
    send->setFont(pointSize(20));

    display = make<QLCDNumber>(box, numbered(displayPrefix, n));
    display->setGeometry(430, 20, 391, 51);
    return box;
}

// c is the 0-based channel index; n = c + 1 is only used in object names.
void Ui_VK_TJXp::setupChannelPage(int c)
{
    const ChannelNames &names = channelNames[c];
    const int n = c + 1;

    // Created without a parent; addTab at the end of this method puts it under the tab widget.
    QWidget *page = make<QWidget>(nullptr, names.page);
    channelPage[c] = page;
    auto *pageGrid = new QGridLayout(page);
    pageGrid->setObjectName(numbered("gridLayout_channelPage", n));

    // Total pulses
    totalPulsesBox[c] = make<QGroupBox>(page, names.totalPulsesBox);
    totalPulsesBox[c]->setMinimumHeight(90);
    totalPulsesBox[c]->setMaximumHeight(90);
    totalPulsesBox[c]->setFont(pointSize(12));
    auto *totalGrid = new QGridLayout(totalPulsesBox[c]);
    totalGrid->setObjectName(numbered("gridLayout_totalPulses", n));
    lcdNumber_total_pulses[c] = make<QLCDNumber>(totalPulsesBox[c], numbered("lcdNumber_total_pulses", n));
    lcdNumber_total_pulses[c]->setMinimumSize(450, 50);
    lcdNumber_total_pulses[c]->setMaximumHeight(50);
    // counterDigits is only the starting width; displayWhole can widen it for a longer count.
    lcdNumber_total_pulses[c]->setDigitCount(counterDigits);
    totalGrid->addWidget(lcdNumber_total_pulses[c], 0, 0);
    pageGrid->addWidget(totalPulsesBox[c], 0, 0, 1, 2);

    // Start / Stop
    pushButton_start[c] = make<QPushButton>(page, numbered("pushButton_start", n));
    pushButton_start[c]->setMinimumSize(120, 50);
    pushButton_start[c]->setFont(pointSize(20));
    pushButton_start[c]->setStyleSheet(QStringLiteral("background-color: rgb(0, 255, 0);"));
    pageGrid->addWidget(pushButton_start[c], 1, 0);

    pushButton_stop[c] = make<QPushButton>(page, numbered("pushButton_stop", n));
    pushButton_stop[c]->setMinimumSize(120, 50);
    pushButton_stop[c]->setFont(pointSize(20));
    pushButton_stop[c]->setStyleSheet(QStringLiteral("background-color: rgb(255, 0, 0);"));
    pageGrid->addWidget(pushButton_stop[c], 1, 1);

    // Page scroll area: Parameters above Homing
    pageScrollArea[c] = makeScrollArea(page, names.pageScrollArea, names.pageScrollContents, pageScrollContents[c]);
    // The page scroll area is kept between 930 and 1000 px wide.
    pageScrollArea[c]->setMinimumWidth(930);
    pageScrollArea[c]->setMaximumWidth(1000);
    auto *pageScrollGrid = new QGridLayout(pageScrollContents[c]);
    pageScrollGrid->setObjectName(numbered("gridLayout_pageScroll", n));
    pageGrid->addWidget(pageScrollArea[c], 2, 0, 1, 2);

    // Parameters
    parametersBox[c] = make<QGroupBox>(pageScrollContents[c], names.parametersBox);
    parametersBox[c]->setMinimumHeight(450);
    parametersBox[c]->setFont(pointSize(12));
    parametersBox[c]->setAutoFillBackground(true);
    auto *parametersGrid = new QGridLayout(parametersBox[c]);
    parametersGrid->setObjectName(numbered("gridLayout_parameters", n));
    parametersScrollArea[c] = makeScrollArea(parametersBox[c], names.parametersScrollArea,
                                             names.parametersScrollContents, parametersScrollContents[c]);
    parametersGrid->addWidget(parametersScrollArea[c], 0, 0);
    auto *valuesGrid = new QGridLayout(parametersScrollContents[c]);
    valuesGrid->setObjectName(numbered("gridLayout_values", n));
    QWidget *values = parametersScrollContents[c];

    frequencyBox[c] = setupValueBox(values, names.frequencyBox, spinBox_f[c], "spinBox_f", pushButton_send_f[c],
                                    "pushButton_send_f", lcdNumber_f[c], "lcdNumber_f", n, 5, 100000);
    valuesGrid->addWidget(frequencyBox[c], 0, 0);

    pulsesBox[c] = setupValueBox(values, names.pulsesBox, spinBox_p[c], "spinBox_p", pushButton_send_p[c],
                                 "pushButton_send_p", lcdNumber_p[c], "lcdNumber_p", n, 2,
                                 std::numeric_limits<int>::max());
    valuesGrid->addWidget(pulsesBox[c], 1, 0);

    directionBox[c] = make<QGroupBox>(values, names.directionBox);
    directionBox[c]->setFont(pointSize(12));
    auto *directionRow = new QHBoxLayout(directionBox[c]);
    directionRow->setObjectName(numbered("horizontalLayout_direction", n));
    pushButton_CW[c] = make<QPushButton>(directionBox[c], numbered("pushButton_CW", n));
    pushButton_CW[c]->setMinimumHeight(35);
    directionRow->addWidget(pushButton_CW[c]);
    pushButton_CCW[c] = make<QPushButton>(directionBox[c], numbered("pushButton_CCW", n));
    pushButton_CCW[c]->setMinimumHeight(35);
    directionRow->addWidget(pushButton_CCW[c]);
    valuesGrid->addWidget(directionBox[c], 2, 0);

    accelerationBox[c] = setupValueBox(values, names.accelerationBox, spinBox_a[c], "spinBox_a", pushButton_send_a[c],
                                       "pushButton_send_a", lcdNumber_a[c], "lcdNumber_a", n, 0, 60000);
    valuesGrid->addWidget(accelerationBox[c], 3, 0);

    // Inside the page scroll area, Parameters takes grid row 0 and Homing row 1.
    pageScrollGrid->addWidget(parametersBox[c], 0, 0);

    // Homing: no layout, its scroll area stands at a fixed place.
    homingBox[c] = make<QGroupBox>(pageScrollContents[c], names.homingBox);
    homingBox[c]->setMinimumHeight(300);
    homingBox[c]->setMaximumHeight(300);
    homingBox[c]->setFont(pointSize(12));
    homingBox[c]->setAutoFillBackground(true);
    homingScrollArea[c] = makeScrollArea(homingBox[c], names.homingScrollArea, names.homingScrollContents,
                                         homingScrollContents[c]);
    // homingBox has no layout, so its scroll area is placed by hand. It starts at y 30 and is 250
    // high, ending at 280 inside the 300 px box.
    homingScrollArea[c]->setGeometry(10, 30, 871, 250);
    homingScrollArea[c]->setMinimumHeight(230);
    homingScrollArea[c]->setMaximumHeight(250);
    // A widget's locale carries down to its children, so the homing controls use US English number
    // formatting.
    homingScrollArea[c]->setLocale(QLocale(QLocale::English, QLocale::UnitedStates));
    auto *homingColumn = new QVBoxLayout(homingScrollContents[c]);
    homingColumn->setObjectName(numbered("verticalLayout_homing", n));
    QWidget *homing = homingScrollContents[c];

    pushButton_Home[c] = make<QPushButton>(homing, numbered("pushButton_Home", n));
    pushButton_Home[c]->setMinimumSize(120, 50);
    pushButton_Home[c]->setStyleSheet(QString::fromLatin1(returnHomeStyle));
    homingColumn->addWidget(pushButton_Home[c]);

    homingFrequencyBox[c] = setupValueBox(homing, names.homingFrequencyBox, spinBox_f_homing[c], "spinBox_f_homing",
                                          pushButton_home_send_f[c], "pushButton_home_send_f", lcdNumber_home_f[c],
                                          "lcdNumber_home_f", n, 5, 100000);
    // The homing displays use homingDigits instead of the LCD default, as does the acceleration
    // display below.
    lcdNumber_home_f[c]->setDigitCount(homingDigits);
    homingColumn->addWidget(homingFrequencyBox[c]);

    homingAccelerationBox[c] = setupValueBox(homing, names.homingAccelerationBox, spinBox_a_homing[c],
                                             "spinBox_a_homing", pushButton_home_send_a[c], "pushButton_home_send_a",
                                             lcdNumber_home_a[c], "lcdNumber_home_a", n, 0, 60000);
    lcdNumber_home_a[c]->setDigitCount(homingDigits);
    homingColumn->addWidget(homingAccelerationBox[c]);

    pageScrollGrid->addWidget(homingBox[c], 1, 0);

    // The tab gets an empty title here; retranslateUi sets "Channel n".
    tabWidget->addTab(page, QString());
}

void Ui_VK_TJXp::setupInternalPositionPage()
{
    // A single box holds a second tab widget with three empty pages. Their titles come from
    // retranslateUi.
    tab_4 = make<QWidget>(nullptr, "tab_4");
    auto *pageGrid = new QGridLayout(tab_4);
    pageGrid->setObjectName(QStringLiteral("gridLayout_internalPosition"));

    groupBox_21 = make<QGroupBox>(tab_4, "groupBox_21");
    groupBox_21->setFont(pointSize(12));
    groupBox_21->setAutoFillBackground(true);
    auto *row = new QHBoxLayout(groupBox_21);
    row->setObjectName(QStringLiteral("horizontalLayout_internalPosition"));

    tabWidget_2 = make<QTabWidget>(groupBox_21, "tabWidget_2");
    // The mode tabs are shown along the bottom edge.
    tabWidget_2->setTabPosition(QTabWidget::South);
    tab_6 = make<QWidget>(nullptr, "tab_6");
    tabWidget_2->addTab(tab_6, QString());
    tab_7 = make<QWidget>(nullptr, "tab_7");
    tabWidget_2->addTab(tab_7, QString());
    tab_8 = make<QWidget>(nullptr, "tab_8");
    tabWidget_2->addTab(tab_8, QString());
    row->addWidget(tabWidget_2);

    pageGrid->addWidget(groupBox_21, 0, 0);
    tabWidget->addTab(tab_4, QString());
}

void Ui_VK_TJXp::setupDigitalInputPage()
{
    // One fixed 145 px box per input, stacked in a scroll area that fills the page.
    tab_5 = make<QWidget>(nullptr, "tab_5");
    auto *pageColumn = new QVBoxLayout(tab_5);
    pageColumn->setObjectName(QStringLiteral("verticalLayout_digitalInputs"));

    scrollArea_15 = makeScrollArea(tab_5, "scrollArea_15", "scrollAreaWidgetContents_15", scrollAreaWidgetContents_15);
    auto *inputsColumn = new QVBoxLayout(scrollAreaWidgetContents_15);
    inputsColumn->setObjectName(QStringLiteral("verticalLayout_inputs"));
    pageColumn->addWidget(scrollArea_15);

    for (int d = 0; d < D; ++d) {
        const InputNames &names = inputNames[d];
        const int n = d + 1;

        groupBox_DI[d] = make<QGroupBox>(scrollAreaWidgetContents_15, numbered("groupBox_DI", n));
        groupBox_DI[d]->setMinimumHeight(145);
        groupBox_DI[d]->setMaximumHeight(145);
        auto *boxGrid = new QGridLayout(groupBox_DI[d]);
        boxGrid->setObjectName(numbered("gridLayout_DI", n));

        diScrollArea[d] = makeScrollArea(groupBox_DI[d], names.scrollArea, names.scrollContents, diScrollContents[d]);
        boxGrid->addWidget(diScrollArea[d], 0, 0);
        auto *settingsRow = new QGridLayout(diScrollContents[d]);
        settingsRow->setObjectName(numbered("gridLayout_DI_settings", n));
        // Thinner top and bottom margins: with the style's default the row is a
        // few pixels taller than the fixed-height box and shows a scroll bar.
        settingsRow->setContentsMargins(-1, 2, -1, 2);

        // One box per setting, its combo inside; items get their texts in retranslateUi.
        auto settingBox = [&](const char *boxName, QGroupBox *&box, QComboBox *&combo, const char *comboPrefix,
                              int itemCount, int column) {
            box = make<QGroupBox>(diScrollContents[d], boxName);
            auto *grid = new QGridLayout(box);
            grid->setObjectName(numbered(comboPrefix, n) + QStringLiteral("_layout"));
            combo = make<QComboBox>(box, numbered(comboPrefix, n));
            combo->setMinimumHeight(35);
            for (int i = 0; i < itemCount; ++i)
                combo->addItem(QString());
            grid->addWidget(combo, 0, 0);
            settingsRow->addWidget(box, 0, column);
        };
        settingBox(names.functionBox, diFunctionBox[d], comboBox_function_DI[d], "comboBox_function_DI",
                   functionItemCount, 0);
        settingBox(names.relayTypeBox, diRelayTypeBox[d], comboBox_relay_type_DI[d], "comboBox_relay_type_DI",
                   relayTypeItemCount, 1);
        // Only the relay-type box gets this minimum height.
        diRelayTypeBox[d]->setMinimumHeight(55);
        settingBox(names.channelBox, diChannelBox[d], comboBox_channel_DI[d], "comboBox_channel_DI", channelItemCount,
                   2);

        inputsColumn->addWidget(groupBox_DI[d]);
    }

    tabWidget->addTab(tab_5, QString());
}

// Sets every visible text from the tables and formats. It only changes texts, so it can run again
// on the finished form.
void Ui_VK_TJXp::retranslateUi(QMainWindow *window)
{
    window->setWindowTitle(tr("VOK Soft (VK)"));

    retranslateLinkRow(context, "Baud rate", *this);
    pushButton_save->setText(tr("Save All"));

    for (int c = 0; c < C; ++c) {
        // Works because tab c was added as channel c's page.
        tabWidget->setTabText(c, tr(QStringLiteral("Channel %1").arg(c + 1)));
        totalPulsesBox[c]->setTitle(tr("Total pulses"));
        pushButton_start[c]->setText(tr("Start"));
        pushButton_stop[c]->setText(tr("Stop"));
        parametersBox[c]->setTitle(tr("Parameters"));
        frequencyBox[c]->setTitle(tr("Frequency"));
        pushButton_send_f[c]->setText(tr("Send"));
        pulsesBox[c]->setTitle(tr("Pulses"));
        pushButton_send_p[c]->setText(tr("Send"));
        directionBox[c]->setTitle(tr("Direction"));
        pushButton_CW[c]->setText(tr("CW"));
        pushButton_CCW[c]->setText(tr("CCW"));
        accelerationBox[c]->setTitle(tr("Acceleration time (ms)"));
        pushButton_send_a[c]->setText(tr("Send"));
        homingBox[c]->setTitle(tr("Homing"));
        pushButton_Home[c]->setText(tr("Return Home"));
        homingFrequencyBox[c]->setTitle(tr("Frequency"));
        pushButton_home_send_f[c]->setText(tr("Send"));
        homingAccelerationBox[c]->setTitle(tr("Acceleration time (ms)"));
        pushButton_home_send_a[c]->setText(tr("Send"));
    }

    // The non-channel pages are found with indexOf instead of fixed indices.
    tabWidget->setTabText(tabWidget->indexOf(tab_4), tr("Internal position"));
    groupBox_21->setTitle(tr("Internal position"));
    tabWidget_2->setTabText(tabWidget_2->indexOf(tab_6), tr("Mode A"));
    tabWidget_2->setTabText(tabWidget_2->indexOf(tab_7), tr("Mode B"));
    tabWidget_2->setTabText(tabWidget_2->indexOf(tab_8), tr("Mode C"));

    tabWidget->setTabText(tabWidget->indexOf(tab_5), tr("Digital Input Setting"));
    for (int d = 0; d < D; ++d) {
        // Titles run DI_1 to DI_8 from the 0-based index d.
        groupBox_DI[d]->setTitle(tr(QStringLiteral("DI_%1").arg(d + 1)));
        diFunctionBox[d]->setTitle(tr("Function"));
        for (int i = 0; i < functionItemCount; ++i)
            comboBox_function_DI[d]->setItemText(i, tr(functionItems[i]));
        diRelayTypeBox[d]->setTitle(tr("Relay Type"));
        for (int i = 0; i < relayTypeItemCount; ++i)
            comboBox_relay_type_DI[d]->setItemText(i, tr(relayTypeItems[i]));
        diChannelBox[d]->setTitle(tr("Channel"));
        for (int i = 0; i < channelItemCount; ++i)
            comboBox_channel_DI[d]->setItemText(i, tr(QStringLiteral("Channel %1").arg(i + 1)));
    }
}
