#pragma once

#include "temperature/temperature_group.h"

class QComboBox;
class QHBoxLayout;
class QLabel;
class QPushButton;

// The KW window: the HN window's layout with the displays further right and,
// in each channel box, a "Type:" label and a thermocouple type selector whose
// item i stands for type code i + 1 ("K" = 1 .. "B" = 8). It builds and names
// widgets only; ModbusKW gives them their behaviour.
class Ui_KW_TJ {
public:
    static constexpr int channelCount = temperature_form::channelCount;
    static constexpr int typeCount = 8;
    template <typename T>
    using PerChannel = temperature_form::PerChannel<T>;

    Ui_KW_TJ() = default;
    // The named members below refer into the arrays.
    Ui_KW_TJ(const Ui_KW_TJ &) = delete;
    Ui_KW_TJ &operator=(const Ui_KW_TJ &) = delete;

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

    // Per channel index 0..3 (object names end in 2..5, labels and selectors
    // in 4..7).
    PerChannel<QGroupBox> channelBox{};
    PerChannel<QLCDNumber> display{};
    PerChannel<QLabel> typeLabel{};
    PerChannel<QComboBox> typeSelector{};

    QGroupBox *&groupBox_2 = channelBox[0];
    QGroupBox *&groupBox_3 = channelBox[1];
    QGroupBox *&groupBox_4 = channelBox[2];
    QGroupBox *&groupBox_5 = channelBox[3];
    QLCDNumber *&lcdNumber_2 = display[0];
    QLCDNumber *&lcdNumber_3 = display[1];
    QLCDNumber *&lcdNumber_4 = display[2];
    QLCDNumber *&lcdNumber_5 = display[3];
    QLabel *&label_4 = typeLabel[0];
    QLabel *&label_5 = typeLabel[1];
    QLabel *&label_6 = typeLabel[2];
    QLabel *&label_7 = typeLabel[3];
    QComboBox *&comboBox_4 = typeSelector[0];
    QComboBox *&comboBox_5 = typeSelector[1];
    QComboBox *&comboBox_6 = typeSelector[2];
    QComboBox *&comboBox_7 = typeSelector[3];

    QMenuBar *menubar = nullptr;
    QStatusBar *statusbar = nullptr;

private:
    temperature_form::GroupRefs groupRefs();
};
