#pragma once

#include <QPoint>

class QComboBox;
class QHBoxLayout;
class QLabel;
class QPushButton;
class QScrollArea;
class QWidget;

// The serial link row's widgets under the names every module form gives them.
// The forms inherit them, so they stay the form's own members.
struct LinkRowWidgets {
    QLabel *label_3 = nullptr;
    QComboBox *comboBox_3 = nullptr;
    QLabel *label = nullptr;
    QComboBox *comboBox = nullptr;
    QLabel *label_2 = nullptr;
    QComboBox *comboBox_2 = nullptr;
    QPushButton *pushButton_14 = nullptr;
};

// The row as the basic VK, KW, HN and ZD forms build it: a 681 x 61 scroll area
// holding one horizontal row (port, baud rate, slave id, two spacers, connect
// button on yellow).
struct LinkRowForm : LinkRowWidgets {
    QScrollArea *scrollArea_2 = nullptr;
    QWidget *scrollAreaWidgetContents_2 = nullptr;
    QWidget *horizontalLayoutWidget = nullptr;
    QHBoxLayout *horizontalLayout = nullptr;
};

// Builds the row in centralwidget with scrollArea_2 at `at`; the combos get
// their empty items, retranslateLinkRow sets the texts.
void setupLinkRow(QWidget *centralwidget, QPoint at, LinkRowForm &row);

// Texts of the port, baud rate and slave id labels and selectors and of the
// connect button, looked up in `context`; baudLabel is "Baud rate" or "Baudrate".
void retranslateLinkRow(const char *context, const char *baudLabel, const LinkRowWidgets &row);

// Pieces of the row that the VK window's own row, laid out in a grid, uses too.

constexpr int baudRateCount = 6;  // "4800" .. "115200"
constexpr int slaveIdCount = 8;   // "1" .. "8"

// Right-aligned, 12 pt, added to row.
QLabel *addRowLabel(QWidget *parent, QHBoxLayout *row, const char *name);

// 12 pt with `items` empty items (texts come with the retranslation), added to row.
QComboBox *addRowCombo(QWidget *parent, QHBoxLayout *row, const char *name, int items);
