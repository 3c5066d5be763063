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

QComboBox *addRowCombo(QWidget *parent, QHBoxLayout *row, const char *name, int items)
{
    auto *combo = make<QComboBox>(parent, name);
    combo->setFont(pointSize(12));
    for (int i = 0; i < items; ++i)
        combo->addItem(QString());
    row->addWidget(combo);
    return combo;
}

void setupLinkRow(QWidget *centralwidget, QPoint at, LinkRowForm &r)
{
    r.scrollArea_2 = make<QScrollArea>(centralwidget, "scrollArea_2");
    r.scrollArea_2->setGeometry(at.x(), at.y(), 681, 61);
    r.scrollArea_2->setWidgetResizable(true);
    r.scrollAreaWidgetContents_2 = make<QWidget>(nullptr, "scrollAreaWidgetContents_2");
    r.scrollAreaWidgetContents_2->setGeometry(0, 0, 679, 59);
    r.horizontalLayoutWidget = make<QWidget>(r.scrollAreaWidgetContents_2, "horizontalLayoutWidget");
    r.horizontalLayoutWidget->setGeometry(12, 10, 661, 42);
    r.horizontalLayout = new QHBoxLayout(r.horizontalLayoutWidget);
    r.horizontalLayout->setObjectName(QStringLiteral("horizontalLayout"));
    r.horizontalLayout->setSizeConstraint(QLayout::SetDefaultConstraint);
    r.horizontalLayout->setContentsMargins(10, 0, 10, 0);
    r.horizontalLayout->setSpacing(10);

    QWidget *parent = r.horizontalLayoutWidget;
    r.label_3 = addRowLabel(parent, r.horizontalLayout, "label_3");
    r.comboBox_3 = addRowCombo(parent, r.horizontalLayout, "comboBox_3", 0);
    r.label = addRowLabel(parent, r.horizontalLayout, "label");
    r.comboBox = addRowCombo(parent, r.horizontalLayout, "comboBox", baudRateCount);
    r.label_2 = addRowLabel(parent, r.horizontalLayout, "label_2");
    r.comboBox_2 = addRowCombo(parent, r.horizontalLayout, "comboBox_2", slaveIdCount);

    r.horizontalLayout->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    r.horizontalLayout->addItem(new QSpacerItem(20, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));

    r.pushButton_14 = make<QPushButton>(r.horizontalLayoutWidget, "pushButton_14");
    r.pushButton_14->setMinimumSize(150, 40);
    r.pushButton_14->setFont(pointSize(12));
    r.pushButton_14->setStyleSheet(QStringLiteral("background-color: rgb(255, 255, 0);"));
    r.horizontalLayout->addWidget(r.pushButton_14);

    r.horizontalLayout->setStretch(0, 2);
    r.scrollArea_2->setWidget(r.scrollAreaWidgetContents_2);
}

void retranslateLinkRow(const char *context, const char *baudLabel, const LinkRowWidgets &r)
{
    r.label_3->setText(QCoreApplication::translate(context, "Port"));
    r.label->setText(QCoreApplication::translate(context, baudLabel));
    for (int i = 0; i < baudRateCount; ++i)
        r.comboBox->setItemText(i, QCoreApplication::translate(context, baudRates[i]));
    r.label_2->setText(QCoreApplication::translate(context, "Slave ID"));
    for (int i = 0; i < slaveIdCount; ++i)
        r.comboBox_2->setItemText(i, QCoreApplication::translate(context, slaveIds[i]));
    r.pushButton_14->setText(QCoreApplication::translate(context, "Disconnected"));
}
