/*
 * Shows a small dialog where the user picks one of four module codes, then opens that module's
 * main window. openKind builds each kind's window, form and controller into its own WindowSlot.
 * The slot is filled only when the controller's construction succeeds, and a filled slot is reused
 * on later choices. The launcher hides while a module opens and comes back when a module window is
 * destroyed or opening fails. slots_ lists all five slots so the destructor and closeEvent can
 * walk them.
 */
#include "app/launcher.h"

#include "app/window_kinds.h"
#include "link/message_box.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QGuiApplication>
#include <QLabel>
#include <QMainWindow>
#include <QPixmap>
#include <QPushButton>
#include <QVBoxLayout>

#include <exception>
#include <type_traits>

// slots_ holds the addresses of the five slot members in a fixed order; nothing else fills it.
Launcher::Launcher() : slots_{&vkp_window, &kw_window, &hn_window, &zd_window, &vk_window}
{
    setWindowTitle(QStringLiteral("VOK Soft"));
    setFixedSize(400, 300);
    setup_ui();
}

Launcher::~Launcher()
{
    // Windows released now must not bring the launcher back.
    for (WindowSlot *slot : slots_) {
        // Only slots whose controller was built hold a window and a connection to this dialog.
        if (slot->window)
            disconnect(slot->window.get(), nullptr, this, nullptr);
    }
}

void Launcher::setup_ui()
{
    setStyleSheet(QStringLiteral(
        "QDialog { background-color: #f0f0f0; font-family: Arial; }\n"
        "QComboBox { padding: 8px; font-size: 14px; min-width: 200px; border: 1px solid #ccc; "
        "border-radius: 4px; }\n"
        "QPushButton { background-color: #4CAF50; color: white; padding: 10px 20px; border: none; "
        "border-radius: 4px; font-size: 14px; min-width: 100px; }\n"
        "QPushButton:hover { background-color: #45a049; }\n"
        "QLabel { qproperty-alignment: AlignCenter; }"));

    auto *layout = new QVBoxLayout;
    layout->setContentsMargins(30, 30, 30, 30);
    layout->setSpacing(20);

    device_combo = new QComboBox(this);
    device_combo->setObjectName(QStringLiteral("device_combo"));
    // This first entry has no item data, so choosing it makes currentData() empty and brings up
    // the warning in open_selected_window.
    device_combo->addItem(QStringLiteral("Choose your module"));
    for (const char *code : {"VK", "KW", "HN", "ZD"})
        device_combo->addItem(QString::fromLatin1(code), QString::fromLatin1(code));
    layout->addWidget(device_combo);

    btn_confirm = new QPushButton(QStringLiteral("OK"), this);
    btn_confirm->setObjectName(QStringLiteral("btn_confirm"));
    connect(btn_confirm, &QPushButton::clicked, this, &Launcher::open_selected_window);
    layout->addWidget(btn_confirm);

    QPixmap pixmap;
    // A relative path, so the logo shows only when the file is found from the current working
    // directory; otherwise no label is made and logo stays null.
    if (pixmap.load(QStringLiteral("logo.png"))) {
        logo = new QLabel(this);
        logo->setObjectName(QStringLiteral("logo"));
        logo->setPixmap(pixmap.scaled(150, 150, Qt::KeepAspectRatio, Qt::FastTransformation));
        layout->addWidget(logo);
    }

    setLayout(layout);
}

void Launcher::open_selected_window()
{
    const QString code = device_combo->currentData().toString();
    if (code.isEmpty()) {
        QMessageBox box(QMessageBox::Warning, QStringLiteral("Error"), QStringLiteral("Please select a module!"),
                        QMessageBox::Ok, this);
        execMessageBox(box);
        return;
    }
    // The launcher hides before the kind is opened; a failed construction brings it back through
    // show_error.
    hide();
    if (code == QLatin1String("VK")) {
        // Shift held while confirming "VK" opens the basic VK window instead.
        if (QGuiApplication::queryKeyboardModifiers() & Qt::ShiftModifier)
            open_vk_tj();
        else
            open_vk_tjp();
    } else if (code == QLatin1String("KW")) {
        open_kw_tj();
    } else if (code == QLatin1String("HN")) {
        open_hn_tj();
    } else if (code == QLatin1String("ZD")) {
        open_zd();
    }
}

// The window and form are created and set up first, because the controller is handed the finished
// form. They are stored in the slot only after the controller exists, so a throwing controller
// leaves the slot empty and the next attempt starts from scratch.
template <typename Form, typename Controller>
void Launcher::openKind(WindowSlot &slot, const QString &code)
{
    if (!slot.window) {
        auto window = std::make_unique<QMainWindow>();
        auto form = std::make_shared<Form>();
        form->setupUi(window.get());
        std::shared_ptr<Controller> controller;
        try {
            beforeController(code);
            // The controller is built from the form and window when it offers that constructor,
            // otherwise from the form alone.
            if constexpr (std::is_constructible_v<Controller, Form *, QMainWindow *>)
                controller = std::make_shared<Controller>(form.get(), window.get());
            else
                controller = std::make_shared<Controller>(form.get());
        } catch (const std::exception &e) {
            // The kind's window and form go with it, so the next choice builds them anew.
            show_error(code + QStringLiteral(" Module Error:\n") + QString::fromLocal8Bit(e.what()));
            return;
        } catch (...) {
            show_error(code + QStringLiteral(" Module Error:\nunknown error"));
            return;
        }
        slot.window = std::move(window);
        slot.form = form;
        slot.controller = controller;
        // Once a module window is destroyed, the launcher shows again.
        connect(slot.window.get(), &QObject::destroyed, this, &Launcher::show_launcher);
    }
    // A repeat choice of the same kind only shows the window it already has.
    slot.window->show();
}

void Launcher::open_vk_tjp()
{
    openKind<VkpForm, VkpController>(vkp_window, QStringLiteral("VK"));
}

void Launcher::open_kw_tj()
{
    openKind<KwForm, KwController>(kw_window, QStringLiteral("KW"));
}

void Launcher::open_hn_tj()
{
    openKind<HnForm, HnController>(hn_window, QStringLiteral("HN"));
}

void Launcher::open_zd()
{
    openKind<ZdForm, ZdController>(zd_window, QStringLiteral("ZD"));
}

void Launcher::open_vk_tj()
{
    openKind<VkForm, VkController>(vk_window, QStringLiteral("VK"));
}

void Launcher::show_launcher()
{
    show();
}

void Launcher::show_error(const QString &message)
{
    // This runs modally, then the launcher is shown again, because open_selected_window hid it
    // before opening.
    QMessageBox box(QMessageBox::Critical, QStringLiteral("Connection Error"), message, QMessageBox::Ok, this);
    execMessageBox(box);
    show_launcher();
}

void Launcher::closeEvent(QCloseEvent *event)
{
    // Closing the launcher also closes every module window that was built.
    for (WindowSlot *slot : slots_) {
        if (slot->window)
            slot->window->close();
    }
    event->accept();
}
