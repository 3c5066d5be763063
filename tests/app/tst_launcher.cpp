/*
 * Drives the module launcher as an operator would: its fixed look and combo entries, the warning
 * for the placeholder, each module kind opening as a parentless top-level window, a second choice
 * of a kind showing the same window again, a failing controller reported and rebuilt on the next
 * choice, closing the launcher taking the module windows with it, and the optional logo's scaling.
 * Most cases use ProbeLauncher, whose `built` list and failWith/failCode fields let a test see
 * which kinds were built and make one fail. BoxRecorder collects the message boxes, so a test can
 * read their title, text, icon and parent.
 */
#include "app/launcher.h"
#include "support/box_recorder.h"
#include "support/probe_launcher.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QMainWindow>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

#include <array>
#include <stdexcept>

namespace {

// Selects the entry whose text is the given code and presses OK, the same two steps an operator
// takes; the code must be one of the combo's texts.
void choose(Launcher &launcher, const QString &code)
{
    launcher.device_combo->setCurrentIndex(launcher.device_combo->findText(code));
    launcher.btn_confirm->click();
}

}  // namespace

class TestLauncher : public QObject {
    Q_OBJECT

private slots:
    // Runs in a fresh temporary directory that holds no logo.png, so the launcher finds no logo
    // and leaves logo null.
    void construction()
    {
        InTempDir here;
        Launcher launcher;
        QCOMPARE(launcher.windowTitle(), QString("VOK Soft"));
        QCOMPARE(launcher.minimumSize(), QSize(400, 300));
        QCOMPARE(launcher.maximumSize(), QSize(400, 300));
        // Five entries: the placeholder at index 0, whose data is null, then the four codes, each
        // carrying its own code as data.
        QCOMPARE(launcher.device_combo->count(), 5);
        QCOMPARE(launcher.device_combo->currentText(), QString("Choose your module"));
        QVERIFY(launcher.device_combo->itemData(0).isNull());
        const QStringList codes{"VK", "KW", "HN", "ZD"};
        for (int i = 0; i < codes.size(); ++i) {
            QCOMPARE(launcher.device_combo->itemText(i + 1), codes[i]);
            QCOMPARE(launcher.device_combo->itemData(i + 1).toString(), codes[i]);
        }
        QCOMPARE(launcher.btn_confirm->text(), QString("OK"));
        QVERIFY(!launcher.logo);
        QVERIFY(launcher.styleSheet().contains("QPushButton:hover { background-color: #45a049; }"));
    }

    // With the placeholder still selected, OK gives exactly one warning, parented to the launcher;
    // the launcher stays shown and no kind is built.
    void placeholderWarns()
    {
        BoxRecorder boxes;
        ProbeLauncher launcher;
        launcher.show();
        launcher.btn_confirm->click();
        QCOMPARE(boxes.boxes.size(), 1);
        QCOMPARE(boxes.boxes[0].title, QString("Error"));
        QCOMPARE(boxes.boxes[0].text, QString("Please select a module!"));
        QCOMPARE(boxes.boxes[0].icon, QMessageBox::Warning);
        QVERIFY(boxes.boxes[0].hasParent);
        QVERIFY(launcher.isVisible());
        QVERIFY(launcher.built.isEmpty());
    }

    // Each code with the title its window must carry; only ZD's title departs from the "VOK Soft
    // (code)" pattern.
    void eachKindOpensItsWindow_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("title");
        QTest::newRow("VK") << "VK" << "VOK Soft (VK)";
        QTest::newRow("KW") << "KW" << "VOK Soft (KW)";
        QTest::newRow("HN") << "HN" << "VOK Soft (HN)";
        QTest::newRow("ZD") << "ZD" << "ZD Module";
    }

    void eachKindOpensItsWindow()
    {
        QFETCH(QString, code);
        QFETCH(QString, title);
        BoxRecorder boxes;
        ProbeLauncher launcher;
        launcher.show();
        choose(launcher, code);
        QCOMPARE(launcher.built, QStringList{code});
        // One build, and the launcher was already hidden when it happened.
        QCOMPARE(launcher.visibleWhileBuilding, QList<bool>{false});
        QVERIFY(!launcher.isVisible());
        const QList<QMainWindow *> windows = launcher.findChildren<QMainWindow *>();
        QVERIFY(windows.isEmpty());  // module windows are top-level, without a parent
        QMainWindow *window = nullptr;
        // After one choice exactly one slot should hold a window; the loop keeps the last filled
        // one, and the title check below proves it is the right kind.
        for (WindowSlot *slot : {&launcher.vkp_window, &launcher.kw_window, &launcher.hn_window,
                                 &launcher.zd_window, &launcher.vk_window}) {
            if (slot->window)
                window = slot->window.get();
        }
        QVERIFY(window);
        QVERIFY(!window->parent());
        QCOMPARE(window->windowTitle(), title);
        QVERIFY(window->isVisible());
        QVERIFY(boxes.boxes.isEmpty());
        window->close();
    }

    // Index 4 is the basic VK window, which the combo reaches only with Shift held, so these cases
    // call the openers directly.
    void portToolTipShowsTheWholeName_data()
    {
        QTest::addColumn<int>("kind");  // index into the launcher's openers below
        QTest::newRow("VK") << 0;
        QTest::newRow("KW") << 1;
        QTest::newRow("HN") << 2;
        QTest::newRow("ZD") << 3;
        QTest::newRow("basic VK") << 4;
    }

    // A port path is wider than the port combo: in every window its tool tip
    // names the chosen port in full, also after the operator picks another.
    void portToolTipShowsTheWholeName()
    {
        QFETCH(int, kind);
        QTemporaryDir dir;
        const QStringList ports{dir.filePath("a-rather-long-virtual-serial-port-name-0"),
                                dir.filePath("a-rather-long-virtual-serial-port-name-1")};
        for (const QString &port : ports) {
            QFile f(port);
            QVERIFY(f.open(QIODevice::WriteOnly));
        }
        // Both paths exist as empty files and are offered through the environment,
        // colon-separated; the variable is unset at the end so it does not reach later cases.
        qputenv("VOK_EXTRA_PORTS", ports.join(':').toLocal8Bit());
        BoxRecorder boxes;
        Launcher launcher;
        const std::array<void (Launcher::*)(), 5> openers{&Launcher::open_vk_tjp, &Launcher::open_kw_tj,
                                                           &Launcher::open_hn_tj, &Launcher::open_zd,
                                                           &Launcher::open_vk_tj};
        const std::array<WindowSlot *, 5> windows{&launcher.vkp_window, &launcher.kw_window, &launcher.hn_window,
                                                  &launcher.zd_window, &launcher.vk_window};
        (launcher.*openers[size_t(kind)])();
        QMainWindow *window = windows[size_t(kind)]->window.get();
        QVERIFY(window);
        auto *combo = window->findChild<QComboBox *>("comboBox_3");
        QVERIFY(combo);
        // QTRY_VERIFY retries until the second port appears or its timeout runs out, so the port
        // list may be filled after the window is shown.
        QTRY_VERIFY(combo->findText(ports[1]) >= 0);
        QCOMPARE(combo->toolTip(), combo->currentText());
        QVERIFY(!combo->toolTip().isEmpty());
        combo->setCurrentIndex(combo->findText(ports[1]));
        QCOMPARE(combo->toolTip(), ports[1]);
        QVERIFY(boxes.boxes.isEmpty());
        window->close();
        qunsetenv("VOK_EXTRA_PORTS");
    }

    // Closing a module window keeps its window, form and controller; the second choice shows the
    // same three objects and builds nothing new, so `built` still holds one KW.
    void rechoosingShowsTheSameWindow()
    {
        BoxRecorder boxes;
        ProbeLauncher launcher;
        launcher.show();
        choose(launcher, "KW");
        QMainWindow *first = launcher.kw_window.window.get();
        void *form = launcher.kw_window.form.get();
        void *controller = launcher.kw_window.controller.get();
        first->close();
        QVERIFY(!first->isVisible());
        launcher.show();
        choose(launcher, "KW");
        QCOMPARE(launcher.kw_window.window.get(), first);
        QCOMPARE(launcher.kw_window.form.get(), form);
        QCOMPARE(launcher.kw_window.controller.get(), controller);
        QCOMPARE(launcher.built, QStringList{"KW"});
        QVERIFY(first->isVisible());
        first->close();
    }

    void failingControllerReportsAndComesBack()
    {
        BoxRecorder boxes;
        ProbeLauncher launcher;
        launcher.failWith = "port table broken";
        // failCode limits the failure to HN, so the ZD choice below still succeeds.
        launcher.failCode = "HN";
        launcher.show();
        choose(launcher, "HN");
        QCOMPARE(boxes.boxes.size(), 1);
        QCOMPARE(boxes.boxes[0].title, QString("Connection Error"));
        // The text is the kind's code, " Module Error:", a newline, then the failure message.
        QCOMPARE(boxes.boxes[0].text, QString("HN Module Error:\nport table broken"));
        QCOMPARE(boxes.boxes[0].icon, QMessageBox::Critical);
        QVERIFY(launcher.isVisible());
        // The combo keeps HN selected, and the HN slot is left with neither window nor controller.
        QCOMPARE(launcher.device_combo->currentText(), QString("HN"));
        QVERIFY(!launcher.hn_window.window);
        QVERIFY(!launcher.hn_window.controller);

        // Another kind still opens its own window.
        choose(launcher, "ZD");
        QVERIFY(launcher.zd_window.window && launcher.zd_window.window->isVisible());
        launcher.zd_window.window->close();

        // The failed kind is built anew on the next choice.
        launcher.failWith.clear();
        // Opening ZD hid the launcher, so it is shown again before the next choice.
        launcher.show();
        choose(launcher, "HN");
        // The failed attempt counts in `built` too, so HN appears twice.
        QCOMPARE(launcher.built, (QStringList{"HN", "ZD", "HN"}));
        QVERIFY(launcher.hn_window.window && launcher.hn_window.window->isVisible());
        launcher.hn_window.window->close();
    }

    void closingTheErrorBoxKeepsTheApplication()
    {
        // No hook: the real box runs inside the application's event loop and is
        // closed as an operator would, while no other window is visible.
        ProbeLauncher launcher;
        launcher.failWith = "boom";
        launcher.show();
        bool sawBox = false;
        // At 0 ms the choice runs and blocks inside the error box's modal loop; at 100 ms the box
        // is found as the active modal widget and closed; only then does choose return and start
        // the 300 ms timer that exits with 42. An exit code of 42, rather than the loop ending
        // when the box closed, shows the application did not quit with its last visible window.
        QTimer::singleShot(0, [&launcher] {
            choose(launcher, "KW");
            QTimer::singleShot(300, [] { qApp->exit(42); });
        });
        QTimer::singleShot(100, [&sawBox] {
            if (QWidget *box = QApplication::activeModalWidget()) {
                sawBox = box->windowTitle() == QLatin1String("Connection Error");
                box->close();
            }
        });
        QCOMPARE(qApp->exec(), 42);
        QVERIFY(sawBox);
        QVERIFY(launcher.isVisible());
    }

    // A module window that is still shown when the launcher closes is hidden along with it.
    void closeClosesTheModuleWindows()
    {
        BoxRecorder boxes;
        ProbeLauncher launcher;
        launcher.show();
        choose(launcher, "ZD");
        QVERIFY(launcher.zd_window.window->isVisible());
        launcher.show();
        launcher.close();
        QVERIFY(!launcher.zd_window.window->isVisible());
        QVERIFY(!launcher.isVisible());
    }

    // The logo is fitted into 150 x 150, keeping its aspect ratio and enlarging small images: 300
    // x 600 scales by 0.25 to 75 x 150, 50 x 50 by 3 to 150 x 150, and 600 x 200 by 0.25 to 150 x
    // 50.
    void logoScaling_data()
    {
        QTest::addColumn<QSize>("image");
        QTest::addColumn<QSize>("shown");
        QTest::newRow("tall") << QSize(300, 600) << QSize(75, 150);
        QTest::newRow("small is enlarged") << QSize(50, 50) << QSize(150, 150);
        QTest::newRow("wide") << QSize(600, 200) << QSize(150, 50);
    }

    void logoScaling()
    {
        QFETCH(QSize, image);
        QFETCH(QSize, shown);
        InTempDir here;
        QImage logo(image, QImage::Format_RGB32);
        logo.fill(Qt::blue);
        // Saved before the launcher is built, since the logo is already set right after
        // construction.
        QVERIFY(logo.save(here.path("logo.png")));
        Launcher launcher;
        QVERIFY(launcher.logo);
        QCOMPARE(launcher.logo->pixmap(Qt::ReturnByValue).size(), shown);
    }

    void unreadableLogoIsIgnored()
    {
        InTempDir here;
        QFile f(here.path("logo.png"));
        QVERIFY(f.open(QIODevice::WriteOnly));
        // Bytes that are no image: the launcher must load nothing and leave logo null.
        f.write("not an image");
        f.close();
        Launcher launcher;
        QVERIFY(!launcher.logo);
    }
};

QTEST_MAIN(TestLauncher)
#include "tst_launcher.moc"
