/*
 * Builds the serial link row that several windows share: a scroll area at a given point holding a
 * horizontal layout of Port, baud rate and Slave ID labels with combo boxes, two spacers and a
 * connection status button. buildLinkRow creates the widgets and hands them back through reference
 * parameters; retranslateLinkTexts later fills every text under the caller's translation context.
 * The combo items are created blank, so the two calls must be given the same widgets and the item
 * counts must match the text tables.
 */
#include "link/link_row.h"

#include "link/form_widgets.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QSpacerItem>

#include <iterator>

using form_widgets::make;
using form_widgets::pointSize;

namespace {

// These strings become combo item texts after translation; the static_asserts tie their counts to
// the item counts used when building.
const char *const baudRates[] = {"4800", "9600", "19200", "38400", "57600", "115200"};
const char *const slaveIds[] = {"1", "2", "3", "4", "5", "6", "7", "8"};
static_assert(std::size(baudRates) == baudRateCount);
static_assert(std::size(slaveIds) == slaveIdCount);

}  // namespace

QLabel *addRowLabel(QWidget *parent, QHBoxLayout *row, const char *name)
{
    auto *label = make<QLabel>(parent, name);
    label->setFont(pointSize(12));
    label->setAlignment(Qt::AlignRight | Qt::AlignTrailing | Qt::AlignVCenter);
    row->addWidget(label);
    return label;
}

// Adds items blank texts; retranslateLinkTexts later sets them by index.
QComboBox *addRowCombo(QWidget *parent, QHBoxLayout *row, const char *name, int items)
{
    auto *combo = make<QComboBox>(parent, name);
    combo->setFont(pointSize(12));
    for (int i = 0; i < items; ++i)
        combo->addItem(QString());
    row->addWidget(combo);
    return combo;
}

// Each widget pointer is written back to the caller's reference, which lets a window keep them as
// its own members.
void buildLinkRow(QWidget *centralwidget, QPoint at, QScrollArea *&scrollArea_2,
                  QWidget *&scrollAreaWidgetContents_2, QWidget *&horizontalLayoutWidget,
                  QHBoxLayout *&horizontalLayout, QLabel *&label_3, QComboBox *&comboBox_3, QLabel *&label,
                  QComboBox *&comboBox, QLabel *&label_2, QComboBox *&comboBox_2, QPushButton *&pushButton_14)
{
    scrollArea_2 = make<QScrollArea>(centralwidget, "scrollArea_2");
    scrollArea_2->setGeometry(at.x(), at.y(), 681, 61);
    scrollArea_2->setWidgetResizable(true);
    // Parentless until setWidget at the end hands it to the scroll area.
    scrollAreaWidgetContents_2 = make<QWidget>(nullptr, "scrollAreaWidgetContents_2");
    scrollAreaWidgetContents_2->setGeometry(0, 0, 679, 59);
    horizontalLayoutWidget = make<QWidget>(scrollAreaWidgetContents_2, "horizontalLayoutWidget");
    horizontalLayoutWidget->setGeometry(12, 10, 661, 42);
    horizontalLayout = new QHBoxLayout(horizontalLayoutWidget);
    horizontalLayout->setObjectName(QStringLiteral("horizontalLayout"));
    horizontalLayout->setSizeConstraint(QLayout::SetDefaultConstraint);
    horizontalLayout->setContentsMargins(10, 0, 10, 0);
    horizontalLayout->setSpacing(10);

    QWidget *parent = horizontalLayoutWidget;
    label_3 = addRowLabel(parent, horizontalLayout, "label_3");
    // The port combo gets no items here, and retranslateLinkTexts never touches its items.
    comboBox_3 = addRowCombo(parent, horizontalLayout, "comboBox_3", 0);
    label = addRowLabel(parent, horizontalLayout, "label");
    comboBox = addRowCombo(parent, horizontalLayout, "comboBox", baudRateCount);
    label_2 = addRowLabel(parent, horizontalLayout, "label_2");
    comboBox_2 = addRowCombo(parent, horizontalLayout, "comboBox_2", slaveIdCount);

    // Both spacers expand, pushing the status button to the right end of the row.
    horizontalLayout->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    horizontalLayout->addItem(new QSpacerItem(20, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));

    pushButton_14 = make<QPushButton>(horizontalLayoutWidget, "pushButton_14");
    pushButton_14->setMinimumSize(150, 40);
    pushButton_14->setFont(pointSize(12));
    pushButton_14->setStyleSheet(QStringLiteral("background-color: rgb(255, 255, 0);"));
    horizontalLayout->addWidget(pushButton_14);

    // Layout item 0 is label_3, the Port label, which gets a stretch factor of 2.
    horizontalLayout->setStretch(0, 2);
    scrollArea_2->setWidget(scrollAreaWidgetContents_2);
}

// The baud label text comes from the caller, and every text, even the numbers, goes through the
// caller's context.
void retranslateLinkTexts(const char *context, const char *baudLabel, QLabel *label_3, QLabel *label,
                          QComboBox *comboBox, QLabel *label_2, QComboBox *comboBox_2, QPushButton *pushButton_14)
{
    label_3->setText(QCoreApplication::translate(context, "Port"));
    label->setText(QCoreApplication::translate(context, baudLabel));
    for (int i = 0; i < baudRateCount; ++i)
        comboBox->setItemText(i, QCoreApplication::translate(context, baudRates[i]));
    label_2->setText(QCoreApplication::translate(context, "Slave ID"));
    for (int i = 0; i < slaveIdCount; ++i)
        comboBox_2->setItemText(i, QCoreApplication::translate(context, slaveIds[i]));
    pushButton_14->setText(QCoreApplication::translate(context, "Disconnected"));
}
