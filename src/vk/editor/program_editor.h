#pragma once

#include "link/modbus_client.h"
#include "vk/modbus_worker.h"

#include <QMainWindow>
#include <QObject>
#include <QPointer>
#include <QProgressDialog>
#include <QString>
#include <QVector>

#include <functional>
#include <memory>
#include <optional>

class QWidget;
class Ui_internal_position_mode1;

// The internal position program editor of the VK window: its window, the
// mapping between the program image and the window's fields, the online view,
// the download to the module and the program files. The VK controller owns one
// and reaches it through open_internal_position_mode1() and refresh().
class ProgramEditor : public QObject {
    Q_OBJECT

public:
    // What the editor uses of the VK controller. Every function is called on
    // the UI thread; empty ones are skipped.
    struct Host {
        std::function<ModbusClientPtr()> client;  // the link's client, null while disconnected
        std::function<int()> slaveID;
        std::function<PollSnapshot()> get_data;   // a fresh copy of the worker's values
        std::function<void()> pause;              // returns once no worker request is in flight
        std::function<void()> resume;
        // The controller's connection error box (the plain box when empty).
        std::function<void()> show_connection_error;
        QMainWindow *main_window = nullptr;       // parent of the progress dialog
        // The VK window's parts that stay locked while the editor is shown.
        QWidget *tabWidget = nullptr;
        QWidget *scrollArea_2 = nullptr;
        // Told every time the editor window or its mode changes, so the
        // controller's own copies of both stay current.
        std::function<void(const ProgramEditor &)> stateChanged;
    };

    enum class Condition { Absent, Online, Offline };
    enum class FileMode { Save, Load };

    // Asks for a file path; an empty result means the operator cancelled.
    using FileDialog = std::function<QString(FileMode mode)>;

    explicit ProgramEditor(Host host, QObject *parent = nullptr);
    ~ProgramEditor() override;

    // Opens a new editor window while the link is connected, else shows the
    // connection error box.
    void open_internal_position_mode1();
    bool isCurrentProgramWindowOpen() const;

    // The editor's step of the VK window's 100 ms refresh, with the snapshot
    // that refresh took.
    void refresh(const PollSnapshot &snapshot);

    // Button handlers.
    void online_btn();
    void upload_btn();
    void download_btn();
    void save_btn();
    void open_btn();

    void ENpositions(bool flag);

    // Image <-> fields. updateLcds takes the mode from a fresh snapshot, never
    // from the image; missing words count as 0.
    void updateLcds(const QVector<quint16> &regs);
    QVector<quint16> readLcds() const;
    void current_line_check(const QVector<quint16> &regs);

    // Sends the image (words 28..669, then the store command). Returns false
    // with *error set when the download stopped; a missing client is not a
    // failure (a console line, nothing sent).
    bool send_all_modbus_data(const QVector<quint16> &image, QString *error);

    // Save mode writes words to a chosen file (nothing returned); load mode
    // returns the words of a chosen file. Failures are shown in a box.
    std::optional<QVector<quint16>> handle_16bit_list(const QVector<quint16> &words, FileMode mode);

    void setFileDialog(FileDialog dialog);  // empty restores the Qt dialogs
    bool isDownloading() const { return downloading; }

    // Editor state, as the VK controller's fields hold it.
    Condition condition = Condition::Absent;
    // "online", "offline", or empty while the editor has no mode.
    static QString conditionText(Condition condition);
    QPointer<QMainWindow> internal_position_mode1;  // the editor window
    std::unique_ptr<Ui_internal_position_mode1> form;  // built on that window

    // The progress dialog of the running download, null otherwise (tests).
    QProgressDialog *downloadDialog() const { return dialog; }

private:
    void setInputsEnabled(bool flag);
    void resetLines();
    PollSnapshot freshSnapshot() const;
    ModbusClientPtr currentClient() const;
    QString askPath(FileMode mode) const;

    Host host;
    FileDialog fileDialog;
    bool downloading = false;
    QPointer<QProgressDialog> dialog;
    // Cleared by the destructor, so a download whose event processing ran the
    // editor's end never touches it again.
    std::shared_ptr<bool> alive = std::make_shared<bool>(true);
};

