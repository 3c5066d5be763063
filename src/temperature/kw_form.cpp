/*
 * Builds the KW window like the HN one, but its per-channel hook adds a "Type:" label and a type
 * selector to each channel box. setupUi creates the selectors with empty items; retranslateUi
 * writes the label texts and the type names.
 */
#include "temperature/kw_form.h"

#include "link/form_widgets.h"
#include "link/link_row.h"
#include "link/window_frame.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QGroupBox>
#include <QLabel>
#include <QMainWindow>
#include <QMetaObject>

using form_widgets::make;
using form_widgets::pointSize;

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
    centralwidget = beginWindow(window, kContext);
    setupLinkRow(centralwidget, QPoint(140, 10), *this);
    commandLinkButton = makeHelpLink(centralwidget);
    temperature_form::setupGroup(
        centralwidget, QRect(320, 30, 331, 41), groupRefs(), [this](int c, QGroupBox *box) {
            // Channel c takes the suffix c + 4, so channel 0 gets label_4 and comboBox_4, and
            // channel 3 gets label_7 and comboBox_7.
            const QByteArray number = QByteArray::number(c + 4);
            QLabel *typeText = make<QLabel>(box, ("label_" + number).constData());
            typeText->setGeometry(20, 30, 61, 40);
            typeText->setFont(pointSize(12));
            typeText->setAlignment(Qt::AlignRight | Qt::AlignTrailing | Qt::AlignVCenter);
            // Kept per channel so that retranslateUi can reach them.
            typeLabel[c] = typeText;

            QComboBox *selector = make<QComboBox>(box, ("comboBox_" + number).constData());
            selector->setGeometry(100, 34, 80, 31);
            selector->setFont(pointSize(12));
            // typeCount empty items, so the item indices line up with kTypeNames before
            // retranslateUi names them.
            for (int i = 0; i < typeCount; ++i)
                selector->addItem(QString());
            typeSelector[c] = selector;
        });
    finishWindow(window, centralwidget, menubar, statusbar);

    retranslateUi(window);
    QMetaObject::connectSlotsByName(window);
}

void Ui_KW_TJ::retranslateUi(QMainWindow *window)
{
    window->setWindowTitle(QCoreApplication::translate(kContext, "VOK Soft (KW)"));
    retranslateLinkRow(kContext, "Baudrate", *this);
    temperature_form::retranslateGroup(kContext, commandLinkButton, groupRefs(), [this](int c) {
        typeLabel[c]->setText(QCoreApplication::translate(kContext, "Type:"));
        // Item i gets kTypeNames[i]; e.g. index 5 shows "T", which stands for code 6.
        for (int i = 0; i < typeCount; ++i)
            typeSelector[c]->setItemText(i, QCoreApplication::translate(kContext, kTypeNames[i]));
    });
}
