// The ZD window form: window, link row, module pages and their 320 point
// buttons, each under its name, in its grid cell, with its text.
#include "zd/zd_form.h"

#include <QCommandLinkButton>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QMainWindow>
#include <QMenuBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollArea>
#include <QScrollBar>
#include <QStatusBar>
#include <QTabWidget>
#include <QtTest>

namespace {

// Each test builds its own window through this, so hidden buttons, resizes or a shown window from
// one test never reach the next.
struct Built {
    Built() { form.setupUi(&window); }
    QMainWindow window;
    Ui_ZD form;
};

// Grid cell of a widget in the layout of its parent.
bool cellOf(QWidget *w, int *row, int *column, int *rowSpan, int *columnSpan)
{
    // The grid is looked up on the parent widget's own layout; a parent whose layout is not a
    // QGridLayout makes qobject_cast return null, and the function reports no cell.
    auto *grid = qobject_cast<QGridLayout *>(w->parentWidget()->layout());
    if (!grid)
        return false;
    // indexOf is -1 when w is not an item of this grid itself, for example when it sits in a
    // nested layout, so a false return also covers that case.
    const int index = grid->indexOf(w);
    if (index < 0)
        return false;
    // Writes all four outputs; the spans let callers check that a button fills exactly one cell.
    grid->getItemPosition(index, row, column, rowSpan, columnSpan);
    return true;
}

// Index of the tab page that holds w.
int pageOf(QTabWidget *tabs, QWidget *w)
{
    for (int i = 0; i < tabs->count(); ++i) {
        // isAncestorOf walks the parent chain, so a button reached through the scroll area, its
        // viewport and its contents widget still counts for the page.
        if (tabs->widget(i)->isAncestorOf(w))
            return i;
    }
    // -1 when no page holds w, which never equals an expected page index.
    return -1;
}

}  // namespace

class TestZdForm : public QObject {
    Q_OBJECT

private slots:
    void windowAsBuilt()
    {
        Built b;
        QCOMPARE(b.window.objectName(), QStringLiteral("ZD"));
        QCOMPARE(b.window.windowTitle(), QStringLiteral("VK_TJX"));
        // Minimum and maximum both equal the size, so the window is fixed: the resizes below,
        // larger and smaller, are both clamped back to 1000x790.
        QCOMPARE(b.window.size(), QSize(1000, 790));
        QCOMPARE(b.window.minimumSize(), QSize(1000, 790));
        QCOMPARE(b.window.maximumSize(), QSize(1000, 790));
        b.window.resize(1200, 900);
        QCOMPARE(b.window.size(), QSize(1000, 790));
        b.window.resize(400, 300);
        QCOMPARE(b.window.size(), QSize(1000, 790));

        QCOMPARE(b.window.centralWidget(), b.form.centralwidget);
        QCOMPARE(b.form.centralwidget->objectName(), QStringLiteral("centralwidget"));
        // With no layout on the central widget, its children are placed only by their geometries,
        // which is why the geometries below are compared exactly.
        QVERIFY(!b.form.centralwidget->layout());
        QCOMPARE(b.window.menuBar(), b.form.menubar);
        QCOMPARE(b.form.menubar->objectName(), QStringLiteral("menubar"));
        QVERIFY(b.form.menubar->actions().isEmpty());
        QCOMPARE(b.window.statusBar(), b.form.statusbar);
        QCOMPARE(b.form.statusbar->objectName(), QStringLiteral("statusbar"));

        // The link row as the form leaves it, before any controller runs.
        QCOMPARE(b.form.comboBox_3->count(), 0);
        // Defaults the form sets itself: the combo boxes open on 4800 of 6 entries and 1 of 8
        // entries, while comboBox_3 starts with no entries at all.
        QCOMPARE(b.form.comboBox->currentText(), QStringLiteral("4800"));
        QCOMPARE(b.form.comboBox->count(), 6);
        QCOMPARE(b.form.comboBox_2->currentText(), QStringLiteral("1"));
        QCOMPARE(b.form.comboBox_2->count(), 8);
        QCOMPARE(b.form.label->text(), QStringLiteral("Baud rate"));
        QCOMPARE(b.form.label_3->text(), QStringLiteral("Port"));
        QCOMPARE(b.form.label_2->text(), QStringLiteral("Slave ID"));
        QCOMPARE(b.form.pushButton_14->text(), QStringLiteral("Disconnected"));
        QCOMPARE(b.form.pushButton_14->styleSheet(), QStringLiteral("background-color: rgb(255, 255, 0);"));
        QCOMPARE(b.form.pushButton_14->minimumSize(), QSize(150, 40));
        QCOMPARE(b.form.scrollArea_2->geometry(), QRect(10, 10, 681, 61));
        QCOMPARE(b.form.scrollArea_2->parentWidget(), b.form.centralwidget);
        // The casts give the initializer list a single element type; each name is passed so a
        // failure says which control is disabled.
        for (QWidget *w : {static_cast<QWidget *>(b.form.comboBox_3), static_cast<QWidget *>(b.form.comboBox),
                           static_cast<QWidget *>(b.form.comboBox_2), static_cast<QWidget *>(b.form.tabWidget)})
            QVERIFY2(w->isEnabled(), qPrintable(w->objectName()));

        QCOMPARE(b.form.tabWidget->parentWidget(), b.form.centralwidget);
        QCOMPARE(b.form.tabWidget->geometry(), QRect(10, 80, 961, 621));
        QCOMPARE(b.form.tabWidget->font().pointSize(), 12);
        // One tab per module, Module 1 to Module 5, with the first tab current.
        QCOMPARE(b.form.tabWidget->count(), 5);
        QCOMPARE(b.form.tabWidget->currentIndex(), 0);

        QCOMPARE(b.form.commandLinkButton->objectName(), QStringLiteral("commandLinkButton"));
        QCOMPARE(b.form.commandLinkButton->parentWidget(), b.form.centralwidget);
        QCOMPARE(b.form.commandLinkButton->geometry(), QRect(20, 710, 185, 41));
        QCOMPARE(b.form.commandLinkButton->text(), QStringLiteral("Help"));
        QVERIFY(b.form.commandLinkButton->description().isEmpty());
        // The Help link has its own font family, while the tab widget is only checked for the
        // point size.
        QCOMPARE(b.form.commandLinkButton->font().family(), QStringLiteral("Segoe UI"));
        QCOMPARE(b.form.commandLinkButton->font().pointSize(), 12);
    }

    // The object names follow no single numbering (page 1 is Parameters, page 0's contents are
    // _12), so each page's names are pinned row by row.
    void modulePages_data()
    {
        QTest::addColumn<int>("index");
        QTest::addColumn<QString>("page");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("scrollArea");
        QTest::addColumn<QString>("contents");
        QTest::addColumn<QString>("grid");
        QTest::newRow("Module 1") << 0 << "tab" << "Module 1" << "scrollArea_8" << "scrollAreaWidgetContents_12"
                                  << "gridLayout_9";
        QTest::newRow("Module 2") << 1 << "Parameters" << "Module 2" << "scrollArea_5"
                                  << "scrollAreaWidgetContents_11" << "gridLayout_8";
        QTest::newRow("Module 3") << 2 << "tab_2" << "Module 3" << "scrollArea_4" << "scrollAreaWidgetContents_8"
                                  << "gridLayout_5";
        QTest::newRow("Module 4") << 3 << "tab_3" << "Module 4" << "scrollArea_6" << "scrollAreaWidgetContents_9"
                                  << "gridLayout_6";
        QTest::newRow("Module 5") << 4 << "tab_4" << "Module 5" << "scrollArea_7" << "scrollAreaWidgetContents_10"
                                  << "gridLayout_7";
    }

    void modulePages()
    {
        QFETCH(int, index);
        QFETCH(QString, page);
        QFETCH(QString, title);
        QFETCH(QString, scrollArea);
        QFETCH(QString, contents);
        QFETCH(QString, grid);

        Built b;
        QTabWidget *tabs = b.form.tabWidget;
        QWidget *pageWidget = tabs->widget(index);
        QCOMPARE(pageWidget->objectName(), page);
        // findChild returns the first match by name, so this also shows that no earlier widget
        // carries the page's name.
        QCOMPARE(b.window.findChild<QWidget *>(page), pageWidget);
        QCOMPARE(tabs->tabText(index), title);
        // The form's modulePage array is indexed like the tabs, 0 for Module 1.
        QCOMPARE(b.form.modulePage[index], pageWidget);
        QVERIFY(!pageWidget->layout());
        // The named members in tab order, so named[index] must be the same widget as the tab at
        // index.
        const QWidget *named[] = {b.form.tab, b.form.Parameters, b.form.tab_2, b.form.tab_3, b.form.tab_4};
        QCOMPARE(named[index], pageWidget);

        auto *area = b.window.findChild<QScrollArea *>(scrollArea);
        QVERIFY(area);
        QCOMPARE(area, b.form.pageScrollArea[index]);
        QCOMPARE(area->parentWidget(), pageWidget);
        // Minimum and maximum equal the geometry, so the view stays 931x571 on every page.
        QCOMPARE(area->geometry(), QRect(10, 10, 931, 571));
        QCOMPARE(area->minimumSize(), QSize(931, 571));
        QCOMPARE(area->maximumSize(), QSize(931, 571));
        // widgetResizable lets the scroll area size the contents widget, whose grid then decides
        // how tall the page is.
        QVERIFY(area->widgetResizable());

        QWidget *inner = area->widget();
        QCOMPARE(inner->objectName(), contents);
        QCOMPARE(inner, b.form.pageScrollContents[index]);
        auto *layout = qobject_cast<QGridLayout *>(inner->layout());
        QVERIFY(layout);
        QCOMPARE(layout->objectName(), grid);
        QCOMPARE(layout, b.form.pageGrid[index]);
        // 64 items in 8 rows by 8 columns: 32 output buttons and 32 input buttons per page.
        QCOMPARE(layout->count(), 64);
        QCOMPARE(layout->rowCount(), 8);
        QCOMPARE(layout->columnCount(), 8);
    }

    // Named cells, including the corners of the grid and of both halves.
    void pointCells_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("page");
        QTest::addColumn<int>("row");
        QTest::addColumn<int>("column");
        QTest::addColumn<QString>("text");
        // O3_17: output point 17 of module 3, so page 2, row (17-1)/8 = 2, column (17-1)%8 = 0,
        // and the text counts from zero, Y16.
        QTest::newRow("O3_17") << "O3_17" << 2 << 2 << 0 << "Y16";
        QTest::newRow("I1_1") << "I1_1" << 0 << 4 << 0 << "X0";
        QTest::newRow("O4_1") << "O4_1" << 3 << 0 << 0 << "Y0";
        // I5_32: inputs start at row 4, so row 4 + 31/8 = 7, column 31%8 = 7, text X31; this is
        // the last cell of the grid.
        QTest::newRow("I5_32") << "I5_32" << 4 << 7 << 7 << "X31";
        QTest::newRow("O1_8") << "O1_8" << 0 << 0 << 7 << "Y7";
        QTest::newRow("O2_9") << "O2_9" << 1 << 1 << 0 << "Y8";
        QTest::newRow("O5_32") << "O5_32" << 4 << 3 << 7 << "Y31";
        QTest::newRow("I2_18") << "I2_18" << 1 << 6 << 1 << "X17";
        QTest::newRow("I3_25") << "I3_25" << 2 << 7 << 0 << "X24";
    }

    void pointCells()
    {
        QFETCH(QString, name);
        QFETCH(int, page);
        QFETCH(int, row);
        QFETCH(int, column);
        QFETCH(QString, text);

        Built b;
        // Exactly one match across the whole window, so the name is unique and not reused on
        // another page.
        const QList<QPushButton *> found = b.window.findChildren<QPushButton *>(name);
        QCOMPARE(found.size(), 1);
        QPushButton *button = found.first();
        QCOMPARE(pageOf(b.form.tabWidget, button), page);
        // The button must be a direct child of the page's contents widget, the widget that owns
        // the grid.
        QCOMPARE(button->parentWidget(), b.form.pageScrollContents[page]);
        // The starting values would fail the checks below if cellOf left them untouched.
        int r = -1, c = -1, rs = 0, cs = 0;
        QVERIFY(cellOf(button, &r, &c, &rs, &cs));
        QCOMPARE(r, row);
        QCOMPARE(c, column);
        QCOMPARE(rs, 1);
        QCOMPARE(cs, 1);
        QCOMPARE(button->text(), text);
    }

    // The naming rule for all 320, worked out here independently of the form.
    void allPoints()
    {
        Built b;
        int seen = 0;
        for (int m = 1; m <= 5; ++m) {
            for (int d = 1; d <= 32; ++d) {
                for (const bool output : {true, false}) {
                    // Names are O or I, then the module 1 to 5, an underscore and the point 1 to
                    // 32, as in O2_9 or I5_32.
                    const QString name = QStringLiteral("%1%2_%3").arg(output ? 'O' : 'I').arg(m).arg(d);
                    const QList<QPushButton *> found = b.window.findChildren<QPushButton *>(name);
                    QVERIFY2(found.size() == 1, qPrintable(name));
                    QPushButton *button = found.first();
                    // The form's arrays are zero-based, so point d of module m is at [m - 1][d -
                    // 1].
                    QCOMPARE((output ? b.form.outputButton : b.form.inputButton)[m - 1][d - 1], button);
                    QCOMPARE(button->parentWidget(), b.form.pageScrollContents[m - 1]);
                    int r = -1, c = -1, rs = 0, cs = 0;
                    QVERIFY2(cellOf(button, &r, &c, &rs, &cs), qPrintable(name));
                    // Outputs fill rows 0 to 3 and inputs rows 4 to 7, eight points to a row;
                    // input point 10 lands at row 4 + 9/8 = 5, column 9%8 = 1.
                    QCOMPARE(r, (output ? 0 : 4) + (d - 1) / 8);
                    QCOMPARE(c, (d - 1) % 8);
                    // Texts are zero-based, so point 1 reads Y0 or X0 and point 32 reads Y31 or
                    // X31.
                    QCOMPARE(button->text(), QStringLiteral("%1%2").arg(output ? 'Y' : 'X').arg(d - 1));
                    // Fixed at 100x100 by equal minimum and maximum, which the scrolling tests
                    // rely on.
                    QCOMPARE(button->minimumSize(), QSize(100, 100));
                    QCOMPARE(button->maximumSize(), QSize(100, 100));
                    QCOMPARE(button->font().pointSize(), 12);
                    QVERIFY(button->styleSheet().isEmpty());
                    // isHidden is false unless hide was called, so this holds even though the
                    // window is not shown.
                    QVERIFY(!button->isHidden());
                    QVERIFY(button->isEnabled());
                    QVERIFY(!button->isCheckable());
                    QVERIFY(!button->testAttribute(Qt::WA_SetCursor));
                    QVERIFY(!button->testAttribute(Qt::WA_TransparentForMouseEvents));
                    ++seen;
                }
            }
        }
        // 5 modules times 32 points times 2 directions.
        QCOMPARE(seen, 320);
        // Nothing else on the pages is named like a point.
        const QRegularExpression pointLike(QStringLiteral("^[OI]\\d+_\\d+$"));
        // 320 widgets match the pattern and each of the 320 names above was found once, so no
        // other widget has a point-like name.
        QCOMPARE(b.window.findChildren<QWidget *>(pointLike).size(), 320);
    }

    void pagesScrollWithButtonsAtFixedSize()
    {
        Built b;
        // Scroll ranges are only worked out once the window is shown and laid out.
        b.window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&b.window));
        for (int k = 0; k < 5; ++k) {
            b.form.tabWidget->setCurrentIndex(k);
            // Switching tabs queues layout work; processing events lets the new page's scroll bar
            // take its range before it is read.
            QApplication::processEvents();
            QScrollBar *bar = b.form.pageScrollArea[k]->verticalScrollBar();
            // Eight rows of 100 point buttons need at least 800 pixels, more than the 571 pixel
            // view.
            QVERIFY2(bar->maximum() > 0, "the eight rows are taller than the view");
            QCOMPARE(bar->value(), 0);  // outputs at the top
            // widgetResizable does not shrink the buttons to fit: the first output and the last
            // input stay 100x100.
            QCOMPARE(b.form.outputButton[k][0]->size(), QSize(100, 100));
            QCOMPARE(b.form.inputButton[k][31]->size(), QSize(100, 100));
        }
    }

    // Rows whose buttons are all hidden take no room: with only the outputs of
    // the first row shown, the page no longer scrolls.
    void hiddenRowsTakeNoRoom()
    {
        Built b;
        b.window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&b.window));
        // Points 9 to 32 of the outputs are rows 1 to 3, so only row 0 is left among the outputs.
        for (int p = 8; p < 32; ++p)
            b.form.outputButton[0][p]->hide();
        // All 32 inputs, rows 4 to 7.
        for (int p = 0; p < 32; ++p)
            b.form.inputButton[0][p]->hide();
        QApplication::processEvents();
        // One row of 100 pixels fits in the 571 pixel view, so the hidden rows take no height and
        // nothing scrolls.
        QCOMPARE(b.form.pageScrollArea[0]->verticalScrollBar()->maximum(), 0);
        QCOMPARE(b.form.outputButton[0][0]->size(), QSize(100, 100));
    }
};

QTEST_MAIN(TestZdForm)
#include "tst_zd_form.moc"
