// test-labels: threads
// The VK polling worker against a recording fake client: what one pass reads per
// tab, what it stores, failures, pause/resume/stop, and the thread's lifetime.

#include "vk/modbus_worker.h"
#include "support/fake_client.h"
#include "support/stdout_capture.h"
#include "support/wait_until.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QtTest>

#include <condition_variable>
#include <cstring>
#include <future>
#include <mutex>
#include <thread>

Q_DECLARE_METATYPE(ModbusReply)

namespace {

using namespace std::chrono_literals;

// Holds a request of the worker inside the client (with requestLock taken, as
// a slow module would) until the test releases it.
class RequestGate {
public:
    // Blocks the calling (worker) thread until release(); ms bounds it.
    void block(int ms = 30000)
    {
        std::unique_lock<std::mutex> guard(m);
        entered = true;
        cv.notify_all();
        cv.wait_for(guard, std::chrono::milliseconds(ms), [this] { return released; });
        left = true;
        cv.notify_all();
    }
    bool waitEntered()
    {
        std::unique_lock<std::mutex> guard(m);
        return cv.wait_for(guard, 10s, [this] { return entered; });
    }
    void release()
    {
        std::lock_guard<std::mutex> guard(m);
        released = true;
        cv.notify_all();
    }
    bool hasLeft() const
    {
        std::lock_guard<std::mutex> guard(m);
        return left;
    }
    // Makes the client hold the first request of this line in block().
    void holdFirst(FakeClient &client, const QString &line)
    {
        client.setScript([this, line](const QString &request) -> std::optional<ModbusReply> {
            if (request == line && !hasLeft())
                block();
            return std::nullopt;
        });
    }

private:
    mutable std::mutex m;
    std::condition_variable cv;
    bool entered = false;
    bool released = false;
    bool left = false;
};

const QStringList kChannel3Pass = {"1 0 4", "3 800 8", "3 14 7", "3 730 2", "3 732 1", "4 10 3",
                                   "3 710 8"};
const QStringList kImagePass = {"1 0 4",     "4 10 3",    "3 710 8",   "3 0 120",
                                "3 120 120", "3 240 120", "3 360 120", "3 480 120",
                                "3 600 70",  "3 28 1"};
const QStringList kDigitalInputPass = {"1 0 4", "4 10 3", "3 710 8", "3 750 40"};

// Runs the worker on the client until it completed `passes` passes, then stops it.
void runPasses(ModbusWorker &worker, const std::shared_ptr<FakeClient> &client, int slave, int tab,
               quint64 passes = 1)
{
    const quint64 before = worker.get_data().passCount;
    worker.start(client, slave, tab);
    QVERIFY(waitUntil([&] { return worker.get_data().passCount >= before + passes; }));
    worker.stop();
    QVERIFY(!worker.threadAlive());
}

// A recognisable program image: word i holds i * 7 + offset, so images made
// with different offsets differ in every word.
QVector<quint16> imageOf(int offset)
{
    QVector<quint16> v;
    for (int i = 0; i < ModbusWorker::kImageWords; ++i)
        v << quint16(i * 7 + offset);
    return v;
}

void fillImage(FakeClient &c, int offset)
{
    const QVector<quint16> image = imageOf(offset);
    for (int i = 0; i < image.size(); ++i)
        c.setHolding(i, image[i]);
}

int childMain(const char *mode);

}  // namespace

class TestModbusWorker : public QObject {
    Q_OBJECT

private slots:
    void snapshotDefaults()
    {
        ModbusWorker worker;
        const PollSnapshot s = worker.get_data();
        QCOMPARE(s.enChannels, (std::array<bool, 4>{{false, false, false, false}}));
        QCOMPARE(s.pulseCounted, (std::array<qint32, 4>{{0, 0, 0, 0}}));
        QCOMPARE(s.holdingRegisters, (std::array<quint16, 7>{}));
        QCOMPARE(s.regs, QVector<quint16>(670, 0));
        QCOMPARE(s.en, quint16(0));
        QCOMPARE(s.model, (std::array<quint16, 3>{{4, 1, 4}}));
        QCOMPARE(s.f_home, quint32(0));
        QCOMPARE(s.a_home, quint16(0));
        QVERIFY(!s.DIs.has_value());
        QCOMPARE(s.DriLimit, (std::array<quint16, 8>{}));
        QCOMPARE(s.blockChannel, -1);
        QCOMPARE(s.homeFrequencyChannel, -1);
        QCOMPARE(s.homeAccelerationChannel, -1);
        QCOMPARE(worker.slaveID.load(), 1);
        QCOMPARE(worker.ch.load(), 0);
        QVERIFY(!worker.isRunning());
        QVERIFY(!worker.isPaused());
        QVERIFY(!worker.client());
    }

    void passSequence_data()
    {
        QTest::addColumn<int>("tab");
        QTest::addColumn<QStringList>("requests");
        for (int ch = 0; ch < 4; ++ch) {
            QTest::addRow("Channel %d", ch + 1)
                << ch
                << QStringList{"1 0 4", "3 800 8", QStringLiteral("3 %1 7").arg(7 * ch),
                               QStringLiteral("3 %1 2").arg(720 + 5 * ch),
                               QStringLiteral("3 %1 1").arg(722 + 5 * ch), "4 10 3", "3 710 8"};
        }
        QTest::newRow("Internal position") << 4 << kImagePass;
        QTest::newRow("Digital Input Setting") << 5 << kDigitalInputPass;
    }

    // One pass reads exactly the table of its tab, in order, from the slave
    // given; the next pass starts over.
    void passSequence()
    {
        QFETCH(int, tab);
        QFETCH(QStringList, requests);
        ModbusWorker worker;
        auto client = std::make_shared<FakeClient>();
        runPasses(worker, client, 6, tab, 2);
        const QStringList log = client->log();
        QVERIFY(log.size() >= 2 * requests.size());
        QCOMPARE(log.mid(0, requests.size()), requests);
        QCOMPARE(log.mid(requests.size(), requests.size()), requests);
        for (int slave : client->slaves())
            QCOMPARE(slave, 6);
    }

    // What a channel pass stores, including the signed counters and the
    // channel each per-channel value belongs to.
    void channelPassStoresValues()
    {
        auto client = std::make_shared<FakeClient>();
        client->setCoil(0, true);
        client->setCoil(2, true);
        for (int i = 0; i < 7; ++i)
            client->setHolding(14 + i, quint16(100 + i));
        client->setHolding(730, 100000 - 65536);
        client->setHolding(731, 1);
        client->setHolding(732, 250);
        for (int i = 0; i < 8; ++i)
            client->setHolding(800 + i, quint16(i % 2));
        client->setInput(10, 2);
        client->setInput(11, 0);
        client->setInput(12, 6);
        const quint16 counters[8] = {65535, 65535, 0, 32768, 65535, 32767, 1, 0};
        for (int i = 0; i < 8; ++i)
            client->setHolding(710 + i, counters[i]);

        ModbusWorker worker;
        runPasses(worker, client, 1, 2);
        const PollSnapshot s = worker.get_data();
        QCOMPARE(s.enChannels, (std::array<bool, 4>{{true, false, true, false}}));
        QCOMPARE(s.holdingRegisters, (std::array<quint16, 7>{{100, 101, 102, 103, 104, 105, 106}}));
        QCOMPARE(s.blockChannel, 2);
        QCOMPARE(s.f_home, quint32(100000));
        QCOMPARE(s.homeFrequencyChannel, 2);
        QCOMPARE(s.a_home, quint16(250));
        QCOMPARE(s.homeAccelerationChannel, 2);
        QCOMPARE(s.DriLimit, (std::array<quint16, 8>{{0, 1, 0, 1, 0, 1, 0, 1}}));
        QCOMPARE(s.model, (std::array<quint16, 3>{{2, 0, 6}}));
        QCOMPARE(s.pulseCounted, (std::array<qint32, 4>{{-1, qint32(-2147483647 - 1), 2147483647, 1}}));
        // Nothing of the other tabs was read.
        QVERIFY(!s.DIs.has_value());
        QCOMPARE(s.regs, QVector<quint16>(670, 0));
        QCOMPARE(s.en, quint16(0));
    }

    void otherTabsStoreTheirBlocks()
    {
        auto client = std::make_shared<FakeClient>();
        fillImage(*client, 3);
        for (int i = 0; i < 40; ++i)
            client->setHolding(750 + i, quint16(i + 1));
        // Written after the image, so 28 holds its own mark for `en`.
        client->setHolding(28, 5);

        ModbusWorker worker;
        runPasses(worker, client, 1, 5);
        PollSnapshot s = worker.get_data();
        QVERIFY(s.DIs.has_value());
        for (int i = 0; i < 40; ++i)
            QCOMPARE((*s.DIs)[size_t(i)], quint16(i + 1));
        QCOMPARE(s.regs, QVector<quint16>(670, 0));

        runPasses(worker, client, 1, 4);
        s = worker.get_data();
        QVector<quint16> expected = imageOf(3);
        expected[28] = 5;
        QCOMPARE(s.regs, expected);
        QCOMPARE(s.en, quint16(5));
        QCOMPARE(s.blockChannel, -1);  // no channel block was read on these tabs
    }

    void imageChunkFailure_data()
    {
        QTest::addColumn<ModbusReply>("failure");
        QTest::newRow("time-out") << ModbusReply::failure(ModbusReply::Fault::TimedOut, "timed out");
        QTest::newRow("exception reply") << ModbusReply::exception(2, "Illegal data address");
        QTest::newRow("short reply") << ModbusReply::success(QVector<quint16>(119, 1));
        QTest::newRow("port fault") << ModbusReply::failure(ModbusReply::Fault::PortFault, "port gone");
    }

    // A failing third chunk ends the image read for the pass: no further chunk,
    // no read of 28, the previous image and mode stay; a later complete image
    // replaces both.
    void imageChunkFailure()
    {
        QFETCH(ModbusReply, failure);
        auto client = std::make_shared<FakeClient>();
        fillImage(*client, 1);
        client->setHolding(28, 2);
        ModbusWorker worker;
        runPasses(worker, client, 1, 4);
        QVector<quint16> first = imageOf(1);
        first[28] = 2;
        QCOMPARE(worker.get_data().regs, first);
        QCOMPARE(worker.get_data().en, quint16(2));

        fillImage(*client, 9);
        client->setHolding(28, 4);
        client->setScript([failure](const QString &line) -> std::optional<ModbusReply> {
            if (line == QLatin1String("3 240 120"))
                return failure;
            return std::nullopt;
        });
        client->clearLog();
        StdoutCapture out;
        runPasses(worker, client, 1, 4, 2);
        const QStringList expectedPass = {"1 0 4", "4 10 3", "3 710 8", "3 0 120", "3 120 120", "3 240 120"};
        QCOMPARE(client->log().mid(0, 6), expectedPass);
        QCOMPARE(client->log().mid(6, 6), expectedPass);
        QCOMPARE(worker.get_data().regs, first);
        QCOMPARE(worker.get_data().en, quint16(2));

        client->setScript({});
        runPasses(worker, client, 1, 4);
        QVector<quint16> second = imageOf(9);
        second[28] = 4;
        QCOMPARE(worker.get_data().regs, second);
        QCOMPARE(worker.get_data().en, quint16(4));
    }

    // A read that gives nothing leaves its own values and the pass goes on.
    void failedReadKeepsValuesAndPassGoesOn()
    {
        auto client = std::make_shared<FakeClient>();
        for (int i = 0; i < 7; ++i)
            client->setHolding(i, quint16(10 + i));
        client->setInput(10, 2);
        ModbusWorker worker;
        runPasses(worker, client, 1, 0);
        QCOMPARE(worker.get_data().holdingRegisters[0], quint16(10));

        client->setHolding(0, 77);
        client->setInput(10, 4);
        client->setScript([](const QString &line) -> std::optional<ModbusReply> {
            if (line == QLatin1String("3 0 7"))
                return ModbusReply::exception(4, "Slave device failure");
            return std::nullopt;
        });
        client->clearLog();
        runPasses(worker, client, 1, 0);
        QCOMPARE(client->log().mid(0, 7), (QStringList{"1 0 4", "3 800 8", "3 0 7", "3 720 2", "3 722 1",
                                                       "4 10 3", "3 710 8"}));
        QCOMPARE(worker.get_data().holdingRegisters[0], quint16(10));
        QCOMPARE(worker.get_data().model[0], quint16(4));
    }

    void safeRead_data()
    {
        QTest::addColumn<ModbusReply>("reply");
        QTest::addColumn<bool>("gives");
        QTest::addColumn<QString>("printed");
        QTest::newRow("ok") << ModbusReply::success({1, 2, 3}) << true << QString();
        QTest::newRow("longer reply") << ModbusReply::success({1, 2, 3, 4}) << true << QString();
        QTest::newRow("short reply") << ModbusReply::success({1, 2}) << false << QString();
        QTest::newRow("exception") << ModbusReply::exception(2, "Illegal data address") << false << QString();
        QTest::newRow("time-out") << ModbusReply::failure(ModbusReply::Fault::TimedOut, "Connection timed out")
                                  << false << QString();
        QTest::newRow("bad reply") << ModbusReply::failure(ModbusReply::Fault::BadReply, "Invalid CRC")
                                   << false << QString();
        QTest::newRow("port fault") << ModbusReply::failure(ModbusReply::Fault::PortFault, "Bad file descriptor")
                                    << false << QString("Modbus read error: Bad file descriptor");
        QTest::newRow("closed") << ModbusReply::failure(ModbusReply::Fault::Closed, "client closed")
                                << false << QString("Modbus read error: client closed");
    }

    // Only faults of the link print; the module's silence or refusal does not.
    void safeRead()
    {
        QFETCH(ModbusReply, reply);
        QFETCH(bool, gives);
        QFETCH(QString, printed);
        FakeClient client;
        client.setScript([reply](const QString &) { return std::optional<ModbusReply>(reply); });
        const ModbusWorker::ReadKind kinds[] = {ModbusWorker::ReadKind::Coils,
                                                ModbusWorker::ReadKind::HoldingRegisters,
                                                ModbusWorker::ReadKind::InputRegisters};
        StdoutCapture out;
        for (auto kind : kinds) {
            const auto got = ModbusWorker::_safe_read(client, kind, 10, 3, 5);
            QCOMPARE(got.has_value(), gives);
            if (gives)
                QCOMPARE(got->values, reply.values);
        }
        QCOMPARE(client.log(), (QStringList{"1 10 3", "3 10 3", "4 10 3"}));
        QCOMPARE(client.slaves(), (QList<int>{5, 5, 5}));
        const QStringList expected = printed.isEmpty() ? QStringList() : QStringList{printed, printed, printed};
        QCOMPARE(out.lines(), expected);
    }

    // The tab and slave id are taken at the start of each pass.
    void tabAndSlaveFollowTheWindow()
    {
        auto client = std::make_shared<FakeClient>();
        ModbusWorker worker;
        worker.start(client, 1, 0);
        QVERIFY(waitUntil([&] { return worker.get_data().passCount >= 1; }));
        // Both change between two passes, as after one refresh of the window.
        worker.pause();
        worker.ch = 5;
        worker.slaveID = 4;
        worker.resume();
        QVERIFY(waitUntil([&] { return client->log().contains("3 750 40"); }));
        worker.stop();
        const QStringList log = client->log();
        const QList<int> slaves = client->slaves();
        const int firstDi = int(log.indexOf("3 750 40"));
        // The pass that read the digital inputs began with the new values.
        QCOMPARE(log.mid(firstDi - 3, 4), kDigitalInputPass);
        QCOMPARE(slaves.at(firstDi - 3), 4);
        QCOMPARE(slaves.at(0), 1);
    }

    // Values outlive stop, reconnects to another slave and a module that stops
    // answering; the new link's reads replace them once they succeed.
    void valuesSurviveReconnects()
    {
        auto first = std::make_shared<FakeClient>();
        first->setInput(10, 2);
        for (int i = 0; i < 7; ++i)
            first->setHolding(7 + i, quint16(i + 1));
        ModbusWorker worker;
        runPasses(worker, first, 1, 1);
        first->close();
        const PollSnapshot before = worker.get_data();
        QCOMPARE(before.model[0], quint16(2));

        auto silent = std::make_shared<FakeClient>();
        silent->setScript([](const QString &) {
            return std::optional<ModbusReply>(ModbusReply::failure(ModbusReply::Fault::TimedOut, "timed out"));
        });
        runPasses(worker, silent, 3, 1, 2);
        PollSnapshot after = worker.get_data();
        QCOMPARE(after.model, before.model);
        QCOMPARE(after.holdingRegisters, before.holdingRegisters);
        QCOMPARE(after.blockChannel, 1);
        QCOMPARE(silent->slaves().first(), 3);
        QCOMPARE(after.connectionCount, before.connectionCount + 1);

        // The module answers again.
        silent->setScript({});
        silent->setInput(10, 4);
        runPasses(worker, silent, 3, 1);
        QCOMPARE(worker.get_data().model[0], quint16(4));
        QCOMPARE(worker.get_data().holdingRegisters, (std::array<quint16, 7>{}));
    }

    void startWhileRunningChangesNothing()
    {
        auto a = std::make_shared<FakeClient>();
        auto b = std::make_shared<FakeClient>();
        ModbusWorker worker;
        worker.start(a, 2, 1);
        worker.start(b, 7, 5);
        QVERIFY(waitUntil([&] { return worker.get_data().passCount >= 2; }));
        QCOMPARE(worker.client(), ModbusClientPtr(a));
        QCOMPARE(worker.slaveID.load(), 2);
        QCOMPARE(worker.ch.load(), 1);
        QCOMPARE(worker.get_data().connectionCount, 1);
        worker.stop();
        QVERIFY(b->log().isEmpty());
        QVERIFY(!a->log().contains("3 750 40"));
    }

    void stopAndPauseWithoutThreadReturnAtOnce()
    {
        ModbusWorker worker;
        worker.stop();
        worker.pause();
        QVERIFY(worker.isPaused());
        worker.resume();
        QVERIFY(!worker.isPaused());
        worker.stop();
    }

    // pause() waits for the read in flight; afterwards nothing is sent until
    // resume(), and the worker goes on from there.
    void pauseWaitsForTheRequestInFlight()
    {
        auto client = std::make_shared<FakeClient>();
        RequestGate gate;
        std::atomic<bool> pauseReturned{false};
        std::atomic<bool> pauseReturnedEarly{false};
        ModbusWorker worker;
        client->setScript([&](const QString &line) -> std::optional<ModbusReply> {
            if (line == QLatin1String("3 710 8") && !gate.hasLeft()) {
                gate.block();
                // The request is still in flight here; pause() must not be back.
                pauseReturnedEarly = pauseReturned.load();
            }
            return std::nullopt;
        });
        worker.start(client, 1, 5);
        QVERIFY(gate.waitEntered());
        std::thread pauser([&] {
            worker.pause();
            pauseReturned = true;
        });
        QVERIFY(waitUntil([&] { return worker.isPaused(); }));
        std::this_thread::sleep_for(100ms);  // give a faulty pause() time to return
        gate.release();
        pauser.join();
        QVERIFY(!pauseReturnedEarly);

        const QStringList atPause = client->log();
        QCOMPARE(atPause.last(), QStringLiteral("3 710 8"));
        std::this_thread::sleep_for(300ms);  // several paused turns of the loop
        QCOMPARE(client->log(), atPause);
        QVERIFY(worker.threadAlive());

        // A command from the UI thread meanwhile goes through alone.
        client->writeSingleCoil(1, 7, true);
        QCOMPARE(client->log().mid(atPause.size()), QStringList{"5 7 1 1"});

        worker.resume();
        QVERIFY(waitUntil([&] { return client->log().size() > atPause.size() + 4; }));
        // The paused pass was dropped; resuming starts a fresh one.
        QCOMPARE(client->log().mid(atPause.size() + 1, 4), kDigitalInputPass);
        worker.stop();
        QVERIFY(!worker.threadAlive());
    }

    // A command that waits for the worker's read in flight goes out next, not
    // after the worker's following read, which asked for the link later.
    void commandGoesBeforeTheWorkersNextRead()
    {
        auto client = std::make_shared<FakeClient>();
        RequestGate gate;
        gate.holdFirst(*client, QStringLiteral("3 710 8"));
        ModbusWorker worker;
        worker.start(client, 1, 5);
        QVERIFY(gate.waitEntered());
        std::thread command([&] { client->writeSingleRegister(1, 799, 1); });
        QVERIFY(waitUntil([&] { return client->requestLock.waiting() == 1; }));
        gate.release();
        command.join();
        QVERIFY(waitUntil([&] { return worker.get_data().passCount >= 1; }));
        worker.stop();
        const QStringList log = client->log();
        const int read = int(log.indexOf(QStringLiteral("3 710 8")));
        QVERIFY(read >= 0);
        QCOMPARE(log.mid(read, 3), (QStringList{"3 710 8", "6 799 1 1", "3 750 40"}));
    }

    void startedWhilePausedSendsNothingUntilResume()
    {
        auto client = std::make_shared<FakeClient>();
        ModbusWorker worker;
        worker.pause();
        worker.start(client, 1, 0);
        std::this_thread::sleep_for(200ms);
        QVERIFY(client->log().isEmpty());
        worker.resume();
        QVERIFY(waitUntil([&] { return worker.get_data().passCount >= 1; }));
        // A paused worker ends at once on stop.
        worker.pause();
        worker.stop();
        QVERIFY(!worker.threadAlive());
    }

    // The snapshot lock is free while a request is in flight: get_data does
    // not wait for the serial line.
    void getDataDuringRequest()
    {
        auto client = std::make_shared<FakeClient>();
        RequestGate gate;
        gate.holdFirst(*client, QStringLiteral("4 10 3"));
        ModbusWorker worker;
        worker.start(client, 1, 0);
        QVERIFY(gate.waitEntered());
        auto copy = std::async(std::launch::async, [&] { return worker.get_data(); });
        const bool got = copy.wait_for(10s) == std::future_status::ready;
        gate.release();
        QVERIFY2(got, "get_data waited for the request in flight");
        worker.stop();
    }

    // stop() gives up after its bounded wait when a read hangs; the thread ends
    // later without another request, and the next start waits for it.
    void stopGivesUpOnHungRequest()
    {
        auto client = std::make_shared<FakeClient>();
        RequestGate gate;
        gate.holdFirst(*client, QStringLiteral("1 0 4"));
        ModbusWorker worker;
        worker.start(client, 1, 0);
        QVERIFY(gate.waitEntered());
        worker.stop();
        QVERIFY(!worker.isRunning());
        QVERIFY(worker.threadAlive());
        QVERIFY(!gate.hasLeft());

        gate.release();
        QVERIFY(waitUntil([&] { return !worker.threadAlive(); }));
        QCOMPARE(client->log(), QStringList{"1 0 4"});

        auto next = std::make_shared<FakeClient>();
        worker.start(next, 1, 0);
        QVERIFY(waitUntil([&] { return worker.get_data().passCount >= 1; }));
        worker.stop();
        QCOMPARE(client->log(), QStringList{"1 0 4"});
        QCOMPARE(worker.get_data().connectionCount, 2);
    }

    // Destroying a worker whose thread hangs in a read leaves the thread with
    // everything it uses; it lets the client go once it ends.
    void destroyWhileRequestHangs()
    {
        auto client = std::make_shared<FakeClient>();
        auto gate = std::make_shared<RequestGate>();
        client->setScript([gate](const QString &) -> std::optional<ModbusReply> {
            if (!gate->hasLeft())
                gate->block();
            return std::nullopt;
        });
        std::weak_ptr<FakeClient> watch = client;
        {
            ModbusWorker worker;
            worker.start(client, 1, 0);
            QVERIFY(gate->waitEntered());
        }
        client.reset();
        QVERIFY(!watch.expired());  // the ending thread still holds it
        gate->release();
        QVERIFY(waitUntil([&] { return watch.expired(); }));
    }

    void applicationEndsWhileThreadFinishes_data()
    {
        QTest::addColumn<QString>("mode");
        QTest::newRow("stopped, read hangs") << "stopped-hung";
        QTest::newRow("never stopped, read hangs") << "unstopped-hung";
        QTest::newRow("never stopped, polling") << "unstopped-polling";
    }

    // The application's end is not held up by the polling thread, and it ends
    // cleanly (a sanitizer build fails the child on any report).
    void applicationEndsWhileThreadFinishes()
    {
        QFETCH(QString, mode);
        QProcess child;
        child.start(QCoreApplication::applicationFilePath(), {"--child", mode});
        QVERIFY(child.waitForFinished(60000));
        const QByteArray err = child.readAllStandardError();
        QCOMPARE(child.exitStatus(), QProcess::NormalExit);
        QVERIFY2(child.exitCode() == 0, err.constData());
        QVERIFY2(!err.contains("Sanitizer") && !err.contains("runtime error"), err.constData());
        QCOMPARE(child.readAllStandardOutput().trimmed(), QByteArray("child done"));
    }
};

namespace {

// A child run of this executable: the application ends while a polling thread
// is still busy.
int childMain(const char *mode)
{
    const bool hung = std::strstr(mode, "hung") != nullptr;
    auto client = std::make_shared<FakeClient>();
    auto entered = std::make_shared<std::promise<void>>();
    auto once = std::make_shared<std::once_flag>();
    client->setScript([hung, entered, once](const QString &) -> std::optional<ModbusReply> {
        std::call_once(*once, [&] { entered->set_value(); });
        if (hung)
            std::this_thread::sleep_for(20s);  // far beyond the end of the application
        return std::nullopt;
    });
    auto *worker = new ModbusWorker;
    worker->start(client, 1, 4);
    entered->get_future().wait();
    if (std::strcmp(mode, "stopped-hung") == 0)
        worker->stop();
    delete worker;
    client.reset();
    std::fputs("child done\n", stdout);
    std::fflush(stdout);
    return 0;
}

}  // namespace

int main(int argc, char **argv)
{
    if (argc == 3 && std::strcmp(argv[1], "--child") == 0)
        return childMain(argv[2]);
    QCoreApplication app(argc, argv);
    TestModbusWorker test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_modbus_worker.moc"
