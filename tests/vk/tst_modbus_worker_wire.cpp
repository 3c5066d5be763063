// test-labels: wire threads
// The VK polling worker over a real RTU client against vok-sim: what reaches the
// module per tab, failures on the line, commands while the module is silent,
// pause around a download, stop during a time-out.

#include "vk/modbus_worker.h"
#include "link/rtu_client.h"
#include "support/sim_fixture.h"
#include "support/stdout_capture.h"
#include "support/wait_until.h"

#include <QElapsedTimer>
#include <QtTest>

#include <memory>
#include <thread>

namespace {

using namespace std::chrono_literals;
constexpr int kSlave = 3;

QVector<quint16> words(const QVector<int> &values)
{
    QVector<quint16> v;
    for (int x : values)
        v << quint16(x);
    return v;
}

template <size_t N>
QVector<quint16> words(const std::array<quint16, N> &values)
{
    return QVector<quint16>(values.begin(), values.end());
}

}  // namespace

class TestModbusWorkerWire : public QObject {
    Q_OBJECT

    std::unique_ptr<SimFixture> sim;
    ModbusClientPtr client;

    // Lets the worker complete `passes` more passes, then stops it.
    bool runPasses(ModbusWorker &worker, int tab, quint64 passes = 1)
    {
        const quint64 before = worker.get_data().passCount;
        worker.start(client, kSlave, tab);
        const bool done = waitUntil([&] { return worker.get_data().passCount >= before + passes; });
        worker.stop();
        return done && !worker.threadAlive();
    }

private slots:
    void initTestCase()
    {
        sim = std::make_unique<SimFixture>(QStringLiteral("vk"), kSlave);
        QVERIFY2(sim->isRunning(), qPrintable(sim->errorString()));
    }

    void init()
    {
        QVERIFY(sim->command("clear faults"));
        LinkSettings s;
        s.port = sim->appPort();
        s.baudrate = 9600;
        QString error;
        client = RtuClient::open(s, &error);
        QVERIFY2(client, qPrintable(error));
        sim->clearLog();
    }

    void cleanup()
    {
        if (client)
            client->close();
        client.reset();
    }

    void onePass_data()
    {
        QTest::addColumn<int>("tab");
        QTest::addColumn<QStringList>("requests");
        QTest::newRow("Channel 3") << 2
                                   << QStringList{"1 0 4", "3 800 8", "3 14 7", "3 730 2", "3 732 1",
                                                  "4 10 3", "3 710 8"};
        QTest::newRow("Internal position")
            << 4
            << QStringList{"1 0 4",     "4 10 3",    "3 710 8",   "3 0 120",  "3 120 120",
                           "3 240 120", "3 360 120", "3 480 120", "3 600 70", "3 28 1"};
        QTest::newRow("Digital Input Setting") << 5 << QStringList{"1 0 4", "4 10 3", "3 710 8", "3 750 40"};
    }

    // The module receives exactly the pass's reads, and the snapshot holds what
    // the module holds.
    void onePass()
    {
        QFETCH(int, tab);
        QFETCH(QStringList, requests);
        ModbusWorker worker;
        QVERIFY(runPasses(worker, tab));
        QCOMPARE(sim->log().mid(0, requests.size()), requests);

        const PollSnapshot s = worker.get_data();
        QCOMPARE(words(s.model), words(sim->get("input", 10, 3)));
        QCOMPARE(words(s.DriLimit), tab <= 3 ? words(sim->get("holding", 800, 8)) : QVector<quint16>(8, 0));
        if (tab == 2) {
            QCOMPARE(words(s.holdingRegisters), words(sim->get("holding", 14, 7)));
            const QVector<int> home = sim->get("holding", 730, 3);
            QCOMPARE(s.f_home, regs_to_int32(quint16(home[0]), quint16(home[1])));
            QCOMPARE(int(s.a_home), home[2]);
        } else if (tab == 4) {
            const QVector<quint16> image = words(sim->get("holding", 0, 670));
            QCOMPARE(s.regs, image);
            QCOMPARE(s.en, image[28]);
        } else {
            QVERIFY(s.DIs.has_value());
            QCOMPARE(words(*s.DIs), words(sim->get("holding", 750, 40)));
        }
    }

    // The module refuses the third chunk: the pass reads no further chunk and
    // not 28, and the image stays; once it answers, the image comes in whole.
    void refusedImageChunk()
    {
        QVERIFY(sim->command("fault exception fc=3 addr=240"));
        ModbusWorker worker;
        StdoutCapture out;
        QVERIFY(runPasses(worker, 4, 2));
        const QStringList pass = {"1 0 4", "4 10 3", "3 710 8", "3 0 120", "3 120 120", "3 240 120"};
        QCOMPARE(sim->log().mid(0, 12), pass + pass);
        QCOMPARE(worker.get_data().regs, QVector<quint16>(670, 0));
        QCOMPARE(worker.get_data().en, quint16(0));
        QVERIFY(out.text().isEmpty());  // an exception reply is no link fault

        QVERIFY(sim->command("clear faults"));
        QVERIFY(sim->command("set holding 28 3"));
        QVERIFY(runPasses(worker, 4));
        QCOMPARE(worker.get_data().regs, words(sim->get("holding", 0, 670)));
        QCOMPARE(worker.get_data().en, quint16(3));
    }

    // A read that times out keeps its value, stays silent, and the rest of the
    // pass goes on; the value comes back once the module answers.
    void silentModuleKeepsValues()
    {
        ModbusWorker worker;
        QVERIFY(runPasses(worker, 0));
        const std::array<quint16, 7> block = worker.get_data().holdingRegisters;
        QVERIFY(sim->command("fault noreply fc=3 addr=0"));
        QVERIFY(sim->command(QStringLiteral("set holding 5 %1").arg(block[5] + 1)));
        QVERIFY(sim->command("set input 12 8"));
        StdoutCapture out;
        QVERIFY(runPasses(worker, 0));
        QCOMPARE(worker.get_data().holdingRegisters, block);
        QCOMPARE(worker.get_data().model[2], quint16(8));
        QVERIFY(out.text().isEmpty());

        QVERIFY(sim->command("clear faults"));
        QVERIFY(runPasses(worker, 0));
        QCOMPARE(int(worker.get_data().holdingRegisters[5]), block[5] + 1);
    }

    // The download's pattern: pause, write, store, resume. Between pause and
    // resume only the UI thread's writes reach the module.
    void pauseAroundDownload()
    {
        ModbusWorker worker;
        worker.start(client, kSlave, 4);
        QVERIFY(sim->waitForLog(5, 30000));
        worker.pause();
        const int atPause = int(sim->log().size());
        QVERIFY(client->writeMultipleRegisters(kSlave, 28, {2, 1}).ok());
        QVERIFY(client->writeSingleCoil(kSlave, 7, true).ok());
        std::this_thread::sleep_for(300ms);
        QCOMPARE(sim->log().mid(atPause), (QStringList{"16 28 2 2,1", "5 7 1 1"}));

        worker.resume();
        QVERIFY(sim->waitForLog(atPause + 2 + 3, 30000));
        QCOMPARE(sim->log().mid(atPause + 2, 3), (QStringList{"1 0 4", "4 10 3", "3 710 8"}));
        worker.stop();
        QVERIFY(!worker.threadAlive());
    }

    void commandWhilePollingSilentModule_data()
    {
        QTest::addColumn<int>("readsSent");  // worker reads on the line first
        QTest::addColumn<int>("delayMs");    // then this long into the read in flight
        QTest::newRow("first read, at once") << 1 << 0;
        QTest::newRow("first read, near its time-out") << 1 << 900;
        QTest::newRow("third read, halfway") << 3 << 500;
        QTest::newRow("last read of the pass") << 7 << 200;
    }

    // The module has stopped answering while the worker polls it. A write from
    // the UI thread, wherever in the pass it comes, waits for at most the read
    // in flight and then its own time-out, and goes out right after that read.
    // The bound only catches a freeze of several seconds.
    void commandWhilePollingSilentModule()
    {
        QFETCH(int, readsSent);
        QFETCH(int, delayMs);
        QVERIFY(sim->command("fault noreply"));
        ModbusWorker worker;
        worker.start(client, kSlave, 0);
        QVERIFY(sim->waitForLog(readsSent, 30000));
        std::this_thread::sleep_for(std::chrono::milliseconds(delayMs));
        const int before = int(sim->log().size());
        QElapsedTimer t;
        t.start();
        const ModbusReply r = client->writeSingleRegister(kSlave, 799, 1);
        const qint64 ms = t.elapsed();
        worker.stop();
        QCOMPARE(r.fault, ModbusReply::Fault::TimedOut);
        QVERIFY2(ms < 2600, qPrintable(QStringLiteral("the command took %1 ms").arg(ms)));
        const int at = int(sim->log().indexOf(QStringLiteral("6 799 1 1")));
        QVERIFY(at >= 0);
        QVERIFY2(at <= before, qPrintable(QStringLiteral("%1 worker reads went first").arg(at - before + 1)));
    }

    // stop() while a read waits out the 1 s time-out: the thread ends after it
    // without another request, and the closed link is never used again.
    void stopDuringTimeout()
    {
        QVERIFY(sim->command("fault noreply fc=1"));
        ModbusWorker worker;
        worker.start(client, kSlave, 0);
        QVERIFY(sim->waitForLog(1, 10000));
        worker.stop();
        QVERIFY(!worker.isRunning());
        client->close();
        QVERIFY(waitUntil([&] { return !worker.threadAlive(); }));
        std::this_thread::sleep_for(200ms);
        QCOMPARE(sim->log(), QStringList{"1 0 4"});
    }
};

QTEST_GUILESS_MAIN(TestModbusWorkerWire)
#include "tst_modbus_worker_wire.moc"
