/*
 * Checks the program image helpers: where each of the 64 lines sits in the flat word list, how a
 * line's frequency and pulse count split into low-then-high 16-bit words and come back, how the
 * active and direction words decode, how reads and writes past the end behave, and which style
 * sheet a line's status and active words pick.
 */
#include "vk/editor/program_image.h"

#include <QtTest>

using namespace ProgramImage;

class TestProgramImage : public QObject {
    Q_OBJECT

private slots:
    void lineLayout()
    {
        QCOMPARE(lineBase(0), 30);       // channel 1, line 1
        QCOMPARE(lineBase(16), 190);     // channel 2, line 1
        QCOMPARE(lineBase(32), 350);
        QCOMPARE(lineBase(48), 510);
        // The last line's status word is 30 + 630 + 9 = 669, so the image ends there.
        QCOMPARE(lineBase(63) + 9, 669);  // status word of the last line
    }

    void encodingsBothWays_data()
    {
        QTest::addColumn<quint32>("frequency");
        QTest::addColumn<quint32>("pulses");
        QTest::addColumn<QVector<quint16>>("words");  // b .. b+7
        // 100000 is 1 * 65536 + 34464, so the frequency goes low word first into b+1 and b+2;
        // pulses take b+3 and b+4 in the same order, and the active and direction words left unset
        // stay 0.
        QTest::newRow("max frequency") << quint32(100000) << quint32(2) << QVector<quint16>{0, 34464, 1, 2, 0, 0, 0, 0};
        // 2147483647 splits into 65535 as the low word and 32767 as the high word.
        QTest::newRow("max pulses") << quint32(5) << quint32(2147483647)
                                    << QVector<quint16>{0, 5, 0, 65535, 32767, 0, 0, 0};
    }

    void encodingsBothWays()
    {
        QFETCH(quint32, frequency);
        QFETCH(quint32, pulses);
        QFETCH(QVector<quint16>, words);
        QVector<quint16> image;
        Line l;
        l.frequency = frequency;
        l.pulses = pulses;
        encodeLine(image, 5, l);
        QCOMPARE(image.size(), lineBase(5) + 8);
        QCOMPARE(image.mid(lineBase(5), 8), words);
        const Line back = decodeLine(image, 5);
        QCOMPARE(back.frequency, frequency);
        QCOMPARE(back.pulses, pulses);
    }

    void activeAndDirectionWordsOtherThanOne_data()
    {
        QTest::addColumn<int>("active");
        QTest::addColumn<int>("direction");
        QTest::addColumn<bool>("isActive");
        QTest::addColumn<bool>("isCw");
        QTest::newRow("1/1") << 1 << 1 << true << true;
        QTest::newRow("0/0") << 0 << 0 << false << false;
        // Only a word equal to 1 means active or clockwise; 2 and 65535 decode as false, the same
        // as 0.
        QTest::newRow("2/2") << 2 << 2 << false << false;
        QTest::newRow("65535/65535") << 65535 << 65535 << false << false;
    }

    void activeAndDirectionWordsOtherThanOne()
    {
        QFETCH(int, active);
        QFETCH(int, direction);
        QFETCH(bool, isActive);
        QFETCH(bool, isCw);
        QVector<quint16> image(kWords, 0);
        image[lineBase(7)] = quint16(active);
        image[lineBase(7) + 5] = quint16(direction);
        const Line l = decodeLine(image, 7);
        QCOMPARE(l.active, isActive);
        QCOMPARE(l.cw, isCw);
        QVector<quint16> back;
        encodeLine(back, 7, l);
        // Re-encoding writes the flags back as 0 or 1, so a 2 read from the module is written back
        // as 0.
        QCOMPARE(int(back[lineBase(7)]), isActive ? 1 : 0);
        QCOMPARE(int(back[lineBase(7) + 5]), isCw ? 1 : 0);
    }

    void readingPastTheEndGivesZero()
    {
        // A 668-word list lacks the last line's words 8 and 9.
        const QVector<quint16> short668(kFieldWords, 9);
        QCOMPARE(wordAt(short668, 667), quint16(9));
        // Past the list's end wordAt gives 0 instead of failing, so decoding an empty list yields
        // a zero, inactive line.
        QCOMPARE(wordAt(short668, 668), quint16(0));
        QCOMPARE(wordAt(short668, 669), quint16(0));
        const QVector<quint16> empty;
        const Line l = decodeLine(empty, 63);
        QCOMPARE(l.frequency, 0u);
        QVERIFY(!l.active);
    }

    void safeSetExtendsWithZeros()
    {
        QVector<quint16> words{1, 2};
        safe_set(words, 5, 7);
        // Writing index 5 of a two-word list pads indices 2 to 4 with zeros; an in-range write
        // leaves the size alone.
        QCOMPARE(words, (QVector<quint16>{1, 2, 0, 0, 0, 7}));
        safe_set(words, 0, 9);
        QCOMPARE(words.size(), 6);
        QCOMPARE(words[0], quint16(9));
    }

    void lineColours_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<int>("active");
        QTest::addColumn<QString>("style");
        // Status 2 gives green whatever the active word is; status 20 gives light blue even for an
        // inactive line.
        QTest::newRow("running, active") << 2 << 1 << "background-color: rgb(0, 255, 127);";
        QTest::newRow("running, inactive") << 2 << 0 << "background-color: rgb(0, 255, 127);";
        QTest::newRow("done, inactive") << 20 << 0 << "background-color: rgb(173, 216, 230);";
        // Any other status is yellow only when the active word is exactly 1; otherwise there is no
        // style.
        QTest::newRow("other, active") << 3 << 1 << "background-color: rgb(255, 236, 153);";
        QTest::newRow("other, inactive") << 3 << 0 << "";
        QTest::newRow("active word 2 is not active") << 0 << 2 << "";
    }

    void lineColours()
    {
        QFETCH(int, status);
        QFETCH(int, active);
        QFETCH(QString, style);
        QCOMPARE(lineStyleSheet(quint16(status), quint16(active)), style);
    }
};

QTEST_GUILESS_MAIN(TestProgramImage)
#include "tst_program_image.moc"
