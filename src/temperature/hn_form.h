#pragma once

#include "link/link_row.h"
#include "temperature/temperature_group.h"


// The HN window: the serial link row, four channel boxes "CH1".."CH4" with one
// display each, and the "Help" link. It builds and names widgets only; ModbusHN
// gives them their behaviour.
class Ui_HN_TJ : public LinkRowForm {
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

    // The serial link row: LinkRowForm's members.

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
