/*
 * Builds the frame shared by the module windows. beginWindow sizes the window and makes its
 * central widget, the form fills that widget and may add the help link, and finishWindow then
 * installs it with a menu bar and a status bar.
 */
#include "link/window_frame.h"

#include "link/form_widgets.h"

#include <QCommandLinkButton>
#include <QMainWindow>
#include <QMenuBar>
#include <QStatusBar>

using form_widgets::make;

QWidget *beginWindow(QMainWindow *window, const char *objectName)
{
    window->setObjectName(QString::fromLatin1(objectName));
    window->resize(1000, 790);
    // Equal minimum and maximum sizes keep the window fixed at 1000 x 790.
    window->setMinimumSize(1000, 790);
    window->setMaximumSize(1000, 790);
    return make<QWidget>(window, "centralwidget");
}

QCommandLinkButton *makeHelpLink(QWidget *centralwidget)
{
    auto *help = make<QCommandLinkButton>(centralwidget, "commandLinkButton");
    help->setGeometry(20, 710, 185, 41);
    QFont font;
    font.setFamily(QStringLiteral("Segoe UI"));
    font.setPointSize(12);
    help->setFont(font);
    return help;
}

void finishWindow(QMainWindow *window, QWidget *centralwidget, QMenuBar *&menubar, QStatusBar *&statusbar,
                  int menuWidth)
{
    // The menu bar is 21 high and menuWidth wide, at the top.
    window->setCentralWidget(centralwidget);
    menubar = make<QMenuBar>(window, "menubar");
    menubar->setGeometry(0, 0, menuWidth, 21);
    window->setMenuBar(menubar);
    statusbar = make<QStatusBar>(window, "statusbar");
    window->setStatusBar(statusbar);
}
