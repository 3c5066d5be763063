#pragma once

#include <QtGlobal>

#include <array>

class QComboBox;
class QGridLayout;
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
class QVBoxLayout;
class QWidget;

// Shows a whole number on an LCD display, widening the display when the number
// has more places than it. QLCDNumber refuses a number that does not fit and
// keeps its old reading; display(int) also refuses -2147483648 at any width,
// so the number goes in as text. Takes signed and unsigned 32-bit values alike.
void displayWhole(QLCDNumber *display, qint64 value);

// The full VK window: the serial link row with "Save All", four channel pages,
// the "Internal position" page and the "Digital Input Setting" page. It builds
// and names widgets only; the controller gives them their behaviour.
//
// Widgets that exist once are members under their object names. Per-channel
// widgets are arrays indexed by channel index c (0..3), whose object names end
// in _<c + 1>; per-digital-input widgets are arrays indexed by input index d
// (0..7), names ending in _DI_<d + 1>. Every widget carries its object name, so
// a lookup by name on the window finds it as well.
class Ui_VK_TJXp {
public:
    static constexpr int channelCount = 4;
    static constexpr int digitalInputCount = 8;
    // A pulse counter is a signed 32-bit value: "-2147483648" needs eleven
    // places. With fewer, QLCDNumber refuses the number and keeps its old
    // reading.
    static constexpr int counterDigits = 11;
    // Homing frequency and acceleration displays.
    static constexpr int homingDigits = 6;

    template <typename T>
    using PerChannel = std::array<T *, channelCount>;
    template <typename T>
    using PerInput = std::array<T *, digitalInputCount>;

    void setupUi(QMainWindow *window);
    void retranslateUi(QMainWindow *window);

    // Window
    QWidget *centralwidget = nullptr;
    QGridLayout *gridLayout_central = nullptr;
    QMenuBar *menubar = nullptr;
    QStatusBar *statusbar = nullptr;

    // Row 0: serial link row and "Save All"
    QScrollArea *scrollArea_2 = nullptr;
    QWidget *scrollAreaWidgetContents_2 = nullptr;
    QGridLayout *gridLayout_linkRow = nullptr;
    QHBoxLayout *horizontalLayout = nullptr;
    QLabel *label_3 = nullptr;
    QComboBox *comboBox_3 = nullptr;
    QLabel *label = nullptr;
    QComboBox *comboBox = nullptr;
    QLabel *label_2 = nullptr;
    QComboBox *comboBox_2 = nullptr;
    QPushButton *pushButton_14 = nullptr;
    QPushButton *pushButton_save = nullptr;

    QTabWidget *tabWidget = nullptr;

    // Channel pages, tab indexes 0..3; the same widgets as channelPage[0..3].
    QWidget *tab = nullptr;
    QWidget *Parameters = nullptr;
    QWidget *tab_2 = nullptr;
    QWidget *tab_3 = nullptr;

    // Controls of the channel pages, arrays named after the object-name prefix
    // (pushButton_start[c] is pushButton_start_<c + 1>).
    PerChannel<QLCDNumber> lcdNumber_total_pulses{};
    PerChannel<QPushButton> pushButton_start{};
    PerChannel<QPushButton> pushButton_stop{};
    PerChannel<QSpinBox> spinBox_f{};
    PerChannel<QPushButton> pushButton_send_f{};
    PerChannel<QLCDNumber> lcdNumber_f{};
    PerChannel<QSpinBox> spinBox_p{};
    PerChannel<QPushButton> pushButton_send_p{};
    PerChannel<QLCDNumber> lcdNumber_p{};
    PerChannel<QPushButton> pushButton_CW{};
    PerChannel<QPushButton> pushButton_CCW{};
    PerChannel<QSpinBox> spinBox_a{};
    PerChannel<QPushButton> pushButton_send_a{};
    PerChannel<QLCDNumber> lcdNumber_a{};
    PerChannel<QPushButton> pushButton_Home{};
    PerChannel<QSpinBox> spinBox_f_homing{};
    PerChannel<QPushButton> pushButton_home_send_f{};
    PerChannel<QLCDNumber> lcdNumber_home_f{};
    PerChannel<QSpinBox> spinBox_a_homing{};
    PerChannel<QPushButton> pushButton_home_send_a{};
    PerChannel<QLCDNumber> lcdNumber_home_a{};

    // Containers of the channel pages; their object names do not follow the
    // channel number (see the name tables in vk_form.cpp).
    PerChannel<QWidget> channelPage{};                  // tab, Parameters, tab_2, tab_3
    PerChannel<QGroupBox> totalPulsesBox{};             // groupBox_4, _6, _9, _12
    PerChannel<QScrollArea> pageScrollArea{};           // scrollArea, _4, _6, _7
    PerChannel<QWidget> pageScrollContents{};
    PerChannel<QGroupBox> parametersBox{};              // groupBox_22, _27, _32, _37
    PerChannel<QScrollArea> parametersScrollArea{};     // scrollArea_11 .. _14
    PerChannel<QWidget> parametersScrollContents{};
    PerChannel<QGroupBox> frequencyBox{};
    PerChannel<QGroupBox> pulsesBox{};
    PerChannel<QGroupBox> directionBox{};
    PerChannel<QGroupBox> accelerationBox{};
    PerChannel<QGroupBox> homingBox{};                  // groupBox, _3, _10, _13
    PerChannel<QScrollArea> homingScrollArea{};
    PerChannel<QWidget> homingScrollContents{};
    PerChannel<QGroupBox> homingFrequencyBox{};
    PerChannel<QGroupBox> homingAccelerationBox{};

    // "Internal position" page
    QWidget *tab_4 = nullptr;
    QGroupBox *groupBox_21 = nullptr;
    QTabWidget *tabWidget_2 = nullptr;
    QWidget *tab_6 = nullptr;
    QWidget *tab_7 = nullptr;
    QWidget *tab_8 = nullptr;

    // "Digital Input Setting" page
    QWidget *tab_5 = nullptr;
    QScrollArea *scrollArea_15 = nullptr;
    QWidget *scrollAreaWidgetContents_15 = nullptr;

    // Digital inputs; the combos' item index is the value written to the module.
    PerInput<QGroupBox> groupBox_DI{};
    PerInput<QComboBox> comboBox_function_DI{};
    PerInput<QComboBox> comboBox_relay_type_DI{};
    PerInput<QComboBox> comboBox_channel_DI{};

    PerInput<QScrollArea> diScrollArea{};               // scrollArea_16 .. _23
    PerInput<QWidget> diScrollContents{};
    PerInput<QGroupBox> diFunctionBox{};
    PerInput<QGroupBox> diRelayTypeBox{};
    PerInput<QGroupBox> diChannelBox{};

    static constexpr int functionItemCount = 6;   // Disable .. CCW Limitation
    static constexpr int relayTypeItemCount = 4;  // Normally Open .. Falling Edge
    static constexpr int channelItemCount = 4;    // Channel 1 .. Channel 4

private:
    void setupLinkRow();
    void setupChannelPage(int c);
    QGroupBox *setupValueBox(QWidget *parent, const char *boxName, QSpinBox *&spin, const char *spinPrefix,
                             QPushButton *&send, const char *sendPrefix, QLCDNumber *&display,
                             const char *displayPrefix, int n, int minimum, int maximum);
    void setupInternalPositionPage();
    void setupDigitalInputPage();
};
