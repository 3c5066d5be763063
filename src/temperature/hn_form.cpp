/*
 * Builds and translates the HN window with the shared link-row, frame and temperature-group
 * helpers; the channel boxes get no extra widgets, hence the nullptr hooks.
 */
#include "temperature/hn_form.h"

#include "link/link_row.h"
#include "link/window_frame.h"

#include <QCoreApplication>
#include <QMainWindow>
#include <QMetaObject>

namespace {

const char *const kContext = "HN_TJ";

}  // namespace

temperature_form::GroupRefs Ui_HN_TJ::groupRefs()
{
    return {groupBox, scrollArea_3, scrollAreaWidgetContents_3, channelBox, display};
}

void Ui_HN_TJ::setupUi(QMainWindow *window)
{
    // kContext is both the window's object name and the translation context.
    centralwidget = beginWindow(window, kContext);
    setupLinkRow(centralwidget, QPoint(140, 10), *this);
    commandLinkButton = makeHelpLink(centralwidget);
    temperature_form::setupGroup(centralwidget, QRect(130, 30, 491, 41), groupRefs(), nullptr);
    finishWindow(window, centralwidget, menubar, statusbar);

    // Texts are set only here, once every widget exists; connectSlotsByName then wires the
    // window's on_<name>_<signal> slots by object name.
    retranslateUi(window);
    QMetaObject::connectSlotsByName(window);
}

void Ui_HN_TJ::retranslateUi(QMainWindow *window)
{
    window->setWindowTitle(QCoreApplication::translate(kContext, "VOK Soft (HN)"));
    retranslateLinkRow(kContext, "Baudrate", *this);
    temperature_form::retranslateGroup(kContext, commandLinkButton, groupRefs(), nullptr);
}
