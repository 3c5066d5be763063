#pragma once

#include <array>

class QGroupBox;
class QLabel;
class QLCDNumber;
class QMainWindow;
class QMenuBar;
class QPushButton;
class QScrollArea;
class QStatusBar;
class QTabWidget;
class QVBoxLayout;
class QWidget;

// The widgets of one program position: a 900 x 150 box with five field boxes
// (Frequency, Pulses, Acceleration time, Delay, Direction), four number
// displays, five labels, the direction button and the status button.
struct CurrentProgramPosition {
    QGroupBox *box = nullptr;
    std::array<QGroupBox *, 5> fieldBoxes{};
    std::array<QLCDNumber *, 4> displays{};
    std::array<QLabel *, 5> labels{};
    QPushButton *directionButton = nullptr;
    QPushButton *statusButton = nullptr;
};

// The current-program view: a fixed 965 x 790 window with Back, Edit, Enable and
// Emergency-stop buttons over four channel tabs of sixteen positions each.
// Layout only: nothing is connected and nothing fills the displays. The 64
// position boxes are kept by channel and position (every widget also carries
// its object name, so a lookup by name finds it).
class Ui_Current_program {
public:
    static constexpr int channelCount = 4;
    static constexpr int positionCount = 16;

    QWidget *centralwidget = nullptr;
    QPushButton *pushButton_13 = nullptr;
    QTabWidget *tabWidget_2 = nullptr;

    QWidget *tab_7 = nullptr;
    QScrollArea *scrollArea_15 = nullptr;
    QWidget *scrollAreaWidgetContents_16 = nullptr;
    QVBoxLayout *verticalLayout_6 = nullptr;

    QWidget *Parameters_3 = nullptr;
    QScrollArea *scrollArea_12 = nullptr;
    QWidget *scrollAreaWidgetContents_13 = nullptr;
    QVBoxLayout *verticalLayout_3 = nullptr;

    QWidget *tab_8 = nullptr;
    QScrollArea *scrollArea_13 = nullptr;
    QWidget *scrollAreaWidgetContents_14 = nullptr;
    QVBoxLayout *verticalLayout_4 = nullptr;

    QWidget *tab_9 = nullptr;
    QScrollArea *scrollArea_14 = nullptr;
    QWidget *scrollAreaWidgetContents_15 = nullptr;
    QVBoxLayout *verticalLayout_5 = nullptr;

    QPushButton *pushButton_75 = nullptr;
    QPushButton *pushButton_14 = nullptr;
    QPushButton *pushButton_105 = nullptr;
    QMenuBar *menubar = nullptr;
    QStatusBar *statusbar = nullptr;

    // The channel pages' parts above, indexed by channel (0 = "Channel 1").
    std::array<QWidget *, channelCount> pages{};
    std::array<QScrollArea *, channelCount> scrollAreas{};
    std::array<QWidget *, channelCount> contents{};
    std::array<QVBoxLayout *, channelCount> layouts{};

    // positions[channel][position - 1]
    std::array<std::array<CurrentProgramPosition, positionCount>, channelCount> positions{};

    void setupUi(QMainWindow *Current_program);
    void retranslateUi(QMainWindow *Current_program);
};

namespace Ui {
class Current_program : public Ui_Current_program {};
}  // namespace Ui
