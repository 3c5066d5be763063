/*
 * Checks that two 16-bit register words, low word first, join into a signed or an unsigned 32-bit
 * value, and that a value splits back into the same two words. Each data row gives a low word, a
 * high word and the value they make together.
 */
#include "link/register_pair.h"

#include <QtTest>

class TestRegisterPair : public QObject {
    Q_OBJECT

private slots:
    void signedJoin_data()
    {
        QTest::addColumn<int>("low");
        QTest::addColumn<int>("high");
        QTest::addColumn<qint64>("value");
        QTest::newRow("-1") << 65535 << 65535 << qint64(-1);
        QTest::newRow("min") << 0 << 32768 << qint64(-2147483648LL);
        QTest::newRow("max") << 65535 << 32767 << qint64(2147483647);
        QTest::newRow("one") << 1 << 0 << qint64(1);
        // 100000 = 1 × 65536 + 34464, so the low word is 34464 and the high word is 1.
        QTest::newRow("100000") << 100000 - 65536 << 1 << qint64(100000);
    }

    void signedJoin()
    {
        QFETCH(int, low);
        QFETCH(int, high);
        QFETCH(qint64, value);
        QCOMPARE(qint64(regs_to_signed_int32(quint16(low), quint16(high))), value);
        // Splits the value back; index 0 is the low word and index 1 the high word.
        const auto words = int32_to_regs(value);
        QCOMPARE(int(words[0]), low);
        QCOMPARE(int(words[1]), high);
    }

    void unsignedJoin_data()
    {
        QTest::addColumn<int>("low");
        QTest::addColumn<int>("high");
        QTest::addColumn<quint32>("value");
        QTest::newRow("2^16") << 0 << 1 << quint32(65536);
        QTest::newRow("100000") << 34464 << 1 << quint32(100000);
        // Both words at 65535 read as -1 when signed, but as 4294967295 here.
        QTest::newRow("all ones stays unsigned") << 65535 << 65535 << quint32(4294967295u);
        QTest::newRow("2^31") << 0 << 32768 << quint32(2147483648u);
    }

    void unsignedJoin()
    {
        QFETCH(int, low);
        QFETCH(int, high);
        QFETCH(quint32, value);
        QCOMPARE(regs_to_int32(quint16(low), quint16(high)), value);
    }

    void splitsOfLargeUnsignedValues()
    {
        // 4294967295 and -1 have the same two words.
        QCOMPARE(int32_to_regs(4294967295LL), int32_to_regs(-1));
        QCOMPARE(int32_to_regs(2147483647)[1], quint16(32767));
    }
};

QTEST_MAIN(TestRegisterPair)
#include "tst_register_pair.moc"
