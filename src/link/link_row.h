#pragma once

#include <QPoint>

class QComboBox;
class QHBoxLayout;
class QLabel;
class QPushButton;
class QScrollArea;
class QWidget;

// The serial link row as the basic VK, KW, HN and ZD forms build it: a 681 x 61
// scroll area holding one horizontal row (port, baud rate, slave id, two
// spacers, connect button on yellow). The form passes its own members, which
// the builder fills under their object names.
struct LinkRowRefs {
    QScrollArea *&scrollArea_2;
    QWidget *&scrollAreaWidgetContents_2;
    QWidget *&horizontalLayoutWidget;
    QHBoxLayout *&horizontalLayout;
    QLabel *&label_3;
    QComboBox *&comboBox_3;
    QLabel *&label;
    QComboBox *&comboBox;
    QLabel *&label_2;
    QComboBox *&comboBox_2;
    QPushButton *&pushButton_14;
};

// Builds the row in centralwidget with scrollArea_2 at `at`; the combos get
// their empty items, retranslateLinkRow sets the texts.
void setupLinkRow(QWidget *centralwidget, QPoint at, const LinkRowRefs &row);

// Texts of the row, looked up in `context`; baudLabel is "Baud rate" or "Baudrate".
void retranslateLinkRow(const char *context, const char *baudLabel, const LinkRowRefs &row);

// Pieces of the row that the VK window's own row, laid out in a grid, uses too.

constexpr int baudRateCount = 6;  // "4800" .. "115200"
constexpr int slaveIdCount = 8;   // "1" .. "8"

// Right-aligned, 12 pt, added to row.
QLabel *addRowLabel(QWidget *parent, QHBoxLayout *row, const char *name);

// 12 pt with `items` empty items (texts come with the retranslation), added to row.
QComboBox *addRowCombo(QWidget *parent, QHBoxLayout *row, const char *name, int items);

// Texts of the port, baud rate and slave id labels and selectors and of the
// connect button, looked up in `context`.
void retranslateLinkTexts(const char *context, const char *baudLabel, QLabel *label_3, QLabel *label,
                          QComboBox *comboBox, QLabel *label_2, QComboBox *comboBox_2, QPushButton *pushButton_14);

// Shorthand inside a form whose members carry the row's names.
#define VOK_LINK_ROW_REFS                                                                  \
    LinkRowRefs                                                                            \
    {                                                                                      \
        scrollArea_2, scrollAreaWidgetContents_2, horizontalLayoutWidget, horizontalLayout, \
            label_3, comboBox_3, label, comboBox, label_2, comboBox_2, pushButton_14        \
    }
