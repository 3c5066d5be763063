#pragma once

#include "temperature/temperature_group.h"

class QComboBox;
class QHBoxLayout;
class QLabel;
class QPushButton;

// The HN window: the serial link row, four channel boxes "CH1".."CH4" with one
// display each, and the "Help" link. It builds and names widgets only; ModbusHN
// gives them their behaviour.
class Ui_HN_TJ {
public:
    static constexpr int channelCount = temperature_form::channelCount;
    template <typename T>
    using PerChannel = temperature_form::PerChannel<T>;

    Ui_HN_TJ() = default;
    // The named members below refer into the arrays.
    Ui_HN_TJ(const Ui_HN_TJ &) = delete;
    Ui_HN_TJ &operator=(const Ui_HN_TJ &) = delete;

    void setupUi(QMainWindow *window);
    void retranslateUi(QMainWindow *window);

    QWidget *centralwidget = nullptr;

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

    QCommandLinkButton *commandLinkButton = nullptr;

    // "Temperature display"
    QGroupBox *groupBox = nullptr;
    QScrollArea *scrollArea_3 = nullptr;
    QWidget *scrollAreaWidgetContents_3 = nullptr;

    // Per channel index 0..3 (object names end in 2..5).
    PerChannel<QGroupBox> channelBox{};
    PerChannel<QLCDNumber> display{};

    QGroupBox *&groupBox_2 = channelBox[0];
    QGroupBox *&groupBox_3 = channelBox[1];
    QGroupBox *&groupBox_4 = channelBox[2];
    QGroupBox *&groupBox_5 = channelBox[3];
    QLCDNumber *&lcdNumber_2 = display[0];
    QLCDNumber *&lcdNumber_3 = display[1];
    QLCDNumber *&lcdNumber_4 = display[2];
    QLCDNumber *&lcdNumber_5 = display[3];

    QMenuBar *menubar = nullptr;
    QStatusBar *statusbar = nullptr;

private:
    temperature_form::GroupRefs groupRefs();
};
