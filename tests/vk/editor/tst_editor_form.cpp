// The editor window form: names, arrays, counts, ranges, starting state,
// texts, radio exclusivity, frame geometry and focus order.

#include "vk/editor/editor_form.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QMainWindow>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QSet>
#include <QSpinBox>
#include <QStatusBar>
#include <QTabWidget>
#include <QTranslator>
#include <QVBoxLayout>
#include <QtTest>

#include <memory>

namespace {

using Form = Ui_internal_position_mode1;

// The window lives on the heap and is declared before ui, so the form's pointers are destroyed
// before the widgets they point to.
struct Editor {
    std::unique_ptr<QMainWindow> window = std::make_unique<QMainWindow>();
    Form ui;
    Editor() { ui.setupUi(window.get()); }
};

// Records every lookup of the editor's context; translates nothing.
class RecordingTranslator : public QTranslator {
public:
    QStringList sources;
    // Records each source text looked up in the editor's context and returns an empty string,
    // which leaves the source text in place; const_cast is needed because translate is const.
    QString translate(const char *context, const char *sourceText, const char *, int) const override
    {
        if (QByteArray(context) == "internal_position_mode1")
            const_cast<RecordingTranslator *>(this)->sources << QString::fromLatin1(sourceText);
        return QString();
    }
    bool isEmpty() const override { return false; }
};

// Seventeen frame names, in the same order as the first seventeen members listed in
// namedMembersMatchTheirObjects.
const QStringList kFrameNames = {
    "centralwidget", "gridLayout", "scrollArea_6", "scrollAreaWidgetContents_9", "horizontalLayout_2",
    "pushButton_3", "pushButton_6", "pushButton_7", "scrollArea_2", "scrollAreaWidgetContents_5",
    "horizontalLayout", "pushButton_5", "pushButton_1", "comboBox", "tabWidget", "label", "menubar"};

// Sixteen page names: four tab pages, their scroll areas, their contents widgets and their
// layouts, in that order.
const QStringList kPageNames = {
    "tab", "Parameters", "tab_2", "tab_3",
    "scrollArea_7", "scrollArea_8", "scrollArea_9", "scrollArea_10",
    "scrollAreaWidgetContents_10", "scrollAreaWidgetContents_11", "scrollAreaWidgetContents_12",
    "scrollAreaWidgetContents_13",
    "verticalLayout_9", "verticalLayout_10", "verticalLayout_11", "verticalLayout_12"};

// Joins a prefix and a decimal number, for example n("label_", 1211) gives "label_1211".
QString n(const char *prefix, int number) { return QLatin1String(prefix) + QString::number(number); }

} // namespace

class TestEditorForm : public QObject {
    Q_OBJECT

    std::unique_ptr<Editor> shared; // read-only checks share one build

    // Searches the shared editor only; tests that change state build their own Editor instead.
    template <typename T>
    T *find(const QString &name) const
    {
        return shared->window->findChild<T *>(name);
    }

private slots:
    // One editor is built for the whole run and destroyed at the end.
    void initTestCase() { shared = std::make_unique<Editor>(); }
    void cleanupTestCase() { shared.reset(); }

    // Names of one line, literal, against the arrays and the parent tree.
    void lineNames_data()
    {
        QTest::addColumn<int>("line");
        QTest::addColumn<QString>("contents");
        QTest::addColumn<QString>("lineBox");
        QTest::addColumn<int>("firstFieldBox");
        QTest::addColumn<int>("firstLabel");
        QTest::addColumn<QStringList>("spins"); // Frequency, Pulses, Acceleration time, Delay
        QTest::addColumn<QString>("cw");
        QTest::addColumn<QString>("ccw");
        QTest::addColumn<QString>("check");
        QTest::newRow("line 0") << 0 << "scrollAreaWidgetContents_10" << "groupBox_129" << 1428 << 1211
                                << QStringList{"spinBox_561", "spinBox_562", "spinBox_563", "spinBox_564"}
                                << "radioButton_331" << "radioButton_332" << "checkBox_216";
        QTest::newRow("line 15") << 15 << "scrollAreaWidgetContents_10" << "groupBox_144" << 1518 << 1286
                                 << QStringList{"spinBox_621", "spinBox_622", "spinBox_623", "spinBox_624"}
                                 << "radioButton_361" << "radioButton_362" << "checkBox_231";
        QTest::newRow("line 16") << 16 << "scrollAreaWidgetContents_11" << "groupBox_145" << 1524 << 1291
                                 << QStringList{"spinBox_625", "spinBox_626", "spinBox_627", "spinBox_628"}
                                 << "radioButton_363" << "radioButton_364" << "checkBox_232";
        QTest::newRow("line 21") << 21 << "scrollAreaWidgetContents_11" << "groupBox_150" << 1554 << 1316
                                 << QStringList{"spinBox_645", "spinBox_646", "spinBox_647", "spinBox_648"}
                                 << "radioButton_373" << "radioButton_374" << "checkBox_237";
        QTest::newRow("line 32") << 32 << "scrollAreaWidgetContents_12" << "groupBox_161" << 1620 << 1371
                                 << QStringList{"spinBox_689", "spinBox_690", "spinBox_691", "spinBox_692"}
                                 << "radioButton_395" << "radioButton_396" << "checkBox_248";
        QTest::newRow("line 63") << 63 << "scrollAreaWidgetContents_13" << "groupBox_192" << 1806 << 1526
                                 << QStringList{"spinBox_813", "spinBox_814", "spinBox_815", "spinBox_816"}
                                 << "radioButton_457" << "radioButton_458" << "checkBox_279";
    }
    void lineNames()
    {
        QFETCH(int, line);
        QFETCH(QString, contents);
        QFETCH(QString, lineBox);
        QFETCH(int, firstFieldBox);
        QFETCH(int, firstLabel);
        QFETCH(QStringList, spins);
        QFETCH(QString, cw);
        QFETCH(QString, ccw);
        QFETCH(QString, check);
        const Form &ui = shared->ui;

        QGroupBox *box = find<QGroupBox>(lineBox);
        QVERIFY(box);
        QCOMPARE(box, ui.lineBoxes[line]);
        QCOMPARE(box->parent()->objectName(), contents);
        QCOMPARE(box->title(), QStringLiteral("Position %1").arg(line % 16 + 1));
        for (int k = 0; k < Form::kFields; ++k) {
            QGroupBox *field = find<QGroupBox>(n("groupBox_", firstFieldBox + k));
            QVERIFY(field);
            QCOMPARE(field, ui.fieldBoxes[line][k]);
            QCOMPARE(field->parent(), box);
            QVERIFY(field->title().isEmpty());
        }
        // Label k and spin box k both sit in field box k, so the first field boxes of a line each
        // pair a label with its input.
        for (int k = 0; k < Form::kLabelsPerLine; ++k) {
            QLabel *label = find<QLabel>(n("label_", firstLabel + k));
            QVERIFY(label);
            QCOMPARE(label, ui.fieldLabels[line][k]);
            QCOMPARE(label->parent(), ui.fieldBoxes[line][k]);
        }
        for (int k = 0; k < Form::kSpinsPerLine; ++k) {
            QSpinBox *spin = find<QSpinBox>(spins[k]);
            QVERIFY2(spin, qPrintable(spins[k]));
            QCOMPARE(spin, ui.spinBoxes[line][k]);
            QCOMPARE(spin->parent(), ui.fieldBoxes[line][k]);
        }
        QRadioButton *cwRadio = find<QRadioButton>(cw);
        QRadioButton *ccwRadio = find<QRadioButton>(ccw);
        QVERIFY(cwRadio && ccwRadio);
        QCOMPARE(cwRadio, ui.cwRadios[line]);
        QCOMPARE(ccwRadio, ui.ccwRadios[line]);
        QCOMPARE(cwRadio->text(), QStringLiteral("CW"));
        QCOMPARE(ccwRadio->text(), QStringLiteral("CCW"));
        // Both radios of a line share its Direction field box, and the Active check box sits in
        // its Active field box.
        QCOMPARE(cwRadio->parent(), ui.fieldBoxes[line][Form::Direction]);
        QCOMPARE(ccwRadio->parent(), ui.fieldBoxes[line][Form::Direction]);
        QCheckBox *active = find<QCheckBox>(check);
        QVERIFY(active);
        QCOMPARE(active, ui.activeBoxes[line]);
        QCOMPARE(active->parent(), ui.fieldBoxes[line][Form::Active]);
    }

    void namesJustOutsideTheRangesDoNotExist_data()
    {
        QTest::addColumn<QString>("name");
        // Each range is bracketed one below and one above, for example groupBox_1427 and
        // groupBox_1812 around 1428..1811 (1428 + 6 × 64 − 1), and label_1210 and label_1531
        // around 1211..1530.
        for (const char *name : {"groupBox_128", "groupBox_193", "groupBox_1427", "groupBox_1812", "label_1210",
                                 "label_1531", "spinBox_560", "spinBox_817", "radioButton_330",
                                 "radioButton_459", "checkBox_215", "checkBox_280"})
            QTest::newRow(name) << QString::fromLatin1(name);
    }
    void namesJustOutsideTheRangesDoNotExist()
    {
        QFETCH(QString, name);
        // The search is by QObject, so an object of any class carrying the name fails the test.
        QVERIFY(!shared->window->findChild<QObject *>(name));
    }

    // 1,249 names: each once, and no name outside the rule and the frame.
    void everyNameExactlyOnce()
    {
        QSet<QString> expected;
        for (const QString &s : kFrameNames + kPageNames)
            expected << s;
        // Nineteen names per line (1 line box, 2 radios, 1 check box, 6 field boxes, 5 labels, 4
        // spins), giving 64 × 19 = 1216, plus 17 frame and 16 page names for 1249.
        for (int i = 0; i < 64; ++i) {
            expected << n("groupBox_", 129 + i) << n("radioButton_", 331 + 2 * i) << n("radioButton_", 332 + 2 * i)
                     << n("checkBox_", 216 + i);
            for (int k = 0; k < 6; ++k)
                expected << n("groupBox_", 1428 + 6 * i + k);
            for (int k = 0; k < 5; ++k)
                expected << n("label_", 1211 + 5 * i + k);
            for (int k = 0; k < 4; ++k)
                expected << n("spinBox_", 561 + 4 * i + k);
        }
        QCOMPARE(expected.size(), 1249);

        // Qt names some children of its own widgets; those are not the form's.
        const QSet<QString> qtOwn = {"_layout", "ScrollLeftButton", "ScrollRightButton"};
        QStringList seen;
        for (QObject *o : shared->window->findChildren<QObject *>()) {
            const QString name = o->objectName();
            // Children Qt creates inside its own widgets carry empty names, a "qt_" prefix or one
            // of the names in qtOwn, and are skipped.
            if (!name.isEmpty() && !name.startsWith(QLatin1String("qt_")) && !qtOwn.contains(name))
                seen << name;
        }
        // Counted as a list before being turned into a set, so a name used twice raises the count
        // and also fails the set-size check below.
        QCOMPARE(seen.size(), 1249);
        const QSet<QString> seenSet(seen.begin(), seen.end());
        QCOMPARE(seenSet.size(), seen.size()); // no name twice
        // Both differences are compared as lists, so a failure prints the unexpected or missing
        // names themselves.
        QCOMPARE(QStringList((seenSet - expected).values()), QStringList());
        QCOMPARE(QStringList((expected - seenSet).values()), QStringList());
        QCOMPARE(shared->window->objectName(), QStringLiteral("internal_position_mode1"));
    }

    void namedMembersMatchTheirObjects()
    {
        const Form &ui = shared->ui;
        // Listed in the order of kFrameNames followed by kPageNames, so index m of each refers to
        // the same object.
        const QList<QObject *> members = {
            ui.centralwidget, ui.gridLayout, ui.scrollArea_6, ui.scrollAreaWidgetContents_9,
            ui.horizontalLayout_2, ui.pushButton_3, ui.pushButton_6, ui.pushButton_7, ui.scrollArea_2,
            ui.scrollAreaWidgetContents_5, ui.horizontalLayout, ui.pushButton_5, ui.pushButton_1, ui.comboBox,
            ui.tabWidget, ui.label, ui.menubar, ui.tab, ui.Parameters, ui.tab_2, ui.tab_3, ui.scrollArea_7,
            ui.scrollArea_8, ui.scrollArea_9, ui.scrollArea_10, ui.scrollAreaWidgetContents_10,
            ui.scrollAreaWidgetContents_11, ui.scrollAreaWidgetContents_12, ui.scrollAreaWidgetContents_13,
            ui.verticalLayout_9, ui.verticalLayout_10, ui.verticalLayout_11, ui.verticalLayout_12};
        const QStringList names = kFrameNames + kPageNames;
        QCOMPARE(members.size(), names.size());
        for (int m = 0; m < members.size(); ++m) {
            QVERIFY2(members[m], qPrintable(names[m]));
            QCOMPARE(members[m]->objectName(), names[m]);
        }
        for (int c = 0; c < 4; ++c) {
            // Page c is tab c; its scroll area is a child of the page and shows contents c, whose
            // layout is pageLayouts[c].
            QCOMPARE(ui.pages[c], ui.tabWidget->widget(c));
            QCOMPARE(ui.pageScrollAreas[c]->parent(), ui.pages[c]);
            QCOMPARE(ui.pageScrollAreas[c]->widget(), ui.pageContents[c]);
            QCOMPARE(ui.pageContents[c]->layout(), ui.pageLayouts[c]);
        }
    }

    void perClassCounts()
    {
        QMainWindow *w = shared->window.get();
        // Counts follow from 64 lines: 256 = 64 × 4 spin boxes, 128 radios, 448 group boxes (64
        // line + 384 field), and 321 labels (320 field labels plus "External EN").
        QCOMPARE(w->findChildren<QSpinBox *>().size(), 256);
        QCOMPARE(w->findChildren<QRadioButton *>().size(), 128);
        QCOMPARE(w->findChildren<QCheckBox *>().size(), 64);
        QCOMPARE(w->findChildren<QGroupBox *>().size(), 64 + 384);
        QCOMPARE(w->findChildren<QLabel *>().size(), 320 + 1);
        QCOMPARE(w->findChildren<QPushButton *>().size(), 5);
        QCOMPARE(w->findChildren<QComboBox *>().size(), 1);
        // Two scroll areas hold the command bars and one sits on each of the four pages.
        QCOMPARE(w->findChildren<QScrollArea *>().size(), 2 + 4);
        QCOMPARE(w->findChildren<QTabWidget *>().size(), 1);

        // Each page: sixteen line boxes in line order, and every array entry distinct.
        const Form &ui = shared->ui;
        QSet<QObject *> distinct;
        for (int c = 0; c < 4; ++c) {
            QCOMPARE(ui.pageLayouts[c]->count(), 16);
            for (int l = 0; l < 16; ++l) {
                const int i = 16 * c + l;
                QCOMPARE(ui.pageLayouts[c]->itemAt(l)->widget(), ui.lineBoxes[i]);
                distinct << ui.lineBoxes[i] << ui.cwRadios[i] << ui.ccwRadios[i] << ui.activeBoxes[i];
                for (QObject *o : ui.fieldBoxes[i])
                    distinct << o;
                for (QObject *o : ui.fieldLabels[i])
                    distinct << o;
                for (QObject *o : ui.spinBoxes[i])
                    distinct << o;
            }
        }
        // Null is removed so that missing array entries cannot count toward the total; 1216 then
        // requires every entry to be set and distinct.
        distinct.remove(nullptr);
        QCOMPARE(distinct.size(), 1216);
    }

    void spinRanges_data()
    {
        QTest::addColumn<int>("field");
        QTest::addColumn<int>("minimum");
        QTest::addColumn<int>("maximum");
        // Frequency 5..100000, pulses 2..2147483647, acceleration time 0..60000 and delay
        // 0..65000.
        QTest::newRow("frequency") << int(Form::Frequency) << 5 << 100000;
        QTest::newRow("pulses") << int(Form::Pulses) << 2 << 2147483647;
        QTest::newRow("acceleration time") << int(Form::AccelerationTime) << 0 << 60000;
        QTest::newRow("delay") << int(Form::Delay) << 0 << 65000;
    }
    void spinRanges()
    {
        QFETCH(int, field);
        QFETCH(int, minimum);
        QFETCH(int, maximum);
        for (int i = 0; i < 64; ++i) {
            QSpinBox *spin = shared->ui.spinBoxes[i][field];
            QCOMPARE(spin->minimum(), minimum);
            QCOMPARE(spin->maximum(), maximum);
            QCOMPARE(spin->value(), minimum); // starts at its minimum
            QCOMPARE(spin->singleStep(), 1);
            QVERIFY(spin->prefix().isEmpty() && spin->suffix().isEmpty());
        }
        // Values outside the range land on the nearest bound.
        Editor fresh;
        QSpinBox *spin = fresh.ui.spinBoxes[37][field];
        // QSpinBox clamps out-of-range values, so minimum − 1 lands on the minimum.
        spin->setValue(minimum - 1);
        QCOMPARE(spin->value(), minimum);
        // The step above the maximum is skipped for pulses, where maximum + 1 would overflow int.
        if (maximum < 2147483647) {
            spin->setValue(maximum + 1);
            QCOMPARE(spin->value(), maximum);
        }
        spin->setValue(maximum);
        QCOMPARE(spin->value(), maximum);
    }

    void startingState()
    {
        const Form &ui = shared->ui;
        for (int i = 0; i < 64; ++i) {
            QVERIFY(!ui.cwRadios[i]->isChecked());
            QVERIFY(!ui.ccwRadios[i]->isChecked());
            QVERIFY(!ui.activeBoxes[i]->isChecked());
            QVERIFY(!ui.activeBoxes[i]->isTristate());
            QVERIFY(ui.lineBoxes[i]->styleSheet().isEmpty());
            QVERIFY(!ui.lineBoxes[i]->isCheckable());
            // At build every line box is 900 × 150, empty of style and not checkable, with all its
            // inputs enabled.
            QCOMPARE(ui.lineBoxes[i]->size(), QSize(900, 150));
            for (QSpinBox *s : ui.spinBoxes[i])
                QVERIFY(s->isEnabled());
            QVERIFY(ui.cwRadios[i]->isEnabled() && ui.ccwRadios[i]->isEnabled());
            QVERIFY(ui.activeBoxes[i]->isEnabled());
        }
        // The mode selector starts at index 0, and the first tab, "tab", is current.
        QCOMPARE(ui.comboBox->currentIndex(), 0);
        QCOMPARE(ui.tabWidget->currentIndex(), 0);
        QCOMPARE(ui.tabWidget->currentWidget(), ui.tab);
    }

    void radiosExcludeWithinTheirLineOnly()
    {
        Editor e;
        // All 64 CW radios can be checked together, so lines do not share one exclusive group.
        for (QRadioButton *cw : e.ui.cwRadios)
            cw->setChecked(true);
        for (int i = 0; i < 64; ++i)
            QVERIFY(e.ui.cwRadios[i]->isChecked());

        e.ui.ccwRadios[21]->setChecked(true);
        QVERIFY(!e.ui.cwRadios[21]->isChecked());
        for (int i = 0; i < 64; ++i) {
            if (i != 21) {
                QVERIFY2(e.ui.cwRadios[i]->isChecked(), qPrintable(QString::number(i)));
                QVERIFY(!e.ui.ccwRadios[i]->isChecked());
            }
        }
        // By a click as well, and back.
        e.ui.cwRadios[21]->click();
        QVERIFY(e.ui.cwRadios[21]->isChecked() && !e.ui.ccwRadios[21]->isChecked());
        e.ui.ccwRadios[63]->click();
        QVERIFY(!e.ui.cwRadios[63]->isChecked() && e.ui.ccwRadios[63]->isChecked());
        QVERIFY(e.ui.cwRadios[62]->isChecked() && e.ui.cwRadios[47]->isChecked());
        // A checked radio stays checked when clicked again.
        e.ui.ccwRadios[63]->click();
        QVERIFY(e.ui.ccwRadios[63]->isChecked());
    }

    void texts()
    {
        const Form &ui = shared->ui;
        QCOMPARE(shared->window->windowTitle(), QStringLiteral("Internal position(mode A)"));
        QCOMPARE(ui.pushButton_3->text(), QStringLiteral("Online"));
        QCOMPARE(ui.pushButton_6->text(), QStringLiteral("Upload"));
        QCOMPARE(ui.pushButton_7->text(), QStringLiteral("Download"));
        QCOMPARE(ui.pushButton_5->text(), QStringLiteral("Open"));
        // "Save " carries a trailing space.
        QCOMPARE(ui.pushButton_1->text(), QStringLiteral("Save "));
        QCOMPARE(ui.label->text(), QStringLiteral("External EN"));
        const QStringList modes = {"Rising & One repeat", "Continuous & One repeat", "Rising & Loop",
                                   "Continuous & Loop", "Modbus & One repeat", "Modbus & Loop"};
        QCOMPARE(ui.comboBox->count(), 6);
        for (int m = 0; m < 6; ++m)
            QCOMPARE(ui.comboBox->itemText(m), modes[m]);
        QCOMPARE(ui.tabWidget->count(), 4);
        // Tabs are looked up by widget rather than by index, so each text is tied to its page.
        QCOMPARE(ui.tabWidget->tabText(ui.tabWidget->indexOf(ui.tab)), QStringLiteral("Channel 1"));
        QCOMPARE(ui.tabWidget->tabText(ui.tabWidget->indexOf(ui.Parameters)), QStringLiteral("Channel 2"));
        QCOMPARE(ui.tabWidget->tabText(ui.tabWidget->indexOf(ui.tab_2)), QStringLiteral("Channel 3"));
        QCOMPARE(ui.tabWidget->tabText(ui.tabWidget->indexOf(ui.tab_3)), QStringLiteral("Channel 4"));
        const QStringList labels = {"Frequency", "Pulses", "Acceleration time (ms)", "Delay", "Direction"};
        for (int i = 0; i < 64; ++i) {
            QCOMPARE(ui.lineBoxes[i]->title(), QStringLiteral("Position %1").arg(i % 16 + 1));
            for (int k = 0; k < 5; ++k)
                QCOMPARE(ui.fieldLabels[i][k]->text(), labels[k]);
            QCOMPARE(ui.activeBoxes[i]->text(), QStringLiteral("Active"));
        }
        // No widget anywhere in the window has a tooltip, status tip or What's This text.
        for (QWidget *w : shared->window->findChildren<QWidget *>()) {
            QVERIFY2(w->toolTip().isEmpty() && w->statusTip().isEmpty() && w->whatsThis().isEmpty(),
                     qPrintable(w->objectName()));
        }
    }

    // Every text goes through the translation lookup of the window's context.
    void textsGoThroughTranslation()
    {
        // The translator is installed before the editor is built and removed after it is
        // destroyed, so it sees exactly the lookups of one build.
        RecordingTranslator recorder;
        QVERIFY(QCoreApplication::installTranslator(&recorder));
        {
            Editor e;
        }
        QCoreApplication::removeTranslator(&recorder);
        // 593 = 64 × 9 per-line texts (title, 5 labels, CW, CCW, Active) + 17 others (window
        // title, 5 buttons, 6 mode items, 4 tab texts and "External EN").
        QCOMPARE(recorder.sources.size(), 593);
        QCOMPARE(recorder.sources.first(), QStringLiteral("Internal position(mode A)"));
        QCOMPARE(recorder.sources.last(), QStringLiteral("External EN"));
        // "Position 1" and "Position 16" are each looked up once per page, four times in all.
        QCOMPARE(recorder.sources.count(QStringLiteral("Position 1")), 4);
        QCOMPARE(recorder.sources.count(QStringLiteral("Position 16")), 4);
        QCOMPARE(recorder.sources.count(QStringLiteral("Acceleration time (ms)")), 64);
        QCOMPARE(recorder.sources.count(QStringLiteral("CCW")), 64);
        QCOMPARE(recorder.sources.count(QStringLiteral("Channel 2")), 1);
        QCOMPARE(recorder.sources.count(QStringLiteral("Save ")), 1);
    }

    // Retranslation resets the title and the texts, and leaves values, checks, the selection, the
    // current tab, style sheets and enabled state as the user left them.
    void retranslateRestoresTitleOnly()
    {
        Editor e;
        e.window->setWindowTitle(QStringLiteral("Internal position mode A"));
        e.ui.spinBoxes[5][Form::Pulses]->setValue(1234);
        e.ui.ccwRadios[5]->setChecked(true);
        e.ui.comboBox->setCurrentIndex(3);
        e.ui.tabWidget->setCurrentIndex(2);
        e.ui.lineBoxes[5]->setStyleSheet(QStringLiteral("background-color: rgb(0, 255, 127);"));
        e.ui.activeBoxes[5]->setEnabled(false);
        e.ui.retranslateUi(e.window.get());
        QCOMPARE(e.window->windowTitle(), QStringLiteral("Internal position(mode A)"));
        QCOMPARE(e.ui.spinBoxes[5][Form::Pulses]->value(), 1234);
        QVERIFY(e.ui.ccwRadios[5]->isChecked());
        QCOMPARE(e.ui.comboBox->currentIndex(), 3);
        // The mode selector still has 6 items, so retranslation does not add its items again.
        QCOMPARE(e.ui.comboBox->count(), 6);
        QCOMPARE(e.ui.tabWidget->currentIndex(), 2);
        QCOMPARE(e.ui.lineBoxes[5]->styleSheet(), QStringLiteral("background-color: rgb(0, 255, 127);"));
        QVERIFY(!e.ui.activeBoxes[5]->isEnabled());
        QCOMPARE(e.ui.lineBoxes[5]->title(), QStringLiteral("Position 6"));
    }

    void commandBar_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QSize>("size");
        QTest::addColumn<bool>("hasIcon");
        QTest::addColumn<QString>("bar");
        // Online, Upload and Download sit in the transfer bar (scrollAreaWidgetContents_9) at 100
        // × 30; Open and Save sit in the file bar at 90 × 30; only Online has no icon.
        QTest::newRow("Online") << "pushButton_3" << QSize(100, 30) << false << "scrollAreaWidgetContents_9";
        QTest::newRow("Upload") << "pushButton_6" << QSize(100, 30) << true << "scrollAreaWidgetContents_9";
        QTest::newRow("Download") << "pushButton_7" << QSize(100, 30) << true << "scrollAreaWidgetContents_9";
        QTest::newRow("Open") << "pushButton_5" << QSize(90, 30) << true << "scrollAreaWidgetContents_5";
        QTest::newRow("Save") << "pushButton_1" << QSize(90, 30) << true << "scrollAreaWidgetContents_5";
    }
    void commandBar()
    {
        QFETCH(QString, name);
        QFETCH(QSize, size);
        QFETCH(bool, hasIcon);
        QFETCH(QString, bar);
        auto *button = find<QPushButton>(name);
        QVERIFY(button);
        QCOMPARE(button->parent()->objectName(), bar);
        QCOMPARE(button->minimumSize(), size);
        QCOMPARE(button->maximumSize(), size);
        QCOMPARE(button->font().pointSize(), 12);
        QCOMPARE(button->styleSheet(), QStringLiteral("background-color: rgb(222,222,222);"));
        // Rendering a 20 × 20 pixmap checks that the icon actually produces an image, not merely
        // that one is set.
        QCOMPARE(button->iconSize(), QSize(20, 20));
        QCOMPARE(button->icon().isNull(), !hasIcon);
        if (hasIcon)
            QVERIFY(!button->icon().pixmap(20, 20, QIcon::Normal, QIcon::Off).isNull());
        QVERIFY(button->isEnabled());
        // Nothing is wired by the form itself: a click opens nothing.
        const int windows = QApplication::topLevelWidgets().size();
        button->click();
        QCoreApplication::processEvents();
        QCOMPARE(QApplication::topLevelWidgets().size(), windows);
        QVERIFY(!QApplication::activeModalWidget());
    }

    void frame()
    {
        QMainWindow *w = shared->window.get();
        const Form &ui = shared->ui;
        // The window opens at 985 × 773 with a 1000 × 800 cap, has no status bar and a menu bar
        // without actions.
        QCOMPARE(w->size(), QSize(985, 773));
        QCOMPARE(w->maximumSize(), QSize(1000, 800));
        QCOMPARE(w->centralWidget(), ui.centralwidget);
        QCOMPARE(w->menuBar(), ui.menubar);
        QVERIFY(ui.menubar->actions().isEmpty());
        QVERIFY(!w->findChild<QStatusBar *>());
        const QLocale us(QLocale::English, QLocale::UnitedStates);
        QCOMPARE(w->locale(), us);
        QCOMPARE(ui.spinBoxes[63][Form::Delay]->locale(), us); // inherited all the way down

        // Row 0: file bar, transfer bar, spacer, label, selector, spacer; row 1: the tabs.
        struct Cell {
            QWidget *widget;
            int row, column, rowSpan, columnSpan;
        };
        // Each cell gives row, column, row span and column span; the tab widget spans all five
        // columns of row 1.
        const Cell cells[] = {{ui.scrollArea_2, 0, 0, 1, 1}, {ui.scrollArea_6, 0, 1, 1, 1},
                              {ui.label, 0, 3, 1, 1},        {ui.comboBox, 0, 4, 1, 1},
                              {ui.tabWidget, 1, 0, 1, 5}};
        for (const Cell &c : cells) {
            int r, col, rs, cs;
            ui.gridLayout->getItemPosition(ui.gridLayout->indexOf(c.widget), &r, &col, &rs, &cs);
            QCOMPARE(QList<int>({r, col, rs, cs}), QList<int>({c.row, c.column, c.rowSpan, c.columnSpan}));
        }
        // Seven items: the five widgets above plus the two spacers at row 0, columns 2 and 5.
        QCOMPARE(ui.gridLayout->count(), 7);
        for (int column : {2, 5}) {
            QLayoutItem *item = ui.gridLayout->itemAtPosition(0, column);
            QVERIFY(item && item->spacerItem());
            QCOMPARE(item->spacerItem()->sizeHint(), QSize(40, 20));
        }
        // Column 5 of row 1 is empty because the tab widget spans only columns 0..4.
        QVERIFY(!ui.gridLayout->itemAtPosition(1, 5));

        QCOMPARE(ui.scrollArea_6->minimumSize(), QSize(350, 0));
        QCOMPARE(ui.scrollArea_6->maximumSize(), QSize(1000, 50));
        QCOMPARE(ui.scrollArea_2->maximumSize(), QSize(220, 50));
        QCOMPARE(ui.comboBox->minimumSize(), QSize(230, 30));
        QCOMPARE(ui.tabWidget->minimumSize(), QSize(948, 600));
        QCOMPARE(ui.tabWidget->maximumSize(), QSize(948, 632));
        for (int c = 0; c < 4; ++c) {
            // Every page's scroll area fills 941 × 600 and resizes its contents.
            QCOMPARE(ui.pageScrollAreas[c]->geometry(), QRect(0, 0, 941, 600));
            QVERIFY(ui.pageScrollAreas[c]->widgetResizable());
        }
    }

    void windowSizeLimits()
    {
        Editor e;
        // The window is shown and exposed so resizes are carried out and the layout is applied.
        e.window->show();
        QVERIFY(QTest::qWaitForWindowExposed(e.window.get()));

        e.window->resize(1400, 1200);
        QCoreApplication::processEvents();
        // 1400 × 1200 is clamped to the 1000 × 800 maximum, while the fixed-size widgets keep
        // their sizes.
        QCOMPARE(e.window->size(), QSize(1000, 800));
        QCOMPARE(e.ui.tabWidget->width(), 948);
        QVERIFY(e.ui.tabWidget->height() >= 600 && e.ui.tabWidget->height() <= 632);
        QVERIFY(e.ui.scrollArea_2->width() <= 220);
        QCOMPARE(e.ui.pushButton_7->size(), QSize(100, 30));
        QCOMPARE(e.ui.pushButton_1->size(), QSize(90, 30));

        e.window->resize(200, 200);
        QCoreApplication::processEvents();
        // 200 × 200 is pushed up by the layout's minimums, at least the tab widget's 948 × 600.
        QVERIFY(e.window->width() >= 948 && e.window->height() >= 600);
        QCOMPARE(e.ui.tabWidget->width(), 948);
        QVERIFY(e.ui.tabWidget->height() >= 600);
        QVERIFY(e.ui.comboBox->width() >= 230);
        QVERIFY(e.ui.scrollArea_6->width() >= 350);
        QCOMPARE(e.ui.pushButton_3->size(), QSize(100, 30));
        // Line boxes stay at 900 × 150 whatever the window size.
        QCOMPARE(e.ui.lineBoxes[0]->size(), QSize(900, 150));
    }

    // Tab walks a line's inputs in build order, then the next line.
    void focusOrderWithinALine()
    {
        const Form &ui = shared->ui;
        for (int i : {0, 14, 40}) {
            const QList<QWidget *> expected = {ui.spinBoxes[i][0], ui.spinBoxes[i][1], ui.spinBoxes[i][2],
                                               ui.spinBoxes[i][3], ui.cwRadios[i],     ui.ccwRadios[i],
                                               ui.activeBoxes[i],  ui.spinBoxes[i + 1][0]};
            const QSet<QWidget *> inputs(expected.begin(), expected.end());
            QList<QWidget *> order;
            QWidget *w = ui.spinBoxes[i][0];
            // Only the listed inputs are recorded, so labels and group boxes in between are passed
            // over; the 500-step cap ends the walk if the chain never reaches them all.
            for (int step = 0; step < 500 && order.size() < expected.size(); ++step, w = w->nextInFocusChain()) {
                if (inputs.contains(w) && !order.contains(w))
                    order << w;
            }
            QCOMPARE(order, expected);
        }
        // The transfer bar joined the window before the file bar.
        bool transferFirst = false;
        // The focus chain is walked from the central widget back round to the window; whichever of
        // Online or Open is met first decides the result.
        for (QWidget *w = ui.centralwidget; w != shared->window.get(); w = w->nextInFocusChain()) {
            if (w == ui.pushButton_3) {
                transferFirst = true;
                break;
            }
            if (w == ui.pushButton_5)
                break;
        }
        QVERIFY(transferFirst);
    }

    void checkBoxAndFieldProperties()
    {
        const Form &ui = shared->ui;
        QCheckBox *active = ui.activeBoxes[9];
        QCOMPARE(active->geometry(), QRect(90, 0, 81, 41));
        QCOMPARE(active->font().weight(), int(QFont::Normal));
        QVERIFY(!active->font().bold());
        QCOMPARE(active->font().pointSize(), 12); // its own 12 pt font, set on the check box
        QCOMPARE(active->iconSize(), QSize(30, 30));
        // The Active check box expands vertically and has 30 × 30 icons at normal weight.
        QCOMPARE(active->sizePolicy().verticalPolicy(), QSizePolicy::Expanding);
        QCOMPARE(ui.cwRadios[9]->geometry(), QRect(120, 10, 51, 16));
        QCOMPARE(ui.ccwRadios[9]->geometry(), QRect(180, 10, 61, 16));
        QCOMPARE(ui.cwRadios[9]->font().pointSize(), 12);
        // Six field boxes in two rows, at y 30 and y 80, with columns at x 10, 330 and 630.
        const QRect boxes[] = {{10, 30, 301, 41}, {330, 30, 281, 41}, {10, 80, 301, 41},
                               {330, 80, 281, 41}, {630, 30, 251, 41}, {630, 80, 251, 41}};
        for (int k = 0; k < 6; ++k)
            QCOMPARE(ui.fieldBoxes[9][k]->geometry(), boxes[k]);
        QCOMPARE(ui.spinBoxes[9][Form::Frequency]->geometry(), QRect(180, 0, 111, 41));
        QCOMPARE(ui.spinBoxes[9][Form::Pulses]->geometry(), QRect(70, 0, 201, 41));
        // The Frequency label is right-aligned and vertically centred, while the Direction label
        // is centred.
        QCOMPARE(ui.fieldLabels[9][Form::Frequency]->alignment(),
                 Qt::AlignRight | Qt::AlignTrailing | Qt::AlignVCenter);
        QCOMPARE(ui.fieldLabels[9][Form::Direction]->alignment(), Qt::Alignment(Qt::AlignCenter));
    }
};

// Creates the QApplication and runs every private slot of TestEditorForm in declaration order.
QTEST_MAIN(TestEditorForm)
#include "tst_editor_form.moc"
