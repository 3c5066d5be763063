#include "support/placeholder_window.h"

#include <QCoreApplication>
#include <QMainWindow>
#include <QPushButton>

PlaceholderForm::PlaceholderForm(const char *objectName, const char *windowTitle)
    : name(objectName), title(windowTitle)
{
}

void PlaceholderForm::setupUi(QMainWindow *window)
{
    window->setObjectName(QString::fromLatin1(name));
    window->resize(1000, 790);
    window->setMinimumSize(1000, 790);
    window->setMaximumSize(1000, 790);
    centralwidget = new QWidget(window);
    centralwidget->setObjectName(QStringLiteral("centralwidget"));
    setupLinkRow(centralwidget, QPoint(10, 10), VOK_LINK_ROW_REFS);
    window->setCentralWidget(centralwidget);
    retranslateUi(window);
}

void PlaceholderForm::retranslateUi(QMainWindow *window)
{
    window->setWindowTitle(QCoreApplication::translate(name, title));
    retranslateLinkRow(name, "Baud rate", VOK_LINK_ROW_REFS);
}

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
