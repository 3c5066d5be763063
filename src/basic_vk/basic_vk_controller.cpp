/*
 * Drives the basic VK window over a Modbus link held by SerialLinkPanel. The constructor checks
 * the form, copies its per-channel widget arrays, starts a poll timer and a refresh timer, and
 * wires every button, all with context as the receiver. The poll reads the run coils, one
 * holding-register block and the pulse counters into cached arrays. The refresh copies those
 * arrays into the widgets. Any failed read prints a line, writes a trace to standard error and
 * drops the client. Button handlers write to the module at once and print each reply. ch is set by
 * the refresh and read by the poll, and blockChannel and blockLink tie the cached block to one
 * channel and one connection.
 */
#include "basic_vk/basic_vk_controller.h"

#include "link/console.h"
#include "link/widget_updates.h"
#include "link/message_box.h"
#include "link/register_pair.h"

#include <QLCDNumber>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTextStream>

#include <exception>
#include <stdexcept>

namespace {

// Pulse-counter background: yellow while the channel's run coil is set, white otherwise.
const QString runningStyle = QStringLiteral("background-color: rgb(255, 255, 127);");
const QString stoppedStyle = QStringLiteral("background-color: rgb(255, 255, 255);");

// Trace lines go to standard error, and the flush makes them appear together.
void printTrace(const QStringList &lines)
{
    QTextStream err(stderr);
    for (const QString &line : lines)
        err << line << '\n';
    err.flush();
}

// Values are separated by single spaces, e.g. {1, 0, 1, 0} becomes "1 0 1 0".
QString joined(const QVector<quint16> &values)
{
    QStringList parts;
    for (quint16 v : values)
        parts << QString::number(v);
    return parts.join(QLatin1Char(' '));
}

QString faultName(ModbusReply::Fault fault)
{
    switch (fault) {
    case ModbusReply::Fault::None:
        return QStringLiteral("none");
    case ModbusReply::Fault::TimedOut:
        return QStringLiteral("no reply in time");
    case ModbusReply::Fault::BadReply:
        return QStringLiteral("bad reply");
    case ModbusReply::Fault::PortFault:
        return QStringLiteral("port fault");
    case ModbusReply::Fault::Closed:
        return QStringLiteral("client closed");
    case ModbusReply::Fault::NotSent:
        return QStringLiteral("not sent");
    }
    return QString();
}

// The reply as one piece of text, for the console.
QString replyText(const ModbusReply &r)
{
    // An Ok reply without values reads "ok", and one with values reads e.g. "ok: 1 0 1 0". Failure
    // falls through to "failed: " followed by the error text.
    switch (r.status) {
    case ModbusReply::Status::Ok:
        return r.values.isEmpty() ? QStringLiteral("ok") : QStringLiteral("ok: ") + joined(r.values);
    case ModbusReply::Status::Exception:
        return QStringLiteral("exception %1: %2").arg(r.exceptionCode).arg(r.error);
    case ModbusReply::Status::Failure:
        break;
    }
    return QStringLiteral("failed: ") + r.error;
}

// A read counts only with every value asked for; anything else is a failure
// with a text of its own.
bool complete(const ModbusReply &r, int count, QString *why)
{
    // A failed reply reports its own error text, or the formatted reply when that text is empty.
    if (!r.ok()) {
        *why = r.error.isEmpty() ? replyText(r) : r.error;
        return false;
    }
    // More values than asked for still count. For example, 3 values for 4 coils gives "short
    // reply: 3 of 4 values".
    if (r.values.size() < count) {
        *why = QStringLiteral("short reply: %1 of %2 values").arg(r.values.size()).arg(count);
        return false;
    }
    return true;
}

// Returns the widget unchanged and throws, naming it, when it is null.
template <typename T>
T *need(T *widget, const char *what)
{
    if (!widget)
        throw std::runtime_error(std::string("the basic VK form has no ") + what);
    return widget;
}

// Called from the first initializer, so a missing widget throws before any widget array is copied,
// a timer starts or a signal is connected.
Ui_VK_TJX *checkedForm(Ui_VK_TJX *form)
{
    if (!form)
        throw std::runtime_error("no basic VK form");
    need(form->tabWidget, "tabWidget");
    need(form->pushButton_13, "pushButton_13");
    need(form->pushButton_14, "pushButton_14");
    need(form->comboBox, "comboBox");
    need(form->comboBox_2, "comboBox_2");
    need(form->comboBox_3, "comboBox_3");
    for (int c = 0; c < Ui_VK_TJX::channelCount; ++c) {
        need(form->startButton[c], "Start button");
        need(form->stopButton[c], "Stop button");
        need(form->counterDisplay[c], "pulse-counter display");
        need(form->frequencyDisplay[c], "frequency display");
        need(form->pulsesDisplay[c], "pulse-count display");
        need(form->accelerationDisplay[c], "acceleration-time display");
        need(form->directionButton[c], "direction button");
        need(form->frequencySend[c], "frequency Send button");
        need(form->pulsesSend[c], "pulse-count Send button");
        need(form->accelerationSend[c], "acceleration-time Send button");
        need(form->frequencySpin[c], "frequency spin box");
        need(form->pulsesSpin[c], "pulse-count spin box");
        need(form->accelerationSpin[c], "acceleration-time spin box");
    }
    return form;
}

}  // namespace

// ui is declared before the widget arrays, so checkedForm runs before the arrays are read from it.
Modbus::Modbus(Ui_VK_TJX *form)
    : ui(checkedForm(form)),
      lcd(ui->counterDisplay),
      Flcd(ui->frequencyDisplay),
      Plcd(ui->pulsesDisplay),
      Alcd(ui->accelerationDisplay),
      Dbtn(ui->directionButton),
      fSendbtn(ui->frequencySend),
      pSendbtn(ui->pulsesSend),
      aSendbtn(ui->accelerationSend),
      fSendspn(ui->frequencySpin),
      pSendspn(ui->pulsesSpin),
      aSendspn(ui->accelerationSpin),
      panel(SerialLinkPanel::Widgets{ui->comboBox_3, ui->comboBox, ui->comboBox_2, ui->pushButton_14})
{
    // The refresh and poll timers run on the event loop of the thread that owns them. Their
    // handlers are attached to context, so they stop firing once context is destroyed.
    QObject::connect(&timer, &QTimer::timeout, &context, [this] { LoopUpdatingWidgets(); });
    timer.start(refreshMs);
    QObject::connect(&timer2, &QTimer::timeout, &context, [this] { LoopUpdatingRegisters(); });
    timer2.start(pollMs);

    for (QLCDNumber *d : lcd)
        d->setDigitCount(counterDigits);
    for (const auto *list : {&Flcd, &Plcd, &Alcd}) {
        for (QLCDNumber *d : *list)
            d->setDigitCount(valueDigits);
    }

    QObject::connect(ui->pushButton_14, &QPushButton::clicked, &context, [this] { connecting_btn(); });
    // pushButton_13 is hidden here, although IsConnected keeps updating its enabled state.
    ui->pushButton_13->hide();

    // Entry i of each table serves channel i, e.g. starts[2] is startCH3 and writes coil 2.
    void (Modbus::*const starts[])() = {&Modbus::startCH1, &Modbus::startCH2, &Modbus::startCH3, &Modbus::startCH4};
    void (Modbus::*const stops[])() = {&Modbus::stopCH1, &Modbus::stopCH2, &Modbus::stopCH3, &Modbus::stopCH4};
    for (int c = 0; c < channelCount; ++c)
        QObject::connect(ui->startButton[c], &QPushButton::clicked, &context, [this, f = starts[c]] { (this->*f)(); });
    for (int c = 0; c < channelCount; ++c)
        QObject::connect(ui->stopButton[c], &QPushButton::clicked, &context, [this, f = stops[c]] { (this->*f)(); });

    // Each page's buttons act on that page's channel: the tab current at the
    // last refresh may already be another one when the click comes.
    const std::pair<const PerChannel<QPushButton> *, void (Modbus::*)(int)> perChannel[] = {
        {&fSendbtn, &Modbus::fSendbtnCH},
        {&pSendbtn, &Modbus::pSendbtnCH},
        {&aSendbtn, &Modbus::aSendbtnCH},
        {&Dbtn, &Modbus::DbtnCH},
    };
    for (const auto &[buttons, handler] : perChannel) {
        for (int c = 0; c < channelCount; ++c) {
            // c is captured by value, so each page's button always passes its own channel,
            // whatever tab is current.
            QObject::connect((*buttons)[c], &QPushButton::clicked, &context,
                             [this, f = handler, c] { (this->*f)(c); });
        }
    }
}

Modbus::~Modbus()
{
    timer.stop();
    timer2.stop();
    // Timers stop before the client is dropped, so no poll runs on a link being closed.
    panel.dropClient();
}

void Modbus::LoopUpdatingRegisters()
{
    try {
        // With no client, nothing is read and the cached values stay as they were.
        if (!panel.client)
            return;
        // The local copy keeps the same client for all three reads and the recorded blockLink.
        const ModbusClientPtr link = panel.client;
        const int slave = panel.settings.slaveID;
        QString why;

        // Coil i is channel i's run state; any nonzero value counts as running.
        ModbusReply r = link->readCoils(slave, 0, channelCount);
        if (!complete(r, channelCount, &why)) {
            pollFailed("Error reading coils:", QStringLiteral("read coils (function 1) from 0, count 4"), r, why);
            return;
        }
        for (int i = 0; i < channelCount; ++i)
            enChannels[i] = r.values[i] != 0;
        printLine(QStringLiteral("Coils 0-3: ") + joined(r.values.mid(0, channelCount)));

        // ch is read once so the address and blockChannel agree, even if it changes. For example,
        // ch 2 reads registers 14 to 20.
        const int c = ch;
        const int address = blockSize * c;
        r = link->readHoldingRegisters(slave, address, blockSize);
        if (!complete(r, blockSize, &why)) {
            pollFailed("Error reading holding registers:",
                       QStringLiteral("read holding registers (function 3) from %1, count 7").arg(address), r, why);
            return;
        }
        for (int i = 0; i < blockSize; ++i)
            holdingRegisters[i] = r.values[i];
        // The channel and link are recorded only after a complete block has been copied.
        blockChannel = c;
        blockLink = link;
        printLine(QStringLiteral("Holding registers %1-%2: ").arg(address).arg(address + blockSize - 1) +
                  joined(r.values.mid(0, blockSize)));

        // Each channel's counter spans two input registers, 2*i and 2*i+1, which
        // regs_to_signed_int32 joins into one signed value.
        r = link->readInputRegisters(slave, 0, 2 * channelCount);
        if (!complete(r, 2 * channelCount, &why)) {
            pollFailed("Error reading input registers:",
                       QStringLiteral("read input registers (function 4) from 0, count 8"), r, why);
            return;
        }
        QStringList counters;
        for (int i = 0; i < channelCount; ++i) {
            pulseCounted[i] = regs_to_signed_int32(r.values[2 * i], r.values[2 * i + 1]);
            counters << QString::number(pulseCounted[i]);
        }
        printLine(QStringLiteral("Input registers 0-7: ") + joined(r.values.mid(0, 2 * channelCount)));
        printLine(QStringLiteral("Pulse counters: ") + counters.join(QLatin1Char(' ')));
    } catch (const std::exception &e) {
        printLine(QStringLiteral("Poll error: ") + QString::fromLocal8Bit(e.what()));
    }
}

void Modbus::pollFailed(const char *line, const QString &request, const ModbusReply &reply, const QString &why)
{
    printLine(QString::fromLatin1(line) + QLatin1Char(' ') + why);
    printTrace({QStringLiteral("Traceback (basic VK poll):"),
                QStringLiteral("  LoopUpdatingRegisters: %1, slave %2").arg(request).arg(panel.settings.slaveID),
                QStringLiteral("  reply: %1 (status %2, fault: %3)")
                    .arg(replyText(reply))
                    .arg(reply.ok() ? QStringLiteral("ok, values missing")
                                    : reply.isException() ? QStringLiteral("exception") : QStringLiteral("failure"))
                    .arg(faultName(reply.fault)),
                QStringLiteral("  the link is closed")});
    // Dropping the client makes later polls return early until the user connects again.
    panel.dropClient();
}

void Modbus::LoopUpdatingWidgets()
{
    try {
        // The tab index is clamped to 0 to 3; an index of -1, meaning no current tab, becomes
        // channel 0. ch is set first so the later steps use the page now showing.
        ch = qBound(0, ui->tabWidget->currentIndex(), channelCount - 1);
        portList();
        comboBoxesUpdate();
        IsConnected();
        enSandPulseCounted();
        updateHoldingRegisters();
    } catch (const std::exception &e) {
        printLine(QStringLiteral("Refresh error: ") + QString::fromLocal8Bit(e.what()));
    }
}

void Modbus::IsConnected()
{
    const bool on = panel.IsConnected();
    ui->pushButton_13->setEnabled(on);
}

void Modbus::enSandPulseCounted()
{
    for (int i = 0; i < channelCount; ++i) {
        const QString &style = enChannels[i] ? runningStyle : stoppedStyle;
        setStyleIfChanged(lcd[i], style);
        displayWhole(lcd[i], pulseCounted[i]);
    }
}

void Modbus::updateHoldingRegisters()
{
    // The block belongs to the channel it was read for; another page keeps
    // what it showed until its own block has been read.
    if (blockChannel != ch)
        return;
    // Block layout: words 0 and 1 hold the frequency, 2 and 3 the pulses, 4 the direction (1 shows
    // CW, any other value CCW), and 5 the acceleration time. Word 6 is read but not shown.
    const auto &w = holdingRegisters;
    displayWhole(Flcd[ch], regs_to_int32(w[0], w[1]));
    displayWhole(Plcd[ch], regs_to_int32(w[2], w[3]));
    displayWhole(Alcd[ch], w[5]);
    Dbtn[ch]->setText(w[4] == 1 ? QStringLiteral("CW") : QStringLiteral("CCW"));
}

void Modbus::show_connection_error()
{
    ::show_connection_error();
}

void Modbus::enBTNs(bool state)
{
    // Only channel 1's page widgets are enabled or disabled.
    for (QPushButton *b : {ui->startButton[0], ui->stopButton[0], ui->frequencySend[0], ui->pulsesSend[0],
                           ui->accelerationSend[0], ui->directionButton[0]})
        b->setEnabled(state);
}

bool Modbus::blockIsFor(int c) const
{
    // The weak pointer locks to null once the client it came from is released, so a block read
    // before a reconnect never matches.
    return blockChannel == c && panel.client && blockLink.lock() == panel.client;
}

void Modbus::report(const QString &request, const ModbusReply &reply)
{
    printLine(QStringLiteral("%1, slave %2: %3").arg(request).arg(panel.settings.slaveID).arg(replyText(reply)));
}

void Modbus::DbtnCH(int c)
{
    if (!panel.client) {
        show_connection_error();
        return;
    }
    const ModbusClientPtr link = panel.client;
    const int slave = panel.settings.slaveID;
    // The direction word is at 7*c+4, e.g. 11 for channel index 1.
    const int address = blockSize * c + 4;

    quint16 direction;
    // The cached block is trusted only when it was read for this channel over the current client.
    if (blockIsFor(c)) {
        direction = holdingRegisters[4];
    } else {
        // The polled block is another channel's (or from an earlier link):
        // ask the module for this channel's own word.
        const QString request = QStringLiteral("Read direction (function 3) at %1").arg(address);
        const ModbusReply r = link->readHoldingRegisters(slave, address, 1);
        QString why;
        // When this read fails, the reply is printed and nothing is written.
        if (!complete(r, 1, &why)) {
            report(request, r);
            printLine(QStringLiteral("Direction of channel %1 not changed: ").arg(c + 1) + why);
            return;
        }
        direction = r.values[0];
    }
    // The direction toggles: 1 becomes 0, and any other value becomes 1.
    const quint16 value = direction == 1 ? 0 : 1;
    report(QStringLiteral("Write single register (function 6) at %1 value %2").arg(address).arg(value),
           link->writeSingleRegister(slave, address, value));
}

void Modbus::writeRegisterPair(int address, qint32 value)
{
    if (!panel.client) {
        show_connection_error();
        return;
    }
    // int32_to_regs splits the value into two words, and one function-16 request writes both.
    const auto words = int32_to_regs(value);
    report(QStringLiteral("Write multiple registers (function 16) at %1 values %2,%3")
               .arg(address).arg(words[0]).arg(words[1]),
           panel.client->writeMultipleRegisters(panel.settings.slaveID, address, {words[0], words[1]}));
}

void Modbus::fSendbtnCH(int c)
{
    // Frequency pair at 7*c and 7*c+1.
    writeRegisterPair(blockSize * c, fSendspn[c]->value());
}

void Modbus::pSendbtnCH(int c)
{
    // Pulse pair at 7*c+2 and 7*c+3.
    writeRegisterPair(blockSize * c + 2, pSendspn[c]->value());
}

void Modbus::aSendbtnCH(int c)
{
    if (!panel.client) {
        show_connection_error();
        return;
    }
    // The form limits this spin box to 0 to 60000, so the value fits one 16-bit register.
    const quint16 value = quint16(aSendspn[c]->value());
    const int address = blockSize * c + 5;
    report(QStringLiteral("Write single register (function 6) at %1 value %2").arg(address).arg(value),
           panel.client->writeSingleRegister(panel.settings.slaveID, address, value));
}

void Modbus::writeRunCoil(int c, bool on)
{
    if (!panel.client) {
        show_connection_error();
        return;
    }
    // The coil index equals the channel index; one coil is written with function 15.
    report(QStringLiteral("Write multiple coils (function 15) at %1 value %2").arg(c).arg(on ? 1 : 0),
           panel.client->writeMultipleCoils(panel.settings.slaveID, c, {on}));
}
