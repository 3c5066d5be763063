#pragma once

#include "link/link_row.h"
#include "link/serial_link_panel.h"

#include <QObject>
#include <QTimer>

class QMainWindow;

// A bare module window: a title and the serial link row, for tests and
// benchmarks of the link panel on its own.
class PlaceholderForm {
public:
    PlaceholderForm(const char *objectName, const char *title);
    void setupUi(QMainWindow *window);
    void retranslateUi(QMainWindow *window);

    QWidget *centralwidget = nullptr;
    QScrollArea *scrollArea_2 = nullptr;
    QWidget *scrollAreaWidgetContents_2 = nullptr;
    QWidget *horizontalLayoutWidget = nullptr;
    QHBoxLayout *horizontalLayout = nullptr;
    QLabel *label_3 = nullptr;
    QComboBox *comboBox_3 = nullptr;
    QLabel *label = nullptr;
    QComboBox *comboBox = nullptr;
    QLabel *label_2 = nullptr;
    QComboBox *comboBox_2 = nullptr;
    QPushButton *pushButton_14 = nullptr;

private:
    const char *name;
    const char *title;
};

// Carries only the link panel of a bare window.
class PlaceholderController : public QObject {
public:
    explicit PlaceholderController(PlaceholderForm *form);

    void connecting_btn() { panel.connecting_btn(); }
    void LoopUpdatingWidgets();

    PlaceholderForm *ui;
    SerialLinkPanel panel;
    QTimer timer;
};
