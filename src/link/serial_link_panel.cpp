/*
 * Runs a module window's serial link row. A process-wide factory makes clients: the RTU factory by
 * default, or the one setClientFactory stored. The panel turns the combos into settings, paints
 * the button and holds at most one client. Controllers call portList, comboBoxesUpdate and
 * IsConnected on each timer pass, connecting_btn on a click and dropClient after a failed poll;
 * the factory gets settings as comboBoxesUpdate last left them.
 */
#include "link/serial_link_panel.h"

#include "link/console.h"
#include "link/port_list.h"
#include "link/rtu_client.h"

#include <QComboBox>
#include <QPushButton>

#include <exception>
#include <stdexcept>

namespace {

// A function-local static is built on its first call, so it does not depend on the order in which
// statics in different files are initialised; it stays empty until setClientFactory stores a
// factory.
ClientFactory &factorySlot()
{
    static ClientFactory factory;
    return factory;
}

QString textOf(const std::exception &e)
{
    return QString::fromLocal8Bit(e.what());
}

}  // namespace

const char *const SerialLinkPanel::fixedDiagnosticLine = "Serial link error: the link could not be opened or closed";

ClientFactory defaultClientFactory()
{
    // An empty slot, at start or after setClientFactory({}), falls back to the RTU factory.
    if (factorySlot())
        return factorySlot();
    return openRtuClient;
}

void setClientFactory(ClientFactory factory)
{
    factorySlot() = std::move(factory);
}

SerialLinkPanel::Widgets SerialLinkPanel::find(QWidget *root)
{
    Widgets w;
    w.port = root->findChild<QComboBox *>(QStringLiteral("comboBox_3"));
    w.baud = root->findChild<QComboBox *>(QStringLiteral("comboBox"));
    w.slave = root->findChild<QComboBox *>(QStringLiteral("comboBox_2"));
    w.button = root->findChild<QPushButton *>(QStringLiteral("pushButton_14"));
    // Checked only in debug builds; in a release build, any name that is not found leaves that
    // member null.
    Q_ASSERT(w.port && w.baud && w.slave && w.button);
    return w;
}

SerialLinkPanel::SerialLinkPanel(Widgets widgets) : SerialLinkPanel(widgets, Options{}) {}

SerialLinkPanel::SerialLinkPanel(Widgets widgets, Options options) : w(widgets), opt(std::move(options))
{
    // Port paths are longer than the combo is wide; the tip shows the whole
    // name of the chosen one.
    QComboBox *port = w.port;
    port->setToolTip(port->currentText());
    QObject::connect(port, &QComboBox::currentTextChanged, port, &QWidget::setToolTip);
}

void SerialLinkPanel::portList()
{
    const QStringList names = availablePortNames();
    // Same count: keep the list and the operator's choice as they are.
    if (names.size() == w.port->count())
        return;
    w.port->clear();
    w.port->addItems(names);
}

void SerialLinkPanel::comboBoxesUpdate()
{
    // toInt gives 0 for text that is not a whole number, such as an empty combo; "9600" gives
    // 9600.
    settings.slaveID = w.slave->currentText().toInt();
    settings.baudrate = w.baud->currentText().toInt();
    settings.port = w.port->currentText();
}

bool SerialLinkPanel::IsConnected()
{
    const bool on = connected();
    const int state = on ? 1 : 0;
    // paintedState starts at -1, so the first call always paints; later calls restyle only when
    // the state flips, and the combos stay locked while a client is held.
    if (state != paintedState) {
        paintedState = state;
        w.button->setStyleSheet(on ? QStringLiteral("background-color: rgb(0, 255, 0);")
                                   : QStringLiteral("background-color: rgb(255, 0, 0);"));
        w.button->setText(on ? QStringLiteral("Connected") : QStringLiteral("Disconnected"));
        w.port->setEnabled(!on);
        w.slave->setEnabled(!on);
        w.baud->setEnabled(!on);
    }
    return on;
}

void SerialLinkPanel::connecting_btn()
{
    // With no client, this click connects; if no port is listed, it does nothing.
    if (!client) {
        if (w.port->count() == 0)
            return;
        QString error;
        ModbusClientPtr made;
        try {
            // The new client stays in made, not client, until afterOpen has run, so a throwing
            // afterOpen leaves the panel disconnected and the catch can close what was opened.
            made = defaultClientFactory()(settings, &error);
            if (!made) {
                if (error.isEmpty())
                    error = QStringLiteral("could not open %1").arg(settings.port);
                throw std::runtime_error(error.toStdString());
            }
            if (opt.afterOpen)
                opt.afterOpen(made);
            client = made;
        } catch (const std::exception &e) {
            if (made)
                made->close();
            printLine(opt.detailedDiagnostics ? QStringLiteral("Connection error: ") + textOf(e)
                                              : QString::fromLatin1(fixedDiagnosticLine));
        }
        return;
    }
    try {
        // If beforeClose or close throws, the reset is skipped and the client stays held, so the
        // button keeps showing Connected.
        if (opt.beforeClose)
            opt.beforeClose();
        client->close();
        client.reset();
    } catch (const std::exception &e) {
        printLine(opt.detailedDiagnostics ? QStringLiteral("Disconnection error: ") + textOf(e)
                                          : QString::fromLatin1(fixedDiagnosticLine));
    }
}

void SerialLinkPanel::dropClient()
{
    // Unlike a disconnect click, this runs no beforeClose and prints nothing.
    if (!client)
        return;
    client->close();
    client.reset();
}
