/*
 * Builds the program editor window. The top grid row holds a file bar, a transfer bar, a label and
 * a six-item mode selector; below it sits a tab widget with one scrolling page per channel.
 * `setupUi` calls `setupChannelPage` per channel, which calls `setupLine` for each of its sixteen
 * lines, filling the per-line arrays. Afterwards the page arrays are copied into the named page
 * members. `retranslateUi` walks those arrays to set every text, so it needs `setupUi`'s building
 * done first; the final slot hookup matches by object name.
 */
#include "vk/editor/editor_form.h"

#include "link/form_widgets.h"
#include "vk/editor/icons_rc.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QLocale>
#include <QMainWindow>
#include <QMenuBar>
#include <QMetaObject>
#include <QPixmap>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QSpacerItem>
#include <QSpinBox>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

// Serves both as the window's object name and as the translation context for every `tr` call
// below.
const char *const kContext = "internal_position_mode1";

QString tr(const char *text) { return QCoreApplication::translate(kContext, text); }

QString numbered(const char *prefix, int number)
{
    // For example `numbered("groupBox_", 129)` gives "groupBox_129".
    return QLatin1String(prefix) + QString::number(number);
}

// One command button, properties in the order the window expects them.
QPushButton *commandButton(QWidget *parent, QHBoxLayout *row, QSize size, const QString &iconPath,
                           const char *name)
{
    auto *button = new QPushButton(parent);
    // Equal minimum and maximum pin the button at exactly this size inside its row layout.
    button->setMinimumSize(size);
    button->setMaximumSize(size);
    button->setFont(form_widgets::pointSize(12));
    button->setLayoutDirection(Qt::LeftToRight);
    button->setAutoFillBackground(false);
    button->setStyleSheet(QStringLiteral("background-color: rgb(222,222,222);"));
    // An empty path leaves the button without an icon; Online is built this way.
    if (!iconPath.isEmpty()) {
        QIcon icon;
        icon.addPixmap(QPixmap(iconPath), QIcon::Normal, QIcon::Off);
        button->setIcon(icon);
    }
    button->setIconSize(QSize(20, 20));
    button->setObjectName(QLatin1String(name));
    row->addWidget(button);
    return button;
}

// Name numbers of the program-line widgets: base + stride * line (+ field).
constexpr int kLineBoxBase = 129;
constexpr int kFieldBoxBase = 1428;
constexpr int kLabelBase = 1211;
constexpr int kSpinBase = 561;
constexpr int kCwRadioBase = 331;
constexpr int kCcwRadioBase = 332;
constexpr int kCheckBase = 216;

// Indexed by channel in `setupChannelPage`, so it needs one entry per channel.
const char *const kPageNames[] = {"tab", "Parameters", "tab_2", "tab_3"};

} // namespace

void Ui_internal_position_mode1::setupUi(QMainWindow *window)
{
    window->setObjectName(QLatin1String(kContext));
    window->setEnabled(true);
    window->resize(985, 773);
    window->setMaximumSize(QSize(1000, 800));
    window->setLocale(QLocale(QLocale::English, QLocale::UnitedStates));

    centralwidget = new QWidget(window);
    centralwidget->setObjectName(QStringLiteral("centralwidget"));
    gridLayout = new QGridLayout(centralwidget);
    gridLayout->setObjectName(QStringLiteral("gridLayout"));

    // Transfer bar; its contents join the window before the file bar exists,
    // so Tab reaches Online/Upload/Download before Open/Save.
    scrollArea_6 = new QScrollArea(centralwidget);
    scrollArea_6->setMinimumSize(QSize(350, 0));
    scrollArea_6->setMaximumSize(QSize(1000, 50));
    scrollArea_6->setWidgetResizable(true);
    scrollArea_6->setObjectName(QStringLiteral("scrollArea_6"));
    // Parentless until `setWidget` at 417 moves it into the scroll area.
    scrollAreaWidgetContents_9 = new QWidget();
    scrollAreaWidgetContents_9->setGeometry(QRect(0, 0, 348, 48));
    scrollAreaWidgetContents_9->setObjectName(QStringLiteral("scrollAreaWidgetContents_9"));
    horizontalLayout_2 = new QHBoxLayout(scrollAreaWidgetContents_9);
    horizontalLayout_2->setObjectName(QStringLiteral("horizontalLayout_2"));
    pushButton_3 = commandButton(scrollAreaWidgetContents_9, horizontalLayout_2, QSize(100, 30),
                                 QString(), "pushButton_3");
    pushButton_6 = commandButton(scrollAreaWidgetContents_9, horizontalLayout_2, QSize(100, 30),
                                 icons_rc::uploadPath(), "pushButton_6");
    pushButton_7 = commandButton(scrollAreaWidgetContents_9, horizontalLayout_2, QSize(100, 30),
                                 icons_rc::downloadPath(), "pushButton_7");
    scrollArea_6->setWidget(scrollAreaWidgetContents_9);
    // Top row columns: 0 file bar, 1 transfer bar, 2 spacer, 3 label, 4 mode selector, 5 spacer;
    // the tab widget later spans columns 0 to 4 of row 1.
    gridLayout->addWidget(scrollArea_6, 0, 1, 1, 1);

    gridLayout->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum), 0, 2, 1, 1);

    // File bar.
    scrollArea_2 = new QScrollArea(centralwidget);
    scrollArea_2->setMaximumSize(QSize(220, 50));
    scrollArea_2->setWidgetResizable(true);
    scrollArea_2->setObjectName(QStringLiteral("scrollArea_2"));
    scrollAreaWidgetContents_5 = new QWidget();
    scrollAreaWidgetContents_5->setGeometry(QRect(0, 0, 204, 48));
    scrollAreaWidgetContents_5->setObjectName(QStringLiteral("scrollAreaWidgetContents_5"));
    horizontalLayout = new QHBoxLayout(scrollAreaWidgetContents_5);
    horizontalLayout->setObjectName(QStringLiteral("horizontalLayout"));
    pushButton_5 = commandButton(scrollAreaWidgetContents_5, horizontalLayout, QSize(90, 30),
                                 icons_rc::openFolderPath(), "pushButton_5");
    pushButton_1 = commandButton(scrollAreaWidgetContents_5, horizontalLayout, QSize(90, 30),
                                 icons_rc::floppyPath(), "pushButton_1");
    scrollArea_2->setWidget(scrollAreaWidgetContents_5);
    gridLayout->addWidget(scrollArea_2, 0, 0, 1, 1);

    comboBox = new QComboBox(centralwidget);
    comboBox->setMinimumSize(QSize(230, 30));
    comboBox->setFont(form_widgets::pointSize(12));
    comboBox->setObjectName(QStringLiteral("comboBox"));
    // Six blank items whose texts come from `retranslateUi`; item index is the program mode 0..5.
    for (int mode = 0; mode < 6; ++mode)
        comboBox->addItem(QString());
    gridLayout->addWidget(comboBox, 0, 4, 1, 1);

    tabWidget = new QTabWidget(centralwidget);
    tabWidget->setMinimumSize(QSize(948, 600));
    tabWidget->setMaximumSize(QSize(948, 632));
    tabWidget->setFont(form_widgets::pointSize(12));
    tabWidget->setObjectName(QStringLiteral("tabWidget"));
    // `setupChannelPage` adds tabs to `tabWidget`, so it must exist first; pages are added in
    // channel order, so tab index equals channel.
    for (int channel = 0; channel < kChannels; ++channel)
        setupChannelPage(channel);
    // Copied only after the loop, because `setupChannelPage` is what fills these arrays.
    tab = pages[0];
    Parameters = pages[1];
    tab_2 = pages[2];
    tab_3 = pages[3];
    scrollArea_7 = pageScrollAreas[0];
    scrollArea_8 = pageScrollAreas[1];
    scrollArea_9 = pageScrollAreas[2];
    scrollArea_10 = pageScrollAreas[3];
    scrollAreaWidgetContents_10 = pageContents[0];
    scrollAreaWidgetContents_11 = pageContents[1];
    scrollAreaWidgetContents_12 = pageContents[2];
    scrollAreaWidgetContents_13 = pageContents[3];
    verticalLayout_9 = pageLayouts[0];
    verticalLayout_10 = pageLayouts[1];
    verticalLayout_11 = pageLayouts[2];
    verticalLayout_12 = pageLayouts[3];
    gridLayout->addWidget(tabWidget, 1, 0, 1, 5);

    gridLayout->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum), 0, 5, 1, 1);

    label = new QLabel(centralwidget);
    label->setFont(form_widgets::pointSize(12));
    label->setObjectName(QStringLiteral("label"));
    gridLayout->addWidget(label, 0, 3, 1, 1);

    window->setCentralWidget(centralwidget);
    menubar = new QMenuBar(window);
    menubar->setGeometry(QRect(0, 0, 985, 21));
    menubar->setObjectName(QStringLiteral("menubar"));
    window->setMenuBar(menubar);

    // Needs every per-line array filled, since it dereferences all of them.
    retranslateUi(window);

    tabWidget->setCurrentIndex(0);
    // Matches slots by object name, which is why each widget's name is set while it is built.
    QMetaObject::connectSlotsByName(window);
}

void Ui_internal_position_mode1::setupChannelPage(int channel)
{
    auto *page = new QWidget();
    page->setObjectName(QLatin1String(kPageNames[channel]));

    auto *scroll = new QScrollArea(page);
    scroll->setGeometry(QRect(0, 0, 941, 600));
    scroll->setMinimumSize(QSize(940, 600));
    scroll->setSizeIncrement(QSize(940, 600));
    scroll->setWidgetResizable(true);
    scroll->setAlignment(Qt::AlignLeading | Qt::AlignLeft | Qt::AlignTop);
    // Channel 0 gets scrollArea_7, scrollAreaWidgetContents_10 and verticalLayout_9; each later
    // channel adds one to all three numbers.
    scroll->setObjectName(numbered("scrollArea_", 7 + channel));

    auto *contents = new QWidget();
    // Tall enough for sixteen line boxes fixed at 150 pixels each, stacked by the vertical layout.
    contents->setGeometry(QRect(0, 0, 922, 2508));
    contents->setObjectName(numbered("scrollAreaWidgetContents_", 10 + channel));
    auto *layout = new QVBoxLayout(contents);
    layout->setObjectName(numbered("verticalLayout_", 9 + channel));

    for (int line = 0; line < kLinesPerChannel; ++line)
        setupLine(kLinesPerChannel * channel + line, contents, layout);

    scroll->setWidget(contents);
    // Added with empty text; `retranslateUi` finds the tab again through `indexOf`.
    tabWidget->addTab(page, QString());

    pages[channel] = page;
    pageScrollAreas[channel] = scroll;
    pageContents[channel] = contents;
    pageLayouts[channel] = layout;
}

void Ui_internal_position_mode1::setupLine(int i, QWidget *contents, QVBoxLayout *layout)
{
    auto *lineBox = new QGroupBox(contents);
    lineBox->setMinimumSize(QSize(900, 150));
    lineBox->setMaximumSize(QSize(900, 150));
    lineBox->setFont(form_widgets::pointSize(12));
    lineBox->setFlat(false);
    lineBox->setCheckable(false);
    lineBox->setObjectName(numbered("groupBox_", kLineBoxBase + i));
    lineBoxes[i] = lineBox;

    // Captures `lineBox` and `i` by reference, which is fine because both lambdas are used only
    // inside this call.
    auto fieldBox = [&](int k, QRect geometry) {
        auto *box = new QGroupBox(lineBox);
        box->setGeometry(geometry);
        box->setFont(form_widgets::pointSize(12));
        box->setTitle(QString());
        box->setObjectName(numbered("groupBox_", kFieldBoxBase + 6 * i + k));
        fieldBoxes[i][k] = box;
        return box;
    };
    auto fieldLabel = [&](int k, QWidget *box, QRect geometry, Qt::Alignment alignment) {
        auto *l = new QLabel(box);
        l->setGeometry(geometry);
        l->setFont(form_widgets::pointSize(12));
        l->setAlignment(alignment);
        // Stride 5 rather than 6 because the Active field has no label; Direction, k = 4, takes
        // the last slot.
        l->setObjectName(numbered("label_", kLabelBase + 5 * i + k));
        fieldLabels[i][k] = l;
    };

    // Frequency, Pulses, Acceleration time, Delay: a label and a spin box each.
    struct SpinField {
        QRect box, label;
        Qt::Alignment alignment;
        QRect spin;
        bool setMinimum;
        int minimum, maximum;
    };
    const Qt::Alignment right = Qt::AlignRight | Qt::AlignTrailing | Qt::AlignVCenter;
    // Row order follows `Field`: Frequency 5..100000, Pulses 2..2147483647, Acceleration time up
    // to 60000, Delay 0..65000.
    const SpinField spinFields[kSpinsPerLine] = {
        {{10, 30, 301, 41}, {10, 0, 121, 40}, right, {180, 0, 111, 41}, true, 5, 100000},
        {{330, 30, 281, 41}, {0, 0, 77, 40}, Qt::AlignCenter, {70, 0, 201, 41}, true, 2, 2147483647},
        {{10, 80, 301, 41}, {10, 0, 171, 40}, right, {180, 0, 111, 41}, false, 0, 60000},
        {{330, 80, 281, 41}, {0, 0, 77, 40}, Qt::AlignCenter, {70, 0, 201, 41}, true, 0, 65000},
    };
    for (int k = 0; k < kSpinsPerLine; ++k) {
        const SpinField &f = spinFields[k];
        QGroupBox *box = fieldBox(k, f.box);
        fieldLabel(k, box, f.label, f.alignment);
        auto *spin = new QSpinBox(box);
        spin->setGeometry(f.spin);
        spin->setFont(form_widgets::pointSize(12));
        // When false the spin box keeps `QSpinBox`'s own minimum of 0, so the listed 0 goes
        // unused.
        if (f.setMinimum)
            spin->setMinimum(f.minimum);
        spin->setMaximum(f.maximum);
        spin->setObjectName(numbered("spinBox_", kSpinBase + 4 * i + k));
        spinBoxes[i][k] = spin;
    }

    // Direction: the two radios share the field box, so they exclude each other
    // within this line only.
    // The radios and the check box carry the 12 points themselves instead of
    // inheriting them: when a line's style sheet changes, Qt 5.15 re-resolves
    // inherited font attributes against the application font, not the field box.
    QGroupBox *direction = fieldBox(Direction, QRect(630, 30, 251, 41));
    auto *cw = new QRadioButton(direction);
    cw->setGeometry(QRect(120, 10, 51, 16));
    cw->setFont(form_widgets::pointSize(12));
    cw->setObjectName(numbered("radioButton_", kCwRadioBase + 2 * i));
    cwRadios[i] = cw;
    auto *ccw = new QRadioButton(direction);
    ccw->setGeometry(QRect(180, 10, 61, 16));
    ccw->setFont(form_widgets::pointSize(12));
    ccw->setObjectName(numbered("radioButton_", kCcwRadioBase + 2 * i));
    ccwRadios[i] = ccw;
    // Placed at x 0..77, left of the radios at x ≥ 120, so the label and buttons do not overlap.
    fieldLabel(Direction, direction, QRect(0, 0, 77, 40), Qt::AlignCenter);

    // Field 5 gets a box but no label, matching `kLabelsPerLine` of 5.
    QGroupBox *activeBox = fieldBox(Active, QRect(630, 80, 251, 41));
    auto *active = new QCheckBox(activeBox);
    active->setGeometry(QRect(90, 0, 81, 41));
    QSizePolicy policy(QSizePolicy::Minimum, QSizePolicy::Expanding);
    policy.setHorizontalStretch(0);
    policy.setVerticalStretch(0);
    policy.setHeightForWidth(active->sizePolicy().hasHeightForWidth());
    active->setSizePolicy(policy);
    active->setSizeIncrement(QSize(5, 0));
    QFont normal = form_widgets::pointSize(12);
    normal.setBold(false);
    // Weight 50 is the normal weight in Qt 5's 0..99 scale, matching the non-bold setting above.
    normal.setWeight(50);
    active->setFont(normal);
    active->setTabletTracking(false);
    active->setAutoFillBackground(false);
    active->setIconSize(QSize(30, 30));
    active->setObjectName(numbered("checkBox_", kCheckBase + i));
    activeBoxes[i] = active;

    // Appended in line order, so the page shows Position 1 at the top.
    layout->addWidget(lineBox);
}

void Ui_internal_position_mode1::retranslateUi(QMainWindow *window)
{
    window->setWindowTitle(tr("Internal position(mode A)"));
    pushButton_3->setText(tr("Online"));
    pushButton_6->setText(tr("Upload"));
    pushButton_7->setText(tr("Download"));
    pushButton_5->setText(tr("Open"));
    pushButton_1->setText(tr("Save "));
    comboBox->setItemText(0, tr("Rising & One repeat"));
    comboBox->setItemText(1, tr("Continuous & One repeat"));
    comboBox->setItemText(2, tr("Rising & Loop"));
    comboBox->setItemText(3, tr("Continuous & Loop"));
    comboBox->setItemText(4, tr("Modbus & One repeat"));
    comboBox->setItemText(5, tr("Modbus & Loop"));

    // The titles are sixteen fixed source texts, not a computed one, so that
    // each can be translated on its own.
    static const char *const positions[kLinesPerChannel] = {
        "Position 1",  "Position 2",  "Position 3",  "Position 4",  "Position 5",  "Position 6",
        "Position 7",  "Position 8",  "Position 9",  "Position 10", "Position 11", "Position 12",
        "Position 13", "Position 14", "Position 15", "Position 16"};
    static const char *const channels[kChannels] = {"Channel 1", "Channel 2", "Channel 3", "Channel 4"};
    for (int channel = 0; channel < kChannels; ++channel) {
        for (int line = 0; line < kLinesPerChannel; ++line) {
            const int i = kLinesPerChannel * channel + line;
            // `line` restarts at 0 on each channel, so every page shows Position 1 to Position 16.
            lineBoxes[i]->setTitle(tr(positions[line]));
            fieldLabels[i][Frequency]->setText(tr("Frequency"));
            fieldLabels[i][Pulses]->setText(tr("Pulses"));
            fieldLabels[i][AccelerationTime]->setText(tr("Acceleration time (ms)"));
            fieldLabels[i][Delay]->setText(tr("Delay"));
            cwRadios[i]->setText(tr("CW"));
            ccwRadios[i]->setText(tr("CCW"));
            fieldLabels[i][Direction]->setText(tr("Direction"));
            activeBoxes[i]->setText(tr("Active"));
        }
        // Looks up the page's current tab index rather than assuming it equals `channel`.
        tabWidget->setTabText(tabWidget->indexOf(pages[channel]), tr(channels[channel]));
    }
    label->setText(tr("External EN"));
}
