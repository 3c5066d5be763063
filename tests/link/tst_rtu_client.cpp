// test-labels: wire threads
// The libmodbus client against vok-sim over a pty pair: what goes on the wire,
// how replies, error replies and failures come back, and closing.

#include "link/rtu_client.h"
#include "support/sim_fixture.h"

#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>
#include <thread>

namespace {

constexpr int kSlave = 3;

QString tableOf(int fc)
{
    switch (fc) {
    case 1: case 5: case 15:
        return QStringLiteral("coil");
    case 4:
        return QStringLiteral("input");
    default:
        return QStringLiteral("holding");
    }
}

// One request by function code: reads ask for values.size() values, writes
// send the values (fc 5 and 6 the first one).
ModbusReply run(ModbusClient &c, int slave, int fc, int address, const QVector<quint16> &values)
{
    switch (fc) {
    case 1:
        return c.readCoils(slave, address, values.size());
    case 3:
        return c.readHoldingRegisters(slave, address, values.size());
    case 4:
        return c.readInputRegisters(slave, address, values.size());
    case 5:
        return c.writeSingleCoil(slave, address, values.value(0) != 0);
    case 6:
        return c.writeSingleRegister(slave, address, values.value(0));
    case 15: {
        QVector<bool> bits;
        for (quint16 v : values)
            bits.append(v != 0);
        return c.writeMultipleCoils(slave, address, bits);
    }
    case 16:
        return c.writeMultipleRegisters(slave, address, values);
    }
    return ModbusReply::failure(ModbusReply::Fault::BadReply, QStringLiteral("no such function code"));
}

QString joined(const QVector<quint16> &values, const QString &sep)
{
    QStringList parts;
    for (quint16 v : values)
        parts << QString::number(v);
    return parts.join(sep);
}

QString describe(const ModbusReply &r)
{
    return QStringLiteral("status %1, fault %2, exception %3: %4")
        .arg(int(r.status)).arg(int(r.fault)).arg(r.exceptionCode).arg(r.error);
}

}  // namespace

class TestRtuClient : public QObject {
    Q_OBJECT

    std::unique_ptr<SimFixture> sim;

    std::shared_ptr<RtuClient> openClient()
    {
        LinkSettings s;
        s.port = sim->appPort();
        s.baudrate = 9600;
        s.slaveID = kSlave;
        QString error;
        auto c = RtuClient::open(s, &error);
        if (!c)
            qWarning().noquote() << "open failed:" << error;
        return c;
    }

    // Sends one marker request on a fresh client (only one client may have the
    // port open: closing restores the tty's settings for every open file).
    // vok-sim takes requests in order, so once the marker is answered the log
    // holds everything that reached the line before it.
    bool logBeforeMarker(QStringList *lines)
    {
        auto c = openClient();
        if (!c)
            return false;
        const ModbusReply r = c->readInputRegisters(kSlave, 999, 1);
        if (!r.ok()) {
            qWarning().noquote() << "marker failed:" << describe(r);
            return false;
        }
        *lines = sim->log();
        if (lines->isEmpty() || lines->takeLast() != QLatin1String("4 999 1")) {
            qWarning().noquote() << "log:" << *lines;
            return false;
        }
        return true;
    }

private slots:
    void initTestCase()
    {
        sim = std::make_unique<SimFixture>(QStringLiteral("vk"), kSlave);
        QVERIFY2(sim->isRunning(), qPrintable(sim->errorString()));
    }

    void init()
    {
        QVERIFY2(sim->command(QStringLiteral("clear faults")), qPrintable(sim->errorString()));
        sim->clearLog();
    }

    void cleanupTestCase()
    {
        sim.reset();
    }

    void reads_data()
    {
        QTest::addColumn<int>("fc");
        QTest::addColumn<int>("address");
        QTest::addColumn<QVector<quint16>>("values");

        QTest::newRow("1 coils over two bytes") << 1 << 3 << QVector<quint16>{1, 0, 1, 1, 0, 0, 0, 1, 1, 0};
        QTest::newRow("1 last coil") << 1 << 999 << QVector<quint16>{1};
        QTest::newRow("3 counter words") << 3 << 710 << QVector<quint16>{65531, 65535, 0, 32768};
        QVector<quint16> many;
        for (int i = 0; i < 125; ++i)
            many << quint16(i * 523 + 7);
        QTest::newRow("3 most registers in one read") << 3 << 100 << many;
        QTest::newRow("4 variant") << 4 << 10 << QVector<quint16>{4, 1, 4};
        QTest::newRow("4 full range") << 4 << 0 << QVector<quint16>{0, 65535, 32768, 1};
    }

    // Values set in the module come back in order; the request on the wire is
    // the function code, address and count asked for, to the chosen slave.
    void reads()
    {
        QFETCH(int, fc);
        QFETCH(int, address);
        QFETCH(QVector<quint16>, values);

        QVERIFY(sim->command(QStringLiteral("set %1 %2 %3").arg(tableOf(fc)).arg(address).arg(joined(values, " "))));
        auto c = openClient();
        QVERIFY(c);
        const ModbusReply r = run(*c, kSlave, fc, address, values);
        QVERIFY2(r.ok(), qPrintable(describe(r)));
        QCOMPARE(r.values, values);
        QCOMPARE(sim->log(), QStringList{QStringLiteral("%1 %2 %3").arg(fc).arg(address).arg(values.size())});
    }

    void writes_data()
    {
        QTest::addColumn<int>("fc");
        QTest::addColumn<int>("address");
        QTest::addColumn<QVector<quint16>>("values");

        QTest::newRow("5 store on") << 5 << 7 << QVector<quint16>{1};
        QTest::newRow("5 off") << 5 << 7 << QVector<quint16>{0};
        QTest::newRow("6 largest") << 6 << 12 << QVector<quint16>{65535};
        QTest::newRow("6 zero") << 6 << 799 << QVector<quint16>{0};
        QTest::newRow("15 one coil") << 15 << 2 << QVector<quint16>{1};
        QTest::newRow("15 coils over two bytes") << 15 << 0 << QVector<quint16>{1, 0, 1, 1, 0, 0, 1, 0, 1, 1};
        QTest::newRow("16 register pair") << 16 << 7 << QVector<quint16>{34464, 1};
        QVector<quint16> many;
        for (int i = 0; i < 123; ++i)
            many << quint16(65535 - i * 311);
        QTest::newRow("16 most registers in one write") << 16 << 28 << many;
    }

    // A write reaches the module's table and is logged with its values.
    void writes()
    {
        QFETCH(int, fc);
        QFETCH(int, address);
        QFETCH(QVector<quint16>, values);

        // Start from the opposite values so the write must change every one.
        QVector<quint16> before;
        for (quint16 v : values)
            before << quint16(tableOf(fc) == QLatin1String("coil") ? 1 - v : v ^ 0xFFFF);
        QVERIFY(sim->command(QStringLiteral("set %1 %2 %3").arg(tableOf(fc)).arg(address).arg(joined(before, " "))));

        auto c = openClient();
        QVERIFY(c);
        const ModbusReply r = run(*c, kSlave, fc, address, values);
        QVERIFY2(r.ok(), qPrintable(describe(r)));

        QVector<int> expected;
        for (quint16 v : values)
            expected << v;
        QCOMPARE(sim->get(tableOf(fc), address, values.size()), expected);
        QCOMPARE(sim->log(), QStringList{QStringLiteral("%1 %2 %3 %4").arg(fc).arg(address).arg(values.size())
                                             .arg(joined(values, ","))});
    }

    void exceptionReply_data()
    {
        QTest::addColumn<int>("fc");
        QTest::addColumn<int>("address");
        QTest::addColumn<int>("code");
        QTest::addColumn<bool>("injected");

        QTest::newRow("1 illegal data value") << 1 << 0 << 3 << true;
        QTest::newRow("3 illegal address") << 3 << 500 << 2 << true;
        QTest::newRow("4 busy") << 4 << 10 << 6 << true;
        QTest::newRow("5 illegal function") << 5 << 7 << 1 << true;
        QTest::newRow("6 device failure") << 6 << 12 << 4 << true;
        QTest::newRow("15 illegal address") << 15 << 0 << 2 << true;
        QTest::newRow("16 device failure") << 16 << 7 << 4 << true;
        QTest::newRow("3 beyond the module's table") << 3 << 995 << 2 << false;
    }

    // An error reply is an exception with its code, not a failure, and leaves
    // the line clean for the next request.
    void exceptionReply()
    {
        QFETCH(int, fc);
        QFETCH(int, address);
        QFETCH(int, code);
        QFETCH(bool, injected);

        if (injected)
            QVERIFY(sim->command(QStringLiteral("fault exception fc=%1 addr=%2 code=%3").arg(fc).arg(address).arg(code)));
        const QVector<quint16> values = injected ? QVector<quint16>{1, 0} : QVector<quint16>(10, 0);
        auto c = openClient();
        QVERIFY(c);
        const ModbusReply r = run(*c, kSlave, fc, address, values);
        QVERIFY2(r.isException(), qPrintable(describe(r)));
        QCOMPARE(r.status, ModbusReply::Status::Exception);
        QCOMPARE(r.exceptionCode, code);
        QCOMPARE(r.fault, ModbusReply::Fault::None);
        QVERIFY(!r.ok());
        QVERIFY(!r.isFailure());
        QVERIFY(!r.error.isEmpty());
        QVERIFY(r.values.isEmpty());

        QVERIFY(sim->command(QStringLiteral("clear faults")));
        const ModbusReply next = run(*c, kSlave, 4, 10, QVector<quint16>(3, 0));
        QVERIFY2(next.ok(), qPrintable(describe(next)));
        QCOMPARE(next.values, (QVector<quint16>{4, 1, 4}));
        QCOMPARE(sim->log().size(), 2);
    }

    void noReply_data()
    {
        QTest::addColumn<bool>("muted");
        QTest::addColumn<int>("slave");
        QTest::addColumn<QStringList>("logged");

        QTest::newRow("module does not answer") << true << kSlave << QStringList{QStringLiteral("3 100 2")};
        QTest::newRow("no module at that slave id") << false << kSlave + 1 << QStringList{};
    }

    // No answer within the time-out is a failure (TimedOut), never an exception.
    void noReply()
    {
        QFETCH(bool, muted);
        QFETCH(int, slave);
        QFETCH(QStringList, logged);

        if (muted)
            QVERIFY(sim->command(QStringLiteral("fault noreply fc=3")));
        {
            auto c = openClient();
            QVERIFY(c);
            const ModbusReply r = c->readHoldingRegisters(slave, 100, 2);
            QCOMPARE(r.status, ModbusReply::Status::Failure);
            QCOMPARE(r.fault, ModbusReply::Fault::TimedOut);
            QCOMPARE(r.exceptionCode, 0);
            QVERIFY(!r.isException());
            QVERIFY(!r.isLinkFault());
            QVERIFY(!r.error.isEmpty());
            QVERIFY(r.values.isEmpty());
        }
        QVERIFY(sim->command(QStringLiteral("clear faults")));
        QStringList lines;
        QVERIFY(logBeforeMarker(&lines));
        QCOMPARE(lines, logged);
    }

    void shortReply_data()
    {
        QTest::addColumn<int>("fc");
        QTest::addColumn<int>("count");

        QTest::newRow("1 one byte of two") << 1 << 10;
        QTest::newRow("1 no byte") << 1 << 3;
        QTest::newRow("3 three of four") << 3 << 4;
        QTest::newRow("4 none of one") << 4 << 1;
        QTest::newRow("15 quantity one less") << 15 << 3;
        QTest::newRow("16 quantity one less") << 16 << 2;
    }

    // A well-formed reply that carries fewer values than asked for is a failed
    // request, and the next request gets its own answer.
    void shortReply()
    {
        QFETCH(int, fc);
        QFETCH(int, count);

        QVERIFY(sim->command(QStringLiteral("fault short fc=%1").arg(fc)));
        auto c = openClient();
        QVERIFY(c);
        const ModbusReply r = run(*c, kSlave, fc, 20, QVector<quint16>(count, 1));
        QCOMPARE(r.status, ModbusReply::Status::Failure);
        QCOMPARE(r.fault, ModbusReply::Fault::BadReply);
        QVERIFY(r.values.isEmpty());

        QVERIFY(sim->command(QStringLiteral("clear faults")));
        QVERIFY(sim->command(QStringLiteral("set input 20 11 22")));
        const ModbusReply next = c->readInputRegisters(kSlave, 20, 2);
        QVERIFY2(next.ok(), qPrintable(describe(next)));
        QCOMPARE(next.values, (QVector<quint16>{11, 22}));
    }

    void lateReplyIsNotTheNextAnswer_data()
    {
        QTest::addColumn<bool>("silentBefore");
        QTest::newRow("module answering") << false;
        QTest::newRow("module answering again after a silence") << true;
    }

    // The module answers a timed-out read 50 ms late. The next read has the
    // same shape (function code and count), so libmodbus cannot tell the
    // replies apart: the late one must be drained, not taken as the next
    // answer, and the next read still gets its own answer soon after.
    void lateReplyIsNotTheNextAnswer()
    {
        QFETCH(bool, silentBefore);
        QVERIFY(sim->command(QStringLiteral("set holding 610 1111")));
        QVERIFY(sim->command(QStringLiteral("set holding 620 2222")));
        auto c = openClient();
        QVERIFY(c);
        QStringList expected;
        if (silentBefore) {
            QVERIFY(sim->command(QStringLiteral("fault noreply")));
            QCOMPARE(c->readInputRegisters(kSlave, 10, 3).fault, ModbusReply::Fault::TimedOut);
            QVERIFY(sim->command(QStringLiteral("clear faults")));
            QVERIFY(c->readInputRegisters(kSlave, 10, 3).ok());
            expected << QStringLiteral("4 10 3") << QStringLiteral("4 10 3");
        }
        QVERIFY(sim->command(QStringLiteral("fault delay fc=3 addr=610 ms=1050")));

        const ModbusReply late = c->readHoldingRegisters(kSlave, 610, 1);
        QCOMPARE(late.fault, ModbusReply::Fault::TimedOut);
        QVERIFY(sim->command(QStringLiteral("clear faults")));

        QElapsedTimer t;
        t.start();
        const ModbusReply next = c->readHoldingRegisters(kSlave, 620, 1);
        const qint64 nextMs = t.elapsed();
        QVERIFY2(next.ok(), qPrintable(describe(next)));
        QCOMPARE(next.values, QVector<quint16>{2222});
        QVERIFY2(nextMs < 600, qPrintable(QStringLiteral("next read took %1 ms").arg(nextMs)));
        const ModbusReply again = c->readHoldingRegisters(kSlave, 610, 1);
        QVERIFY2(again.ok(), qPrintable(describe(again)));
        QCOMPARE(again.values, QVector<quint16>{1111});
        expected << QStringLiteral("3 610 1") << QStringLiteral("3 620 1") << QStringLiteral("3 610 1");
        QCOMPARE(sim->log(), expected);
    }

    // A module that stays silent costs each request about its one time-out,
    // also the request right after a time-out (no second wait on top). The two
    // reads differ in size: one of the same shape may wait for the first one's
    // late reply.
    void silentModuleOneTimeoutPerRequest()
    {
        QVERIFY(sim->command(QStringLiteral("fault noreply")));
        auto c = openClient();
        QVERIFY(c);
        const int reads[2][2] = {{710, 8}, {720, 2}};
        for (int i = 0; i < 2; ++i) {
            QElapsedTimer t;
            t.start();
            const ModbusReply r = c->readHoldingRegisters(kSlave, reads[i][0], reads[i][1]);
            const qint64 ms = t.elapsed();
            QCOMPARE(r.fault, ModbusReply::Fault::TimedOut);
            QVERIFY2(ms >= 900 && ms < 1600, qPrintable(QStringLiteral("request %1 took %2 ms").arg(i).arg(ms)));
        }
        QCOMPARE(sim->log().size(), 2);
    }

    // After close every request fails at once as Closed and nothing reaches
    // the line.
    void closedClientFailsFast()
    {
        {
            auto c = openClient();
            QVERIFY(c);
            QVERIFY(!c->isClosed());
            c->close();
            QVERIFY(c->isClosed());
            c->close();  // a second close is harmless
            for (int fc : {1, 3, 4, 5, 6, 15, 16}) {
                const ModbusReply r = run(*c, kSlave, fc, 0, QVector<quint16>{1, 1});
                QVERIFY2(r.isFailure(), qPrintable(QStringLiteral("fc %1: %2").arg(fc).arg(describe(r))));
                QCOMPARE(r.fault, ModbusReply::Fault::Closed);
                QVERIFY(r.isLinkFault());
                QVERIFY(!r.error.isEmpty());
            }
        }
        QStringList lines;
        QVERIFY(logBeforeMarker(&lines));
        QCOMPARE(lines, QStringList{});
    }

    // A slave id that cannot go on the wire fails the request; it must not be
    // sent to the slave of the request before (259 would wrap to 3 in a byte).
    void invalidSlaveIdSendsNothing()
    {
        {
            auto c = openClient();
            QVERIFY(c);
            QVERIFY(c->readInputRegisters(kSlave, 10, 1).ok());
            sim->clearLog();
            for (int slave : {-1, 248, 256 + kSlave}) {
                const ModbusReply r = c->writeSingleRegister(slave, 12, 1);
                QVERIFY2(r.isFailure(), qPrintable(QStringLiteral("slave %1: %2").arg(slave).arg(describe(r))));
            }
        }
        QStringList lines;
        QVERIFY(logBeforeMarker(&lines));
        QCOMPARE(lines, QStringList{});
    }

    // close() from another thread waits for the request in flight, which gets
    // its answer; later requests fail as Closed.
    void closeWaitsForRequestInFlight()
    {
        QVERIFY(sim->command(QStringLiteral("set holding 600 4242")));
        QVERIFY(sim->command(QStringLiteral("fault delay fc=3 addr=600 ms=300")));
        auto c = openClient();
        QVERIFY(c);

        ModbusReply inFlight;
        std::thread poller([&] { inFlight = c->readHoldingRegisters(kSlave, 600, 1); });
        // Logged means sent: the poller holds the request lock until the reply.
        const bool sent = sim->waitForLog(1);
        c->close();
        poller.join();
        QVERIFY(sent);
        QVERIFY2(inFlight.ok(), qPrintable(describe(inFlight)));
        QCOMPARE(inFlight.values, QVector<quint16>{4242});
        QVERIFY(c->isClosed());
        QCOMPARE(c->readHoldingRegisters(kSlave, 600, 1).fault, ModbusReply::Fault::Closed);
    }

    void openFailure_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("missing device") << QStringLiteral("no-such-tty");
        QTest::newRow("not a serial device") << QStringLiteral("plain-file");
    }

    // Opening what is no serial port gives no client and a text naming the port.
    void openFailure()
    {
        QFETCH(QString, name);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString path = dir.filePath(name);
        if (name == QLatin1String("plain-file")) {
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly));
        }
        LinkSettings s;
        s.port = path;
        QString error;
        QVERIFY(!RtuClient::open(s, &error));
        QVERIFY2(error.contains(path), qPrintable(error));
        QVERIFY2(error.size() > path.size() + 2, qPrintable(error));

        QString factoryError;
        QVERIFY(!openRtuClient(s, &factoryError));
        QCOMPARE(factoryError, error);
    }
};

QTEST_GUILESS_MAIN(TestRtuClient)
#include "tst_rtu_client.moc"
