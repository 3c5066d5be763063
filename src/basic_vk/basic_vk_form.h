#pragma once

#include <array>

class QComboBox;
class QCommandLinkButton;
class QGroupBox;
class QHBoxLayout;
class QLCDNumber;
class QLabel;
class QMainWindow;
class QMenuBar;
class QPushButton;
class QScrollArea;
class QSpinBox;
class QStatusBar;
class QTabWidget;
class QWidget;

// The basic VK window: the serial link row, a hidden emergency-stop button and
// four channel pages (Start, Stop, pulse counter, frequency, pulses, direction,
// acceleration time). It builds and names widgets only; the controller Modbus
// gives them their behaviour.
//
// Widgets that exist once are members under their object names. The channel
// pages' widgets are arrays indexed by channel index c (0..3); their object
// names follow no rule from one channel to the next, so they come from the
// name table in basic_vk_form.cpp. Every widget carries its object name, so a
// lookup by name on the window finds it as well.
class Ui_VK_TJX {
public:
    static constexpr int channelCount = 4;

    template <typename T>
    using PerChannel = std::array<T *, channelCount>;

    void setupUi(QMainWindow *window);
    void retranslateUi(QMainWindow *window);

    // Window
    QWidget *centralwidget = nullptr;
    QMenuBar *menubar = nullptr;
    QStatusBar *statusbar = nullptr;

    // Serial link row
    QScrollArea *scrollArea_2 = nullptr;
    QWidget *scrollAreaWidgetContents_2 = nullptr;
    QWidget *horizontalLayoutWidget = nullptr;
    QHBoxLayout *horizontalLayout = nullptr;
    QLabel *label_3 = nullptr;
    QComboBox *comboBox_3 = nullptr;
    QLabel *label = nullptr;
    QComboBox *comboBox = nullptr;
    QLabel *label_2 = nullptr;
    QComboBox *comboBox_2 = nullptr;
    QPushButton *pushButton_14 = nullptr;

    QPushButton *pushButton_13 = nullptr;  // "Emergency stop"
    QTabWidget *tabWidget = nullptr;
    QCommandLinkButton *commandLinkButton = nullptr;  // "Help"

    // Channel pages, in the order of their creation on one page. The page at
    // tab index c is channelPage[c] (tab, Parameters, tab_2, tab_3).
    PerChannel<QWidget> channelPage{};
    PerChannel<QScrollArea> outerScrollArea{};
    PerChannel<QWidget> outerScrollContents{};
    PerChannel<QGroupBox> channelBox{};
    PerChannel<QPushButton> startButton{};
    PerChannel<QPushButton> stopButton{};
    PerChannel<QLCDNumber> counterDisplay{};
    PerChannel<QScrollArea> innerScrollArea{};
    PerChannel<QWidget> innerScrollContents{};
    PerChannel<QGroupBox> frequencyBox{};
    PerChannel<QSpinBox> frequencySpin{};
    PerChannel<QLCDNumber> frequencyDisplay{};
    PerChannel<QPushButton> frequencySend{};
    PerChannel<QGroupBox> directionBox{};
    PerChannel<QWidget> directionLayoutWidget{};
    PerChannel<QHBoxLayout> directionLayout{};
    PerChannel<QPushButton> directionButton{};
    PerChannel<QGroupBox> pulsesBox{};
    PerChannel<QSpinBox> pulsesSpin{};
    PerChannel<QLCDNumber> pulsesDisplay{};
    PerChannel<QPushButton> pulsesSend{};
    PerChannel<QGroupBox> accelerationBox{};
    PerChannel<QSpinBox> accelerationSpin{};
    PerChannel<QLCDNumber> accelerationDisplay{};
    PerChannel<QPushButton> accelerationSend{};

private:
    void setupChannelPage(int c);
};
