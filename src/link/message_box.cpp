#include "link/message_box.h"

namespace {
MessageBoxHook &hook()
{
    static MessageBoxHook h;
    return h;
}
}  // namespace

void setMessageBoxHook(MessageBoxHook h)
{
    hook() = std::move(h);
}

int execMessageBox(QMessageBox &box)
{
    // A box is often the only visible window (the launcher hides while it
    // opens a module window); closing it must never end the application.
    box.setAttribute(Qt::WA_QuitOnClose, false);
    if (hook())
        return hook()(box);
    return box.exec();
}

void show_connection_error()
{
    QMessageBox box;
    box.setIcon(QMessageBox::Critical);
    box.setWindowTitle(QStringLiteral("Connection Error"));
    box.setText(QStringLiteral("Failed to connect to the module!"));
    box.setInformativeText(QStringLiteral("Please check your connection and try again."));
    box.setStandardButtons(QMessageBox::Ok);
    box.setWindowModality(Qt::ApplicationModal);
    execMessageBox(box);
}

void show_error_warning(QWidget *parent, const QString &text)
{
    QMessageBox box(parent);
    box.setIcon(QMessageBox::Warning);
    box.setWindowTitle(QStringLiteral("Error"));
    box.setText(text);
    box.setStandardButtons(QMessageBox::Ok);
    execMessageBox(box);
}
