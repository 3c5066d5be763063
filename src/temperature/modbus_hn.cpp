/*
 * Drives the HN form. The constructor checks the form and builds the link panel from it; the loops
 * then refresh the link row and poll the temperatures through the shared temperature_poll helpers.
 */
#include "temperature/modbus_hn.h"

#include <QGroupBox>

#include <stdexcept>

using namespace temperature_poll;

namespace {

SerialLinkPanel::Widgets linkWidgets(const Ui_HN_TJ *ui)
{
    // Checked before panel is built from these pointers, so a missing widget throws instead of
    // reaching the panel.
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
    setupDisplays(ui->display);
    startLoops(this, &context);
}

void ModbusHN::LoopUpdatingWidgets()
{
    // Ports come first, then the settings read from the combos, then the painting.
    portList();
    comboBoxesUpdate();
    IsConnected();
}

void ModbusHN::IsConnected()
{
    // The temperature group can be used only while a client is held.
    ui->groupBox->setEnabled(panel.IsConnected());
}

void ModbusHN::convert_signed_bits()
{
    makeSigned(holdingRegistersTemp);
}

void ModbusHN::LoopUpdatingRegisters()
{
    // A failed read dropped the link; this tick shows nothing.
    if (panel.client && !readAll(panel, &holdingRegistersTemp, &holdingRegistersType))
        return;
    // Without a client, the displays show the values from the last successful read.
    showTemperatures(ui->display, holdingRegistersTemp);
}
