/*
 * Builds a bare module window with only a title and the serial link row, and a controller that
 * carries nothing but that row's panel. The controller's 100 ms timer refreshes the port list, the
 * combo boxes and the connected state, and the connect button's click goes straight to the panel.
 */
#include "support/placeholder_window.h"

#include "link/window_frame.h"

#include <QCoreApplication>
#include <QMainWindow>
#include <QPushButton>

PlaceholderForm::PlaceholderForm(const char *objectName, const char *windowTitle)
    : name(objectName), title(windowTitle)
{
}

void PlaceholderForm::setupUi(QMainWindow *window)
{
    // The link row is placed inside the central widget that beginWindow returns, so this order
    // matters.
    centralwidget = beginWindow(window, name);
    setupLinkRow(centralwidget, QPoint(10, 10), *this);
    window->setCentralWidget(centralwidget);
    retranslateUi(window);
}

void PlaceholderForm::retranslateUi(QMainWindow *window)
{
    window->setWindowTitle(QCoreApplication::translate(name, title));
    retranslateLinkRow(name, "Baud rate", *this);
}

// The form's setupUi must have run before this, because the panel is looked up through the central
// widget it creates.
PlaceholderController::PlaceholderController(PlaceholderForm *form)
    : ui(form), panel(SerialLinkPanel::find(form->centralwidget))
{
    connect(ui->pushButton_14, &QPushButton::clicked, this, &PlaceholderController::connecting_btn);
    connect(&timer, &QTimer::timeout, this, &PlaceholderController::LoopUpdatingWidgets);
    timer.start(100);
}

void PlaceholderController::LoopUpdatingWidgets()
{
    panel.portList();
    panel.comboBoxesUpdate();
    panel.IsConnected();
}
