#pragma once

#include "link/serial_link_panel.h"
#include "vk/modbus_worker.h"
#include "vk/vk_form.h"

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>

#include <array>
#include <functional>
#include <memory>

class QComboBox;
class ProgramEditor;
class QLCDNumber;
class QMainWindow;
class QPushButton;
class QSpinBox;

// Controller of the full VK window: wires the form, refreshes it every 100 ms
// from the polling worker's snapshot and turns the operator's actions into
// writes. It never reads the module itself; only the worker does.
class Modbusp : public QObject {
    Q_OBJECT
public:
    // Which combo of a digital-input row sent a choice; also the register
    // offset inside the input's block.
    enum class SettingKind { Function = 0, RelayType = 1, Channel = 2 };

    Modbusp(Ui_VK_TJXp *form, QMainWindow *window);
    ~Modbusp() override;

    // Link panel (the VK window's connect also starts and stops the worker).
    void connecting_btn() { panel.connecting_btn(); }
    void portList() { panel.portList(); }
    bool IsConnected() { return panel.IsConnected(); }
    void comboBoxesUpdate();
    // The box of a command given while disconnected; returns once it is closed.
    void show_connection_error();

    // The 100 ms refresh: link panel, one snapshot, then applySnapshot().
    void update_ui();
    // Steps of the refresh that only show a snapshot (tab, variant, values,
    // editor lock). Sends nothing.
    void applySnapshot(const PollSnapshot &snapshot);

    // Commands; c is the channel index of the page the control sits on.
    void _set_channel(int c, bool run);
    void fSendbtnCH(int c);
    void pSendbtnCH(int c);
    void aSendbtnCH(int c);
    void CW(int c);
    void CCW(int c);
    void homeBtnCH(int c);
    void fSendbtnCH_home(int c);
    void aSendbtnCH_home(int c);
    void saveAll();
    void show_save_success();
    void on_combobox_changed_DI(int d, SettingKind kind, int index);

    // Stops the worker and closes the link; runs on window close and on quit.
    void closeEvent();

    // Program editor. The editor fills these: the opener creates the window
    // and puts it into internal_position_mode1; while that window is visible
    // the refresh locks the tabs and the link row and calls editorRefresh.
    void open_internal_position_mode1();
    bool isCurrentProgramWindowOpen() const;
    std::function<void()> editorOpener;
    std::function<void(const PollSnapshot &)> editorRefresh;
    QPointer<QMainWindow> internal_position_mode1;
    QString condition;  // "online", "offline", or empty while the editor has no mode

    Ui_VK_TJXp *ui;
    QMainWindow *main_window;
    ModbusWorker worker;
    SerialLinkPanel panel;
    QTimer update_timer;
    int ch = 0;
    const int max_DI = Ui_VK_TJXp::digitalInputCount;
    QString button_bg;

    template <typename T>
    using PerChannel = Ui_VK_TJXp::PerChannel<T>;
    PerChannel<QPushButton> startbtn{};
    PerChannel<QPushButton> stopbtn{};
    PerChannel<QLCDNumber> lcd{};
    PerChannel<QLCDNumber> Flcd{};
    PerChannel<QLCDNumber> Plcd{};
    PerChannel<QLCDNumber> Alcd{};
    PerChannel<QPushButton> pushButton_CW{};
    PerChannel<QPushButton> pushButton_CCW{};
    PerChannel<QPushButton> fSendbtn{};
    PerChannel<QPushButton> pSendbtn{};
    PerChannel<QPushButton> aSendbtn{};
    PerChannel<QSpinBox> fSendspn{};
    PerChannel<QSpinBox> pSendspn{};
    PerChannel<QSpinBox> aSendspn{};
    PerChannel<QPushButton> homeBtn{};
    PerChannel<QLCDNumber> Flcd_home{};
    PerChannel<QLCDNumber> Alcd_home{};
    PerChannel<QSpinBox> Fspn_home{};
    PerChannel<QSpinBox> Aspn_home{};
    PerChannel<QPushButton> fSendbtn_home{};
    PerChannel<QPushButton> aSendbtn_home{};

    // Link settings, kept by the panel.
    LinkSettings &settings() { return panel.settings; }
    const ModbusClientPtr &client() const { return panel.client; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QComboBox *inputCombo(SettingKind kind, int d) const;
    void wire();

    // One request of a command. True only for a normal reply; anything else
    // is reported on standard output and ends the command.
    template <typename Request>
    bool send(const ModbusClientPtr &link, const QString &what, Request request);
    // The command's link, or nothing after showing the connection error box.
    ModbusClientPtr linkOrError();
    void writePair(int address, qint64 value, const QString &what);
    void writeRegister(int address, quint16 value, const QString &what);

    void showNumber(QLCDNumber *display, qint64 value);

    // Last value each display was given, so an unchanged value costs nothing.
    QHash<const QLCDNumber *, qint64> shown;

public:
    // The program editor behind the hooks above; declared last so that it
    // goes before the worker and the link it uses.
    std::unique_ptr<ProgramEditor> editor;
};
