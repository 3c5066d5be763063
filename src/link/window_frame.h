#pragma once

class QCommandLinkButton;
class QMainWindow;
class QMenuBar;
class QStatusBar;
class QWidget;

// What the module windows build around their own contents: a fixed size, the
// "Help" link at the bottom left, then the central widget installed with an
// empty menu bar and a status bar. The form passes its own members, which get
// their object names.

// Names the window, fixes it at 1000 x 790 and gives its "centralwidget",
// which finishWindow installs once the contents are built.
QWidget *beginWindow(QMainWindow *window, const char *objectName);

// The "commandLinkButton" in centralwidget; the form sets its text.
QCommandLinkButton *makeHelpLink(QWidget *centralwidget);

// Installs centralwidget, then "menubar" (menuWidth x 21) and "statusbar".
void finishWindow(QMainWindow *window, QWidget *centralwidget, QMenuBar *&menubar, QStatusBar *&statusbar,
                  int menuWidth = 1000);
