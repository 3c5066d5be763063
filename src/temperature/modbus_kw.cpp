#include "temperature/modbus_kw.h"

#include "link/console.h"

#include <QComboBox>
#include <QGroupBox>
#include <QSignalBlocker>

#include <stdexcept>

using namespace temperature_poll;

namespace {

SerialLinkPanel::Widgets linkWidgets(const Ui_KW_TJ *ui)
{
    bool complete = ui->comboBox_3 && ui->comboBox && ui->comboBox_2 && ui->pushButton_14 && ui->groupBox;
    for (int c = 0; c < channelCount; ++c)
        complete = complete && ui->display[c] && ui->typeSelector[c];
    if (!complete)
        throw std::runtime_error("the KW form lacks a widget of the link row or the temperature display");
    return {ui->comboBox_3, ui->comboBox, ui->comboBox_2, ui->pushButton_14};
}

}  // namespace

ModbusKW::ModbusKW(Ui_KW_TJ *form) : ui(form), panel(linkWidgets(form))
{
    setupDisplays(ui->display);
    // currentIndexChanged: choosing the item already shown is no change. The
    // poll sets the selectors with their signals blocked, so only the
    // operator's changes arrive here.
    using Handler = void (ModbusKW::*)(int);
    const Handler handlers[channelCount] = {&ModbusKW::handle_combo_changed1, &ModbusKW::handle_combo_changed2,
                                            &ModbusKW::handle_combo_changed3, &ModbusKW::handle_combo_changed4};
    for (int c = 0; c < channelCount; ++c) {
        QObject::connect(ui->typeSelector[c], QOverload<int>::of(&QComboBox::currentIndexChanged), &context,
                         [this, f = handlers[c]](int index) { (this->*f)(index); });
    }

    startLoops(this, &context);
}

void ModbusKW::LoopUpdatingWidgets()
{
    portList();
    comboBoxesUpdate();
    IsConnected();
}

void ModbusKW::IsConnected()
{
    ui->groupBox->setEnabled(panel.IsConnected());
}

void ModbusKW::convert_signed_bits()
{
    makeSigned(holdingRegistersTemp);
}

void ModbusKW::LoopUpdatingRegisters()
{
    // A failed read dropped the link; this tick shows nothing.
    if (panel.client && !readAll(panel, &holdingRegistersTemp, &holdingRegistersType))
        return;
    showTemperatures(ui->display, holdingRegistersTemp);
    showTypes();
}

void ModbusKW::showTypes()
{
    for (int c = 0; c < channelCount; ++c) {
        const QSignalBlocker quiet(ui->typeSelector[c]);
        ui->typeSelector[c]->setCurrentIndex(selectorIndex(holdingRegistersType[c]));
    }
}

void ModbusKW::writeType(int channel, int index)
{
    // The selectors are disabled while disconnected; -1 is no choice.
    if (!panel.client || index < 0 || index >= typeCount)
        return;
    const int address = typeAddress + channel;
    const int code = index + 1;
    const ModbusReply reply = panel.client->writeSingleRegister(panel.settings.slaveID, address, quint16(code));
    // The reply is not examined; the next poll reads the type back.
    const QString head = QStringLiteral("Write single register %1 = %2: ").arg(address).arg(code);
    printLine(head + (reply.ok() ? QStringLiteral("OK") : reply.error));
}
