// test-labels: wire threads
// The RTU client against a module that answers late, in order, over a pty pair.
// A Modbus RTU reply names no request: a late one that reaches a read of the
// same slave, function and size would pass for that read's answer. Reads may
// fail against such a module; they must never return another read's values.

#include "link/rtu_client.h"
#include "support/late_module.h"

#include <QtTest>

#include <chrono>
#include <memory>
#include <thread>

namespace {

constexpr int kSlave = 1;
using Plan = LateModule::Plan;
using Request = LateModule::Request;

// What the module holds from `address` on: each register its own address.
QVector<quint16> registersAt(int address, int count)
{
    QVector<quint16> v;
    for (int i = 0; i < count; ++i)
        v << quint16(address + i);
    return v;
}

QString describe(const ModbusReply &r)
{
    if (r.ok()) {
        QStringList parts;
        for (quint16 v : r.values.mid(0, 4))
            parts << QString::number(v);
        return QStringLiteral("ok %1%2").arg(parts.join(','), r.values.size() > 4 ? ",..." : "");
    }
    if (r.isException())
        return QStringLiteral("exception %1").arg(r.exceptionCode);
    return QStringLiteral("failure %1 (%2)").arg(int(r.fault)).arg(r.error);
}

}  // namespace

class TestRtuLateReplies : public QObject {
    Q_OBJECT

    std::unique_ptr<LateModuleLine> line;
    LateModule *module = nullptr;

    std::shared_ptr<RtuClient> openClient(int baudrate = 9600)
    {
        QString error;
        auto c = line->openClient(baudrate, &error);
        if (!c)
            qWarning().noquote() << "open failed:" << error;
        return c;
    }

private slots:
    void init()
    {
        line = std::make_unique<LateModuleLine>();
        QString error;
        QVERIFY2(line->start(kSlave, &error), qPrintable(error));
        module = line->module.get();
    }

    void cleanup()
    {
        module = nullptr;
        line.reset();
    }

    void sameShapeReadsNeverTakeEachOthersReply_data()
    {
        QTest::addColumn<bool>("silentFirst");
        QTest::addColumn<int>("lateMs");
        for (bool silentFirst : {false, true}) {
            for (int lateMs : {20, 150, 400, 800}) {
                const QString name = QStringLiteral("%1, %2 ms after the time-out")
                                         .arg(silentFirst ? "after a silence" : "answering").arg(lateMs);
                QTest::newRow(qPrintable(name)) << silentFirst << lateMs;
            }
        }
    }

    // Reads of holding 710 and 800, count 8 (one shape), in turn. The module
    // first answers on time (or not at all), then every reply comes lateMs
    // after the read's time-out, each behind the one before. A read may fail;
    // a read that succeeds carries its own registers.
    void sameShapeReadsNeverTakeEachOthersReply()
    {
        QFETCH(bool, silentFirst);
        QFETCH(int, lateMs);
        constexpr int kFirst = 2;
        constexpr int kReads = 7;
        module->setPlan([=](const Request &, int index) {
            if (index < kFirst)
                return silentFirst ? Plan::silent() : Plan::onTime();
            return Plan::late(lateMs);
        });
        auto c = openClient();
        QVERIFY(c);

        QStringList seen;
        bool wrong = false;
        for (int i = 0; i < kReads; ++i) {
            const int address = i % 2 ? 800 : 710;
            const ModbusReply r = c->readHoldingRegisters(kSlave, address, 8);
            seen << QStringLiteral("%1: %2").arg(address).arg(describe(r));
            if (r.ok() && r.values != registersAt(address, 8))
                wrong = true;
            if (i < kFirst && !wrong) {
                // The module is as the row says before it turns late.
                if (silentFirst)
                    QCOMPARE(r.fault, ModbusReply::Fault::TimedOut);
                else
                    QVERIFY2(r.ok(), qPrintable(seen.join("; ")));
            }
        }
        QVERIFY2(!wrong, qPrintable(seen.join("; ")));
    }

    // The first read's late reply is long and slow (120 registers at 4800 baud,
    // about half a second on the line) and starts 50 ms after its time-out. The
    // next read of the same shape, answered on time behind it, gets its own
    // registers, and so does the read after that.
    void slowLateReplyIsNotCutIntoTheNextAnswer()
    {
        module->setPlan([](const Request &, int index) {
            return index == 0 ? Plan::late(50, 4800) : Plan::onTime();
        });
        auto c = openClient(4800);
        QVERIFY(c);
        const ModbusReply first = c->readHoldingRegisters(kSlave, 0, 120);
        QVERIFY2(first.isFailure(), qPrintable(describe(first)));

        const ModbusReply next = c->readHoldingRegisters(kSlave, 120, 120);
        QVERIFY2(next.ok(), qPrintable(describe(next)));
        QCOMPARE(next.values, registersAt(120, 120));

        const ModbusReply again = c->readHoldingRegisters(kSlave, 0, 120);
        QVERIFY2(again.ok(), qPrintable(describe(again)));
        QCOMPARE(again.values, registersAt(0, 120));
        QCOMPARE(module->log(), (QStringList{"3 0 120", "3 120 120", "3 0 120"}));
    }

    void lateExceptionIsNotTheNextReadsAnswer_data()
    {
        QTest::addColumn<int>("lateMs");
        QTest::newRow("100 ms after the time-out") << 100;
        QTest::newRow("400 ms after the time-out") << 400;
    }

    // An error reply shows no size. The module refuses holding 700 count 2 with
    // exception 2, lateMs after the read's time-out; a read of the same slave
    // and function with another count must not take that refusal as its own.
    // It may fail, or get its own registers (the module answers it on time,
    // behind the refusal).
    void lateExceptionIsNotTheNextReadsAnswer()
    {
        QFETCH(int, lateMs);
        module->setPlan([lateMs](const Request &, int index) {
            if (index > 0)
                return Plan::onTime();
            Plan p = Plan::late(lateMs);
            p.exceptionCode = 2;
            return p;
        });
        auto c = openClient();
        QVERIFY(c);
        const ModbusReply first = c->readHoldingRegisters(kSlave, 700, 2);
        QCOMPARE(first.fault, ModbusReply::Fault::TimedOut);

        const ModbusReply next = c->readHoldingRegisters(kSlave, 700, 3);
        QVERIFY2(!next.isException(), qPrintable(describe(next)));
        if (next.ok())
            QCOMPARE(next.values, registersAt(700, 3));
        QCOMPARE(module->log().mid(0, 2), (QStringList{"3 700 2", "3 700 3"}));
    }

    // A read that waits for an earlier read's late reply holds the link only
    // while nobody else asks for it: a write from another thread goes first at
    // once, and the read goes out after the window with its own answer.
    void waitingReadLetsAWriteGoFirst()
    {
        module->setPlan([](const Request &r, int) {
            return r.fc == 3 && r.address == 710 ? Plan::silent() : Plan::onTime();
        });
        auto c = openClient();
        QVERIFY(c);
        QCOMPARE(c->readHoldingRegisters(kSlave, 710, 8).fault, ModbusReply::Fault::TimedOut);

        ModbusReply waited;
        std::thread poller([&] { waited = c->readHoldingRegisters(kSlave, 800, 8); });
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        QElapsedTimer t;
        t.start();
        const ModbusReply write = c->writeSingleRegister(kSlave, 7, 1);
        const qint64 ms = t.elapsed();
        poller.join();
        QVERIFY2(write.ok(), qPrintable(describe(write)));
        QVERIFY2(ms < 500, qPrintable(QStringLiteral("the write took %1 ms").arg(ms)));
        QVERIFY2(waited.ok(), qPrintable(describe(waited)));
        QCOMPARE(waited.values, registersAt(800, 8));
        QCOMPARE(module->log(), (QStringList{"3 710 8", "6 7 1", "3 800 8"}));
    }
};

QTEST_GUILESS_MAIN(TestRtuLateReplies)
#include "tst_rtu_late_replies.moc"
