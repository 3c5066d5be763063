// test-labels: threads
// The program editor inside the VK window: the way in through the "Mode A" tab,
// the refresh that drives it, and a download while the worker polls a fake.
#include "link/port_list.h"
#include "support/box_recorder.h"
#include "support/fake_client.h"
#include "support/stdout_capture.h"
#include "support/vk_window.h"
#include "vk/editor/editor_form.h"
#include "vk/editor/program_editor.h"
#include "vk/editor/program_image.h"
#include "vk/vk_controller.h"
#include "vk/vk_form.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QMainWindow>
#include <QPushButton>
#include <QScrollArea>
#include <QSpinBox>
#include <QTabBar>
#include <QTabWidget>
#include <QtTest>

#include <memory>

namespace {

// A four-channel module with position programs and four inputs: the window
// keeps its "Internal position" tab.
void vkModule(FakeClient &c)
{
    // Input registers 10 to 12 are the three words the worker reads with "4 10 3" into its model;
    // these values make the window keep its internal position tab.
    c.setInput(10, 4);
    c.setInput(11, 1);
    c.setInput(12, 4);
}

struct VkWindow : BuiltVkWindow {
    // The window is shown so that the tab bars are laid out before tabRect and the mouse clicks
    // use them.
    VkWindow() { window.show(); }

    std::shared_ptr<FakeClient> connectLink(FakeClientFactory &factory)
    {
        // Refreshes the window before pressing connect, then returns the client the factory made
        // for this connection, or null if none was made, which callers check.
        ctl->update_ui();
        ctl->connecting_btn();
        return factory.last();
    }

    // The operator clicks a tab of the internal position page's mode tabs.
    void clickModeTab(int index)
    {
        // Index 4 of the outer tabs is the internal position page; update_ui runs between
        // selecting the page and clicking, as one refresh of the window would.
        ui.tabWidget->setCurrentIndex(4);
        ctl->update_ui();
        QTabBar *bar = ui.tabWidget_2->tabBar();
        QTest::mouseClick(bar, Qt::LeftButton, Qt::NoModifier, bar->tabRect(index).center());
    }

    // Both dereference without a check, so they need an editor that is already open.
    ProgramEditor &editor() { return *ctl->editor; }
    Ui_internal_position_mode1 &form() { return *ctl->editor->form; }
};

}  // namespace

class TestVkEditor : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // During these tests the port list offers only COM7; the empty source in cleanupTestCase
        // undoes this.
        setSystemPortSource([] { return QStringList{"COM7"}; });
    }

    void cleanupTestCase() { setSystemPortSource({}); }

    void modeATabWhileDisconnectedShowsTheConnectionError()
    {
        VkWindow w;
        BoxRecorder boxes;
        // Without a link, clicking Mode A gives one connection error box and opens no editor.
        w.clickModeTab(0);
        QCOMPARE(boxes.boxes.size(), 1);
        QCOMPARE(boxes.boxes[0].title, QString("Connection Error"));
        QCOMPARE(boxes.boxes[0].informativeText, QString("Please check your connection and try again."));
        QVERIFY(!w.ctl->isCurrentProgramWindowOpen());
        QVERIFY(!w.ctl->internal_position_mode1);
    }

    void modeATabOpensTheEditorAndOtherModeTabsDoNot()
    {
        FakeClientFactory factory;
        factory.prepare = vkModule;
        VkWindow w;
        BoxRecorder boxes;
        QVERIFY(w.connectLink(factory));
        // Modes B and C only switch the tab: the current index follows the click, but no editor
        // opens.
        w.clickModeTab(1);
        w.clickModeTab(2);
        QVERIFY(!w.ctl->isCurrentProgramWindowOpen());
        QCOMPARE(w.ui.tabWidget_2->currentIndex(), 2);

        w.clickModeTab(0);
        QVERIFY(w.ctl->isCurrentProgramWindowOpen());
        // The controller and the editor point to the same editor window.
        QCOMPARE(w.ctl->internal_position_mode1.data(), w.editor().internal_position_mode1.data());
        QCOMPARE(w.ctl->internal_position_mode1->windowTitle(), QString("Internal position mode A"));
        QCOMPARE(w.ctl->condition, QString());
        QVERIFY(boxes.boxes.isEmpty());

        // The VK tabs are locked while the editor is shown; once it is closed,
        // a click on Mode A (the current tab already) opens a fresh editor.
        QPointer<QMainWindow> first = w.ctl->internal_position_mode1.data();
        // pushButton_3 starts the refresh: condition becomes "online", and the next update_ui
        // disables the VK tabs.
        QTest::mouseClick(w.form().pushButton_3, Qt::LeftButton);
        QCOMPARE(w.ctl->condition, QString("online"));
        w.ctl->update_ui();
        QVERIFY(!w.ui.tabWidget->isEnabled());
        // A second click while the editor is still open reuses the same window.
        w.clickModeTab(0);
        QCOMPARE(w.ctl->internal_position_mode1.data(), first.data());
        first->close();
        w.clickModeTab(0);
        // Once the window is closed, the click creates a new window, and condition is empty again.
        QVERIFY(w.ctl->internal_position_mode1 != first);
        QCOMPARE(w.ctl->condition, QString());
    }

    void refreshLocksTheVkWindowAndDrivesTheEditor()
    {
        FakeClientFactory factory;
        factory.prepare = [](FakeClient &c) {
            vkModule(c);
            const int b = ProgramImage::lineBase(17);
            c.setHolding(b, 1);
            c.setHolding(b + 1, 7000);
            c.setHolding(b + 9, 2);
            c.setHolding(28, 4);
        };
        VkWindow w;
        QVERIFY(w.connectLink(factory));
        w.clickModeTab(0);
        w.ctl->update_ui();
        // With the editor open, the VK tabs and scroll area are disabled, and the download button
        // pushButton_7 stays enabled until a refresh runs.
        QVERIFY(!w.ui.tabWidget->isEnabled());
        QVERIFY(!w.ui.scrollArea_2->isEnabled());
        QVERIFY(w.form().pushButton_7->isEnabled());

        QTest::mouseClick(w.form().pushButton_3, Qt::LeftButton);
        // The worker polls the image on the internal position tab; the
        // refreshes show it once it has arrived.
        QTRY_COMPARE_WITH_TIMEOUT(w.form().spinBoxes[17][0]->value(), 7000, 10000);
        QTRY_COMPARE_WITH_TIMEOUT(w.form().comboBox->currentIndex(), 4, 10000);
        QVERIFY(w.form().activeBoxes[17]->isChecked());
        QCOMPARE(w.form().lineBoxes[17]->styleSheet(), QString("background-color: rgb(0, 255, 127);"));
        // The download button is disabled while the refresh runs.
        QVERIFY(!w.form().pushButton_7->isEnabled());

        // Closing the editor and refreshing unlocks the VK window again.
        w.ctl->internal_position_mode1->close();
        w.ctl->update_ui();
        QVERIFY(w.ui.tabWidget->isEnabled());
        QVERIFY(w.ui.scrollArea_2->isEnabled());
    }

    void downloadPausesTheWorker()
    {
        FakeClientFactory factory;
        factory.prepare = vkModule;
        VkWindow w;
        BoxRecorder boxes;
        auto fake = w.connectLink(factory);
        QVERIFY(fake);
        w.clickModeTab(0);
        // Let the worker poll for a while, so its reads surround the download.
        QTRY_VERIFY_WITH_TIMEOUT(fake->log().contains("3 28 1"), 10000);
        w.form().comboBox->setCurrentIndex(3);
        StdoutCapture out;
        QTest::mouseClick(w.form().pushButton_7, Qt::LeftButton);
        // Waits until the worker reads word 28 again after the coil write "5 7 1 1", which shows
        // that polling went on after the download.
        QTRY_VERIFY_WITH_TIMEOUT(fake->log().lastIndexOf("3 28 1") > fake->log().indexOf("5 7 1 1"), 10000);

        const QStringList log = fake->log();
        const int first = log.indexOf(QRegularExpression("^16 28 100 .*"));
        const int store = log.indexOf("5 7 1 1");
        QVERIFY(first >= 0);
        // The download's writes begin with "16 28 100", and the coil write comes exactly seven
        // requests later, so no worker read came in between.
        QCOMPARE(store, first + 7);  // nothing of the worker in between
        // Combo index 3 landed in word 28, and word 29 holds 1.
        QCOMPARE(fake->holding(28), quint16(3));
        QCOMPARE(fake->holding(29), quint16(1));
        QVERIFY(out.text().contains("Saved!"));
        QVERIFY(boxes.boxes.isEmpty());
    }

    void disconnectDuringADownloadEndsIt()
    {
        FakeClientFactory factory;
        factory.prepare = vkModule;
        VkWindow w;
        BoxRecorder boxes;
        auto fake = w.connectLink(factory);
        QVERIFY(fake);
        w.clickModeTab(0);
        // On the second chunk write, the fake queues a disconnect for the event loop and still
        // answers normally.
        fake->setScript([&w](const QString &line) -> std::optional<ModbusReply> {
            if (line.startsWith("16 128 "))
                QTimer::singleShot(0, [&w] { w.ctl->connecting_btn(); });  // the link goes down
            return std::nullopt;
        });
        StdoutCapture out;
        // download_btn is called directly; the queued disconnect must run before it returns, since
        // the client is already gone right after.
        w.editor().download_btn();
        QVERIFY(!w.ctl->client());
        QStringList writes;
        for (const QString &line : fake->log())
            if (line.startsWith("16 ") || line.startsWith("5 "))
                writes << line.section(' ', 0, 2);
        // Only the first two chunk writes went out, and no coil store followed.
        QCOMPARE(writes, (QStringList{"16 28 100", "16 128 100"}));
        // The failure prints one error line and shows one Error box; the download flag is cleared
        // and the worker is left unpaused.
        QCOMPARE(out.lines().filter("Error in download_btn: ").size(), 1);
        QCOMPARE(boxes.boxes.size(), 1);
        QCOMPARE(boxes.boxes[0].title, QString("Error"));
        QVERIFY(!w.editor().isDownloading());
        QVERIFY(!w.ctl->worker.isPaused());
    }
};

QTEST_MAIN(TestVkEditor)
#include "tst_vk_editor.moc"
