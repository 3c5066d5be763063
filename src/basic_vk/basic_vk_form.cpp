/*
 * Builds the basic VK main window: a link row, a large emergency-stop button, a tab widget with
 * four channel pages built the same way, and a help link. Each page's widgets are stored in
 * per-channel arrays indexed by channel, with object names taken from the channelNames table.
 * setupUi builds every page first and then calls retranslateUi, which sets all visible text and so
 * depends on the widgets already existing. Pages are added to the tab widget in channel order, so
 * tab index and channel index match.
 */
#include "basic_vk/basic_vk_form.h"

#include "link/form_widgets.h"
#include "link/link_row.h"
#include "link/window_frame.h"

#include <QCommandLinkButton>
#include <QCoreApplication>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLCDNumber>
#include <QLocale>
#include <QMainWindow>
#include <QPushButton>
#include <QScrollArea>
#include <QSpinBox>
#include <QTabWidget>

#include <limits>

using form_widgets::make;
using form_widgets::pointSize;

namespace {

// Four channels, taken from the form's own count so the arrays and the table agree.
constexpr int C = Ui_VK_TJX::channelCount;
// Used both as the translation context and as the window's name for beginWindow.
constexpr const char *context = "VK_TJX";

// Object names of the channel pages' widgets by channel index. They were given
// one by one as the pages were drawn, so no rule leads from one channel to the
// next.
struct ChannelNames {
    const char *page;
    const char *outerScrollArea;
    const char *outerScrollContents;
    const char *channelBox;
    const char *startButton;
    const char *stopButton;
    const char *counterDisplay;
    const char *innerScrollArea;
    const char *innerScrollContents;
    const char *frequencyBox;
    const char *frequencySpin;
    const char *frequencyDisplay;
    const char *frequencySend;
    const char *directionBox;
    const char *directionLayoutWidget;
    const char *directionLayout;
    const char *directionButton;
    const char *pulsesBox;
    const char *pulsesSpin;
    const char *pulsesDisplay;
    const char *pulsesSend;
    const char *accelerationBox;
    const char *accelerationSpin;
    const char *accelerationDisplay;
    const char *accelerationSend;
};

// Row c serves page c. Each row lists the 25 names in the order the fields are declared, because
// aggregate initialisation assigns them by position.
const ChannelNames channelNames[C] = {
    {"tab", "scrollArea", "scrollAreaWidgetContents", "groupBox", "pushButton", "pushButton_2", "lcdNumber",
     "scrollArea_3", "scrollAreaWidgetContents_3", "groupBox_2", "spinBox", "lcdNumber_5", "pushButton_9",
     "groupBox_4", "horizontalLayoutWidget_2", "horizontalLayout_3", "pushButton_10", "groupBox_3", "spinBox_2",
     "lcdNumber_6", "pushButton_12", "groupBox_5", "spinBox_4", "lcdNumber_7", "pushButton_16"},
    {"Parameters", "scrollArea_4", "scrollAreaWidgetContents_4", "groupBox_6", "pushButton_3", "pushButton_4",
     "lcdNumber_2", "scrollArea_5", "scrollAreaWidgetContents_5", "groupBox_7", "spinBox_3", "lcdNumber_8",
     "pushButton_11", "groupBox_8", "horizontalLayoutWidget_3", "horizontalLayout_4", "pushButton_18", "groupBox_9",
     "spinBox_5", "lcdNumber_9", "pushButton_19", "groupBox_10", "spinBox_6", "lcdNumber_10", "pushButton_20"},
    {"tab_2", "scrollArea_6", "scrollAreaWidgetContents_6", "groupBox_11", "pushButton_5", "pushButton_6",
     "lcdNumber_3", "scrollArea_9", "scrollAreaWidgetContents_9", "groupBox_17", "spinBox_10", "lcdNumber_14",
     "pushButton_23", "groupBox_18", "horizontalLayoutWidget_5", "horizontalLayout_6", "pushButton_24",
     "groupBox_19", "spinBox_11", "lcdNumber_15", "pushButton_25", "groupBox_20", "spinBox_12", "lcdNumber_16",
     "pushButton_26"},
    {"tab_3", "scrollArea_8", "scrollAreaWidgetContents_8", "groupBox_16", "pushButton_7", "pushButton_8",
     "lcdNumber_4", "scrollArea_7", "scrollAreaWidgetContents_7", "groupBox_12", "spinBox_7", "lcdNumber_11",
     "pushButton_15", "groupBox_13", "horizontalLayoutWidget_4", "horizontalLayout_5", "pushButton_17",
     "groupBox_14", "spinBox_8", "lcdNumber_12", "pushButton_21", "groupBox_15", "spinBox_9", "lcdNumber_13",
     "pushButton_22"},
};

// Looks up text under the "VK_TJX" translation context.
QString tr(const char *text)
{
    return QCoreApplication::translate(context, text);
}

}  // namespace

void Ui_VK_TJX::setupUi(QMainWindow *window)
{
    centralwidget = beginWindow(window, context);

    setupLinkRow(centralwidget, QPoint(10, 10), *this);

    // Placed to the right of the link row, which starts at (10, 10).
    pushButton_13 = make<QPushButton>(centralwidget, "pushButton_13");
    pushButton_13->setGeometry(740, 10, 201, 61);
    pushButton_13->setFont(pointSize(18));
    // Both lines set the background; Qt keeps the later one (spring green).
    pushButton_13->setStyleSheet(QStringLiteral("background-color: rgb(170, 0, 0);\n"
                                                "background-color: rgb(0, 255, 127);"));

    tabWidget = make<QTabWidget>(centralwidget, "tabWidget");
    tabWidget->setGeometry(20, 80, 961, 621);
    tabWidget->setFont(pointSize(12));
    // Pages are added in channel order, so tab index c is channel c; the controller turns the
    // current tab index straight into a channel.
    for (int c = 0; c < C; ++c)
        setupChannelPage(c);

    commandLinkButton = makeHelpLink(centralwidget);
    finishWindow(window, centralwidget, menubar, statusbar);

    // Text comes last because retranslateUi writes to widgets on every page.
    retranslateUi(window);

    // The first channel's page shows at start.
    tabWidget->setCurrentIndex(0);
    // Connects the window's slots named after child objects and their signals.
    QMetaObject::connectSlotsByName(window);
}

void Ui_VK_TJX::setupChannelPage(int c)
{
    const ChannelNames &n = channelNames[c];

    // The page has no parent at first; addTab at the end gives it the tab widget as parent.
    channelPage[c] = make<QWidget>(nullptr, n.page);
    outerScrollArea[c] = make<QScrollArea>(channelPage[c], n.outerScrollArea);
    outerScrollArea[c]->setGeometry(10, 10, 931, 571);
    outerScrollArea[c]->setWidgetResizable(true);
    // The scroll contents stay parentless until setWidget hands them to their scroll area, once
    // their children are built.
    outerScrollContents[c] = make<QWidget>(nullptr, n.outerScrollContents);
    outerScrollContents[c]->setGeometry(0, 0, 929, 569);

    channelBox[c] = make<QGroupBox>(outerScrollContents[c], n.channelBox);
    channelBox[c]->setGeometry(10, 20, 911, 541);
    channelBox[c]->setFont(pointSize(12));
    channelBox[c]->setAutoFillBackground(true);

    startButton[c] = make<QPushButton>(channelBox[c], n.startButton);
    startButton[c]->setGeometry(630, 20, 111, 61);
    startButton[c]->setFont(pointSize(20));
    startButton[c]->setStyleSheet(QStringLiteral("background-color: rgb(0, 255, 0);"));

    stopButton[c] = make<QPushButton>(channelBox[c], n.stopButton);
    stopButton[c]->setGeometry(750, 20, 111, 61);
    stopButton[c]->setFont(pointSize(20));
    stopButton[c]->setStyleSheet(QStringLiteral("background-color: rgb(255, 0, 0);"));

    counterDisplay[c] = make<QLCDNumber>(channelBox[c], n.counterDisplay);
    counterDisplay[c]->setGeometry(90, 30, 521, 41);

    // The spin boxes inside take this locale, so they read and show plain
    // English numbers whatever the system's locale.
    innerScrollArea[c] = make<QScrollArea>(channelBox[c], n.innerScrollArea);
    innerScrollArea[c]->setGeometry(70, 100, 761, 421);
    innerScrollArea[c]->setLocale(QLocale(QLocale::English, QLocale::UnitedStates));
    innerScrollArea[c]->setWidgetResizable(true);
    innerScrollContents[c] = make<QWidget>(nullptr, n.innerScrollContents);
    innerScrollContents[c]->setGeometry(0, 0, 759, 419);

    // One value group: spin box, Send button and display at the same places.
    auto valueGroup = [&](QGroupBox *&box, const char *boxName, int y, QSpinBox *&spin, const char *spinName,
                          QLCDNumber *&display, const char *displayName, QPushButton *&send, const char *sendName) {
        box = make<QGroupBox>(innerScrollContents[c], boxName);
        box->setGeometry(20, y, 721, 80);
        box->setFont(pointSize(12));
        spin = make<QSpinBox>(box, spinName);
        spin->setGeometry(20, 30, 191, 41);
        spin->setFont(pointSize(12));
        display = make<QLCDNumber>(box, displayName);
        display->setGeometry(350, 20, 361, 51);
        send = make<QPushButton>(box, sendName);
        send->setGeometry(220, 30, 101, 41);
        send->setFont(pointSize(20));
        send->setStyleSheet(QString());
    };

    valueGroup(frequencyBox[c], n.frequencyBox, 20, frequencySpin[c], n.frequencySpin, frequencyDisplay[c],
               n.frequencyDisplay, frequencySend[c], n.frequencySend);
    // Frequency range is 5 to 100000.
    frequencySpin[c]->setMinimum(5);
    frequencySpin[c]->setMaximum(100000);

    // The direction group is made before the pulses group, though it lies below it.
    directionBox[c] = make<QGroupBox>(innerScrollContents[c], n.directionBox);
    directionBox[c]->setGeometry(20, 220, 721, 80);
    directionBox[c]->setFont(pointSize(12));
    directionLayoutWidget[c] = make<QWidget>(directionBox[c], n.directionLayoutWidget);
    directionLayoutWidget[c]->setGeometry(30, 10, 651, 71);
    // Constructing the layout with the widget as parent installs it on that widget; the direction
    // button added to it gets its place from the layout.
    directionLayout[c] = new QHBoxLayout(directionLayoutWidget[c]);
    directionLayout[c]->setObjectName(QString::fromLatin1(n.directionLayout));
    directionLayout[c]->setContentsMargins(0, 0, 0, 0);
    directionButton[c] = make<QPushButton>(directionLayoutWidget[c], n.directionButton);
    directionLayout[c]->addWidget(directionButton[c]);

    valueGroup(pulsesBox[c], n.pulsesBox, 120, pulsesSpin[c], n.pulsesSpin, pulsesDisplay[c], n.pulsesDisplay,
               pulsesSend[c], n.pulsesSend);
    // Pulses range is 2 up to the largest signed 32-bit value, which writeRegisterPair sends as
    // two registers.
    pulsesSpin[c]->setMinimum(2);
    pulsesSpin[c]->setMaximum(std::numeric_limits<qint32>::max());

    valueGroup(accelerationBox[c], n.accelerationBox, 320, accelerationSpin[c], n.accelerationSpin,
               accelerationDisplay[c], n.accelerationDisplay, accelerationSend[c], n.accelerationSend);
    // Acceleration runs from the default minimum 0 to 60000, within one 16-bit register.
    accelerationSpin[c]->setMaximum(60000);

    // Inner contents are set before outer ones, so the inner area is complete when the outer area
    // takes its contents.
    innerScrollArea[c]->setWidget(innerScrollContents[c]);
    outerScrollArea[c]->setWidget(outerScrollContents[c]);

    // The tab text stays empty until retranslateUi names it.
    tabWidget->addTab(channelPage[c], QString());
}

void Ui_VK_TJX::retranslateUi(QMainWindow *window)
{
    window->setWindowTitle(tr("VK_TJX"));
    // Sets the link row's text, with "Baud rate" as the label for the speed selector.
    retranslateLinkRow(context, "Baud rate", *this);
    pushButton_13->setText(tr("Emergency stop"));

    static const char *const channelTitles[C] = {"Channel 1", "Channel 2", "Channel 3", "Channel 4"};
    for (int c = 0; c < C; ++c) {
        channelBox[c]->setTitle(tr(channelTitles[c]));
        startButton[c]->setText(tr("Start"));
        stopButton[c]->setText(tr("Stop"));
        frequencyBox[c]->setTitle(tr("Frequency"));
        frequencySend[c]->setText(tr("Send"));
        directionBox[c]->setTitle(tr("Direction"));
        directionButton[c]->setText(tr("CW"));
        pulsesBox[c]->setTitle(tr("Pulses"));
        pulsesSend[c]->setText(tr("Send"));
        accelerationBox[c]->setTitle(tr("Time acceleration (ms)"));
        accelerationSend[c]->setText(tr("Send"));
        // indexOf finds each page's tab, so the title goes to the right tab even if tabs were
        // reordered.
        tabWidget->setTabText(tabWidget->indexOf(channelPage[c]), tr(channelTitles[c]));
    }

    commandLinkButton->setText(tr("Help"));
}
