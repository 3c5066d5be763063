// The KW and HN forms: the fixed window, the link row at x 140 with its
// "Baudrate" label, the channel boxes and displays, the KW type selectors,
// and that building a form wires nothing.

#include "temperature/hn_form.h"
#include "temperature/kw_form.h"

#include <QApplication>
#include <QComboBox>
#include <QCommandLinkButton>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLCDNumber>
#include <QLabel>
#include <QMainWindow>
#include <QMenuBar>
#include <QStatusBar>
#include <QPushButton>
#include <QScrollArea>
#include <QtTest>

#include <memory>

namespace {

// A window as the launcher builds it: a provisional title first, then setupUi.
struct Built {
    // Builds one window of the given kind; any kind other than "KW" builds the HN form, so exactly
    // one of kw and hn is set and every test may branch on which one is non-null.
    explicit Built(const QString &kind)
    {
        // Setting a title before setupUi lets window() and retranslateKeepsChoices show that
        // building the form replaces whatever title the window already had.
        window.setWindowTitle(QStringLiteral("provisional"));
        if (kind == QLatin1String("KW")) {
            kw = std::make_unique<Ui_KW_TJ>();
            kw->setupUi(&window);
        } else {
            hn = std::make_unique<Ui_HN_TJ>();
            hn->setupUi(&window);
        }
    }
    // Relies on the constructor having set exactly one form; hn is dereferenced whenever kw is
    // null.
    void retranslate()
    {
        if (kw)
            kw->retranslateUi(&window);
        else
            hn->retranslateUi(&window);
    }
    // Searches the whole child tree of the window by type and object name; on a miss it returns
    // null and warns with both, so a failing QVERIFY can be traced to the missing widget.
    template <typename W>
    W *find(const QString &name) const
    {
        W *w = window.findChild<W *>(name);
        if (!w)
            qWarning("no %s named %s", W::staticMetaObject.className(), qPrintable(name));
        return w;
    }

    // Declared before kw and hn, so the two forms, which hold raw pointers to the window's
    // children, are destroyed before the window that owns those children.
    QMainWindow window;
    std::unique_ptr<Ui_KW_TJ> kw;
    std::unique_ptr<Ui_HN_TJ> hn;
};

// Collects the item texts in index order, giving an empty list for an empty combo box, so one
// comparison checks order, spelling and count together.
QStringList itemsOf(const QComboBox *combo)
{
    QStringList items;
    for (int i = 0; i < combo->count(); ++i)
        items << combo->itemText(i);
    return items;
}

// Whether anything listens to the signal (found by breaking every connection
// of it, which the forms under test must not have anyway).
template <typename Sender, typename Func>
bool connected(Sender *sender, Func signal)
{
    // QObject::disconnect with a null receiver and method removes every connection of that signal
    // and returns true if it removed at least one; the check therefore also destroys what it
    // finds, and is used only on a window built for that test.
    return QObject::disconnect(sender, signal, nullptr, nullptr);
}

// Item order every KW type selector must hold; index 0, "K", is the starting choice and index 4 is
// "S", which retranslateKeepsChoices selects.
const QStringList kTypes{"K", "J", "N", "R", "S", "T", "E", "B"};

}  // namespace

class TestTemperatureForms : public QObject {
    Q_OBJECT

private slots:
    // The application default is Arial 10 before any form is built, so a point size of 12 or a
    // Segoe UI family seen later must have been set by the form itself and not inherited.
    void initTestCase()
    {
        QApplication::setFont(QFont(QStringLiteral("Arial"), 10));
    }

    // Shared data table reused by each per-kind _data slot. The KW display starts at x 320, to the
    // right of the type selector that ends at x 180 (100 + 80); HN has no selector, and its
    // display starts at x 130 and is wider.
    void kinds_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QRect>("displayGeometry");
        QTest::newRow("KW") << "KW" << QRect(320, 30, 331, 41);
        QTest::newRow("HN") << "HN" << QRect(130, 30, 491, 41);
    }

    void window_data() { kinds_data(); }
    // The object name is the kind plus "_TJ", for example "KW_TJ", and the title embeds the kind
    // in parentheses once setupUi has run.
    void window()
    {
        QFETCH(QString, kind);
        Built b(kind);
        QCOMPARE(b.window.objectName(), kind + "_TJ");
        QCOMPARE(b.window.windowTitle(), "VOK Soft (" + kind + ")");
        // Size, minimum size and maximum size are all equal, so the window cannot be resized in
        // either direction.
        QCOMPARE(b.window.size(), QSize(1000, 790));
        QCOMPARE(b.window.minimumSize(), QSize(1000, 790));
        QCOMPARE(b.window.maximumSize(), QSize(1000, 790));
        QVERIFY(b.find<QWidget>("centralwidget"));
        QCOMPARE(b.window.centralWidget(), b.find<QWidget>("centralwidget"));
        // The menu bar exists and has its object name, but it holds no actions.
        QVERIFY(b.window.menuBar()->actions().isEmpty());
        QCOMPARE(b.window.menuBar()->objectName(), QString("menubar"));
        QCOMPARE(b.window.statusBar()->objectName(), QString("statusbar"));

        auto *help = b.find<QCommandLinkButton>("commandLinkButton");
        QVERIFY(help);
        QCOMPARE(help->geometry(), QRect(20, 710, 185, 41));
        QCOMPARE(help->text(), QString("Help"));
        QCOMPARE(help->font().family(), QString("Segoe UI"));
        QCOMPARE(help->font().pointSize(), 12);
    }

    void linkRow_data() { kinds_data(); }
    // Both kinds share the same link row, so one body checks KW and HN alike.
    void linkRow()
    {
        QFETCH(QString, kind);
        Built b(kind);
        auto *area = b.find<QScrollArea>("scrollArea_2");
        QVERIFY(area);
        QCOMPARE(area->geometry(), QRect(140, 10, 681, 61));
        QCOMPARE(area->widget(), b.find<QWidget>("scrollAreaWidgetContents_2"));

        auto *baudLabel = b.find<QLabel>("label");
        QVERIFY(baudLabel);
        QCOMPARE(baudLabel->text(), QString("Baudrate"));
        QCOMPARE(b.find<QLabel>("label_3")->text(), QString("Port"));
        QCOMPARE(b.find<QLabel>("label_2")->text(), QString("Slave ID"));

        auto *port = b.find<QComboBox>("comboBox_3");
        auto *baud = b.find<QComboBox>("comboBox");
        auto *slave = b.find<QComboBox>("comboBox_2");
        QVERIFY(port && baud && slave);
        // The port list starts empty; the form itself adds no ports to it.
        QCOMPARE(port->count(), 0);
        // Six baud rates in ascending order with the first, 4800, selected; slave ids 1 to 8
        // follow with "1" selected.
        QCOMPARE(itemsOf(baud), (QStringList{"4800", "9600", "19200", "38400", "57600", "115200"}));
        QCOMPARE(baud->currentIndex(), 0);
        QCOMPARE(itemsOf(slave), (QStringList{"1", "2", "3", "4", "5", "6", "7", "8"}));
        QCOMPARE(slave->currentIndex(), 0);

        auto *button = b.find<QPushButton>("pushButton_14");
        QVERIFY(button);
        QCOMPARE(button->text(), QString("Disconnected"));
        // At build the button reads "Disconnected" on a yellow background.
        QCOMPARE(button->styleSheet(), QString("background-color: rgb(255, 255, 0);"));
        QCOMPARE(button->minimumSize(), QSize(150, 40));

        auto *row = b.find<QHBoxLayout>("horizontalLayout");
        QVERIFY(row);
        // Nine layout items, with the "Port" label first (index 0) and the connect button last
        // (index 8); the first item has a stretch factor of 2.
        QCOMPARE(row->count(), 9);
        QCOMPARE(row->itemAt(0)->widget(), static_cast<QWidget *>(b.find<QLabel>("label_3")));
        QCOMPARE(row->itemAt(8)->widget(), static_cast<QWidget *>(button));
        QCOMPARE(row->stretch(0), 2);
        // The row's container fits inside the scroll area's contents.
        const QRect rowRect = b.find<QWidget>("horizontalLayoutWidget")->geometry();
        // The scroll area is 681 x 61, and its contents are taken as 679 x 59, two pixels less in
        // each direction; the row's container must lie wholly inside.
        QVERIFY(QRect(0, 0, 679, 59).contains(rowRect));
    }

    void temperatureGroup_data() { kinds_data(); }
    void temperatureGroup()
    {
        QFETCH(QString, kind);
        QFETCH(QRect, displayGeometry);
        Built b(kind);
        auto *group = b.find<QGroupBox>("groupBox");
        QVERIFY(group);
        // The group box is the outer frame of all four channel boxes, with its own 12 pt Arial
        // font and a filled background.
        QCOMPARE(group->geometry(), QRect(40, 100, 911, 601));
        QCOMPARE(group->title(), QString("Temperature display"));
        QVERIFY(group->autoFillBackground());
        QCOMPARE(group->font().pointSize(), 12);
        QCOMPARE(group->font().family(), QString("Arial"));

        auto *area = b.find<QScrollArea>("scrollArea_3");
        QVERIFY(area);
        QCOMPARE(area->parentWidget(), static_cast<QWidget *>(group));
        QCOMPARE(area->geometry(), QRect(70, 40, 761, 531));
        // The scroll area carries an explicit English (United States) locale.
        QCOMPARE(area->locale(), QLocale(QLocale::English, QLocale::UnitedStates));
        QWidget *contents = b.find<QWidget>("scrollAreaWidgetContents_3");
        QCOMPARE(area->widget(), contents);

        // Top edges of the channel boxes. Each box is 91 high, so QRect::bottom() is top + 90,
        // giving 120, 240, 370 and 500, all under the 529 checked below.
        const int tops[4] = {30, 150, 280, 410};
        for (int c = 0; c < 4; ++c) {
            // Channel c is named groupBox_(c+2) but titled CH(c+1); for example c = 0 gives
            // groupBox_2 titled "CH1", and its display is lcdNumber_2.
            auto *box = b.find<QGroupBox>(QStringLiteral("groupBox_%1").arg(c + 2));
            QVERIFY(box);
            QCOMPARE(box->parentWidget(), contents);
            QCOMPARE(box->geometry(), QRect(40, tops[c], 681, 91));
            QCOMPARE(box->title(), QStringLiteral("CH%1").arg(c + 1));
            QCOMPARE(box->font().pointSize(), 12);
            // Every box fits the display area without scrolling.
            QVERIFY(box->geometry().bottom() < 529);

            auto *display = b.find<QLCDNumber>(QStringLiteral("lcdNumber_%1").arg(c + 2));
            QVERIFY(display);
            QCOMPARE(display->parentWidget(), static_cast<QWidget *>(box));
            // Geometry comes from the data row, so the KW and HN displays differ only in x and
            // width.
            QCOMPARE(display->geometry(), displayGeometry);
            // Each display shows 0 until something sets a value.
            QCOMPARE(display->value(), 0.0);
        }
    }

    // KW only: channel c has the label label_(c+4) and the selector comboBox_(c+4) inside its
    // channel box, and typeSelector[c] must point at that same selector.
    void kwTypeSelectors()
    {
        Built b("KW");
        for (int c = 0; c < 4; ++c) {
            auto *box = b.find<QGroupBox>(QStringLiteral("groupBox_%1").arg(c + 2));
            auto *label = b.find<QLabel>(QStringLiteral("label_%1").arg(c + 4));
            auto *selector = b.find<QComboBox>(QStringLiteral("comboBox_%1").arg(c + 4));
            QVERIFY(label && selector);
            QCOMPARE(label->parentWidget(), static_cast<QWidget *>(box));
            QCOMPARE(label->geometry(), QRect(20, 30, 61, 40));
            QCOMPARE(label->text(), QString("Type:"));
            QCOMPARE(label->alignment(), Qt::AlignRight | Qt::AlignTrailing | Qt::AlignVCenter);
            QCOMPARE(selector->parentWidget(), static_cast<QWidget *>(box));
            QCOMPARE(selector->geometry(), QRect(100, 34, 80, 31));
            QCOMPARE(selector->font().pointSize(), 12);
            QCOMPARE(itemsOf(selector), kTypes);
            QCOMPARE(selector->currentIndex(), 0);
            QCOMPARE(b.kw->typeSelector[c], selector);
        }
        // The arrays alias the named members; comboBox_6 is channel index 2 (CH3) and lcdNumber_5
        // is display index 3 (CH4).
        QCOMPARE(b.kw->comboBox_6, b.kw->typeSelector[2]);
        QCOMPARE(b.kw->lcdNumber_5, b.kw->display[3]);
    }

    // The HN form creates none of the names label_4..7 or comboBox_4..7, so code that looks them
    // up on HN gets null.
    void hnHasNoTypeSelectors()
    {
        Built b("HN");
        for (int n = 4; n <= 7; ++n) {
            QVERIFY(!b.window.findChild<QComboBox *>(QStringLiteral("comboBox_%1").arg(n)));
            QVERIFY(!b.window.findChild<QLabel *>(QStringLiteral("label_%1").arg(n)));
        }
    }

    // Until a controller exists, nothing the operator does reaches anything.
    void buildingWiresNothing_data() { kinds_data(); }
    // Each combo box is checked for both the int overload of currentIndexChanged and activated;
    // QVERIFY2 prints the combo's name when one is found connected.
    void buildingWiresNothing()
    {
        QFETCH(QString, kind);
        Built b(kind);
        QVERIFY(!connected(b.find<QPushButton>("pushButton_14"), &QPushButton::clicked));
        // QCommandLinkButton derives from QPushButton, so the QPushButton::clicked pointer applies
        // to it.
        QVERIFY(!connected(b.find<QCommandLinkButton>("commandLinkButton"), &QPushButton::clicked));
        for (QComboBox *combo : b.window.findChildren<QComboBox *>()) {
            QVERIFY2(!connected(combo, QOverload<int>::of(&QComboBox::currentIndexChanged)),
                     qPrintable(combo->objectName()));
            QVERIFY2(!connected(combo, QOverload<int>::of(&QComboBox::activated)), qPrintable(combo->objectName()));
        }
    }

    void retranslateKeepsChoices_data() { kinds_data(); }
    // Choices made before retranslation must survive it: baud index 5 is "115200", slave index 7
    // is "8", and KW selector index 4 is "S".
    void retranslateKeepsChoices()
    {
        QFETCH(QString, kind);
        Built b(kind);
        auto *baud = b.find<QComboBox>("comboBox");
        auto *slave = b.find<QComboBox>("comboBox_2");
        baud->setCurrentIndex(5);
        slave->setCurrentIndex(7);
        if (b.kw)
            b.kw->comboBox_6->setCurrentIndex(4);
        b.window.setWindowTitle("changed");

        // Retranslation restores the title from "changed", keeps each current choice, and leaves
        // six baud items, so no items are added again.
        b.retranslate();
        QCOMPARE(b.window.windowTitle(), "VOK Soft (" + kind + ")");
        QCOMPARE(baud->currentText(), QString("115200"));
        QCOMPARE(slave->currentText(), QString("8"));
        QCOMPARE(baud->count(), 6);
        if (b.kw) {
            QCOMPARE(b.kw->comboBox_6->currentText(), QString("S"));
            QCOMPARE(itemsOf(b.kw->comboBox_6), kTypes);
        }
    }
};

// Creates the QApplication, runs every private slot in declaration order, each _data slot before
// its test, and returns the failure count.
QTEST_MAIN(TestTemperatureForms)
#include "tst_temperature_forms.moc"
