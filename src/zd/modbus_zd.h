#pragma once

#include "link/serial_link_panel.h"
#include "zd/zd_form.h"

#include <QObject>
#include <QTimer>

#include <array>

class QPushButton;

// Controller of the ZD window: runs the link row, polls the unit every 300 ms,
// refreshes the window every 100 ms and writes an output word when the
// operator clicks an output. Everything runs on the UI thread.
//
// Register map of the ZD unit (slave `slaveID`):
//   holding 0-9    outputs: module m has 2(m-1) for Y0-Y15, 2(m-1)+1 for Y16-Y31
//   holding 10-19  inputs:  module m has 10+2(m-1) for X0-X15, 11+2(m-1) for X16-X31
//   input   0-4    count word of module m at m-1: outputs in the high byte,
//                  inputs in the low byte
// Bit k of a word is point k (or 16 + k in the second word); 1 = on.
//
// A point's on and off looks are its own style sheet. Setting one re-polishes
// the button, by far the dearest step of the refresh, so a refresh sets the
// sheets only of the points that can be seen: those of the current tab inside
// its scrolled view. The others get theirs as they come into view (their tab
// becomes current, their page scrolls, or points that appear or vanish move
// them), always before the page paints. Texts, cursors and which points are
// shown follow every refresh on all 320.
class ModbusZD {
public:
    static constexpr int holdingCount = 20;
    static constexpr int countWords = Ui_ZD::moduleCount;

    static const char *const onStyle;
    static const char *const offStyle;

    explicit ModbusZD(Ui_ZD *form);

    ModbusZD(const ModbusZD &) = delete;
    ModbusZD &operator=(const ModbusZD &) = delete;

    void setup_buttons();
    // bit_index = 32(m - 1) + (d - 1) of output O<m>_<d>.
    void on_button_clicked(int bit_index);
    void LoopUpdatingWidgets();
    void LoopUpdatingRegisters();
    void IsConnected();
    void updateZDButtons(bool state);

    void connecting_btn() { panel.connecting_btn(); }
    void portList() { panel.portList(); }
    void comboBoxesUpdate() { panel.comboBoxesUpdate(); }

    Ui_ZD *ui;
    QTimer timer;   // 100 ms refresh
    QTimer timer2;  // 300 ms poll
    SerialLinkPanel panel;  // link settings and `client`
    int ch = 0;             // current tab, kept like the other windows do

    std::array<quint16, holdingCount> holdingRegisters{};
    std::array<quint16, countWords> inputRegisters{};

    // True once the current connection has read the holding registers. Until
    // then the image still holds the previous connection's words (perhaps
    // another unit), and writing one of them back would switch outputs the
    // operator never touched.
    bool outputsRead = false;

private:
    void showPoint(QPushButton *button, bool shown, const QString &text, Qt::CursorShape cursor, bool transparent);
    // How many outputs or inputs of module k are shown, by its count word.
    int shownPoints(int k, bool outputs) const;
    // The sheet point p of module k carries by the registers: on, off, or
    // none beyond the module's count.
    const QString &sheetOf(int k, int p, bool output) const;
    // Sets the sheets of module k's points, all of them or only those that
    // lie in the page's scrolled view.
    void applyLooks(int k, bool inViewOnly);

    // Receiver of every connection: declared last, so it goes first and no
    // signal of the window, which outlives the controller, reaches it.
    QObject context;
};
