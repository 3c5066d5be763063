#pragma once

#include "basic_vk/basic_vk_form.h"
#include "link/serial_link_panel.h"
#include "vk/vk_form.h"

#include <QObject>
#include <QTimer>

#include <array>
#include <memory>

class QLCDNumber;
class QPushButton;
class QSpinBox;

// Behaviour of the basic VK window. Everything runs on the UI thread: every
// 300 ms LoopUpdatingRegisters reads the run coils, the current channel's block
// and the pulse counters; every 100 ms LoopUpdatingWidgets shows them; the
// buttons write at once. A failed read closes the link.
class Modbus {
public:
    static constexpr int channelCount = Ui_VK_TJX::channelCount;
    static constexpr int blockSize = 7;  // holding registers of one channel, from 7 * channel
    static constexpr int refreshMs = 100;
    static constexpr int pollMs = 300;
    static constexpr int counterDigits = Ui_VK_TJXp::counterDigits;
    static constexpr int valueDigits = 10;

    template <typename T>
    using PerChannel = std::array<T *, channelCount>;

    // Throws std::runtime_error when the form lacks one of the widgets.
    explicit Modbus(Ui_VK_TJX *form);
    ~Modbus();

    Modbus(const Modbus &) = delete;
    Modbus &operator=(const Modbus &) = delete;

    void LoopUpdatingRegisters();
    void LoopUpdatingWidgets();
    void updateHoldingRegisters();
    void enSandPulseCounted();
    void IsConnected();
    void show_connection_error();
    void enBTNs(bool state);

    // Channel commands; c is the channel of the page whose button was pressed.
    void DbtnCH(int c);
    void fSendbtnCH(int c);
    void pSendbtnCH(int c);
    void aSendbtnCH(int c);

    void startCH1() { writeRunCoil(0, true); }
    void startCH2() { writeRunCoil(1, true); }
    void startCH3() { writeRunCoil(2, true); }
    void startCH4() { writeRunCoil(3, true); }
    void stopCH1() { writeRunCoil(0, false); }
    void stopCH2() { writeRunCoil(1, false); }
    void stopCH3() { writeRunCoil(2, false); }
    void stopCH4() { writeRunCoil(3, false); }

    void connecting_btn() { panel.connecting_btn(); }
    void comboBoxesUpdate() { panel.comboBoxesUpdate(); }
    void portList() { panel.portList(); }

    bool connected() const { return panel.connected(); }

    Ui_VK_TJX *ui;

    PerChannel<QLCDNumber> lcd;
    PerChannel<QLCDNumber> Flcd;
    PerChannel<QLCDNumber> Plcd;
    PerChannel<QLCDNumber> Alcd;
    PerChannel<QPushButton> Dbtn;
    PerChannel<QPushButton> fSendbtn;
    PerChannel<QPushButton> pSendbtn;
    PerChannel<QPushButton> aSendbtn;
    PerChannel<QSpinBox> fSendspn;
    PerChannel<QSpinBox> pSendspn;
    PerChannel<QSpinBox> aSendspn;

    QTimer timer;   // refresh, LoopUpdatingWidgets
    QTimer timer2;  // poll, LoopUpdatingRegisters

    int ch = 0;  // channel index of the tab current at the last refresh

    // Link settings (panel.settings) and the client, held while connected.
    SerialLinkPanel panel;

    std::array<bool, channelCount> enChannels{};
    std::array<qint32, channelCount> pulseCounted{};
    std::array<quint16, blockSize> holdingRegisters{};
    // Which channel and which connection holdingRegisters were read for: the
    // block means nothing for another channel, and after a reconnect the module
    // may have changed (or be another module).
    int blockChannel = -1;
    std::weak_ptr<ModbusClient> blockLink;

private:
    void writeRunCoil(int c, bool on);
    // A signed 32-bit value into the two registers from address (function 16).
    void writeRegisterPair(int address, qint32 value);
    // Writes the reply of a command as one line on standard output.
    void report(const QString &request, const ModbusReply &reply);
    // A failed poll step: its line, a trace, and the link closed.
    void pollFailed(const char *line, const QString &request, const ModbusReply &reply, const QString &why);
    bool blockIsFor(int c) const;

    // Receiver of every connection: declared last, so it goes first and no
    // signal reaches a half-destroyed controller.
    QObject context;
};
