/*
 * Builds the current-program window by hand: a fixed-size main window with four top buttons over a
 * tab widget of four channel pages, each a scroll area holding sixteen position boxes in a
 * vertical layout. Per-channel object names and irregular widget numbers come from the tables
 * below, while buildPosition creates one box and advances a running button number shared across a
 * channel's positions. setupUi builds everything, then calls retranslateUi for the texts, selects
 * the first tab and connects slots by name. retranslateUi reads the positions table that setupUi
 * fills, so it can only run after setupUi.
 */
#include "current_program/current_program_form.h"

#include "link/form_widgets.h"
#include "link/window_frame.h"

#include <QCoreApplication>
#include <QFont>
#include <QGroupBox>
#include <QIcon>
#include <QLCDNumber>
#include <QLabel>
#include <QMainWindow>
#include <QMetaObject>
#include <QPixmap>
#include <QPushButton>
#include <QRect>
#include <QScrollArea>
#include <QTabWidget>
#include <QVBoxLayout>

// The status icon is compiled into the library, so the form does not depend on
// the working directory. A resource in a static library has to be registered
// by hand before its first use; this must sit outside any namespace.
static void registerCurrentProgramResources()
{
    Q_INIT_RESOURCE(current_program);
}

using form_widgets::make;
using form_widgets::pointSize;

namespace {

// Table sizes follow the class constants, so the arrays below and the positions member stay the
// same shape.
constexpr int kChannels = Ui_Current_program::channelCount;
constexpr int kPositions = Ui_Current_program::positionCount;

// Must equal the context given to each QT_TRANSLATE_NOOP below, or the marked strings would not be
// found at translation time.
const char *const kContext = "Current_program";
const char *const kStatusIconPath = ":/current_program/edit-icon.png";

// Object names of the channel pages, by channel.
const char *const kPageNames[kChannels] = {"tab_7", "Parameters_3", "tab_8", "tab_9"};
const char *const kScrollAreaNames[kChannels] = {"scrollArea_15", "scrollArea_12", "scrollArea_13",
                                                 "scrollArea_14"};
const char *const kContentsNames[kChannels] = {"scrollAreaWidgetContents_16", "scrollAreaWidgetContents_13",
                                               "scrollAreaWidgetContents_14", "scrollAreaWidgetContents_15"};
const char *const kLayoutNames[kChannels] = {"verticalLayout_6", "verticalLayout_3", "verticalLayout_4",
                                             "verticalLayout_5"};

// The position boxes carry irregular numbers, listed as they are.
const int kPositionBoxNumbers[kChannels][kPositions] = {
    {65, 106, 107, 108, 109, 110, 111, 112, 113, 114, 115, 116, 117, 118, 119, 120},
    {62, 63, 64, 66, 67, 68, 69, 70, 71, 72, 73, 74, 75, 76, 77, 78},
    {79, 80, 81, 82, 83, 84, 85, 86, 87, 88, 89, 90, 91, 92, 93, 94},
    {95, 96, 97, 98, 99, 100, 101, 102, 103, 104, 105, 121, 122, 123, 124, 125},
};

// A channel's direction and status buttons take one run of numbers in creation
// order, except the status buttons of Positions 1, 2 and 13, which have their own.
const int kButtonRunStart[kChannels] = {232, 145, 174, 203};
const int kOddStatusPositions[3] = {1, 2, 13};
// Example for Channel 1 (run start 232): Position 1 gets direction pushButton_232 and status
// pushButton_79, Position 2 gets 233 and 92, Position 3 gets 234 and 235, and Position 13 gets
// direction 254 and status 93. A channel uses 29 run numbers (16 direction + 13 status), so the
// runs 145, 174, 203 and 232 follow one another without gaps.
const int kOddStatusNumbers[kChannels][3] = {{79, 92, 93}, {76, 86, 87}, {77, 88, 89}, {78, 90, 91}};

// Field boxes and labels: base + 5 (p - 1) + k; displays: base + 4 (p - 1) + k.
const int kFieldBoxBase[kChannels] = {531, 291, 371, 451};
const int kLabelBase[kChannels] = {476, 236, 316, 396};
// Example, Channel 1, Position 2, Acceleration (p = 1, k = 2): groupBox_538, label_483,
// lcdNumber_430. Displays step by 4 because the Direction field has none.
const int kDisplayBase[kChannels] = {424, 232, 296, 360};

// One entry per field k (Frequency, Pulses, Acceleration, Delay, Direction).
struct FieldLayout {
    // Relative to the position box; display and label are relative to the field box, which is
    // their parent.
    QRect box;
    QRect display;  // not used by the Direction field
    QRect label;
    Qt::Alignment labelAlignment;
    int digits;  // 0 keeps the display's default of 5
};

const Qt::Alignment kRight = Qt::AlignRight | Qt::AlignTrailing | Qt::AlignVCenter;

// Frequency and Acceleration sit in the left column at x 10, Pulses and Delay at x 330, and
// Direction at x 630 above the status button.
const FieldLayout kFields[5] = {
    {QRect(10, 30, 301, 41), QRect(180, 0, 111, 41), QRect(10, 0, 121, 40), kRight, 0},
    {QRect(330, 30, 281, 41), QRect(70, 0, 201, 41), QRect(0, 0, 77, 40), Qt::AlignCenter, 10},
    {QRect(10, 80, 301, 41), QRect(180, 0, 111, 41), QRect(10, 0, 171, 40), kRight, 0},
    {QRect(330, 80, 281, 41), QRect(70, 0, 201, 41), QRect(0, 0, 77, 40), Qt::AlignCenter, 10},
    {QRect(630, 30, 251, 41), QRect(), QRect(30, 0, 77, 40), Qt::AlignCenter, 0},
};
// Relative to the Direction field box, to the right of its label.
const QRect kDirectionButtonGeometry(140, 0, 111, 41);
const QRect kStatusButtonGeometry(630, 80, 251, 41);

// QT_TRANSLATE_NOOP only marks these for extraction; they stay untranslated until tr() runs in
// retranslateUi.
const char *const kFieldTexts[5] = {
    QT_TRANSLATE_NOOP("Current_program", "Frequency"),
    QT_TRANSLATE_NOOP("Current_program", "Pulses"),
    QT_TRANSLATE_NOOP("Current_program", "Acceleration time (ms)"),
    QT_TRANSLATE_NOOP("Current_program", "Delay"),
    QT_TRANSLATE_NOOP("Current_program", "Direction"),
};

const char *const kPositionTitles[kPositions] = {
    QT_TRANSLATE_NOOP("Current_program", "Position 1"),  QT_TRANSLATE_NOOP("Current_program", "Position 2"),
    QT_TRANSLATE_NOOP("Current_program", "Position 3"),  QT_TRANSLATE_NOOP("Current_program", "Position 4"),
    QT_TRANSLATE_NOOP("Current_program", "Position 5"),  QT_TRANSLATE_NOOP("Current_program", "Position 6"),
    QT_TRANSLATE_NOOP("Current_program", "Position 7"),  QT_TRANSLATE_NOOP("Current_program", "Position 8"),
    QT_TRANSLATE_NOOP("Current_program", "Position 9"),  QT_TRANSLATE_NOOP("Current_program", "Position 10"),
    QT_TRANSLATE_NOOP("Current_program", "Position 11"), QT_TRANSLATE_NOOP("Current_program", "Position 12"),
    QT_TRANSLATE_NOOP("Current_program", "Position 13"), QT_TRANSLATE_NOOP("Current_program", "Position 14"),
    QT_TRANSLATE_NOOP("Current_program", "Position 15"), QT_TRANSLATE_NOOP("Current_program", "Position 16"),
};

const char *const kChannelTitles[kChannels] = {
    QT_TRANSLATE_NOOP("Current_program", "Channel 1"),
    QT_TRANSLATE_NOOP("Current_program", "Channel 2"),
    QT_TRANSLATE_NOOP("Current_program", "Channel 3"),
    QT_TRANSLATE_NOOP("Current_program", "Channel 4"),
};

// Translates under kContext, so every text in this file shares one context.
QString tr(const char *text)
{
    return QCoreApplication::translate(kContext, text);
}

// For example, numbered("groupBox_", 65) gives "groupBox_65".
QString numbered(const char *prefix, int n)
{
    return QLatin1String(prefix) + QString::number(n);
}

// Builds one of the window's top buttons directly on the central widget, with absolute geometry,
// font size and style sheet.
QPushButton *topButton(QWidget *parent, const char *name, const QRect &geometry, int points,
                       const char *styleSheet)
{
    auto *button = make<QPushButton>(parent, QLatin1String(name));
    button->setGeometry(geometry);
    button->setFont(pointSize(points));
    button->setStyleSheet(QLatin1String(styleSheet));
    return button;
}

// Builds one position box on `contents` (rows 1 to 17 of a box, in order).
CurrentProgramPosition buildPosition(QWidget *contents, int channel, int position, int &buttonNumber,
                                     const QIcon &statusIcon)
{
    // Zero-based index into the number tables; position itself stays one-based for the odd-status
    // lookup.
    const int p = position - 1;
    const QFont font12 = pointSize(12);
    CurrentProgramPosition pos;

    pos.box = new QGroupBox(contents);
    // Equal minimum and maximum fix the box size so the vertical layout cannot stretch it; 16
    // boxes of 150 take 2400 of the content's 2508 height.
    pos.box->setMinimumSize(900, 150);
    pos.box->setMaximumSize(900, 150);
    pos.box->setFont(font12);
    pos.box->setFlat(false);
    pos.box->setCheckable(false);
    pos.box->setObjectName(numbered("groupBox_", kPositionBoxNumbers[channel][p]));

    for (int k = 0; k < 5; ++k) {
        const FieldLayout &field = kFields[k];
        QGroupBox *fieldBox = make<QGroupBox>(pos.box, numbered("groupBox_", kFieldBoxBase[channel] + 5 * p + k));
        fieldBox->setGeometry(field.box);
        fieldBox->setFont(font12);
        fieldBox->setTitle(QString());
        pos.fieldBoxes[k] = fieldBox;

        if (k < 4) {
            // The display goes first, so where the two overlap the label lies above it.
            QLCDNumber *display = make<QLCDNumber>(fieldBox, numbered("lcdNumber_", kDisplayBase[channel] + 4 * p + k));
            display->setGeometry(field.display);
            if (field.digits)
                display->setDigitCount(field.digits);
            pos.displays[k] = display;
        }

        QLabel *label = make<QLabel>(fieldBox, numbered("label_", kLabelBase[channel] + 5 * p + k));
        label->setGeometry(field.label);
        label->setFont(font12);
        label->setAlignment(field.labelAlignment);
        pos.labels[k] = label;

        if (k == 4) {
            // Post-increment: the direction button takes the current run number, so a run-numbered
            // status button gets the next one.
            pos.directionButton = make<QPushButton>(fieldBox, numbered("pushButton_", buttonNumber++));
            pos.directionButton->setGeometry(kDirectionButtonGeometry);
        }
    }

    pos.statusButton = new QPushButton(pos.box);
    pos.statusButton->setGeometry(kStatusButtonGeometry);
    pos.statusButton->setIcon(statusIcon);
    pos.statusButton->setIconSize(QSize(25, 25));
    // -1 marks no match; positions 1, 2 and 13 find their own number in the three-entry scan,
    // every other position takes the run.
    int statusNumber = -1;
    for (int i = 0; i < 3; ++i) {
        if (kOddStatusPositions[i] == position)
            statusNumber = kOddStatusNumbers[channel][i];
    }
    if (statusNumber < 0)
        statusNumber = buttonNumber++;
    pos.statusButton->setObjectName(numbered("pushButton_", statusNumber));
    return pos;
}

}  // namespace

void Ui_Current_program::setupUi(QMainWindow *Current_program)
{
    // Must run before the icon pixmap is loaded from its resource path further down.
    registerCurrentProgramResources();

    // The texts' translation context is this name.
    Current_program->setObjectName(QStringLiteral("Current_program"));
    Current_program->resize(965, 790);
    QSizePolicy sizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    sizePolicy.setHorizontalStretch(0);
    sizePolicy.setVerticalStretch(0);
    sizePolicy.setHeightForWidth(Current_program->sizePolicy().hasHeightForWidth());
    Current_program->setSizePolicy(sizePolicy);
    // Equal minimum and maximum keep the window at 965 x 790.
    Current_program->setMinimumSize(965, 790);
    Current_program->setMaximumSize(965, 790);

    centralwidget = make<QWidget>(Current_program, QStringLiteral("centralwidget"));

    pushButton_13 = topButton(centralwidget, "pushButton_13", QRect(470, 10, 201, 51), 18,
                              "background-color: rgb(255, 0, 0);\ncolor: rgb(0, 0, 0);");

    tabWidget_2 = make<QTabWidget>(centralwidget, QStringLiteral("tabWidget_2"));
    tabWidget_2->setGeometry(0, 70, 965, 680);
    tabWidget_2->setMinimumSize(965, 680);
    tabWidget_2->setMaximumSize(966, 680);
    tabWidget_2->setFont(pointSize(12));

    // Pointers to the named members, so the loop can fill them and the indexed arrays in one step.
    QWidget **pageFields[kChannels] = {&tab_7, &Parameters_3, &tab_8, &tab_9};
    QScrollArea **scrollFields[kChannels] = {&scrollArea_15, &scrollArea_12, &scrollArea_13, &scrollArea_14};
    QWidget **contentsFields[kChannels] = {&scrollAreaWidgetContents_16, &scrollAreaWidgetContents_13,
                                           &scrollAreaWidgetContents_14, &scrollAreaWidgetContents_15};
    QVBoxLayout **layoutFields[kChannels] = {&verticalLayout_6, &verticalLayout_3, &verticalLayout_4,
                                             &verticalLayout_5};

    // One icon for all 64 status buttons: the image is read once per build.
    QIcon statusIcon;
    statusIcon.addPixmap(QPixmap(QLatin1String(kStatusIconPath)), QIcon::Normal, QIcon::Off);

    for (int c = 0; c < kChannels; ++c) {
        // Created without a parent; addTab gives the page to the tab widget.
        QWidget *page = make<QWidget>(nullptr, QLatin1String(kPageNames[c]));

        QScrollArea *scrollArea = make<QScrollArea>(page, QLatin1String(kScrollAreaNames[c]));
        scrollArea->setGeometry(0, 0, 961, 641);
        QSizePolicy scrollPolicy(QSizePolicy::Expanding, QSizePolicy::Ignored);
        scrollPolicy.setHorizontalStretch(0);
        scrollPolicy.setVerticalStretch(0);
        scrollPolicy.setHeightForWidth(scrollArea->sizePolicy().hasHeightForWidth());
        scrollArea->setSizePolicy(scrollPolicy);
        scrollArea->setMinimumSize(93, 0);
        scrollArea->setWidgetResizable(true);

        // Parentless until setWidget below hands it to the scroll area.
        QWidget *content = make<QWidget>(nullptr, QLatin1String(kContentsNames[c]));
        content->setGeometry(0, 0, 942, 2508);

        auto *layout = new QVBoxLayout(content);
        layout->setObjectName(QLatin1String(kLayoutNames[c]));

        // Passed by reference into buildPosition, which advances it once or twice per position
        // through the channel's run.
        int buttonNumber = kButtonRunStart[c];
        for (int p = 1; p <= kPositions; ++p) {
            CurrentProgramPosition pos = buildPosition(content, c, p, buttonNumber, statusIcon);
            layout->addWidget(pos.box);
            positions[c][p - 1] = pos;
        }

        scrollArea->setWidget(content);
        tabWidget_2->addTab(page, QString());

        *pageFields[c] = pages[c] = page;
        *scrollFields[c] = scrollAreas[c] = scrollArea;
        *contentsFields[c] = contents[c] = content;
        *layoutFields[c] = layouts[c] = layout;
    }

    pushButton_75 = topButton(centralwidget, "pushButton_75", QRect(140, 10, 261, 51), 14,
                              "background-color: rgb(222, 222, 222);");
    pushButton_75->setIconSize(QSize(25, 25));
    pushButton_14 = topButton(centralwidget, "pushButton_14", QRect(690, 10, 201, 51), 18,
                              "background-color: rgb(0, 255, 127);");
    pushButton_105 = topButton(centralwidget, "pushButton_105", QRect(10, 10, 111, 51), 14,
                               "background-color: rgb(222, 222, 222);");
    pushButton_105->setIconSize(QSize(25, 25));

    finishWindow(Current_program, centralwidget, menubar, statusbar, 965);

    // Runs after every widget exists, since retranslateUi dereferences each stored pointer.
    retranslateUi(Current_program);

    tabWidget_2->setCurrentIndex(0);

    // Last, so every object name is already set when slots named on_<objectName>_<signal> are
    // matched.
    QMetaObject::connectSlotsByName(Current_program);
}

// Sets every visible text through tr(); can run again to switch language, but needs a completed
// setupUi.
void Ui_Current_program::retranslateUi(QMainWindow *Current_program)
{
    Current_program->setWindowTitle(tr("VK_TJX+"));
    pushButton_13->setText(tr("Enable : Off"));
    for (int c = 0; c < kChannels; ++c) {
        for (int p = 0; p < kPositions; ++p) {
            const CurrentProgramPosition &pos = positions[c][p];
            pos.box->setTitle(tr(kPositionTitles[p]));
            for (int k = 0; k < 5; ++k)
                pos.labels[k]->setText(tr(kFieldTexts[k]));
            pos.directionButton->setText(tr("CW"));
            pos.statusButton->setText(tr("Status"));
        }
        // The tab index is found from the page itself rather than assumed to equal c.
        tabWidget_2->setTabText(tabWidget_2->indexOf(pages[c]), tr(kChannelTitles[c]));
    }
    pushButton_75->setText(tr("Edite current program"));
    pushButton_14->setText(tr("Emergency stop"));
    pushButton_105->setText(tr("Back"));
}
