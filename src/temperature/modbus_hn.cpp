#include "temperature/modbus_hn.h"

#include <QGroupBox>
#include <QLCDNumber>
#include <QPushButton>

#include <stdexcept>

using namespace temperature_poll;

namespace {

SerialLinkPanel::Widgets linkWidgets(const Ui_HN_TJ *ui)
{
    bool complete = ui->comboBox_3 && ui->comboBox && ui->comboBox_2 && ui->pushButton_14 && ui->groupBox;
    for (const QLCDNumber *d : ui->display)
        complete = complete && d;
    if (!complete)
        throw std::runtime_error("the HN form lacks a widget of the link row or the temperature display");
    return {ui->comboBox_3, ui->comboBox, ui->comboBox_2, ui->pushButton_14};
}

}  // namespace

ModbusHN::ModbusHN(Ui_HN_TJ *form) : ui(form), panel(linkWidgets(form))
{
    for (QLCDNumber *d : ui->display) {
        d->setDigitCount(8);
        d->setMode(QLCDNumber::Dec);
    }
    connect(&timer, &QTimer::timeout, this, &ModbusHN::LoopUpdatingWidgets);
    timer.start(100);
    connect(&timer1, &QTimer::timeout, this, &ModbusHN::LoopUpdatingRegisters);
    timer1.start(300);
    connect(ui->pushButton_14, &QPushButton::clicked, this, &ModbusHN::connecting_btn);
}

void ModbusHN::LoopUpdatingWidgets()
{
    portList();
    comboBoxesUpdate();
    IsConnected();
}

void ModbusHN::IsConnected()
{
    ui->groupBox->setEnabled(panel.IsConnected());
}

void ModbusHN::convert_signed_bits()
{
    for (int &t : holdingRegistersTemp)
        t = signedWord(t);
}

void ModbusHN::LoopUpdatingRegisters()
{
    if (panel.client) {
        // The failed read dropped the link; this tick shows nothing.
        if (!readFour(panel, temperatureAddress, &holdingRegistersTemp))
            return;
        convert_signed_bits();
        printLine(registerList(holdingRegistersTemp));
        if (!readFour(panel, typeAddress, &holdingRegistersType))
            return;
        printLine(registerList(holdingRegistersType));
    }
    for (int c = 0; c < channelCount; ++c)
        ui->display[c]->display(displayText(holdingRegistersTemp[c]));
}
