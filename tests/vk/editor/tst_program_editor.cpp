/*
 * Exercises ProgramEditor, the window that edits a 64-line program held as a register image, under
 * Qt Test with a fake Modbus client, a message-box recorder and a stdout capture. A Harness stands
 * in for the VK host: it gives the editor a client, slave 3, a poll snapshot and pause/resume
 * hooks, and logs every hook call and request line in one ordered list. The tests open the window,
 * switch online and offline, refresh with snapshots, and check field values, colours and enabled
 * states. They then drive download_btn through seven function-16 register writes and one store
 * request, checking order, progress values and each failure path. Finally they save and open
 * program files and check sizes, headers and error boxes.
 */
#include "vk/editor/editor_form.h"
#include "vk/editor/program_editor.h"
#include "vk/editor/program_image.h"

#include "support/box_recorder.h"
#include "support/fake_client.h"
#include "support/stdout_capture.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QMainWindow>
#include <QProgressDialog>
#include <QPushButton>
#include <QRadioButton>
#include <QScopeGuard>
#include <QSpinBox>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QtTest>

#include <sys/stat.h>

using Form = Ui_internal_position_mode1;
using Condition = ProgramEditor::Condition;

namespace {

// The VK controller as the editor sees it: a link that a test can drop, a
// snapshot it sets, and a record of pause/resume and requests in order.
struct Harness {
    // Owns the two placeholder widgets and doubles as the host main window, which
    // progressDialogProperties expects as the progress dialog's parent.
    QMainWindow vkWindow;
    // vkTabs and vkLink stand for the host's tab widget and scroll area; an open editor keeps both
    // disabled, and the first refresh after closing enables them again.
    QWidget *vkTabs = new QWidget(&vkWindow);
    QWidget *vkLink = new QWidget(&vkWindow);
    // fake keeps its concrete type so tests can script it and read back holdings and slave IDs,
    // while client is the pointer the editor receives; resetting client alone makes the host
    // report no client while fake still lives.
    std::shared_ptr<FakeClient> fake = std::make_shared<FakeClient>();
    ModbusClientPtr client = fake;
    // Handed out by refresh calls and by get_data; tests change regs and en before each refresh or
    // button press.
    PollSnapshot snapshot;
    // A different image for the copies the editor takes itself (null: snapshot).
    std::optional<QVector<quint16>> freshRegs;
    QStringList events;  // "pause", "resume" and every request line, in order
    QString nextPath;    // what the file dialog answers
    // Created last in the constructor, after every hook it captures is ready; a test may reset it
    // to destroy the editor in the middle of a download.
    std::unique_ptr<ProgramEditor> editor;

    Harness()
    {
        // Each hook captures this, so the editor reads the harness's current client, snapshot and
        // freshRegs at call time rather than values fixed here.
        ProgramEditor::Host host;
        host.client = [this] { return client; };
        host.slaveID = [] { return 3; };
        // Only regs is swapped when freshRegs is set, so en and the rest of the copy still follow
        // the snapshot.
        host.get_data = [this] {
            PollSnapshot s = snapshot;
            if (freshRegs)
                s.regs = *freshRegs;
            return s;
        };
        host.pause = [this] { events << "pause"; };
        host.resume = [this] { events << "resume"; };
        host.main_window = &vkWindow;
        host.tabWidget = vkTabs;
        host.scrollArea_2 = vkLink;
        editor = std::make_unique<ProgramEditor>(host);
        // The dialog answers nextPath whatever the mode; an empty nextPath acts as a cancelled
        // dialog, as cancelledDialogsDoNothing relies on.
        editor->setFileDialog([this](ProgramEditor::FileMode) { return nextPath; });
        // Installs the plain logging script, so every request is recorded even in tests that never
        // call onRequest themselves.
        onRequest({});
    }

    // Runs `during` inside each request (after it was logged), before the reply.
    void onRequest(std::function<std::optional<ModbusReply>(const QString &)> during)
    {
        // Logging comes before `during`, so a request that fails or sets off a side effect is
        // still counted by requests().
        fake->setScript([this, during](const QString &line) -> std::optional<ModbusReply> {
            events << line;
            return during ? during(line) : std::nullopt;
        });
    }

    Form &ui() { return *editor->form; }

    // The refresh after opening is what the next poll would do, so each test starts from the state
    // the host shows after one poll cycle.
    void open()
    {
        editor->open_internal_position_mode1();
        QVERIFY(editor->form);
        editor->refresh(snapshot);
    }

    // Drops the hook entries and keeps request lines in the order the fake client received them.
    QStringList requests() const
    {
        QStringList r;
        for (const QString &e : events)
            if (e != "pause" && e != "resume")
                r << e;
        return r;
    }
};

// Prefixes of the seven write requests of a download: function, start address, count. At 100
// registers per chunk from address 28 the seventh starts at 28 + 6*100 = 628 and carries 670 - 628
// = 42, so the writes end exactly at word 669.
const QStringList kChunkStarts{"16 28 100 ", "16 128 100 ", "16 228 100 ", "16 328 100 ",
                               "16 428 100 ", "16 528 100 ", "16 628 42 "};

}  // namespace

class TestProgramEditor : public QObject {
    Q_OBJECT

private slots:
    // ---- opening, modes, refresh ----

    void openingWhileDisconnectedShowsOnlyTheErrorBox()
    {
        Harness h;
        // With no client and the condition Offline, opening shows one box, builds no window and
        // leaves the condition unchanged.
        h.client.reset();
        h.editor->condition = Condition::Offline;
        BoxRecorder boxes;
        h.editor->open_internal_position_mode1();
        QCOMPARE(boxes.boxes.size(), 1);
        QCOMPARE(boxes.boxes[0].title, QString("Connection Error"));
        QCOMPARE(boxes.boxes[0].text, QString("Failed to connect to the module!"));
        QVERIFY(!h.editor->internal_position_mode1);
        QVERIFY(!h.editor->isCurrentProgramWindowOpen());
        QCOMPARE(h.editor->condition, Condition::Offline);
    }

    void freshlyOpenedEditor()
    {
        Harness h;
        h.open();
        QMainWindow *w = h.editor->internal_position_mode1;
        QVERIFY(w->isVisible());
        QCOMPARE(w->windowTitle(), QString("Internal position mode A"));
        QCOMPARE(h.editor->condition, Condition::Absent);
        Form &ui = h.ui();
        // Each line starts at every spin box's minimum, CW and inactive; readLcdsOfAFreshWindow
        // shows the same state as image words.
        for (int i = 0; i < Form::kLines; ++i) {
            QVERIFY(ui.cwRadios[i]->isChecked());
            QVERIFY(!ui.ccwRadios[i]->isChecked());
            QVERIFY(!ui.activeBoxes[i]->isChecked());
            for (QSpinBox *s : ui.spinBoxes[i]) {
                QCOMPARE(s->value(), s->minimum());
                QVERIFY(s->isEnabled());
            }
        }
        QCOMPARE(ui.comboBox->currentText(), QString("Rising & One repeat"));
        QCOMPARE(ui.pushButton_3->styleSheet(), QString());
        for (QPushButton *b : {ui.pushButton_5, ui.pushButton_1, ui.pushButton_6, ui.pushButton_7})
            QVERIFY(b->isEnabled());
        QVERIFY(!h.vkTabs->isEnabled());
        QVERIFY(!h.vkLink->isEnabled());
        QVERIFY(h.events.isEmpty());  // opening and refreshing send nothing
    }

    void closingTheEditorUnlocksTheVkWindow()
    {
        Harness h;
        h.open();
        // Going online first shows that closing also drops the online condition, since the
        // reopened window reports Absent.
        h.editor->online_btn();
        h.editor->internal_position_mode1->close();
        QVERIFY(!h.editor->isCurrentProgramWindowOpen());
        // The VK widgets are enabled again only on the refresh that follows the close.
        h.editor->refresh(h.snapshot);
        QVERIFY(h.vkTabs->isEnabled());
        QVERIFY(h.vkLink->isEnabled());
        // Reopening starts in the absent mode, not online.
        h.editor->open_internal_position_mode1();
        QCOMPARE(h.editor->condition, Condition::Absent);
    }

    void minimisedEditorStillLocksTheVkWindow()
    {
        Harness h;
        h.open();
        // A minimised window still counts as open, so the lock on vkTabs stays after the refresh.
        h.editor->internal_position_mode1->showMinimized();
        h.editor->refresh(h.snapshot);
        QVERIFY(h.editor->isCurrentProgramWindowOpen());
        QVERIFY(!h.vkTabs->isEnabled());
    }

    void onlineFollowsThePolledProgramAndOfflineResets()
    {
        Harness h;
        h.open();
        Form &ui = h.ui();
        ui.spinBoxes[0][Form::Frequency]->setValue(777);  // edited offline, discarded online
        QVector<quint16> regs(670, 0);
        const int b5 = ProgramImage::lineBase(5);
        regs[b5] = 1;
        regs[b5 + 1] = 34464;
        regs[b5 + 2] = 1;
        regs[b5 + 3] = 9;
        regs[b5 + 5] = 1;
        regs[b5 + 6] = 300;
        regs[b5 + 7] = 40;
        h.snapshot.regs = regs;
        // en is the polled mode; the combo box takes it as index 3, as
        // modeComesFromThePolledRegisterNotTheImage also shows.
        h.snapshot.en = 3;
        // The colours come from a copy taken in the refresh, not from the
        // refresh's own snapshot.
        QVector<quint16> colours(670, 0);
        colours[ProgramImage::lineBase(20) + 9] = 2;
        colours[ProgramImage::lineBase(63) + 9] = 20;
        h.freshRegs = colours;

        // From Absent one press goes Online; the second press further down goes Offline.
        h.editor->online_btn();
        QCOMPARE(h.editor->condition, Condition::Online);
        h.editor->refresh(h.snapshot);

        QVERIFY(ui.pushButton_3->isEnabled());
        QCOMPARE(ui.pushButton_3->styleSheet(), QString("background-color: rgb(0, 255, 127);"));
        // Online, every editing control is disabled, while the tab widget stays usable.
        for (QWidget *w : std::initializer_list<QWidget *>{ui.pushButton_5, ui.pushButton_1, ui.pushButton_6,
                                                           ui.pushButton_7, ui.comboBox, ui.spinBoxes[40][2],
                                                           ui.cwRadios[7], ui.ccwRadios[63], ui.activeBoxes[0]})
            QVERIFY2(!w->isEnabled(), qPrintable(w->objectName()));
        QVERIFY(ui.tabWidget->isEnabled());
        QCOMPARE(ui.spinBoxes[0][Form::Frequency]->value(), 5);
        QCOMPARE(ui.spinBoxes[5][Form::Frequency]->value(), 100000);
        QCOMPARE(ui.spinBoxes[5][Form::Pulses]->value(), 9);
        QCOMPARE(ui.spinBoxes[5][Form::AccelerationTime]->value(), 300);
        QCOMPARE(ui.spinBoxes[5][Form::Delay]->value(), 40);
        QVERIFY(ui.cwRadios[5]->isChecked());
        QVERIFY(ui.activeBoxes[5]->isChecked());
        QVERIFY(ui.ccwRadios[6]->isChecked());
        QCOMPARE(ui.comboBox->currentIndex(), 3);
        QCOMPARE(ui.lineBoxes[20]->styleSheet(), QString("background-color: rgb(0, 255, 127);"));
        QCOMPARE(ui.lineBoxes[63]->styleSheet(), QString("background-color: rgb(173, 216, 230);"));
        QCOMPARE(ui.lineBoxes[5]->styleSheet(), QString());  // active in the snapshot, not in the copy

        // Second press: every line back to its start at once, the mode kept.
        h.editor->online_btn();
        QCOMPARE(h.editor->condition, Condition::Offline);
        for (int i = 0; i < Form::kLines; ++i) {
            for (QSpinBox *s : ui.spinBoxes[i])
                QCOMPARE(s->value(), s->minimum());
            QVERIFY(ui.cwRadios[i]->isChecked());
            QVERIFY(!ui.activeBoxes[i]->isChecked());
        }
        QCOMPARE(ui.comboBox->currentIndex(), 3);
        h.editor->refresh(h.snapshot);
        QVERIFY(ui.pushButton_7->isEnabled());
        QVERIFY(ui.spinBoxes[40][2]->isEnabled());
        QCOMPARE(ui.pushButton_3->styleSheet(), QString());
        for (QGroupBox *box : ui.lineBoxes)
            QCOMPARE(box->styleSheet(), QString());
        // None of the mode switches or refreshes paused the poll or sent a request.
        QVERIFY(h.events.isEmpty());
    }

    // Colouring restyles a line box and everything in it. Afterwards every
    // text of every line must still show in 12 points, and a line that was
    // coloured must look exactly like one that never was.
    void lineTextsKeepTheirFontAfterColouring_data()
    {
        QTest::addColumn<QVector<quint16>>("statuses");  // line 0's status word, one per online refresh
        QTest::addColumn<bool>("thenOffline");
        QTest::newRow("running, then offline") << QVector<quint16>{2} << true;
        QTest::newRow("running, then done, still online") << QVector<quint16>{2, 0} << false;
        QTest::newRow("running, then stopped, still online") << QVector<quint16>{2, 20} << false;
        QTest::newRow("stopped, running, done, offline") << QVector<quint16>{20, 2, 0} << true;
    }

    void lineTextsKeepTheirFontAfterColouring()
    {
        QFETCH(QVector<quint16>, statuses);
        QFETCH(bool, thenOffline);
        // The font start-up sets: under Qt's own default font the fault hides.
        const QFont appFont = QApplication::font();
        QApplication::setFont(QFont(QStringLiteral("Arial"), 10));
        // The guard restores the application font even when a QVERIFY returns early, so later
        // tests keep the usual default.
        const auto restore = qScopeGuard([&] { QApplication::setFont(appFont); });
        Harness h;
        h.open();
        Form &ui = h.ui();
        h.editor->online_btn();
        QVector<quint16> regs(670, 0);
        for (quint16 status : statuses) {
            regs[ProgramImage::lineBase(0) + 9] = status;
            h.snapshot.regs = regs;
            h.editor->refresh(h.snapshot);
        }
        if (thenOffline) {
            h.editor->online_btn();
            h.editor->refresh(h.snapshot);
        }
        QCOMPARE(ui.lineBoxes[0]->styleSheet(),
                 thenOffline ? QString() : ProgramImage::lineStyleSheet(statuses.last(), 0));

        for (int i = 0; i < Form::kLines; ++i) {
            const QString line = QStringLiteral("line %1").arg(i);
            QList<QWidget *> texts{ui.lineBoxes[i], ui.cwRadios[i], ui.ccwRadios[i], ui.activeBoxes[i]};
            for (QLabel *l : ui.fieldLabels[i])
                texts << l;
            for (QSpinBox *s : ui.spinBoxes[i])
                texts << s;
            for (QWidget *w : texts)
                QVERIFY2(w->font().pointSize() == 12, qPrintable(line + ", " + w->objectName()));
            QCOMPARE(ui.activeBoxes[i]->font().weight(), int(QFont::Normal));
        }
        // Line 16 ("Position 1" of channel 2) was never coloured; with line 0
        // back to no colour the two must render alike.
        if (ui.lineBoxes[0]->styleSheet().isEmpty())
            QCOMPARE(ui.lineBoxes[0]->grab().toImage(), ui.lineBoxes[16]->grab().toImage());
    }

    void onlineButtonIsWired()
    {
        Harness h;
        h.open();
        // A real mouse click checks that pushButton_3 is connected to online_btn, not only that
        // the slot works when called.
        QTest::mouseClick(h.ui().pushButton_3, Qt::LeftButton);
        QCOMPARE(h.editor->condition, Condition::Online);
        QTest::mouseClick(h.ui().pushButton_3, Qt::LeftButton);
        QCOMPARE(h.editor->condition, Condition::Offline);
    }

    void reopeningReplacesTheWindow()
    {
        Harness h;
        h.open();
        // QPointer clears itself when the old window is deleted, which lets the test observe the
        // deferred delete.
        QPointer<QMainWindow> first = h.editor->internal_position_mode1.data();
        QPushButton *firstOnline = h.ui().pushButton_3;
        h.editor->online_btn();
        h.editor->open_internal_position_mode1();
        // The old window is hidden at once but deleted only on the next DeferredDelete pass, so
        // that pass is flushed before the pointer is checked.
        QVERIFY(!first->isVisible());
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!first);
        Q_UNUSED(firstOnline);
        // The new window starts Absent even though the old one was online.
        QCOMPARE(h.editor->condition, Condition::Absent);
        QVERIFY(h.editor->internal_position_mode1->isVisible());
        QTest::mouseClick(h.ui().pushButton_3, Qt::LeftButton);
        QCOMPARE(h.editor->condition, Condition::Online);
        h.editor->refresh(h.snapshot);
        // After a click and a refresh the new window's download button is disabled, so its signals
        // reach this editor.
        QVERIFY(!h.ui().pushButton_7->isEnabled());
    }

    // ---- image to fields and back ----

    void updateLcdsFields_data()
    {
        QTest::addColumn<QVector<quint16>>("words");  // line 9's words 0..7
        QTest::addColumn<QVector<int>>("spins");      // frequency, pulses, acceleration, delay
        QTest::addColumn<bool>("cw");
        QTest::addColumn<bool>("active");
        QTest::addColumn<QVector<quint16>>("back");  // readLcds of the same line
        // Words per line: 0 active (only 1 counts), 1-2 frequency low/high, 3-4 pulses low/high, 5
        // direction (1 is CW), 6 acceleration, 7 delay. All zeros clamp frequency to 5 and pulses
        // to 2, the minima that readLcds writes back.
        QTest::newRow("all zero") << QVector<quint16>{0, 0, 0, 0, 0, 0, 0, 0} << QVector<int>{5, 2, 0, 0}
                                  << false << false << QVector<quint16>{0, 5, 0, 2, 0, 0, 0, 0};
        // 100000 = 1*65536 + 34464 and 2147483647 = 32767*65536 + 65535, each a spin box maximum,
        // so the round trip is exact.
        QTest::newRow("maxima") << QVector<quint16>{1, 34464, 1, 65535, 32767, 1, 60000, 65000}
                                << QVector<int>{100000, 2147483647, 60000, 65000} << true << true
                                << QVector<quint16>{1, 34464, 1, 65535, 32767, 1, 60000, 65000};
        // Frequency words 0 and 2 give 2*65536 = 131072, above the maximum, so the field shows
        // 100000 and reads back as 34464 and 1.
        QTest::newRow("frequency 131072 shows the maximum")
            << QVector<quint16>{0, 0, 2, 2, 0, 0, 0, 0} << QVector<int>{100000, 2, 0, 0} << false << false
            << QVector<quint16>{0, 34464, 1, 2, 0, 0, 0, 0};
        // A high word of 32768 gives 2^31 = 2147483648, one past the pulses maximum, so it clamps
        // to 2147483647.
        QTest::newRow("pulses high word 32768") << QVector<quint16>{0, 5, 0, 0, 32768, 0, 0, 0}
                                                << QVector<int>{5, 2147483647, 0, 0} << false << false
                                                << QVector<quint16>{0, 5, 0, 65535, 32767, 0, 0, 0};
        // 0xFFFFFFFF = 4294967295 clamps the same way; it is not read as -1, which would have
        // clamped to the minimum 2.
        QTest::newRow("pulses 0xFFFFFFFF") << QVector<quint16>{0, 5, 0, 65535, 65535, 0, 0, 0}
                                           << QVector<int>{5, 2147483647, 0, 0} << false << false
                                           << QVector<quint16>{0, 5, 0, 65535, 32767, 0, 0, 0};
        // Words equal to 2 count as neither active nor CW, and 61000 and 65535 clamp to the
        // acceleration and delay maxima 60000 and 65000.
        QTest::newRow("words 2: inactive, CCW")
            << QVector<quint16>{2, 5, 0, 2, 0, 2, 61000, 65535} << QVector<int>{5, 2, 60000, 65000} << false
            << false << QVector<quint16>{0, 5, 0, 2, 0, 0, 60000, 65000};
    }

    void updateLcdsFields()
    {
        QFETCH(QVector<quint16>, words);
        QFETCH(QVector<int>, spins);
        QFETCH(bool, cw);
        QFETCH(bool, active);
        QFETCH(QVector<quint16>, back);
        Harness h;
        h.open();
        QVector<quint16> regs(670, 0);
        for (int k = 0; k < 8; ++k)
            regs[ProgramImage::lineBase(9) + k] = words[k];
        h.editor->updateLcds(regs);
        Form &ui = h.ui();
        for (int k = 0; k < 4; ++k)
            QCOMPARE(ui.spinBoxes[9][k]->value(), spins[k]);
        QCOMPARE(ui.cwRadios[9]->isChecked(), cw);
        QCOMPARE(ui.ccwRadios[9]->isChecked(), !cw);
        QCOMPARE(ui.activeBoxes[9]->isChecked(), active);
        const QVector<quint16> image = h.editor->readLcds();
        QCOMPARE(image.mid(ProgramImage::lineBase(9), 8), back);
    }

    void modeComesFromThePolledRegisterNotTheImage_data()
    {
        // Combo items exist for indices 0 to 5, so en 6 or 65535 leaves nothing selected (index
        // -1).
        QTest::addColumn<int>("en");
        QTest::addColumn<int>("index");
        QTest::newRow("not read yet") << 0 << 0;
        QTest::newRow("1") << 1 << 1;
        QTest::newRow("5") << 5 << 5;
        QTest::newRow("6 matches no item") << 6 << -1;
        QTest::newRow("65535") << 65535 << -1;
    }

    void modeComesFromThePolledRegisterNotTheImage()
    {
        QFETCH(int, en);
        QFETCH(int, index);
        Harness h;
        h.open();
        h.snapshot.en = quint16(en);
        QVector<quint16> regs(670, 0);
        // Word 28 is where a download puts the mode (holding(28) is 5 in
        // downloadSendsTheProgramThenStores), yet updateLcds ignores it and uses snapshot.en.
        regs[28] = 4;
        h.editor->updateLcds(regs);
        QCOMPARE(h.ui().comboBox->currentIndex(), index);
    }

    void readLcdsOfAFreshWindow()
    {
        Harness h;
        h.open();
        const QVector<quint16> image = h.editor->readLcds();
        // 30 leading words, then 64 lines of 8 field words with two zero words between lines: 30 +
        // 64*8 + 63*2 = 668.
        QCOMPARE(image.size(), 668);
        QVector<quint16> expected(30, 0);
        for (int i = 0; i < 64; ++i) {
            expected << QVector<quint16>{0, 5, 0, 2, 0, 1, 0, 0};
            if (i != 63)
                expected << 0 << 0;
        }
        QCOMPARE(image, expected);
    }

    void shortImagesReadAsZeros()
    {
        // A 668-word list has no status word for the last line; an empty one
        // has nothing at all. Neither may be read past its end.
        Harness h;
        h.open();
        QVector<quint16> regs(668, 0);
        regs[ProgramImage::lineBase(63)] = 1;
        h.editor->current_line_check(regs);
        QCOMPARE(h.ui().lineBoxes[63]->styleSheet(), QString("background-color: rgb(255, 236, 153);"));
        // An empty list reads as all zeros, so pulses shows its minimum 2.
        h.editor->updateLcds({});
        QCOMPARE(h.ui().spinBoxes[63][Form::Pulses]->value(), 2);
    }

    void uploadFillsFromTheLatestSnapshot()
    {
        Harness h;
        h.open();
        QVector<quint16> regs(670, 0);
        regs[ProgramImage::lineBase(33) + 6] = 1234;
        h.snapshot.regs = regs;
        h.snapshot.en = 2;
        StdoutCapture out;
        // The upload button copies the snapshot from get_data into the fields and the mode, prints
        // the values, and sends no request.
        QTest::mouseClick(h.ui().pushButton_6, Qt::LeftButton);
        QCOMPARE(h.ui().spinBoxes[33][Form::AccelerationTime]->value(), 1234);
        QCOMPARE(h.ui().comboBox->currentIndex(), 2);
        QVERIFY(out.text().contains("1234"));
        QVERIFY(h.events.isEmpty());
    }

    // ---- download ----

    void downloadSendsTheProgramThenStores()
    {
        Harness h;
        h.open();
        Form &ui = h.ui();
        ui.comboBox->setCurrentIndex(5);
        ui.spinBoxes[0][Form::Frequency]->setValue(100000);
        ui.activeBoxes[63]->setChecked(true);
        ui.ccwRadios[63]->setChecked(true);
        ui.spinBoxes[63][Form::Delay]->setValue(65000);

        QList<int> dialogValues;
        bool dialogGoneBeforeStore = false;
        QProgressDialog *seen = nullptr;
        // The script runs inside each request, so it sees the progress dialog as it stands while
        // that request is sent.
        h.onRequest([&](const QString &line) -> std::optional<ModbusReply> {
            QProgressDialog *d = h.editor->downloadDialog();
            if (line.startsWith("16 ")) {
                seen = d;
                // -1 marks a missing dialog and an extra -2 a hidden one; neither may appear in
                // the list.
                dialogValues << (d ? d->value() : -1);
                if (!d || !d->isVisible())
                    dialogValues << -2;
            } else if (line.startsWith("5 ")) {
                dialogGoneBeforeStore = !d || !d->isVisible();
            }
            return std::nullopt;
        });

        StdoutCapture out;
        QTest::mouseClick(ui.pushButton_7, Qt::LeftButton);
        const QStringList lines = out.lines();

        const QStringList requests = h.requests();
        // Seven chunk writes and one store, with exactly one pause before them all and one resume
        // after.
        QCOMPARE(requests.size(), 8);
        for (int k = 0; k < 7; ++k)
            QVERIFY2(requests[k].startsWith(kChunkStarts[k]), qPrintable(requests[k]));
        QCOMPARE(requests[7], QString("5 7 1 1"));
        QCOMPARE(h.events.first(), QString("pause"));
        QCOMPARE(h.events.last(), QString("resume"));
        QCOMPARE(h.events.count("pause"), 1);
        QCOMPARE(h.events.count("resume"), 1);
        // Every request goes to the slave ID 3 that the host reports.
        QCOMPARE(h.fake->slaves(), (QList<int>{3, 3, 3, 3, 3, 3, 3, 3}));

        // What the module holds afterwards.
        QCOMPARE(h.fake->holding(28), quint16(5));
        QCOMPARE(h.fake->holding(29), quint16(1));
        QCOMPARE(h.fake->holding(31), quint16(34464));
        QCOMPARE(h.fake->holding(32), quint16(1));
        // lineBase(63) = 660: word 660 is active, word 665 is direction 0 for CCW, word 667 is the
        // delay 65000.
        const int last = ProgramImage::lineBase(63);
        QCOMPARE(h.fake->holding(last), quint16(1));
        QCOMPARE(h.fake->holding(last + 5), quint16(0));
        QCOMPARE(h.fake->holding(last + 7), quint16(65000));
        QVERIFY(requests[6].endsWith(",65000,0,0"));  // words 668 and 669 are 0
        const int l1 = ProgramImage::lineBase(1);
        for (int k = 0; k < 10; ++k)
            QCOMPARE(h.fake->holding(l1 + k), (QVector<quint16>{0, 5, 0, 2, 0, 1, 0, 0, 0, 0}[k]));

        // The bar stands where the previous request ended; closed before the store.
        QCOMPARE(dialogValues, (QList<int>{0, 128, 228, 328, 428, 528, 628}));
        // The values are 0 and then the end address of the chunk before, 28 + 100 = 128 and so on,
        // so the bar counts addresses, not registers sent.
        QVERIFY(dialogGoneBeforeStore);
        QVERIFY(seen);
        QVERIFY(!h.editor->downloadDialog());
        QVERIFY(!h.editor->isDownloading());

        // Console: 668 field lines, the 670 values, seven "Sent", two closing lines.
        QCOMPARE(lines.size(), 668 + 1 + 7 + 2);
        QCOMPARE(lines[0], QString("0 :  0"));
        QCOMPARE(lines[31], QString("31 :  34464"));
        QCOMPARE(lines[667], QString("667 :  65000"));
        QVERIFY(lines[668].startsWith("[0, 0, "));
        // The values line lists all 670 entries separated by ", ".
        QCOMPARE(lines[668].count(", ") + 1, 670);
        QVERIFY(lines[668].contains("0, 0, 0, 5, 1, 0, 34464, 1"));  // words 25..32
        // One "Sent" line per chunk follows, at indices 669 to 675.
        QCOMPARE(lines[669], QString("Sent 100 registers starting at address 28"));
        QCOMPARE(lines[675], QString("Sent 42 registers starting at address 628"));
        QCOMPARE(lines[676], QString("Download successful!"));
        QCOMPARE(lines[677], QString("Saved!"));
    }

    void progressDialogProperties()
    {
        Harness h;
        h.open();
        // Holds what the dialog shows during the first chunk; the defaults mark fields that were
        // never filled.
        struct Seen {
            QString title, label;
            int minimum = -1, maximum = -1;
            Qt::WindowModality modality = Qt::NonModal;
            QWidget *parent = nullptr;
            bool visible = false;
            int buttons = -1;
        };
        std::optional<Seen> seen;
        h.onRequest([&](const QString &line) -> std::optional<ModbusReply> {
            QProgressDialog *d = h.editor->downloadDialog();
            if (line.startsWith("16 28 ") && d)
                seen = Seen{d->windowTitle(), d->labelText(), d->minimum(), d->maximum(), d->windowModality(),
                            d->parentWidget(), d->isVisible(), int(d->findChildren<QPushButton *>().size())};
            return std::nullopt;
        });
        StdoutCapture out;
        h.editor->download_btn();
        QVERIFY(seen);
        QCOMPARE(seen->title, QString("Downloading"));
        QCOMPARE(seen->label, QString("Please wait"));
        QCOMPARE(seen->minimum, 0);
        // The maximum is the image size 670, while values during sending stay at chunk addresses
        // from 0 to 628.
        QCOMPARE(seen->maximum, 670);
        QCOMPARE(seen->modality, Qt::ApplicationModal);
        QCOMPARE(seen->parent, static_cast<QWidget *>(&h.vkWindow));
        QVERIFY(seen->visible);
        QCOMPARE(seen->buttons, 0);  // no cancel button
    }

    void progressDialogCannotBeDismissed()
    {
        Harness h;
        h.open();
        bool stayed = false;
        h.onRequest([&](const QString &line) -> std::optional<ModbusReply> {
            QProgressDialog *d = h.editor->downloadDialog();
            if (line.startsWith("16 128 ")) {
                // Escape and close() during the second chunk must neither cancel nor hide the
                // dialog; at the third chunk it must still show 228.
                QTest::keyClick(d, Qt::Key_Escape);
                d->close();
            } else if (line.startsWith("16 228 ")) {
                stayed = d && d->isVisible() && d->value() == 228 && !d->wasCanceled();
            }
            return std::nullopt;
        });
        BoxRecorder boxes;
        StdoutCapture out;
        h.editor->download_btn();
        QVERIFY(stayed);
        // All eight requests still go out and no box appears.
        QCOMPARE(h.requests().size(), 8);
        QVERIFY(boxes.boxes.isEmpty());
    }

    void secondDownloadWhileOneRunsDoesNothing()
    {
        Harness h;
        h.open();
        h.onRequest([&](const QString &line) -> std::optional<ModbusReply> {
            // Three ways in while a download runs: a direct call, a button click and a reopen;
            // none may start a second run.
            if (line.startsWith("16 128 ")) {
                h.editor->download_btn();
                h.ui().pushButton_7->click();
                h.editor->open_internal_position_mode1();  // keeps the running download's window
            }
            return std::nullopt;
        });
        BoxRecorder boxes;
        StdoutCapture out;
        h.editor->download_btn();
        QCOMPARE(h.requests().size(), 8);
        // One pause and one success line show that only the first run took place.
        QCOMPARE(h.events.count("pause"), 1);
        QCOMPARE(out.text().count("Download successful!"), 1);
        QVERIFY(boxes.boxes.isEmpty());
    }

    void aFailedRequestStopsTheDownload_data()
    {
        QTest::addColumn<QString>("failing");  // request line prefix
        QTest::addColumn<bool>("exception");
        QTest::addColumn<int>("requests");    // sent in all, the failing one included
        QTest::addColumn<int>("barAtEnd");    // progress value when it stopped
        // barAtEnd is the value shown when the failing request ran: its chunk's start address, 0
        // for the first, or 670 when the dialog is already gone at the store.
        QTest::newRow("third chunk fails") << "16 228 " << false << 3 << 228;
        QTest::newRow("third chunk exception") << "16 228 " << true << 3 << 228;
        QTest::newRow("first chunk fails") << "16 28 " << false << 1 << 0;
        QTest::newRow("last chunk exception") << "16 628 " << true << 7 << 628;
        QTest::newRow("store command fails") << "5 7 " << false << 8 << 670;
    }

    void aFailedRequestStopsTheDownload()
    {
        QFETCH(QString, failing);
        QFETCH(bool, exception);
        QFETCH(int, requests);
        QFETCH(int, barAtEnd);
        Harness h;
        h.open();
        int barWhenFailing = -1;
        h.onRequest([&](const QString &line) -> std::optional<ModbusReply> {
            if (!line.startsWith(failing))
                return std::nullopt;
            QProgressDialog *d = h.editor->downloadDialog();
            // A missing or hidden dialog during the request reads as 670.
            barWhenFailing = d && d->isVisible() ? d->value() : 670;
            // Rows choose between a device exception reply and a transport failure; both must stop
            // the run the same way.
            return exception ? ModbusReply::exception(4, "Slave device or server failure")
                             : ModbusReply::failure(ModbusReply::Fault::TimedOut, "Connection timed out");
        });
        BoxRecorder boxes;
        bool settledBeforeTheBox = false;
        // Runs while the error box is up, so it proves the dialog was gone and resume was logged
        // before the box showed.
        boxes.during = [&](QMessageBox &) {
            settledBeforeTheBox = !h.editor->downloadDialog() && h.events.last() == "resume";
        };
        StdoutCapture out;
        h.editor->download_btn();

        QVERIFY(settledBeforeTheBox);
        const QStringList sent = h.requests();
        QCOMPARE(sent.size(), requests);
        QVERIFY(sent.last().startsWith(failing));
        if (!failing.startsWith("5 "))
            for (const QString &r : sent)
                QVERIFY(!r.startsWith("5 "));  // a half-written program is never stored
        QCOMPARE(barWhenFailing, barAtEnd);
        QCOMPARE(h.events.last(), QString("resume"));
        QCOMPARE(h.events.count("resume"), 1);
        QVERIFY(!h.editor->downloadDialog());
        QVERIFY(!h.editor->isDownloading());

        // Exactly one console error line, carrying the reply's text.
        const QStringList errors = out.lines().filter("Error in download_btn: ");
        QCOMPARE(errors.size(), 1);
        QVERIFY(errors[0].startsWith("Error in download_btn: "));
        QVERIFY(errors[0].contains(exception ? "Slave device or server failure" : "Connection timed out"));
        QVERIFY(!out.text().contains("Saved!"));
        QCOMPARE(boxes.boxes.size(), 1);
        QCOMPARE(boxes.boxes[0].title, QString("Error"));
        QCOMPARE(boxes.boxes[0].icon, QMessageBox::Warning);
        QVERIFY(boxes.boxes[0].text.contains(exception ? "Slave device or server failure" : "Connection timed out"));

        // The operator's program stays in the fields, and a new try works.
        h.onRequest({});
        // Clearing events makes the retry's request count start from zero.
        h.events.clear();
        h.editor->download_btn();
        QCOMPARE(h.requests().size(), 8);
    }

    void droppedLinkOrClosedEditorEndsTheDownload_data()
    {
        QTest::addColumn<QString>("cut");
        QTest::newRow("link dropped") << "link";
        QTest::newRow("link closed, client kept") << "closed";
        QTest::newRow("editor window closed") << "editor";
    }

    void droppedLinkOrClosedEditorEndsTheDownload()
    {
        QFETCH(QString, cut);
        Harness h;
        h.open();
        h.onRequest([&](const QString &line) -> std::optional<ModbusReply> {
            if (line.startsWith("16 228 ")) {
                // Happens while the progress steps let the event loop run.
                QTimer::singleShot(0, [&h, cut] {
                    // "editor" closes the editor window; the other rows close the fake link, and
                    // "link" also clears the host's client pointer.
                    if (cut == "editor") {
                        h.editor->internal_position_mode1->close();
                    } else {
                        h.fake->close();
                        if (cut == "link")
                            h.client.reset();
                    }
                });
            }
            return std::nullopt;
        });
        BoxRecorder boxes;
        StdoutCapture out;
        h.editor->download_btn();
        // The cut runs while the third chunk's progress step lets the event loop turn, so no
        // fourth request goes out.
        QCOMPARE(h.requests().size(), 3);
        QCOMPARE(h.events.last(), QString("resume"));
        QVERIFY(!h.editor->downloadDialog());
        QCOMPARE(out.lines().filter("Error in download_btn: ").size(), 1);
        QVERIFY(!out.text().contains("Download successful!"));
        QCOMPARE(boxes.boxes.size(), 1);
        QCOMPARE(boxes.boxes[0].title, QString("Error"));
    }

    void editorDestroyedDuringADownload()
    {
        auto h = std::make_unique<Harness>();
        h->open();
        h->onRequest([&](const QString &line) -> std::optional<ModbusReply> {
            if (line.startsWith("16 128 "))
                QTimer::singleShot(0, [&h] { h->editor.reset(); });
            return std::nullopt;
        });
        BoxRecorder boxes;
        StdoutCapture out;
        // The raw pointer keeps the call target while h->editor is reset underneath it.
        ProgramEditor *editor = h->editor.get();
        editor->download_btn();
        QVERIFY(!h->editor);
        // Two requests, one resume, one console error and no box: the run stops quietly once the
        // editor is gone.
        QCOMPARE(h->requests().size(), 2);
        QCOMPARE(h->events.count("resume"), 1);
        QCOMPARE(out.lines().filter("Error in download_btn: ").size(), 1);
        QVERIFY(boxes.boxes.isEmpty());
        // Runs pending deferred deletes before the harness is destroyed.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    void downloadWithoutAClient()
    {
        Harness h;
        h.open();
        h.client.reset();
        BoxRecorder boxes;
        StdoutCapture out;
        QVector<quint16> image = h.editor->readLcds();
        QString error;
        // Called directly with no client, it prints one line, sends and pauses nothing, and still
        // returns true.
        QVERIFY(h.editor->send_all_modbus_data(image, &error));
        QCOMPARE(out.lines(), QStringList{"Modbus client not initialized"});
        QVERIFY(h.events.isEmpty());
        QVERIFY(boxes.boxes.isEmpty());
    }

    void downloadWithoutAModeSendsNothing()
    {
        Harness h;
        h.open();
        // en 9 matches no mode, so the upload leaves the combo box at -1.
        h.snapshot.en = 9;
        h.editor->upload_btn();
        QCOMPARE(h.ui().comboBox->currentIndex(), -1);
        BoxRecorder boxes;
        StdoutCapture out;
        h.editor->download_btn();
        QVERIFY(h.requests().isEmpty());
        // The run still pauses and resumes, but sends no request and ends with one error line and
        // one box.
        QCOMPARE(h.events, (QStringList{"pause", "resume"}));
        QCOMPARE(out.lines().filter("Error in download_btn: ").size(), 1);
        QCOMPARE(boxes.boxes.size(), 1);
    }

    // ---- program files ----

    void saveWritesTheFileAndConfirms()
    {
        Harness h;
        h.open();
        QTemporaryDir dir;
        h.nextPath = dir.filePath("data.vok");
        BoxRecorder boxes;
        QTest::mouseClick(h.ui().pushButton_1, Qt::LeftButton);
        QFile f(h.nextPath);
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QByteArray bytes = f.readAll();
        // 1347 bytes: the 11-byte header, then the 668 readLcds words at two bytes each (11 +
        // 1336).
        QCOMPARE(bytes.size(), 1347);
        QVERIFY(bytes.startsWith("MYAPPv1VOK!"));
        QCOMPARE(bytes.mid(71, 16), QByteArray::fromHex("00000500000002000000010000000000"));
        QCOMPARE(boxes.boxes.size(), 1);
        QCOMPARE(boxes.boxes[0].title, QString("Success"));
        QCOMPARE(boxes.boxes[0].text, "File saved to:\n" + h.nextPath);
        QCOMPARE(boxes.boxes[0].icon, QMessageBox::Information);
        QVERIFY(!boxes.boxes[0].hasParent);
        QVERIFY(h.events.isEmpty());
    }

    void cancelledDialogsDoNothing()
    {
        Harness h;
        h.open();
        h.ui().spinBoxes[3][Form::Delay]->setValue(17);
        // An empty path from both dialogs shows no box and leaves the edited delay of 17 in place.
        h.nextPath.clear();
        BoxRecorder boxes;
        h.editor->save_btn();
        h.editor->open_btn();
        QVERIFY(boxes.boxes.isEmpty());
        QCOMPARE(h.ui().spinBoxes[3][Form::Delay]->value(), 17);
    }

    void failedSaveShowsTheErrorAndKeepsTheOldFile()
    {
        Harness h;
        h.open();
        QTemporaryDir dir;
        // A folder where the file should go is refused and left as it is.
        h.nextPath = dir.filePath("taken.vok");
        // A folder holding one file sits at the target path; the save must fail with one warning
        // box and leave that file.
        QVERIFY(QDir(dir.path()).mkdir("taken.vok"));
        QVERIFY(QFile(dir.filePath("taken.vok/inside")).open(QIODevice::WriteOnly));
        BoxRecorder boxes;
        h.editor->save_btn();
        QCOMPARE(boxes.boxes.size(), 1);
        QCOMPARE(boxes.boxes[0].title, QString("Error"));
        QCOMPARE(boxes.boxes[0].icon, QMessageBox::Warning);
        QVERIFY(!boxes.boxes[0].text.isEmpty());
        QVERIFY(QFileInfo(dir.filePath("taken.vok/inside")).exists());
    }

    // The one "Error" box of a refused save or open names the file; a named
    // pipe is neither waited on nor replaced.
    void fileErrorBoxesNameThePath_data()
    {
        QTest::addColumn<bool>("save");
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("text");  // followed by ": " and the path
        QTest::newRow("save onto a named pipe") << true << "pipe" << "Not a regular file";
        QTest::newRow("save onto a link to itself") << true << "self link" << "Not a regular file";
        QTest::newRow("save into a missing folder") << true << "missing folder" << "No such file or directory";
        QTest::newRow("open a named pipe") << false << "pipe" << "Not a regular file";
        QTest::newRow("open a missing file") << false << "missing" << "No such file or directory";
    }

    void fileErrorBoxesNameThePath()
    {
        QFETCH(bool, save);
        QFETCH(QString, kind);
        QFETCH(QString, text);
        Harness h;
        h.open();
        h.ui().spinBoxes[0][Form::Frequency]->setValue(4321);
        QTemporaryDir dir;
        // Only the "missing folder" row points into a subfolder that does not exist.
        h.nextPath = dir.filePath(kind == "missing folder" ? "no/data.vok" : "data.vok");
        if (kind == "pipe")
            QCOMPARE(::mkfifo(QFile::encodeName(h.nextPath).constData(), 0600), 0);
        else if (kind == "self link")
            QVERIFY(QFile::link(h.nextPath, h.nextPath));
        BoxRecorder boxes;
        if (save)
            h.editor->save_btn();
        else
            h.editor->open_btn();
        QCOMPARE(boxes.boxes.size(), 1);
        QCOMPARE(boxes.boxes[0].title, QString("Error"));
        QCOMPARE(boxes.boxes[0].icon, QMessageBox::Warning);
        QCOMPARE(boxes.boxes[0].text, text + ": " + h.nextPath);
        // The edited frequency of 4321 survives every refusal.
        QCOMPARE(h.ui().spinBoxes[0][Form::Frequency]->value(), 4321);
        if (kind == "pipe" || kind == "self link") {
            struct stat st {};
            // lstat checks the pipe or the link itself, which must still be there and of the same
            // kind.
            QCOMPARE(::lstat(QFile::encodeName(h.nextPath).constData(), &st), 0);
            QVERIFY(kind == "pipe" ? S_ISFIFO(st.st_mode) : S_ISLNK(st.st_mode));
        }
        // The folder holds only data.vok, or nothing for the missing rows, so a refusal leaves no
        // new file behind.
        QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System),
                 kind == "missing" || kind == "missing folder" ? QStringList{} : QStringList{"data.vok"});
    }

    void saveAndOpenGiveTheProgramBack()
    {
        Harness h;
        h.open();
        Form &ui = h.ui();
        // Every line differs: frequencies 5 to 63005, pulses near the maximum, every third line
        // CCW, odd lines active.
        for (int i = 0; i < 64; ++i) {
            ui.spinBoxes[i][Form::Frequency]->setValue(5 + 1000 * i);
            ui.spinBoxes[i][Form::Pulses]->setValue(2147483647 - i);
            ui.spinBoxes[i][Form::AccelerationTime]->setValue(i * 3);
            ui.spinBoxes[i][Form::Delay]->setValue(65000 - i);
            (i % 3 ? ui.cwRadios[i] : ui.ccwRadios[i])->setChecked(true);
            ui.activeBoxes[i]->setChecked(i % 2);
        }
        ui.comboBox->setCurrentIndex(4);
        const QVector<quint16> before = h.editor->readLcds();
        QTemporaryDir dir;
        h.nextPath = dir.filePath("round.vok");
        BoxRecorder boxes;
        h.editor->save_btn();
        h.editor->online_btn();
        h.editor->online_btn();  // resets every line
        QVERIFY(h.editor->readLcds() != before);
        // en 1 differs from the saved combo index 4, so the combo check shows open takes the mode
        // from the snapshot.
        h.snapshot.en = 1;
        h.editor->open_btn();
        QCOMPARE(h.editor->readLcds(), before);
        QCOMPARE(ui.comboBox->currentIndex(), 1);  // the module's mode, not the file's
        QCOMPARE(boxes.boxes.size(), 1);           // only the save's "Success"
    }

    void openRefusesBadFilesAndKeepsTheFields_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("text");  // empty: accepted
        // A valid file: the header plus 1336 zero bytes, 1347 bytes in all.
        QByteArray good("MYAPPv1VOK!");
        good.append(QByteArray(1336, '\0'));
        good[11 + 2 * 30 + 2] = 9;  // line 1 frequency low word, a value the fields can show
        QTest::newRow("wrong header") << QByteArray("MYAPPv2VOK!") + QByteArray(1336, '\0')
                                      << "Invalid file format (wrong header)";
        QTest::newRow("short header") << QByteArray("MYA") << "Invalid file format (wrong header)";
        QTest::newRow("8-byte header") << QByteArray("MYAPPv1!VOK!") + QByteArray(1336, '\0')
                                       << "Invalid file format (wrong signature)";
        // "*" accepts any box text; only the length is wrong here, 1345 or 1348.
        QTest::newRow("1345 bytes") << good.left(1345) << "*";
        QTest::newRow("1348 bytes") << good + QByteArray(1, '\0') << "*";
        QTest::newRow("1347 bytes") << good << QString();
        // 1351 = 11 + 670*2 is also accepted, so a file carrying the two words after 667 loads
        // too.
        QTest::newRow("1351 bytes") << good + QByteArray::fromHex("01000200") << QString();
    }

    void openRefusesBadFilesAndKeepsTheFields()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, text);
        Harness h;
        h.open();
        h.ui().spinBoxes[0][Form::Frequency]->setValue(4321);
        h.ui().comboBox->setCurrentIndex(2);
        QTemporaryDir dir;
        h.nextPath = dir.filePath("in.vok");
        {
            QFile f(h.nextPath);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(bytes);
        }
        BoxRecorder boxes;
        h.editor->open_btn();
        if (text.isEmpty()) {
            QVERIFY(boxes.boxes.isEmpty());
            QCOMPARE(h.ui().spinBoxes[0][Form::Frequency]->value(), 9);
            QCOMPARE(h.ui().comboBox->currentIndex(), 0);
        } else {
            QCOMPARE(boxes.boxes.size(), 1);
            QCOMPARE(boxes.boxes[0].title, QString("Error"));
            if (text != "*")
                QCOMPARE(boxes.boxes[0].text, text);
            // A refused file leaves both the edited field and the combo as they were.
            QCOMPARE(h.ui().spinBoxes[0][Form::Frequency]->value(), 4321);
            QCOMPARE(h.ui().comboBox->currentIndex(), 2);
        }
    }
};

// QTEST_MAIN creates the QApplication the widgets need and runs every private slot; the moc
// include supplies the Q_OBJECT code for a class defined in this .cpp.
QTEST_MAIN(TestProgramEditor)
#include "tst_program_editor.moc"
