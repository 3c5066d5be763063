#pragma once

#include "link/serial_link_panel.h"
#include "temperature/hn_form.h"
#include "temperature/temperature_poll.h"

#include <QObject>
#include <QTimer>

#include <array>

// Drives the HN window: every 100 ms the link row, every 300 ms a poll of the
// four temperatures and type codes (the codes go to the console only). Both
// timers and every request run on the UI thread. A poll whose read fails in any
// way drops the link; the displays keep the last values read.
class ModbusHN {
public:
    // Throws std::runtime_error when the form lacks a widget it drives.
    explicit ModbusHN(Ui_HN_TJ *form);

    ModbusHN(const ModbusHN &) = delete;
    ModbusHN &operator=(const ModbusHN &) = delete;

    void LoopUpdatingWidgets();
    void LoopUpdatingRegisters();
    void convert_signed_bits();
    void IsConnected();

    void connecting_btn() { panel.connecting_btn(); }
    void comboBoxesUpdate() { panel.comboBoxesUpdate(); }
    void portList() { panel.portList(); }

    Ui_HN_TJ *ui;
    // Link settings (panel.settings) and the client while connected (panel.client).
    SerialLinkPanel panel;
    int ch = 0;
    // Channels 1..4: signed tenths, and the type codes as read.
    std::array<int, temperature_poll::channelCount> holdingRegistersTemp{};
    std::array<int, temperature_poll::channelCount> holdingRegistersType{};
    QTimer timer;   // 100 ms, LoopUpdatingWidgets
    QTimer timer1;  // 300 ms, LoopUpdatingRegisters

private:
    // Receiver of every connection: declared last, so it goes first and no
    // signal of the window, which outlives the controller, reaches it.
    QObject context;
};
