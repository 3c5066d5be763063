#include "link/link_row.h"

#include "link/form_widgets.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QSpacerItem>

using form_widgets::make;
using form_widgets::pointSize;

void setupLinkRow(QWidget *centralwidget, QPoint at, const LinkRowRefs &r)
{
    const Qt::Alignment labelAlign = Qt::AlignRight | Qt::AlignTrailing | Qt::AlignVCenter;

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

    r.label_3 = make<QLabel>(r.horizontalLayoutWidget, "label_3");
    r.label_3->setFont(pointSize(12));
    r.label_3->setAlignment(labelAlign);
    r.horizontalLayout->addWidget(r.label_3);

    r.comboBox_3 = make<QComboBox>(r.horizontalLayoutWidget, "comboBox_3");
    r.comboBox_3->setFont(pointSize(12));
    r.horizontalLayout->addWidget(r.comboBox_3);

    r.label = make<QLabel>(r.horizontalLayoutWidget, "label");
    r.label->setFont(pointSize(12));
    r.label->setAlignment(labelAlign);
    r.horizontalLayout->addWidget(r.label);

    r.comboBox = make<QComboBox>(r.horizontalLayoutWidget, "comboBox");
    r.comboBox->setFont(pointSize(12));
    for (int i = 0; i < 6; ++i)
        r.comboBox->addItem(QString());
    r.horizontalLayout->addWidget(r.comboBox);

    r.label_2 = make<QLabel>(r.horizontalLayoutWidget, "label_2");
    r.label_2->setFont(pointSize(12));
    r.label_2->setAlignment(labelAlign);
    r.horizontalLayout->addWidget(r.label_2);

    r.comboBox_2 = make<QComboBox>(r.horizontalLayoutWidget, "comboBox_2");
    r.comboBox_2->setFont(pointSize(12));
    for (int i = 0; i < 8; ++i)
        r.comboBox_2->addItem(QString());
    r.horizontalLayout->addWidget(r.comboBox_2);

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

void retranslateLinkRow(const char *context, const char *baudLabel, const LinkRowRefs &r)
{
    static const char *const baudRates[] = {"4800", "9600", "19200", "38400", "57600", "115200"};
    static const char *const slaveIds[] = {"1", "2", "3", "4", "5", "6", "7", "8"};

    r.label_3->setText(QCoreApplication::translate(context, "Port"));
    r.label->setText(QCoreApplication::translate(context, baudLabel));
    for (int i = 0; i < 6; ++i)
        r.comboBox->setItemText(i, QCoreApplication::translate(context, baudRates[i]));
    r.label_2->setText(QCoreApplication::translate(context, "Slave ID"));
    for (int i = 0; i < 8; ++i)
        r.comboBox_2->setItemText(i, QCoreApplication::translate(context, slaveIds[i]));
    r.pushButton_14->setText(QCoreApplication::translate(context, "Disconnected"));
}
