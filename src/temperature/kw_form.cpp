#include "temperature/kw_form.h"

#include "link/link_row.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QGroupBox>
#include <QLabel>
#include <QMainWindow>
#include <QMetaObject>

namespace {

const char *const kContext = "KW_TJ";

// Selector item i is thermocouple type code i + 1.
const char *const kTypeNames[Ui_KW_TJ::typeCount] = {"K", "J", "N", "R", "S", "T", "E", "B"};

}  // namespace

temperature_form::GroupRefs Ui_KW_TJ::groupRefs()
{
    return {groupBox, scrollArea_3, scrollAreaWidgetContents_3, channelBox, display};
}

void Ui_KW_TJ::setupUi(QMainWindow *window)
{
    window->setObjectName(QString::fromLatin1(kContext));
    window->resize(1000, 790);
    window->setMinimumSize(1000, 790);
    window->setMaximumSize(1000, 790);

    centralwidget = temperature_form::make<QWidget>(window, "centralwidget");
    setupLinkRow(centralwidget, QPoint(140, 10), VOK_LINK_ROW_REFS);
    commandLinkButton = temperature_form::makeHelpLink(centralwidget);
    temperature_form::setupGroup(
        centralwidget, QRect(320, 30, 331, 41), groupRefs(), [this](int c, QGroupBox *box) {
            const QByteArray number = QByteArray::number(c + 4);
            QLabel *typeText = temperature_form::make<QLabel>(box, ("label_" + number).constData());
            typeText->setGeometry(20, 30, 61, 40);
            typeText->setFont(temperature_form::pointSize(12));
            typeText->setAlignment(Qt::AlignRight | Qt::AlignTrailing | Qt::AlignVCenter);
            typeLabel[c] = typeText;

            QComboBox *selector = temperature_form::make<QComboBox>(box, ("comboBox_" + number).constData());
            selector->setGeometry(100, 34, 80, 31);
            selector->setFont(temperature_form::pointSize(12));
            for (int i = 0; i < typeCount; ++i)
                selector->addItem(QString());
            typeSelector[c] = selector;
        });
    temperature_form::finishWindow(window, centralwidget, menubar, statusbar);

    retranslateUi(window);
    QMetaObject::connectSlotsByName(window);
}

void Ui_KW_TJ::retranslateUi(QMainWindow *window)
{
    window->setWindowTitle(QCoreApplication::translate(kContext, "VOK Soft (KW)"));
    retranslateLinkRow(kContext, "Baudrate", VOK_LINK_ROW_REFS);
    temperature_form::retranslateGroup(kContext, commandLinkButton, groupRefs(), [this](int c) {
        typeLabel[c]->setText(QCoreApplication::translate(kContext, "Type:"));
        for (int i = 0; i < typeCount; ++i)
            typeSelector[c]->setItemText(i, QCoreApplication::translate(kContext, kTypeNames[i]));
    });
}
