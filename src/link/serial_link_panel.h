#pragma once

#include "link/modbus_client.h"

#include <functional>

class QComboBox;
class QPushButton;
class QWidget;

// The process-wide way to make clients; tests replace it with a fake.
ClientFactory defaultClientFactory();
void setClientFactory(ClientFactory factory);  // empty restores the RTU factory

// The serial link row that every module window carries (port, baud rate, slave
// id, connect button), and the window's one link. Controllers own one each and
// forward their portList / comboBoxesUpdate / IsConnected / connecting_btn to it.
class SerialLinkPanel {
public:
    struct Widgets {
        QComboBox *port = nullptr;    // comboBox_3
        QComboBox *baud = nullptr;    // comboBox
        QComboBox *slave = nullptr;   // comboBox_2
        QPushButton *button = nullptr;  // pushButton_14
    };
    // Finds the row's widgets by object name below root.
    static Widgets find(QWidget *root);

    struct Options {
        // VK window: "Connection error: <text>" / "Disconnection error: <text>";
        // the other windows print one fixed line without the text.
        bool detailedDiagnostics = false;
        // Runs after a successful open (the VK window starts its worker). An
        // exception counts as a failed connect: the client is closed again.
        std::function<void(const ModbusClientPtr &)> afterOpen;
        // Runs before the close (the VK window stops its worker). An exception
        // leaves the client held.
        std::function<void()> beforeClose;
    };

    explicit SerialLinkPanel(Widgets widgets);
    SerialLinkPanel(Widgets widgets, Options options);

    void portList();
    void comboBoxesUpdate();
    // Paints the button, locks the combos while connected; returns the state.
    bool IsConnected();
    void connecting_btn();

    // A failed poll: close the client and forget it (timer-driven windows).
    void dropClient();

    bool connected() const { return client != nullptr; }

    LinkSettings settings;
    ModbusClientPtr client;

    static const char *const fixedDiagnosticLine;

private:
    Widgets w;
    Options opt;
    int paintedState = -1;  // -1 never painted, 0 disconnected, 1 connected
};
