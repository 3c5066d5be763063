#pragma once

#include <QPoint>

class QComboBox;
class QHBoxLayout;
class QLabel;
class QPushButton;
class QScrollArea;
class QWidget;

// The row as the basic VK, KW, HN and ZD forms build it: a 681 x 61 scroll area
// at `at` in centralwidget holding one horizontal row (port, baud rate, slave
// id, two spacers, connect button on yellow). The widgets come back through
// the references, which point at the form's own members of the same names; the
// combos get their empty items, retranslateLinkRow sets the texts.
void buildLinkRow(QWidget *centralwidget, QPoint at, QScrollArea *&scrollArea_2,
                  QWidget *&scrollAreaWidgetContents_2, QWidget *&horizontalLayoutWidget,
                  QHBoxLayout *&horizontalLayout, QLabel *&label_3, QComboBox *&comboBox_3, QLabel *&label,
                  QComboBox *&comboBox, QLabel *&label_2, QComboBox *&comboBox_2, QPushButton *&pushButton_14);

// buildLinkRow into a form whose members carry the row's object names.
template <class Form>
void setupLinkRow(QWidget *centralwidget, QPoint at, Form &form)
{
    buildLinkRow(centralwidget, at, form.scrollArea_2, form.scrollAreaWidgetContents_2, form.horizontalLayoutWidget,
                 form.horizontalLayout, form.label_3, form.comboBox_3, form.label, form.comboBox, form.label_2,
                 form.comboBox_2, form.pushButton_14);
}

// Texts of the port, baud rate and slave id labels and selectors and of the
// connect button, looked up in `context`; baudLabel is "Baud rate" or "Baudrate".
void retranslateLinkTexts(const char *context, const char *baudLabel, QLabel *label_3, QLabel *label,
                          QComboBox *comboBox, QLabel *label_2, QComboBox *comboBox_2, QPushButton *pushButton_14);

// retranslateLinkTexts on a form's members of the row's names; the VK form,
// which lays its row out differently, uses it too.
template <class Form>
void retranslateLinkRow(const char *context, const char *baudLabel, const Form &form)
{
    retranslateLinkTexts(context, baudLabel, form.label_3, form.label, form.comboBox, form.label_2, form.comboBox_2,
                         form.pushButton_14);
}

// Pieces of the row that the VK window's own row, laid out in a grid, uses too.

constexpr int baudRateCount = 6;  // "4800" .. "115200"
constexpr int slaveIdCount = 8;   // "1" .. "8"

// Right-aligned, 12 pt, added to row.
QLabel *addRowLabel(QWidget *parent, QHBoxLayout *row, const char *name);

// 12 pt with `items` empty items (texts come with the retranslation), added to row.
QComboBox *addRowCombo(QWidget *parent, QHBoxLayout *row, const char *name, int items);
