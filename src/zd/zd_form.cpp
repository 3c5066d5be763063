/*
 * Builds the widgets of the ZD window and gives them object names. setupUi places the link row at
 * the top, then a tab widget with one page per module. Each page holds a fixed-size scroll area,
 * and inside it a grid of 32 output and 32 input point buttons. After that come the help link and
 * the window frame. retranslateUi then fills every text, so it needs all widgets to exist first.
 */
#include "zd/zd_form.h"

#include "link/form_widgets.h"
#include "link/link_row.h"
#include "link/window_frame.h"

#include <QCommandLinkButton>
#include <QCoreApplication>
#include <QGridLayout>
#include <QMainWindow>
#include <QPushButton>
#include <QScrollArea>
#include <QTabWidget>

using form_widgets::make;
using form_widgets::pointSize;

namespace {

constexpr int M = Ui_ZD::moduleCount;
constexpr int P = Ui_ZD::pointCount;
constexpr const char *context = "ZD";

// Containers of the module pages, by page index.
struct PageNames {
    const char *page;
    const char *scrollArea;
    const char *scrollContents;
    const char *grid;
};

// One row per module page, indexed by page index k. The object names do not follow the page
// number, so they come from this table.
const PageNames pageNames[M] = {
    {"tab", "scrollArea_8", "scrollAreaWidgetContents_12", "gridLayout_9"},
    {"Parameters", "scrollArea_5", "scrollAreaWidgetContents_11", "gridLayout_8"},
    {"tab_2", "scrollArea_4", "scrollAreaWidgetContents_8", "gridLayout_5"},
    {"tab_3", "scrollArea_6", "scrollAreaWidgetContents_9", "gridLayout_6"},
    {"tab_4", "scrollArea_7", "scrollAreaWidgetContents_10", "gridLayout_7"},
};

// "O3_17" for series 'O', page index 2, point index 16.
QString pointName(char series, int k, int p)
{
    return QStringLiteral("%1%2_%3").arg(QLatin1Char(series)).arg(k + 1).arg(p + 1);
}

QString tr(const char *text)
{
    return QCoreApplication::translate(context, text);
}

QString tr(const QString &text)
{
    // Point labels such as "Y5" are plain ASCII, so converting to Latin-1 keeps them intact before
    // they are translated under the "ZD" context.
    return tr(text.toLatin1().constData());
}

QPushButton *makePointButton(QWidget *parent, const QString &name)
{
    auto *button = make<QPushButton>(parent, name);
    // Equal minimum and maximum sizes pin each point at 100 by 100, so the grid cannot stretch or
    // shrink the buttons.
    button->setMinimumSize(100, 100);
    button->setMaximumSize(100, 100);
    button->setFont(pointSize(12));
    return button;
}

}  // namespace

void Ui_ZD::setupUi(QMainWindow *window)
{
    centralwidget = beginWindow(window, context);

    setupLinkRow(centralwidget, QPoint(10, 10), *this);

    tabWidget = make<QTabWidget>(centralwidget, "tabWidget");
    tabWidget->setGeometry(10, 80, 961, 621);
    tabWidget->setFont(pointSize(12));
    for (int k = 0; k < M; ++k)
        setupModulePage(k);
    // These names are set only after every page has been built, so each one refers to the same
    // widget as modulePage[0..4].
    tab = modulePage[0];
    Parameters = modulePage[1];
    tab_2 = modulePage[2];
    tab_3 = modulePage[3];
    tab_4 = modulePage[4];

    commandLinkButton = makeHelpLink(centralwidget);
    finishWindow(window, centralwidget, menubar, statusbar);

    // This must come after the page loop, because retranslateUi sets the text of every point
    // button and every tab.
    retranslateUi(window);

    tabWidget->setCurrentIndex(0);
}

void Ui_ZD::setupModulePage(int k)
{
    const PageNames &names = pageNames[k];

    // Page and contents start without a parent; the tab widget and the scroll
    // area take them over.
    modulePage[k] = make<QWidget>(nullptr, names.page);

    QScrollArea *area = make<QScrollArea>(modulePage[k], names.scrollArea);
    area->setGeometry(10, 10, 931, 571);
    area->setMinimumSize(931, 571);
    area->setMaximumSize(931, 571);
    // With resizing on, the scroll area sizes the contents to its viewport; the 912 by 860
    // geometry is only a starting size.
    area->setWidgetResizable(true);
    pageScrollArea[k] = area;

    QWidget *contents = make<QWidget>(nullptr, names.scrollContents);
    contents->setGeometry(0, 0, 912, 860);
    pageScrollContents[k] = contents;

    auto *grid = new QGridLayout(contents);
    grid->setObjectName(QString::fromLatin1(names.grid));
    pageGrid[k] = grid;

    for (int p = 0; p < P; ++p) {
        outputButton[k][p] = makePointButton(contents, pointName('O', k, p));
        grid->addWidget(outputButton[k][p], outputRow(p), column(p), 1, 1);
    }
    for (int p = 0; p < P; ++p) {
        inputButton[k][p] = makePointButton(contents, pointName('I', k, p));
        grid->addWidget(inputButton[k][p], inputRow(p), column(p), 1, 1);
    }

    // The grid and its buttons are added before setWidget; in Qt, a layout added to a scroll
    // area's widget after this call leaves that widget not visible.
    area->setWidget(contents);
    // The tab label starts empty; retranslateUi gives it "Module <k + 1>".
    tabWidget->addTab(modulePage[k], QString());
}

void Ui_ZD::retranslateUi(QMainWindow *window)
{
    window->setWindowTitle(tr("VK_TJX"));
    retranslateLinkRow(context, "Baud rate", *this);
    for (int k = 0; k < M; ++k) {
        for (int p = 0; p < P; ++p) {
            outputButton[k][p]->setText(tr(QStringLiteral("Y%1").arg(p)));
            inputButton[k][p]->setText(tr(QStringLiteral("X%1").arg(p)));
        }
        tabWidget->setTabText(tabWidget->indexOf(modulePage[k]), tr(QStringLiteral("Module %1").arg(k + 1)));
    }
    commandLinkButton->setText(tr("Help"));
}
