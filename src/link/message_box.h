#pragma once

#include <QMessageBox>

#include <functional>

// Every modal box of the application runs through execMessageBox, so tests can
// answer boxes without a person at the screen.
using MessageBoxHook = std::function<int(QMessageBox &)>;

int execMessageBox(QMessageBox &box);

// Tests only: an empty hook restores QMessageBox::exec().
void setMessageBoxHook(MessageBoxHook hook);

// The box raised by a command given while disconnected: critical, no parent,
// application-modal, "Connection Error" / "Failed to connect to the module!".
// Returns when the operator has closed it.
void show_connection_error();

// A warning box titled "Error" with the given text (file and command failures).
void show_error_warning(QWidget *parent, const QString &text);
