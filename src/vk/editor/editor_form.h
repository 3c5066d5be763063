#pragma once

#include <array>

class QCheckBox;
class QComboBox;
class QGridLayout;
class QGroupBox;
class QHBoxLayout;
class QLabel;
class QMainWindow;
class QMenuBar;
class QPushButton;
class QRadioButton;
class QScrollArea;
class QSpinBox;
class QTabWidget;
class QVBoxLayout;
class QWidget;

// The window of the internal position program editor: a command bar (Open,
// Save; Online, Upload, Download; the program mode selector) over four channel
// pages of sixteen program lines each. The form has no behaviour; the editor
// logic fills, reads, enables and colours the widgets through the members.
//
// Program line i = 16 * channel + line (0..63). Its widgets are built in loops
// and kept in the arrays below, indexed by i; every widget also carries its
// object name (line box groupBox_<129+i>, field box groupBox_<1428+6i+k>,
// label label_<1211+5i+k>, spin box spinBox_<561+4i+k>, CW radio
// radioButton_<331+2i>, CCW radio radioButton_<332+2i>, check box
// checkBox_<216+i>), so a lookup by name finds the same widget.
class Ui_internal_position_mode1 {
public:
    static constexpr int kChannels = 4;
    static constexpr int kLinesPerChannel = 16;
    static constexpr int kLines = kChannels * kLinesPerChannel;

    // Field number k of a line: the order its field boxes are built in, and
    // the index into fieldBoxes / fieldLabels / spinBoxes.
    enum Field { Frequency = 0, Pulses = 1, AccelerationTime = 2, Delay = 3, Direction = 4, Active = 5 };
    static constexpr int kFields = 6;
    static constexpr int kLabelsPerLine = 5; // no label in the Active field
    static constexpr int kSpinsPerLine = 4;  // Frequency, Pulses, AccelerationTime, Delay

    void setupUi(QMainWindow *window);
    void retranslateUi(QMainWindow *window);

    // Frame and command bar.
    QWidget *centralwidget = nullptr;
    QGridLayout *gridLayout = nullptr;
    QScrollArea *scrollArea_6 = nullptr; // transfer bar
    QWidget *scrollAreaWidgetContents_9 = nullptr;
    QHBoxLayout *horizontalLayout_2 = nullptr;
    QPushButton *pushButton_3 = nullptr; // Online
    QPushButton *pushButton_6 = nullptr; // Upload
    QPushButton *pushButton_7 = nullptr; // Download
    QScrollArea *scrollArea_2 = nullptr; // file bar
    QWidget *scrollAreaWidgetContents_5 = nullptr;
    QHBoxLayout *horizontalLayout = nullptr;
    QPushButton *pushButton_5 = nullptr; // Open
    QPushButton *pushButton_1 = nullptr; // Save
    QComboBox *comboBox = nullptr;       // program mode 0..5
    QTabWidget *tabWidget = nullptr;
    QLabel *label = nullptr;
    QMenuBar *menubar = nullptr;

    // Channel pages, by their object names and by channel index.
    QWidget *tab = nullptr;
    QWidget *Parameters = nullptr; // the page of channel 2
    QWidget *tab_2 = nullptr;
    QWidget *tab_3 = nullptr;
    QScrollArea *scrollArea_7 = nullptr;
    QScrollArea *scrollArea_8 = nullptr;
    QScrollArea *scrollArea_9 = nullptr;
    QScrollArea *scrollArea_10 = nullptr;
    QWidget *scrollAreaWidgetContents_10 = nullptr;
    QWidget *scrollAreaWidgetContents_11 = nullptr;
    QWidget *scrollAreaWidgetContents_12 = nullptr;
    QWidget *scrollAreaWidgetContents_13 = nullptr;
    QVBoxLayout *verticalLayout_9 = nullptr;
    QVBoxLayout *verticalLayout_10 = nullptr;
    QVBoxLayout *verticalLayout_11 = nullptr;
    QVBoxLayout *verticalLayout_12 = nullptr;
    std::array<QWidget *, kChannels> pages{};
    std::array<QScrollArea *, kChannels> pageScrollAreas{};
    std::array<QWidget *, kChannels> pageContents{};
    std::array<QVBoxLayout *, kChannels> pageLayouts{};

    // Program lines, by line index i.
    std::array<QGroupBox *, kLines> lineBoxes{}; // titled "Position <line+1>"
    std::array<std::array<QGroupBox *, kFields>, kLines> fieldBoxes{};
    std::array<std::array<QLabel *, kLabelsPerLine>, kLines> fieldLabels{};
    std::array<std::array<QSpinBox *, kSpinsPerLine>, kLines> spinBoxes{}; // [i][Field]
    std::array<QRadioButton *, kLines> cwRadios{};
    std::array<QRadioButton *, kLines> ccwRadios{};
    std::array<QCheckBox *, kLines> activeBoxes{};

private:
    void setupChannelPage(int channel);
    void setupLine(int i, QWidget *contents, QVBoxLayout *layout);
};
