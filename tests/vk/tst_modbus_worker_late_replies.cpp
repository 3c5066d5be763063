// test-labels: wire threads
// The VK polling worker over a real RTU client against a module that answers
// some requests late, in order, over a pty pair: no snapshot field ever holds
// registers other than its own, and pause() and stop() do not wait for a read
// that has not gone out.

#include "vk/modbus_worker.h"
#include "link/rtu_client.h"
#include "support/late_module.h"
#include "support/own_registers.h"
#include "support/wait_until.h"

#include <QElapsedTimer>
#include <QtTest>

#include <memory>
#include <thread>

namespace {

using namespace std::chrono_literals;
using Clock = LateModule::Clock;
using Plan = LateModule::Plan;
using Request = LateModule::Request;
constexpr int kSlave = 1;
constexpr int kRunMs = 9000;

enum Module {
    // Never answers coil reads, answers input registers 250 ms and the pulse
    // counters (710) 600 ms after the read's time-out, the rest on time. The
    // late counter reply can pass the silent coil read of the next pass and
    // meet that pass's limit read (800), which has the counters' shape.
    SlowRegisters,
    // Every third request 250 ms after its time-out, the rest on time.
    EveryThirdLate,
};

LateModule::Planner planFor(Module m)
{
    if (m == SlowRegisters) {
        return [](const Request &r, int) {
            if (r.fc == 1)
                return Plan::silent();
            if (r.fc == 4)
                return Plan::late(250);
            if (r.fc == 3 && r.address == 710)
                return Plan::late(600);
            return Plan::onTime();
        };
    }
    return [](const Request &, int index) { return index % 3 == 2 ? Plan::late(250) : Plan::onTime(); };
}

}  // namespace

class TestModbusWorkerLateReplies : public QObject {
    Q_OBJECT

    std::unique_ptr<LateModuleLine> line;
    LateModule *module = nullptr;
    ModbusClientPtr client;

private slots:
    void init()
    {
        line = std::make_unique<LateModuleLine>();
        QString error;
        QVERIFY2(line->start(kSlave, &error), qPrintable(error));
        module = line->module.get();
        client = line->openClient(9600, &error);
        QVERIFY2(client, qPrintable(error));
    }

    void cleanup()
    {
        if (client)
            client->close();
        client.reset();
        module = nullptr;
        line.reset();
    }

    void snapshotNeverHoldsOtherRegisters_data()
    {
        QTest::addColumn<int>("tab");
        QTest::addColumn<int>("kind");
        QTest::newRow("Channel 2, slow registers") << 1 << int(SlowRegisters);
        QTest::newRow("Channel 2, every third request late") << 1 << int(EveryThirdLate);
        QTest::newRow("Internal position, every third request late") << 4 << int(EveryThirdLate);
    }

    // The worker polls a module that answers some requests late, in order, for
    // a few passes; a snapshot taken every 20 ms never shows a field holding
    // registers other than its own. Some fields do get their values.
    void snapshotNeverHoldsOtherRegisters()
    {
        QFETCH(int, tab);
        QFETCH(int, kind);
        module->setPlan(planFor(Module(kind)));
        const OwnRegisters expected(tab);
        ModbusWorker worker;
        worker.start(client, kSlave, tab);
        std::set<QString> right;
        QStringList wrong;
        QElapsedTimer t;
        t.start();
        while (t.elapsed() < kRunMs) {
            for (const QString &field : expected.wrongFields(worker.get_data(), &right)) {
                if (!wrong.contains(field))
                    wrong << field;
            }
            std::this_thread::sleep_for(20ms);
        }
        worker.stop();
        QVERIFY2(wrong.isEmpty(), qPrintable(wrong.join("; ")));
        QVERIFY2(!right.empty(), qPrintable(module->log().join("; ")));
    }

    void pauseOrStopDoesNotWaitForAWaitingRead_data()
    {
        QTest::addColumn<bool>("stop");
        QTest::newRow("pause") << false;
        QTest::newRow("stop") << true;
    }

    // On a channel tab a pass reads holding 800 count 8 and, five reads later,
    // 710 count 8: one shape. The module answers every request on time but the
    // second pass's 800, which it never answers. So the reads after that 800
    // end at once, and its 710 read comes within the 800 read's window for a
    // late reply: it must wait for the late reply (or the window's end) before
    // it goes out. The module's record tells when the input read just before
    // 710 has been answered; 100 ms later pause() or stop() finds the worker in
    // that wait (a client that lets 710 go at once has had it answered, and
    // nothing else is slow), and must return without waiting for the window's
    // end. From then on no request reaches the module, also after that end.
    void pauseOrStopDoesNotWaitForAWaitingRead()
    {
        QFETCH(bool, stop);
        constexpr int kPass = 7;
        module->setPlan([](const Request &, int index) {
            return index == kPass + 1 ? Plan::silent() : Plan::onTime();
        });
        ModbusWorker worker;
        worker.start(client, kSlave, 1);

        // The second pass: coils, 800 (silent), 7, 725, 727, input 10; 710 next.
        const int inputRead = kPass + 5;
        QVERIFY(module->waitForRequests(inputRead + 1, 10000));
        QVERIFY(waitUntil([&] { return module->requests()[size_t(inputRead)].replied; }, 5000));
        const std::vector<Request> sent = module->requests();
        QCOMPARE(sent[size_t(kPass + 1)].text(), QStringLiteral("3 800 8"));
        QCOMPARE(sent[size_t(inputRead)].text(), QStringLiteral("4 10 3"));
        const Clock::time_point windowEnd = sent[size_t(kPass + 1)].arrival + 2ms * LateModule::kTimeoutMs;
        std::this_thread::sleep_for(100ms);  // the worker takes the reply and turns to 710

        const Clock::time_point asked = Clock::now();
        QVERIFY2(asked < windowEnd - 500ms, "the machine is too slow for this test");
        if (stop)
            worker.stop();
        else
            worker.pause();
        const Clock::time_point returned = Clock::now();
        const int atReturn = module->requestCount();
        const auto tookMs = std::chrono::duration_cast<std::chrono::milliseconds>(returned - asked).count();
        QVERIFY2(tookMs < 600, qPrintable(QStringLiteral("took %1 ms").arg(tookMs)));
        if (stop)
            QVERIFY(!worker.threadAlive());

        std::this_thread::sleep_until(std::max(windowEnd, returned) + 500ms);
        QCOMPARE(module->log().mid(atReturn), QStringList{});
        if (!stop) {
            worker.resume();
            QVERIFY(module->waitForRequests(atReturn + 1, 5000));
            worker.stop();
        }
    }
};

QTEST_GUILESS_MAIN(TestModbusWorkerLateReplies)
#include "tst_modbus_worker_late_replies.moc"
