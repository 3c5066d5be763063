/*
 * Builds the widgets that the temperature forms share: a help link, a bordered group holding a
 * scroll area whose contents stack four channel boxes, each with an LCD display, plus the window's
 * menu and status bars. `GroupRefs` holds references to the caller's own pointer members, so
 * `setupGroup` stores every widget it creates straight into those members. A caller-supplied
 * callback adds per-form widgets to each box. `retranslateGroup` reads those same members, so it
 * can only run after `setupGroup` has filled them.
 */
#include "temperature/temperature_group.h"

#include <QCommandLinkButton>
#include <QCoreApplication>
#include <QGroupBox>
#include <QLCDNumber>
#include <QLocale>
#include <QMainWindow>
#include <QMenuBar>
#include <QScrollArea>
#include <QStatusBar>

namespace temperature_form {

namespace {

// Channel boxes in the scroll area's contents; the gaps are 120, 130, 130.
constexpr int boxTop[channelCount] = {30, 150, 280, 410};

}  // namespace

QFont pointSize(int points)
{
    QFont font;
    font.setPointSize(points);
    return font;
}

QCommandLinkButton *makeHelpLink(QWidget *centralwidget)
{
    auto *help = make<QCommandLinkButton>(centralwidget, "commandLinkButton");
    // Fixed geometry within the central widget, below the group that ends at y = 100 + 601 = 701.
    help->setGeometry(20, 710, 185, 41);
    QFont font;
    font.setFamily(QStringLiteral("Segoe UI"));
    font.setPointSize(12);
    help->setFont(font);
    return help;
}

void setupGroup(QWidget *centralwidget, const QRect &displayGeometry, const GroupRefs &r,
                const std::function<void(int, QGroupBox *)> &fillBox)
{
    // Assigns through the reference, so the caller's own member now points at the new group box.
    r.groupBox = make<QGroupBox>(centralwidget, "groupBox");
    r.groupBox->setGeometry(40, 100, 911, 601);
    r.groupBox->setFont(pointSize(12));
    r.groupBox->setAutoFillBackground(true);

    r.scrollArea_3 = make<QScrollArea>(r.groupBox, "scrollArea_3");
    r.scrollArea_3->setGeometry(70, 40, 761, 531);
    r.scrollArea_3->setLocale(QLocale(QLocale::English, QLocale::UnitedStates));
    r.scrollArea_3->setWidgetResizable(true);
    // Created without a parent; `setWidget` at the end reparents it into the scroll area after all
    // channel boxes are in place.
    r.scrollAreaWidgetContents_3 = make<QWidget>(nullptr, "scrollAreaWidgetContents_3");
    r.scrollAreaWidgetContents_3->setGeometry(0, 0, 759, 529);

    for (int c = 0; c < channelCount; ++c) {
        // Box and display numbers run 2..5 for channels 1..4.
        const QByteArray number = QByteArray::number(c + 2);
        QGroupBox *box = make<QGroupBox>(r.scrollAreaWidgetContents_3, ("groupBox_" + number).constData());
        // Boxes sit at fixed offsets, not in a layout; for c = 2 the box spans y = 280 to 371.
        box->setGeometry(40, boxTop[c], 681, 91);
        box->setFont(pointSize(12));
        r.channelBox[c] = box;

        QLCDNumber *display = make<QLCDNumber>(box, ("lcdNumber_" + number).constData());
        display->setGeometry(displayGeometry);
        // Starts every display at zero until the first poll shows a value.
        display->setProperty("value", 0.0);
        r.display[c] = display;

        // An empty `std::function` is allowed: the box then holds only its display.
        if (fillBox)
            fillBox(c, box);
    }
    r.scrollArea_3->setWidget(r.scrollAreaWidgetContents_3);
}

void finishWindow(QMainWindow *window, QWidget *centralwidget, QMenuBar *&menubar, QStatusBar *&statusbar)
{
    window->setCentralWidget(centralwidget);
    menubar = make<QMenuBar>(window, "menubar");
    menubar->setGeometry(0, 0, 1000, 21);
    window->setMenuBar(menubar);
    statusbar = make<QStatusBar>(window, "statusbar");
    window->setStatusBar(statusbar);
}

void retranslateGroup(const char *context, QCommandLinkButton *help, const GroupRefs &r,
                      const std::function<void(int)> &boxTexts)
{
    static const char *const titles[channelCount] = {"CH1", "CH2", "CH3", "CH4"};
    help->setText(QCoreApplication::translate(context, "Help"));
    r.groupBox->setTitle(QCoreApplication::translate(context, "Temperature display"));
    for (int c = 0; c < channelCount; ++c) {
        // Dereferences the boxes `setupGroup` stored, so calling this first would use null
        // pointers.
        r.channelBox[c]->setTitle(QCoreApplication::translate(context, titles[c]));
        if (boxTexts)
            boxTexts(c);
    }
}

}  // namespace temperature_form
