/*
 * Implements the program editor: it opens a window built from the generated form, moves program
 * image words between registers and the form's spin boxes, direction radios and active boxes
 * through ProgramImage, and updates the online view on every controller refresh. It downloads the
 * image to the module over Modbus in chunks behind a modal progress dialog, then writes a store
 * coil, and it saves and loads program files. The window pointer and form are replaced together on
 * each open, and condition, downloading, dialog and the shared alive flag carry state between
 * calls. Because the download runs the event loop itself, every step rechecks the alive flag, the
 * client and the window before touching the editor or writing.
 */
#include "vk/editor/program_editor.h"

#include "link/console.h"
#include "link/message_box.h"
#include "link/widget_updates.h"
#include "vk/editor/editor_form.h"
#include "vk/editor/program_file.h"
#include "vk/editor/program_image.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QCoreApplication>
#include <QFileDialog>
#include <QGroupBox>
#include <QKeyEvent>
#include <QMainWindow>
#include <QProgressDialog>
#include <QPushButton>
#include <QRadioButton>
#include <QScopeGuard>
#include <QSpinBox>
#include <QStringList>
#include <QTextStream>
#include <QThread>

namespace {

// The exclusive end of the sent range: words from kFirstSent (28) up to 669 go out in chunks of
// 100, that is 28–127, 128–227, and so on up to a last chunk of 628–669, which holds 42 words.
constexpr int kImageEnd = ProgramImage::kWords;  // 670, also the dialog's maximum
constexpr int kFirstSent = ProgramImage::kModeAddress;
constexpr int kChunk = 100;
// A wait after pausing the worker, plus 2 ms for each progress step; the 642 steps alone take at
// least about 1.3 s.
constexpr int kPauseSettleMs = 100;
constexpr int kStepSleepMs = 2;
// The coil written true after all registers, as the store command.
constexpr int kStoreCoil = 7;

const char *const kOnlineStyle = "background-color: rgb(0, 255, 127);";

// A spin box shows an out-of-range value at the nearest bound. An equal value
// is not set again: setValue repaints the box even then, and the online
// refresh fills all 256 boxes ten times a second.
void setClamped(QSpinBox *spin, qint64 value)
{
    // With bounds 0..99999, a value of 120000 shows as 99999 and -5 shows as 0.
    const int bounded = int(qBound<qint64>(spin->minimum(), value, spin->maximum()));
    if (spin->value() != bounded)
        spin->setValue(bounded);
}

// The download's progress dialog: neither Esc nor the window's close button
// may end it, since the download cannot stop half-way on the operator's word.
class DownloadProgressDialog : public QProgressDialog {
public:
    explicit DownloadProgressDialog(QWidget *parent) : QProgressDialog(parent)
    {
        setWindowFlag(Qt::WindowCloseButtonHint, false);
    }

    // QDialog routes Esc and close requests through reject; an empty override keeps the dialog up
    // when one does arrive.
    void reject() override {}

protected:
    void closeEvent(QCloseEvent *event) override { event->ignore(); }
    void keyPressEvent(QKeyEvent *event) override
    {
        if (event->key() == Qt::Key_Escape) {
            event->accept();
            return;
        }
        QProgressDialog::keyPressEvent(event);
    }
};

// Used when no FileDialog is set; Save suggests "data.vok"; a cancelled dialog returns an empty
// path, which callers treat as cancel.
QString defaultFileDialog(ProgramEditor::FileMode mode)
{
    const QString filter = QStringLiteral("VOK Data (*.vok)");
    if (mode == ProgramEditor::FileMode::Save)
        return QFileDialog::getSaveFileName(nullptr, QStringLiteral("Save File"), QStringLiteral("data.vok"), filter);
    return QFileDialog::getOpenFileName(nullptr, QStringLiteral("Open File"), QString(), filter);
}

}  // namespace

ProgramEditor::ProgramEditor(Host host, QObject *parent) : QObject(parent), host(std::move(host))
{
}

QString ProgramEditor::conditionText(Condition c)
{
    switch (c) {
    case Condition::Online:
        return QStringLiteral("online");
    case Condition::Offline:
        return QStringLiteral("offline");
    case Condition::Absent:
        break;
    }
    return QString();
}

// The flag is cleared first, so the running download's loop and scope guard see that the editor is
// gone and stop touching it.
ProgramEditor::~ProgramEditor()
{
    *alive = false;
    if (downloading) {
        // The download's event processing runs this; its dialog and window are
        // still on the call stack, so they go once control is back in the loop.
        if (host.resume)
            host.resume();
        if (dialog) {
            dialog->hide();
            dialog->deleteLater();
        }
        if (internal_position_mode1) {
            internal_position_mode1->hide();
            internal_position_mode1->deleteLater();
        }
        return;
    }
    // Without a download the window is deleted at once; a QPointer that is already null makes this
    // a no-op.
    delete internal_position_mode1.data();
}

void ProgramEditor::setFileDialog(FileDialog dialog_)
{
    fileDialog = std::move(dialog_);
}

ModbusClientPtr ProgramEditor::currentClient() const
{
    // An empty host function counts as no client; an empty get_data gives a default snapshot.
    return host.client ? host.client() : nullptr;
}

PollSnapshot ProgramEditor::freshSnapshot() const
{
    return host.get_data ? host.get_data() : PollSnapshot{};
}

// ---- window, mode and refresh ----

void ProgramEditor::open_internal_position_mode1()
{
    if (!currentClient()) {
        if (host.show_connection_error)
            host.show_connection_error();
        else
            show_connection_error();
        return;
    }
    if (downloading)
        return;  // the running download keeps its window

    // Each new window starts with no mode, which refresh treats like offline: inputs unlocked and
    // uncoloured.
    condition = Condition::Absent;

    // The earlier window is closed and discarded; every operation from here
    // on addresses the new one.
    if (internal_position_mode1) {
        internal_position_mode1->hide();
        internal_position_mode1->deleteLater();
    }
    // The new form is stored only after setupUi has built it on the new window, so form and window
    // always belong together.
    auto *window = new QMainWindow;
    auto newForm = std::make_unique<Ui_internal_position_mode1>();
    newForm->setupUi(window);
    internal_position_mode1 = window;
    form = std::move(newForm);

    window->setWindowTitle(QStringLiteral("Internal position mode A"));
    window->show();

    // Every line starts clockwise.
    for (QRadioButton *cw : form->cwRadios)
        cw->setChecked(true);

    // The connections use `this` as their context, so they end when either the editor or the
    // window's buttons are destroyed.
    connect(form->pushButton_3, &QPushButton::clicked, this, [this] { online_btn(); });
    connect(form->pushButton_6, &QPushButton::clicked, this, [this] { upload_btn(); });
    connect(form->pushButton_7, &QPushButton::clicked, this, [this] { download_btn(); });
    connect(form->pushButton_1, &QPushButton::clicked, this, [this] { save_btn(); });
    connect(form->pushButton_5, &QPushButton::clicked, this, [this] { open_btn(); });
    if (host.stateChanged)
        host.stateChanged(*this);
}

bool ProgramEditor::isCurrentProgramWindowOpen() const
{
    // The QPointer turns null once the window is deleted; a window that is hidden but still exists
    // also counts as closed.
    return internal_position_mode1 && form && internal_position_mode1->isVisible();
}

void ProgramEditor::online_btn()
{
    if (!form)
        return;
    // Toggles the mode: Absent or Offline becomes Online; leaving Online resets every line to its
    // minimums, clockwise and inactive.
    if (condition == Condition::Online) {
        condition = Condition::Offline;
        resetLines();
    } else {
        condition = Condition::Online;
    }
    if (host.stateChanged)
        host.stateChanged(*this);
}

void ProgramEditor::resetLines()
{
    for (int i = 0; i < ProgramImage::kLines; ++i) {
        for (QSpinBox *spin : form->spinBoxes[i])
            spin->setValue(spin->minimum());
        form->cwRadios[i]->setChecked(true);
        form->activeBoxes[i]->setChecked(false);
    }
}

void ProgramEditor::upload_btn()
{
    if (!form)
        return;
    // Reads a fresh register copy from the host rather than the last refresh's snapshot, prints it
    // and fills the fields.
    const QVector<quint16> regs = freshSnapshot().regs;
    printLine(bracketList(regs));
    updateLcds(regs);
}

// The online button (pushButton_3) is left out, so the operator can always leave online mode.
void ProgramEditor::setInputsEnabled(bool flag)
{
    form->pushButton_5->setEnabled(flag);
    form->pushButton_1->setEnabled(flag);
    form->pushButton_6->setEnabled(flag);
    form->pushButton_7->setEnabled(flag);
    form->comboBox->setEnabled(flag);
    for (const auto &line : form->spinBoxes)
        for (QSpinBox *spin : line)
            spin->setEnabled(flag);
    for (QRadioButton *r : form->cwRadios)
        r->setEnabled(flag);
    for (QRadioButton *r : form->ccwRadios)
        r->setEnabled(flag);
    for (QCheckBox *c : form->activeBoxes)
        c->setEnabled(flag);
}

// Also clears each line box's style, removing the online colouring.
void ProgramEditor::ENpositions(bool flag)
{
    if (!form)
        return;
    setInputsEnabled(flag);
    for (QGroupBox *box : form->lineBoxes)
        setStyleIfChanged(box, QString());
}

// Runs even with no window shown, so the controller's widgets are unlocked again once the editor
// closes.
void ProgramEditor::refresh(const PollSnapshot &snapshot)
{
    const bool shown = isCurrentProgramWindowOpen();
    if (host.tabWidget)
        host.tabWidget->setEnabled(!shown);
    if (host.scrollArea_2)
        host.scrollArea_2->setEnabled(!shown);
    if (!shown)
        return;

    if (condition == Condition::Online) {
        // Locking and then colouring every line ends as ENpositions(false)
        // followed by the colours, without restyling each line twice a refresh.
        setInputsEnabled(false);
        updateLcds(snapshot.regs);
        setStyleIfChanged(form->pushButton_3, QLatin1String(kOnlineStyle));
        // The line colours come from a second, fresh snapshot, not from the one passed in.
        current_line_check(freshSnapshot().regs);
    } else {
        ENpositions(true);
        setStyleIfChanged(form->pushButton_3, QString());
    }
}

// ---- image <-> fields ----

void ProgramEditor::updateLcds(const QVector<quint16> &regs)
{
    if (!form)
        return;
    // The module's mode register, not the image's word 28; a mode above 5
    // leaves the selector without an item.
    const int mode = int(freshSnapshot().en);
    // With a mode of 3 and six items, item 3 is selected; a mode of 7 gives index -1, which clears
    // the selector.
    form->comboBox->setCurrentIndex(mode < form->comboBox->count() ? mode : -1);

    for (int i = 0; i < ProgramImage::kLines; ++i) {
        // Values too large for a spin box show at its maximum through setClamped.
        const ProgramImage::Line line = ProgramImage::decodeLine(regs, i);
        setClamped(form->spinBoxes[i][Ui_internal_position_mode1::Frequency], line.frequency);
        setClamped(form->spinBoxes[i][Ui_internal_position_mode1::Pulses], line.pulses);
        setClamped(form->spinBoxes[i][Ui_internal_position_mode1::AccelerationTime], line.acceleration);
        setClamped(form->spinBoxes[i][Ui_internal_position_mode1::Delay], line.delay);
        if (line.cw)
            form->cwRadios[i]->setChecked(true);
        else
            form->ccwRadios[i]->setChecked(true);
        form->activeBoxes[i]->setChecked(line.active);
    }
}

QVector<quint16> ProgramEditor::readLcds() const
{
    QVector<quint16> words;
    if (!form)
        return words;
    // The words are built line by line by encodeLine; with no form the empty vector comes back.
    for (int i = 0; i < ProgramImage::kLines; ++i) {
        ProgramImage::Line line;
        line.frequency = quint32(form->spinBoxes[i][Ui_internal_position_mode1::Frequency]->value());
        line.pulses = quint32(form->spinBoxes[i][Ui_internal_position_mode1::Pulses]->value());
        line.acceleration = quint16(form->spinBoxes[i][Ui_internal_position_mode1::AccelerationTime]->value());
        line.delay = quint16(form->spinBoxes[i][Ui_internal_position_mode1::Delay]->value());
        line.cw = form->cwRadios[i]->isChecked();
        line.active = form->activeBoxes[i]->isChecked();
        ProgramImage::encodeLine(words, i, line);
    }
    return words;
}

void ProgramEditor::current_line_check(const QVector<quint16> &regs)
{
    if (!form)
        return;
    for (int i = 0; i < ProgramImage::kLines; ++i) {
        // Each line's colour comes from two words of its block, the one nine past the line base
        // and the base word itself; setStyleIfChanged leaves unchanged boxes alone.
        const int b = ProgramImage::lineBase(i);
        setStyleIfChanged(form->lineBoxes[i], ProgramImage::lineStyleSheet(ProgramImage::wordAt(regs, b + 9),
                                                                           ProgramImage::wordAt(regs, b)));
    }
}

// ---- download ----

void ProgramEditor::download_btn()
{
    if (downloading || !form)
        return;
    // The image is dumped to stdout as "address :  value" lines before sending.
    QVector<quint16> image = readLcds();
    {
        QTextStream out(stdout);
        for (int a = 0; a < image.size(); ++a)
            out << a << " :  " << image[a] << '\n';
        out.flush();
    }
    // The download flag word is set to 1 in the image that is sent.
    ProgramImage::safe_set(image, ProgramImage::kDownloadFlagAddress, 1);

    // Copied before sending, so after return it tells whether the editor was destroyed during the
    // download's event processing; the error box appears only if it was not.
    const std::shared_ptr<bool> stillAlive = alive;
    QString error;
    if (send_all_modbus_data(image, &error))
        return;
    printLine(QStringLiteral("Error in download_btn: ") + error);
    if (*stillAlive)
        show_error_warning(nullptr, QStringLiteral("Download failed: ") + error);
}

bool ProgramEditor::send_all_modbus_data(const QVector<quint16> &image, QString *error)
{
    // Guards against re-entry: the download's processEvents can deliver a second click.
    if (downloading) {
        if (error)
            *error = QStringLiteral("a download is already running");
        return false;
    }
    const ModbusClientPtr client = currentClient();
    if (!client) {
        printLine(QStringLiteral("Modbus client not initialized"));
        // A missing client is reported on the console and counted as success.
        return true;
    }

    // Everything below may run the event loop, in which the editor window can
    // close, the link can drop and, at the very end of a run, the editor
    // itself can go. `stillAlive` tells whether `this` may still be touched.
    const std::shared_ptr<bool> stillAlive = alive;
    const QPointer<QMainWindow> window = internal_position_mode1;
    // Slave 1 is used when the host gives no slaveID.
    const int slave = host.slaveID ? host.slaveID() : 1;

    downloading = true;
    if (host.pause)
        host.pause();
    QThread::msleep(kPauseSettleMs);

    auto *progress = new DownloadProgressDialog(host.main_window);
    progress->setLabelText(QStringLiteral("Please wait"));
    progress->setWindowTitle(QStringLiteral("Downloading"));
    // Progress runs 0..670 and ends at 670, where auto-reset and auto-close hide the dialog.
    progress->setRange(0, kImageEnd);
    progress->setCancelButton(nullptr);
    progress->setWindowModality(Qt::ApplicationModal);
    progress->setMinimumDuration(0);
    progress->setAutoReset(true);
    progress->setAutoClose(true);
    progress->setValue(0);
    // Kept so the destructor can hide and release the dialog during a download.
    dialog = progress;
    const QPointer<QProgressDialog> progressGuard = progress;
    progress->show();

    // Runs on every return, failures included: it deletes the dialog, clears the download state
    // and resumes the worker, unless the destructor has already done so.
    const auto finish = qScopeGuard([this, stillAlive, progressGuard] {
        if (!*stillAlive)
            return;  // the destructor has resumed the worker and dropped the dialog
        delete progressGuard.data();
        dialog = nullptr;
        downloading = false;
        if (host.resume)
            host.resume();
    });

    // Records the message and returns false, so `return fail(...)` leaves through the scope guard.
    auto fail = [error](const QString &text) {
        if (error)
            *error = text;
        return false;
    };

    // Checked before every request: a half-written program is never stored,
    // and a dropped link is never written to.
    auto interrupted = [&]() -> QString {
        if (!*stillAlive)
            return QStringLiteral("the editor was closed");
        const ModbusClientPtr now = currentClient();
        // A reconnect gives a different client, which counts as a closed link.
        if (now != client || client->isClosed())
            return QStringLiteral("the link was closed");
        // The window must still be the one the download started with, and still be visible.
        if (!window || window != internal_position_mode1 || !window->isVisible())
            return QStringLiteral("the editor window was closed");
        return QString();
    };

    QVector<quint16> words = image;
    // Pads with zeros or cuts the image to exactly 670 words.
    words.resize(kImageEnd);  // words the image lacks up to 669 are 0
    const int mode = form ? form->comboBox->currentIndex() : -1;
    if (mode < 0)
        return fail(QStringLiteral("no program mode selected"));
    // Word 28 carries the selector's mode, replacing whatever the image held there.
    words[kFirstSent] = quint16(mode);
    printLine(bracketList(words));

    int value = 0;
    for (int address = kFirstSent; address < kImageEnd;) {
        const int count = qMin(kChunk, kImageEnd - address);
        const QString cut = interrupted();
        if (!cut.isEmpty())
            return fail(cut);
        const ModbusReply reply = client->writeMultipleRegisters(slave, address, words.mid(address, count));
        if (!reply.ok())
            return fail(QStringLiteral("writing %1 registers at address %2 failed: %3")
                            .arg(count)
                            .arg(address)
                            .arg(reply.error));
        printLine(QStringLiteral("Sent %1 registers starting at address %2").arg(count).arg(address));
        // Progress advances one word at a time, with events processed and a 2 ms sleep each step;
        // the editor may be destroyed inside processEvents.
        while (value < address + count) {
            ++value;
            if (progressGuard)
                progressGuard->setValue(value);
            QCoreApplication::processEvents();
            if (!*stillAlive)
                return fail(QStringLiteral("the editor was closed"));
            QThread::msleep(kStepSleepMs);
        }
        address += count;
    }
    printLine(QStringLiteral("Download successful!"));

    // Checked again so the store command never follows a closed link, window or editor.
    const QString cut = interrupted();
    if (!cut.isEmpty())
        return fail(cut);
    const ModbusReply stored = client->writeSingleCoil(slave, kStoreCoil, true);
    if (!stored.ok())
        return fail(QStringLiteral("the store command failed: %1").arg(stored.error));
    printLine(QStringLiteral("Saved!"));
    return true;
}

// ---- program files ----

QString ProgramEditor::askPath(FileMode mode) const
{
    // An injected dialog, such as one set by tests, takes precedence over Qt's dialogs.
    return fileDialog ? fileDialog(mode) : defaultFileDialog(mode);
}

void ProgramEditor::save_btn()
{
    if (!form)
        return;
    handle_16bit_list(readLcds(), FileMode::Save);
}

void ProgramEditor::open_btn()
{
    if (!form)
        return;
    // Cancelling or failing returns nullopt and leaves the fields untouched.
    if (const auto words = handle_16bit_list({}, FileMode::Load))
        updateLcds(*words);
}

std::optional<QVector<quint16>> ProgramEditor::handle_16bit_list(const QVector<quint16> &words, FileMode mode)
{
    const QString path = askPath(mode);
    // An empty path means cancel: no file access and no box.
    if (path.isEmpty())
        return std::nullopt;

    if (mode == FileMode::Save) {
        QString error;
        // Both a failure and a success are shown in a box; save mode always returns nullopt.
        if (!ProgramFile::save(path, words, &error)) {
            show_error_warning(nullptr, error);
            return std::nullopt;
        }
        QMessageBox box;
        box.setIcon(QMessageBox::Information);
        box.setWindowTitle(QStringLiteral("Success"));
        box.setText(QStringLiteral("File saved to:\n") + path);
        box.setStandardButtons(QMessageBox::Ok);
        execMessageBox(box);
        return std::nullopt;
    }

    // A load failure shows loaded.error; on success the file's words are returned for updateLcds.
    const ProgramFile::Loaded loaded = ProgramFile::load(path);
    if (!loaded.ok) {
        show_error_warning(nullptr, loaded.error);
        return std::nullopt;
    }
    return loaded.words;
}
