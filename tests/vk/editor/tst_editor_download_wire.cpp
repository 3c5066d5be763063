// test-labels: wire threads
// The program download on the wire: what vok-sim receives from the editor of a
// connected VK window whose worker polls the internal position page, and how
// a failing chunk ends the download before anything is stored.
#include "support/listed_port.h"
#include "support/box_recorder.h"
#include "support/fake_client.h"
#include "support/sim_fixture.h"
#include "support/stdout_capture.h"
#include "support/vk_window.h"
#include "vk/editor/editor_form.h"
#include "vk/editor/program_editor.h"
#include "vk/editor/program_image.h"
#include "vk/vk_controller.h"
#include "vk/vk_form.h"

#include <QCheckBox>
#include <QComboBox>
#include <QMainWindow>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabBar>
#include <QTabWidget>
#include <QtTest>

#include <memory>

namespace {

// Shows its window as soon as it is constructed, before any connection or click.
struct VkWindow : BuiltVkWindow {
    VkWindow() { window.show(); }

    // From the internal position page, the "Mode A" tab opens the editor.
    void openEditor()
    {
        // Selects page index 4 of the main tab widget, runs the controller's update_ui by hand,
        // and then clicks the centre of tab 0 in tabWidget_2's tab bar.
        ui.tabWidget->setCurrentIndex(4);
        ctl->update_ui();
        QTabBar *bar = ui.tabWidget_2->tabBar();
        QTest::mouseClick(bar, Qt::LeftButton, Qt::NoModifier, bar->tabRect(0).center());
    }

    // Dereferences ctl->editor, so call it only after openEditor.
    Ui_internal_position_mode1 &form() { return *ctl->editor->form; }
};

// Values the channel blocks hold before the download; it must leave them.
QVector<int> blockValues()
{
    // 28 values, 1000 to 1027, for holding registers 0..27; because each one differs, an overwrite
    // of any single register shows up.
    QVector<int> v;
    for (int a = 0; a < 28; ++a)
        v << 1000 + a;
    return v;
}

}  // namespace

class TestEditorDownloadWire : public QObject {
    Q_OBJECT

    std::unique_ptr<SimFixture> sim;
    // Held from initTestCase to cleanupTestCase and released before the simulator fixture.
    std::unique_ptr<OnlyListedPort> port;

private slots:
    void initTestCase()
    {
        sim = std::make_unique<SimFixture>(QStringLiteral("vk"));
        QVERIFY2(sim->isRunning(), qPrintable(sim->errorString()));
        port = std::make_unique<OnlyListedPort>(sim->appPort());
    }

    void init()
    {
        // Every test starts with no faults, the block values at 0..27, coil 7 off and an empty
        // log.
        QVERIFY2(sim->command(QStringLiteral("clear faults")), qPrintable(sim->errorString()));
        QStringList values;
        for (int v : blockValues())
            values << QString::number(v);
        QVERIFY(sim->command("set holding 0 " + values.join(' ')));
        QVERIFY(sim->command("set coil 7 0"));
        sim->clearLog();
    }

    void cleanupTestCase()
    {
        // The port wrapper is released first, then the simulator.
        port.reset();
        sim.reset();
    }

    void downloadWritesTheProgramThenStores()
    {
        BoxRecorder boxes;
        VkWindow w;
        QVERIFY(w.connectToOnlyPort());
        w.openEditor();
        QVERIFY(w.ctl->isCurrentProgramWindowOpen());
        // The worker reads the whole image on this page; wait for one.
        QTRY_VERIFY_WITH_TIMEOUT(sim->log().contains("3 28 1"), 10000);

        Ui_internal_position_mode1 &ui = w.form();
        ui.comboBox->setCurrentIndex(5);
        ui.spinBoxes[0][Ui_internal_position_mode1::Frequency]->setValue(100000);
        ui.spinBoxes[0][Ui_internal_position_mode1::Pulses]->setValue(2147483647);
        ui.activeBoxes[0]->setChecked(true);
        ui.ccwRadios[40]->setChecked(true);
        ui.spinBoxes[63][Ui_internal_position_mode1::Delay]->setValue(65000);
        // The register image the editor derives from its widgets is captured before the click; it
        // is what the download is expected to send.
        const QVector<quint16> fields = w.ctl->editor->readLcds();

        StdoutCapture out;
        QTest::mouseClick(ui.pushButton_7, Qt::LeftButton);
        // Polling goes on after the store command.
        QTRY_VERIFY_WITH_TIMEOUT(sim->log().lastIndexOf("1 0 4") > sim->log().indexOf("5 7 1 1"), 10000);

        const QStringList log = sim->log();
        // The first function-16 (write multiple registers) request in the log starts the download.
        const int first = log.indexOf(QRegularExpression("^16 .*"));
        QVERIFY(first >= 0);
        QStringList heads;
        // Keeps function, start address and count of the next eight requests, dropping the data.
        for (int i = first; i < first + 8 && i < log.size(); ++i)
            heads << log[i].section(' ', 0, 2);
        // Exactly the seven chunks and the store, with no worker request between.
        QCOMPARE(heads, (QStringList{"16 28 100", "16 128 100", "16 228 100", "16 328 100", "16 428 100",
                                     "16 528 100", "16 628 42", "5 7 1"}));
        QCOMPARE(log[first + 7], QString("5 7 1 1"));
        // Eight writes in the whole log means nothing else was written before or after.
        QCOMPARE(writeRequests(log).size(), 8);

        // The module's image: blocks untouched, then mode, flag, lines, zeros.
        QCOMPARE(sim->get("holding", 0, 28), blockValues());
        const QVector<int> held = sim->get("holding", 28, 642);
        QCOMPARE(held.size(), 642);
        // Address 28 holds the mode index 5 and address 29 holds 1; addresses 30..669 hold the
        // captured fields, or 0 past the end of the captured image.
        QVector<int> expected{5, 1};
        for (int a = 30; a < 670; ++a)
            expected << (a < fields.size() ? int(fields[a]) : 0);
        QCOMPARE(held, expected);
        QCOMPARE(held[31 - 28], 34464);
        QCOMPARE(held[32 - 28], 1);
        QCOMPARE(held[33 - 28], 65535);
        QCOMPARE(held[34 - 28], 32767);
        QCOMPARE(sim->get("coil", 7, 1), QVector<int>{1});

        QVERIFY(out.lines().contains("Download successful!"));
        QVERIFY(out.lines().contains("Saved!"));
        // A successful download shows no message box, and the worker's polling is left running.
        QVERIFY(boxes.boxes.isEmpty());
        QVERIFY(!w.ctl->worker.isPaused());
    }

    void failingThirdChunkStopsBeforeTheStore_data()
    {
        QTest::addColumn<QString>("fault");
        // Both rows make the third chunk, at address 228, fail: once with an exception reply and
        // once with no reply at all.
        QTest::newRow("exception reply") << "fault exception fc=16 addr=228 code=4";
        QTest::newRow("no reply") << "fault noreply fc=16 addr=228";
    }

    void failingThirdChunkStopsBeforeTheStore()
    {
        QFETCH(QString, fault);
        BoxRecorder boxes;
        VkWindow w;
        QVERIFY(w.connectToOnlyPort());
        w.openEditor();
        QTRY_VERIFY_WITH_TIMEOUT(sim->log().contains("3 28 1"), 10000);
        QVERIFY(sim->command(fault));

        StdoutCapture out;
        QTest::mouseClick(w.form().pushButton_7, Qt::LeftButton);
        // Position of the failed chunk in the log; the wait below needs a poll logged after it.
        const int failed = sim->log().indexOf(QRegularExpression("^16 228 .*"));
        QVERIFY(failed >= 0);
        QTRY_VERIFY_WITH_TIMEOUT(sim->log().lastIndexOf("1 0 4") > failed, 10000);

        QStringList writes;
        for (const QString &line : writeRequests(sim->log()))
            writes << line.section(' ', 0, 2);
        // Only the first three chunks reach the wire, coil 7 stays 0 and the block values are
        // untouched.
        QCOMPARE(writes, (QStringList{"16 28 100", "16 128 100", "16 228 100"}));
        QCOMPARE(sim->get("coil", 7, 1), QVector<int>{0});
        QCOMPARE(sim->get("holding", 0, 28), blockValues());

        // The failure prints one error line and raises exactly one box titled "Error", and no
        // "Saved!" appears.
        QCOMPARE(out.lines().filter("Error in download_btn: ").size(), 1);
        QVERIFY(!out.text().contains("Saved!"));
        QCOMPARE(boxes.boxes.size(), 1);
        QCOMPARE(boxes.boxes[0].title, QString("Error"));
        QVERIFY(!w.ctl->worker.isPaused());
        QVERIFY(w.ctl->client());  // the link stays up
    }
};

QTEST_MAIN(TestEditorDownloadWire)
#include "tst_editor_download_wire.moc"
