/*
 * Runs the VK window: sets up its per-channel widget arrays, wires each button, spin box and
 * digital-input combo to a Modbus write, and every 100 ms draws the polling worker's latest
 * values. The serial link panel starts the worker on connect and stops it on disconnect. Each
 * tick, update_ui takes the current tab into ch, refreshes the panel and hands slave id and tab to
 * the worker, then calls applySnapshot on a copy of the worker's values. Commands write through
 * the panel's client; send() logs a rejected request and tells the caller whether the rest of the
 * command may go on.
 */
#include "vk/vk_controller.h"

#include "link/console.h"
#include "link/message_box.h"
#include "link/register_pair.h"
#include "link/widget_updates.h"
#include "vk/editor/program_editor.h"
#include "vk/editor/vk_editor_hooks.h"

#include <QApplication>
#include <QComboBox>
#include <QEvent>
#include <QGroupBox>
#include <QIcon>
#include <QLCDNumber>
#include <QLineEdit>
#include <QMainWindow>
#include <QMessageBox>
#include <QPushButton>
#include <QScrollArea>
#include <QSpinBox>
#include <QStandardItemModel>
#include <QTabWidget>

#include <algorithm>
#include <exception>
#include <stdexcept>

namespace {

constexpr int C = Ui_VK_TJXp::channelCount;

constexpr int channelTabCount = 4;
constexpr int internalPositionTab = 4;
constexpr int digitalInputTab = 5;

// Input d owns five registers from 750 + 5d, for example 760 to 764 for input 2; the setting of
// each kind sits at offset int(kind) within them.
constexpr int inputBlockStart = 750;  // five registers per digital input
// Written with 1 after each digital-input setting.
constexpr int inputCommitRegister = 799;
constexpr int storeCoil = 7;
constexpr int relayNormallyClose = 1;
constexpr int functionStart = 1;

// A handler that meets an unexpected failure reports it and drops the rest of
// its work; the failure never unwinds into the event loop.
std::function<void()> guarded(std::function<void()> handler)
{
    return [handler = std::move(handler)] {
        try {
            handler();
        } catch (const std::exception &e) {
            printLine(QStringLiteral("Command error: ") + QString::fromLocal8Bit(e.what()));
        }
    };
}

const QString &runningColour()
{
    // Built on first use and returned by reference, so each tick compares against the same string.
    static const QString s = QStringLiteral("background-color: rgb(255, 255, 127);");
    return s;
}

const QString &stoppedColour()
{
    static const QString s = QStringLiteral("background-color: rgb(255, 255, 255);");
    return s;
}

}  // namespace

QComboBox *Modbusp::inputCombo(SettingKind kind, int d) const
{
    switch (kind) {
    case SettingKind::Function:
        return ui->comboBox_function_DI[d];
    case SettingKind::RelayType:
        return ui->comboBox_relay_type_DI[d];
    case SettingKind::Channel:
        break;
    }
    // This is also the result for any kind value that the switch does not list.
    return ui->comboBox_channel_DI[d];
}

Modbusp::Modbusp(Ui_VK_TJXp *form, QMainWindow *window)
    : ui(form),
      main_window(window),
      panel(SerialLinkPanel::find(window),
            SerialLinkPanel::Options{true,
                                     [this](const ModbusClientPtr &link) {
                                         // Called by the panel on connect: the worker starts with
                                         // the panel's slave id and the ch value at that moment.
                                         worker.start(link, panel.settings.slaveID, ch);
                                     },
                                     [this] { worker.stop(); }})
{
    startbtn = ui->pushButton_start;
    stopbtn = ui->pushButton_stop;
    lcd = ui->lcdNumber_total_pulses;
    Flcd = ui->lcdNumber_f;
    Plcd = ui->lcdNumber_p;
    Alcd = ui->lcdNumber_a;
    pushButton_CW = ui->pushButton_CW;
    pushButton_CCW = ui->pushButton_CCW;
    fSendbtn = ui->pushButton_send_f;
    pSendbtn = ui->pushButton_send_p;
    aSendbtn = ui->pushButton_send_a;
    fSendspn = ui->spinBox_f;
    pSendspn = ui->spinBox_p;
    aSendspn = ui->spinBox_a;
    homeBtn = ui->pushButton_Home;
    Flcd_home = ui->lcdNumber_home_f;
    Alcd_home = ui->lcdNumber_home_a;
    Fspn_home = ui->spinBox_f_homing;
    Aspn_home = ui->spinBox_a_homing;
    fSendbtn_home = ui->pushButton_home_send_f;
    aSendbtn_home = ui->pushButton_home_send_a;

    ui->tabWidget->setCurrentIndex(0);
    for (int c = 0; c < C; ++c) {
        // Counters are signed: "-2147483648" needs one place more than ten.
        lcd[c]->setDigitCount(std::max(lcd[c]->digitCount(), int(Ui_VK_TJXp::counterDigits)));
        for (QLCDNumber *display : {Flcd[c], Plcd[c], Alcd[c]})
            display->setDigitCount(10);
        fSendspn[c]->setValue(5000);
        pSendspn[c]->setValue(2000);
        aSendspn[c]->setValue(1000);
        Fspn_home[c]->setValue(10000);
        Aspn_home[c]->setValue(1000);
    }
    // Hidden until applySnapshot learns from the module how many inputs there are.
    for (QGroupBox *box : ui->groupBox_DI)
        box->hide();

    // The wheel must never change a value or a digital-input choice: those
    // widgets leave the event to their parents (the page scrolls instead).
    for (int c = 0; c < C; ++c) {
        for (QSpinBox *spin : {fSendspn[c], pSendspn[c], aSendspn[c], Fspn_home[c], Aspn_home[c]})
            spin->installEventFilter(this);
    }
    for (int d = 0; d < max_DI; ++d) {
        for (SettingKind kind : {SettingKind::Function, SettingKind::RelayType, SettingKind::Channel})
            inputCombo(kind, d)->installEventFilter(this);
    }

    // Everything is wired before the timer starts, so the first refresh finds every control
    // connected.
    wire();
    editor = installProgramEditor(*this);

    main_window->installEventFilter(this);
    // Both paths lead to closeEvent: the window's Close event through eventFilter, and quitting
    // through aboutToQuit.
    connect(qApp, &QCoreApplication::aboutToQuit, this, &Modbusp::closeEvent);

    connect(&update_timer, &QTimer::timeout, this, &Modbusp::update_ui);
    update_timer.start(100);
}

Modbusp::~Modbusp()
{
    // closeEvent can run more than once (on close, on quit, on destruction); a later stop() finds
    // no joinable thread once an earlier one has joined it.
    closeEvent();
}

void Modbusp::wire()
{
    connect(ui->pushButton_save, &QPushButton::clicked, this, guarded([this] { saveAll(); }));
    connect(ui->pushButton_14, &QPushButton::clicked, this, [this] { connecting_btn(); });

    // Enter in a spin box: its line edit's returnPressed, emitted after the
    // spin box has taken the typed text into its value.
    auto onEnter = [this](QSpinBox *spin, std::function<void()> handler) {
        // This is the spin box's inner line edit; without one, wire() throws and the constructor
        // stops there.
        QLineEdit *edit = spin->findChild<QLineEdit *>();
        if (!edit)
            throw std::runtime_error("spin box without line edit");
        connect(edit, &QLineEdit::returnPressed, this, guarded(std::move(handler)));
    };
    auto onClick = [this](QPushButton *button, std::function<void()> handler) {
        connect(button, &QPushButton::clicked, this, guarded(std::move(handler)));
    };

    for (int c = 0; c < C; ++c) {
        onClick(startbtn[c], [this, c] { _set_channel(c, true); });
        onClick(stopbtn[c], [this, c] { _set_channel(c, false); });
        onClick(fSendbtn[c], [this, c] { fSendbtnCH(c); });
        onEnter(fSendspn[c], [this, c] { fSendbtnCH(c); });
        onClick(pSendbtn[c], [this, c] { pSendbtnCH(c); });
        onEnter(pSendspn[c], [this, c] { pSendbtnCH(c); });
        onClick(aSendbtn[c], [this, c] { aSendbtnCH(c); });
        onEnter(aSendspn[c], [this, c] { aSendbtnCH(c); });
        onClick(pushButton_CW[c], [this, c] { CW(c); });
        onClick(pushButton_CCW[c], [this, c] { CCW(c); });
        onClick(homeBtn[c], [this, c] { homeBtnCH(c); });
        onClick(fSendbtn_home[c], [this, c] { fSendbtnCH_home(c); });
        onEnter(Fspn_home[c], [this, c] { fSendbtnCH_home(c); });
        onClick(aSendbtn_home[c], [this, c] { aSendbtnCH_home(c); });
        onEnter(Aspn_home[c], [this, c] { aSendbtnCH_home(c); });
    }

    // activated(int) only: the refresh and the forced relay type set the
    // current item too, and those must never be written back.
    for (int d = 0; d < max_DI; ++d) {
        for (SettingKind kind : {SettingKind::Function, SettingKind::RelayType, SettingKind::Channel}) {
            // guarded is built and called on each activation, so a handler exception is logged the
            // same way as for the buttons.
            connect(inputCombo(kind, d), QOverload<int>::of(&QComboBox::activated), this,
                    [this, d, kind](int index) { guarded([=] { on_combobox_changed_DI(d, kind, index); })(); });
        }
    }
}

bool Modbusp::eventFilter(QObject *watched, QEvent *event)
{
    // Wheel events of the main window itself pass untouched; those of every other watched widget
    // are taken away.
    if (event->type() == QEvent::Wheel && watched != main_window) {
        // Ignored and filtered: the widget never steps its value, and the
        // application hands the unaccepted event on to the parent.
        event->ignore();
        return true;
    }
    // Not consumed: the window still closes once the worker is stopped and the client is dropped.
    if (event->type() == QEvent::Close && watched == main_window)
        closeEvent();
    return QObject::eventFilter(watched, event);
}

void Modbusp::closeEvent()
{
    try {
        // The worker is stopped before the panel drops the client, so its thread is no longer
        // polling, or has had its two-second wait, when the link goes.
        worker.stop();
        panel.dropClient();
    } catch (const std::exception &e) {
        printLine(QStringLiteral("Disconnection error: ") + QString::fromLocal8Bit(e.what()));
    }
}

void Modbusp::comboBoxesUpdate()
{
    panel.comboBoxesUpdate();
    // Written every tick, so the worker's next pass polls with the slave id and tab shown now.
    worker.slaveID = panel.settings.slaveID;
    worker.ch = ch;
}

// --- refresh -------------------------------------------------------------

void Modbusp::update_ui()
{
    try {
        // ch is read from the tab widget first, because comboBoxesUpdate and applySnapshot both
        // use it.
        ch = ui->tabWidget->currentIndex();
        portList();
        IsConnected();
        comboBoxesUpdate();
        // get_data copies under the worker's lock; the drawing below works on that copy without
        // holding the lock.
        applySnapshot(worker.get_data());
    } catch (const std::exception &e) {
        printLine(QStringLiteral("update_ui error: ") + QString::fromLocal8Bit(e.what()));
    } catch (...) {
        printLine(QStringLiteral("update_ui error: unknown failure"));
    }
}

void Modbusp::showNumber(QLCDNumber *display, qint64 value)
{
    auto it = shown.find(display);
    // Each display keeps the last value drawn, and an unchanged value is not drawn again: a
    // counter that stays at 0 is drawn once.
    if (it != shown.end() && it.value() == value)
        return;
    shown.insert(display, value);
    displayWhole(display, value);
}

void Modbusp::applySnapshot(const PollSnapshot &snapshot)
{
    QTabWidget *tabs = ui->tabWidget;
    auto setTabVisible = [tabs](int index, bool visible) {
        // Compared first, so an unchanged tab is not set again on every tick.
        if (tabs->isTabVisible(index) != visible)
            tabs->setTabVisible(index, visible);
    };

    // Channel tabs by the module's channel count; other counts leave them.
    const int channels = snapshot.model[0];
    // A count of 2 shows tabs 0 and 1 and hides 2 and 3; the snapshot's default model word of 4
    // shows all four before any reply.
    if (channels == 2 || channels == 4) {
        for (int t = 0; t < channelTabCount; ++t)
            setTabVisible(t, t < channels);
    }

    // Digital-input boxes: shown as the module reports them, never hidden again.
    const int inputs = std::min<int>(snapshot.model[2], max_DI);
    for (int d = 0; d < inputs; ++d) {
        QGroupBox *box = ui->groupBox_DI[d];
        if (box->isHidden())
            box->show();
    }

    // Digital-input settings while their tab is current. setCurrentIndex
    // emits no activated(), so nothing is written back.
    if (ch == digitalInputTab && inputs > 0 && snapshot.DIs) {
        // DIs is present only once the worker has read the block on tab 5; until then the combos
        // are left alone.
        const auto &words = *snapshot.DIs;
        for (int d = 0; d < inputs; ++d) {
            for (SettingKind kind : {SettingKind::Function, SettingKind::RelayType, SettingKind::Channel}) {
                QComboBox *combo = inputCombo(kind, d);
                // Word 5d + int(kind) of the block from 750 is the register that
                // on_combobox_changed_DI writes for this combo.
                const int word = words[5 * d + int(kind)];
                // For example, a word of 7 in a combo of five items leaves it blank.
                const int index = word < combo->count() ? word : -1;  // no such item: blank
                if (combo->currentIndex() != index)
                    combo->setCurrentIndex(index);
            }
        }
    }

    // Shown only while the module's second model word is 1; the default model shows it.
    setTabVisible(internalPositionTab, snapshot.model[1] == 1);

    // Pulse counters of every channel, whatever the tab.
    for (int c = 0; c < C; ++c) {
        setStyleIfChanged(lcd[c], snapshot.enChannels[c] ? runningColour() : stoppedColour());
        showNumber(lcd[c], qint64(qint32(snapshot.pulseCounted[c])));
    }

    // The current channel. The block and the homing values are those of the
    // channel the worker last read them for: right after a tab change they
    // still belong to the previous channel and are not drawn on this page.
    if (ch >= 0 && ch < channelTabCount) {
        const int c = ch;
        button_bg = QStringLiteral("background-color: rgba(255, 255, 153, 180);");
        if (snapshot.blockChannel == c) {
            const auto &w = snapshot.holdingRegisters;
            // The block's words are the frequency pair at 0-1, the pulses pair at 2-3, the
            // direction at 4 and the acceleration at 5, the same offsets the send buttons write at
            // 7c, 7c+2, 7c+4 and 7c+5.
            showNumber(Flcd[c], regs_to_int32(w[0], w[1]));
            showNumber(Plcd[c], regs_to_int32(w[2], w[3]));
            showNumber(Alcd[c], w[5]);

            // 1 highlights CW, 0 highlights CCW, and any other value highlights neither.
            const int direction = w[4];
            // Two limit words per channel, CW then CCW: channel 2 reads indices 4 and 5, which are
            // registers 804 and 805.
            const bool cwLimited = snapshot.DriLimit[2 * c] == 1;
            const bool ccwLimited = snapshot.DriLimit[2 * c + 1] == 1;
            const QString red = QStringLiteral("color: red;");
            const QString black = QStringLiteral("color: black;");
            setTextIfChanged(pushButton_CW[c], cwLimited ? QStringLiteral("CW (Limited)") : QStringLiteral("CW"));
            setStyleIfChanged(pushButton_CW[c], (direction == 1 ? button_bg : QString()) + (cwLimited ? red : black));
            setTextIfChanged(pushButton_CCW[c], ccwLimited ? QStringLiteral("CCW (Limited)") : QStringLiteral("CCW"));
            setStyleIfChanged(pushButton_CCW[c],
                              (direction == 0 ? button_bg : QString()) + (ccwLimited ? red : black));
        }
        if (snapshot.homeFrequencyChannel == c)
            showNumber(Flcd_home[c], qint64(snapshot.f_home));
        if (snapshot.homeAccelerationChannel == c)
            showNumber(Alcd_home[c], snapshot.a_home);
    }

    // Program editor: while its window is shown the tabs and the link row
    // stay locked, so the worker keeps polling for the tab it was opened from.
    const bool editorShown = isCurrentProgramWindowOpen();
    setEnabledIfChanged(ui->tabWidget, !editorShown);
    setEnabledIfChanged(ui->scrollArea_2, !editorShown);
    // Empty until installProgramEditor has set it.
    if (editorShown && editorRefresh)
        editorRefresh(snapshot);
}

bool Modbusp::isCurrentProgramWindowOpen() const
{
    // The editor's stateChanged callback keeps this pointer up to date; a null pointer counts as
    // closed.
    return internal_position_mode1 && internal_position_mode1->isVisible();
}

void Modbusp::open_internal_position_mode1()
{
    if (editorOpener)
        editorOpener();
}

// --- commands ------------------------------------------------------------

void Modbusp::show_connection_error()
{
    ::show_connection_error();
}

ModbusClientPtr Modbusp::linkOrError()
{
    // It still returns the null client; every caller tests it before writing.
    if (!panel.client)
        show_connection_error();
    return panel.client;
}

template <typename Request>
bool Modbusp::send(const ModbusClientPtr &link, const QString &what, Request request)
{
    // The client takes requestLock itself for each request.
    const ModbusReply reply = request(*link);
    // True only for an ok reply; callers that chain writes stop at the first false.
    if (reply.ok())
        return true;
    // A rejected request has not done what the rest of the command relies on.
    printLine(what + QStringLiteral(" failed: ") + reply.error);
    return false;
}

void Modbusp::writePair(int address, qint64 value, const QString &what)
{
    const ModbusClientPtr link = linkOrError();
    if (!link)
        return;
    // The 32-bit value goes out as two words in one request, the first word at address.
    const auto words = int32_to_regs(value);
    const int slave = panel.settings.slaveID;
    send(link, what, [&](ModbusClient &m) {
        return m.writeMultipleRegisters(slave, address, {words[0], words[1]});
    });
}

void Modbusp::writeRegister(int address, quint16 value, const QString &what)
{
    const ModbusClientPtr link = linkOrError();
    if (!link)
        return;
    const int slave = panel.settings.slaveID;
    send(link, what, [&](ModbusClient &m) { return m.writeSingleRegister(slave, address, value); });
}

void Modbusp::_set_channel(int c, bool run)
{
    const ModbusClientPtr link = linkOrError();
    if (!link)
        return;
    const int slave = panel.settings.slaveID;
    // Coil c starts or stops channel c; these are the same coils 0-3 the worker polls into
    // enChannels.
    send(link, QStringLiteral("%1 channel %2").arg(run ? "Start" : "Stop").arg(c + 1),
         [&](ModbusClient &m) { return m.writeMultipleCoils(slave, c, {run}); });
}

void Modbusp::fSendbtnCH(int c)
{
    // Channel c's frequency pair is at 7c and 7c+1: channel 2 writes 14 and 15.
    writePair(7 * c, fSendspn[c]->value(), QStringLiteral("Frequency of channel %1").arg(c + 1));
}

void Modbusp::pSendbtnCH(int c)
{
    // The pulses pair is at 7c+2: channel 2 writes 16 and 17.
    writePair(7 * c + 2, pSendspn[c]->value(), QStringLiteral("Pulses of channel %1").arg(c + 1));
}

void Modbusp::aSendbtnCH(int c)
{
    // The cast keeps the low 16 bits of the spin box value.
    writeRegister(7 * c + 5, quint16(aSendspn[c]->value()),
                  QStringLiteral("Acceleration time of channel %1").arg(c + 1));
}

void Modbusp::CW(int c)
{
    // Direction word 7c+4, the one applySnapshot reads to highlight CW or CCW.
    writeRegister(7 * c + 4, 1, QStringLiteral("CW of channel %1").arg(c + 1));
}

void Modbusp::CCW(int c)
{
    writeRegister(7 * c + 4, 0, QStringLiteral("CCW of channel %1").arg(c + 1));
}

void Modbusp::homeBtnCH(int c)
{
    printLine(QStringLiteral("Home button %1 clicked").arg(c + 1));
    // Channel c's homing block starts at 720 + 5c: the frequency pair at +0 and +1, the
    // acceleration at +2, and this trigger at +4.
    writeRegister(5 * c + 724, 1, QStringLiteral("Return home of channel %1").arg(c + 1));
}

void Modbusp::fSendbtnCH_home(int c)
{
    writePair(5 * c + 720, Fspn_home[c]->value(), QStringLiteral("Homing frequency of channel %1").arg(c + 1));
}

void Modbusp::aSendbtnCH_home(int c)
{
    writeRegister(5 * c + 722, quint16(Aspn_home[c]->value()),
                  QStringLiteral("Homing acceleration time of channel %1").arg(c + 1));
}

void Modbusp::saveAll()
{
    const ModbusClientPtr link = linkOrError();
    if (!link)
        return;
    // Not sent through send(): both outcomes reach the user, a box on success and a warning with
    // the module's error otherwise.
    const ModbusReply reply = link->writeSingleCoil(panel.settings.slaveID, storeCoil, true);
    if (reply.ok()) {
        show_save_success();
        return;
    }
    // The module did not confirm the store: never report it as saved.
    printLine(QStringLiteral("Save All failed: ") + reply.error);
    show_error_warning(nullptr, reply.error);
}

void Modbusp::show_save_success()
{
    QMessageBox box;
    box.setWindowTitle(QStringLiteral("Save Successful"));
    box.setText(QStringLiteral("All parameters saved successfully!"));
    box.setStandardButtons(QMessageBox::Ok);
    // An absent or unreadable file gives an empty pixmap: the box shows no icon.
    box.setIconPixmap(QIcon(QStringLiteral("check.png")).pixmap(QSize(64, 64)));
    box.setWindowModality(Qt::ApplicationModal);
    execMessageBox(box);
}

void Modbusp::on_combobox_changed_DI(int d, SettingKind kind, int index)
{
    QComboBox *combo = inputCombo(kind, d);
    printLine(QStringLiteral("%1 changed to %2 (index=%3)").arg(combo->objectName(), combo->itemText(index)).arg(index));

    const int block = inputBlockStart + 5 * d;
    const int slave = panel.settings.slaveID;
    // Taken without an error box: a missing link is reported once, by linkOrError below.
    ModbusClientPtr link = panel.client;

    if (kind == SettingKind::Function) {
        QComboBox *relay = inputCombo(SettingKind::RelayType, d);
        auto *items = qobject_cast<QStandardItemModel *>(relay->model());
        if (!items)
            throw std::runtime_error("relay type combo without item model");
        // Every relay item is enabled first, so choosing another function frees the
        // normally-closed entry again.
        for (int i = 0; i < relay->count(); ++i)
            items->item(i)->setEnabled(true);
        // "Start" cannot work with a normally-closed contact.
        if (index == functionStart) {
            items->item(relayNormallyClose)->setEnabled(false);
            if (relay->currentIndex() == relayNormallyClose) {
                // setCurrentIndex emits no activated(), so the forced 0 reaches the module only
                // through the write below; if that write fails, the function itself is not sent.
                relay->setCurrentIndex(0);
                if (link) {
                    const int address = block + 1;
                    printLine(QStringLiteral(">>> Relay forced to 0 at addr %1").arg(address));
                    if (!send(link, QStringLiteral("Forced relay type of DI_%1").arg(d + 1),
                              [&](ModbusClient &m) { return m.writeSingleRegister(slave, address, 0); }))
                        return;
                }
            }
        }
    }

    link = linkOrError();
    if (!link)
        return;
    // A failed setting write skips the commit write of 1 to register 799.
    const int address = block + int(kind);
    if (!send(link, combo->objectName(),
              [&](ModbusClient &m) { return m.writeSingleRegister(slave, address, quint16(index)); }))
        return;
    send(link, QStringLiteral("Digital-input commit"),
         [&](ModbusClient &m) { return m.writeSingleRegister(slave, inputCommitRegister, 1); });
}
