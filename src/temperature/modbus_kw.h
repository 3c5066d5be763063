#pragma once

#include "link/serial_link_panel.h"
#include "temperature/kw_form.h"
#include "temperature/temperature_poll.h"

#include <QObject>
#include <QTimer>

#include <array>

// Drives the KW window: every 100 ms the link row, every 300 ms a poll of the
// four temperatures and thermocouple types, shown on the displays and type
// selectors. Both timers and every request run on the UI thread. A poll whose
// read fails in any way drops the link; the window keeps the last values read.
// Only the operator's choice of another type writes to the module.
class ModbusKW {
public:
    // Throws std::runtime_error when the form lacks a widget it drives.
    explicit ModbusKW(Ui_KW_TJ *form);

    ModbusKW(const ModbusKW &) = delete;
    ModbusKW &operator=(const ModbusKW &) = delete;

    void LoopUpdatingWidgets();
    void LoopUpdatingRegisters();
    void convert_signed_bits();
    void IsConnected();

    // The operator chose item index of channel 1..4's type selector.
    void handle_combo_changed1(int index) { writeType(0, index); }
    void handle_combo_changed2(int index) { writeType(1, index); }
    void handle_combo_changed3(int index) { writeType(2, index); }
    void handle_combo_changed4(int index) { writeType(3, index); }

    void connecting_btn() { panel.connecting_btn(); }
    void comboBoxesUpdate() { panel.comboBoxesUpdate(); }
    void portList() { panel.portList(); }

    Ui_KW_TJ *ui;
    // Link settings (panel.settings) and the client while connected (panel.client).
    SerialLinkPanel panel;
    int ch = 0;
    // Channels 1..4: signed tenths, and the type codes as read.
    std::array<int, temperature_poll::channelCount> holdingRegistersTemp{};
    std::array<int, temperature_poll::channelCount> holdingRegistersType{};
    QTimer timer;   // 100 ms, LoopUpdatingWidgets
    QTimer timer1;  // 300 ms, LoopUpdatingRegisters

private:
    void writeType(int channel, int index);
    void showTypes();

    // Receiver of every connection: declared last, so it goes first and no
    // signal of the window, which outlives the controller, reaches it.
    QObject context;
};
