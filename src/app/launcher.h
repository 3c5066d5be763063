#pragma once

#include <QDialog>

#include <memory>

class QComboBox;
class QMainWindow;
class QPushButton;
class QLabel;

// One module window with its form and controller, owned by the launcher for the
// rest of the run once the controller has been constructed.
struct WindowSlot {
    std::unique_ptr<QMainWindow> window;
    std::shared_ptr<void> form;
    std::shared_ptr<void> controller;  // declared last: released first
};

class Launcher : public QDialog {
    Q_OBJECT
public:
    Launcher();
    ~Launcher() override;

    void setup_ui();
    void open_selected_window();
    void open_vk_tjp();
    void open_kw_tj();
    void open_hn_tj();
    void open_zd();
    void open_vk_tj();
    void show_launcher();
    void show_error(const QString &message);

    QComboBox *device_combo = nullptr;
    QPushButton *btn_confirm = nullptr;
    QLabel *logo = nullptr;  // only when "logo.png" loads

    WindowSlot vkp_window;
    WindowSlot kw_window;
    WindowSlot hn_window;
    WindowSlot zd_window;
    WindowSlot vk_window;

protected:
    void closeEvent(QCloseEvent *event) override;
    // Runs right before a kind's controller is constructed, inside the guarded
    // step; an exception thrown here counts as a failed construction (tests).
    virtual void beforeController(const QString &code) { Q_UNUSED(code); }

private:
    template <typename Form, typename Controller>
    void openKind(WindowSlot &slot, const QString &code);
    WindowSlot *slots_[5];
};
