/*
 * Runs a vok-sim child process on a fresh pty pair. start() brings up the pair, launches vok-sim
 * on the sim side with a request log in the same folder, and waits for vok-sim's first control
 * answer. Control commands go to vok-sim's stdin as one line each, and the next stdout line is
 * taken as the answer, so commands must be sent one at a time. log(), clearLog() and waitForLog()
 * read the request log from a stored byte offset, so clearing only moves that offset and never
 * touches the file. Failures from every step land in Impl::error for errorString().
 */
#include "support/sim_fixture.h"

#include "support/pty_pair.h"

#include <QCoreApplication>
#include <QDebug>
#include <QDeadlineTimer>
#include <QFile>
#include <QThread>
#include <QVector>

namespace {

constexpr int kStartMs = 5000;   // vok-sim's first answer
constexpr int kCommandMs = 5000; // one control command

// vok-sim's stderr, used as its last words when it has ended or failed.
QString processText(QProcess &p)
{
    return QString::fromLocal8Bit(p.readAllStandardError()).trimmed();
}

}  // namespace

struct SimFixture::Impl {
    QString kind;
    int slave = 1;
    PtyPair pty;
    QProcess sim;
    QString logPath;
    // The byte offset in the log where log() starts reading. It is moved only by clearLog() and
    // reset by start().
    qint64 logOffset = 0;
    QString error;

    // Records the text as the last error, copies it to out when out is given, and returns false so
    // callers can return the call directly.
    bool fail(const QString &text, QString *out)
    {
        error = text;
        if (out)
            *out = text;
        return false;
    }
};

// A failed start only warns here. The test sees the failure through isRunning() or errorString().
SimFixture::SimFixture(const QString &kind, int slave) : d(new Impl)
{
    d->kind = kind;
    d->slave = slave;
    QString error;
    if (!start(&error))
        qWarning().noquote() << "SimFixture:" << error;
}

SimFixture::~SimFixture()
{
    // Sampled before stopping, so stderr and the exit code are reported only for a simulator that
    // was still up. One that never started, or that already died during a command, is not reported
    // here.
    const bool wasRunning = d->sim.state() == QProcess::Running;
    stopProcess(d->sim, true);
    // The pair is stopped after the simulator that has its sim side open.
    d->pty.stop();
    // A simulator that failed on its own (or a sanitizer report) shows here.
    if (wasRunning) {
        const QString text = processText(d->sim);
        if (d->sim.exitStatus() != QProcess::NormalExit || d->sim.exitCode() != 0 || !text.isEmpty())
            qWarning().noquote() << "vok-sim ended with code" << d->sim.exitCode() << text;
    }
}

bool SimFixture::start(QString *error)
{
    if (isRunning())
        return true;
    QString ptyError;
    if (!d->pty.start(&ptyError))
        return d->fail(ptyError, error);
    d->logPath = d->pty.filePath(QStringLiteral("requests.log"));
    // The offset resets on every start, so log() again shows the whole file.
    d->logOffset = 0;

    d->sim.setProgram(QStringLiteral(VOK_SIM_PATH));
    d->sim.setArguments({QStringLiteral("--device"), d->pty.simPath(), QStringLiteral("--kind"), d->kind,
                         QStringLiteral("--slave"), QString::number(d->slave),
                         QStringLiteral("--baud"), QStringLiteral("9600"),
                         QStringLiteral("--log"), d->logPath});
    d->sim.start();
    if (!d->sim.waitForStarted(kStartMs))
        return d->fail(QStringLiteral("cannot start %1: %2").arg(QStringLiteral(VOK_SIM_PATH),
                                                                  d->sim.errorString()), error);

    // vok-sim takes commands only once its device is open: the first answer
    // means it is listening.
    QString answer;
    // Any ok answer will do. The value read from holding 0 is ignored.
    if (!command(QStringLiteral("get holding 0 1"), &answer))
        return d->fail(QStringLiteral("vok-sim did not come up: %1").arg(d->error), error);
    // Clears any failure left from an earlier attempt, so that errorString() is empty after a
    // successful start.
    d->error.clear();
    return true;
}

bool SimFixture::isRunning() const
{
    return d->sim.state() == QProcess::Running && d->pty.isRunning();
}

QString SimFixture::errorString() const
{
    return d->error;
}

QString SimFixture::appPort() const
{
    return d->pty.appPath();
}

QString SimFixture::logPath() const
{
    return d->logPath;
}

QStringList SimFixture::log() const
{
    QFile f(d->logPath);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    // Reads from the offset clearLog() left, so lines before it are skipped.
    f.seek(d->logOffset);
    const QByteArray data = f.readAll();
    // Only whole lines: vok-sim may be halfway through one.
    const int end = data.lastIndexOf('\n');
    if (end < 0)
        return {};
    // data.left(end) drops the last newline, so "a\nb\n" gives ["a", "b"] with no empty tail. Text
    // after the last newline waits for a later call.
    return QString::fromUtf8(data.left(end)).split(QLatin1Char('\n'));
}

void SimFixture::clearLog()
{
    QFile f(d->logPath);
    if (!f.open(QIODevice::ReadOnly))
        return;
    const QByteArray data = f.readAll();
    // Points just past the last whole line, so a line vok-sim is still writing stays visible to
    // the next log(). With no newline at all, lastIndexOf gives -1 and the offset becomes 0.
    d->logOffset = data.lastIndexOf('\n') + 1;
}

bool SimFixture::waitForLog(int n, int ms) const
{
    // Events are processed while waiting, so application code on this thread can keep sending the
    // requests that vok-sim logs.
    QDeadlineTimer deadline(ms);
    for (;;) {
        if (log().size() >= n)
            return true;
        if (deadline.hasExpired())
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        QThread::msleep(2);
    }
}

bool SimFixture::command(const QString &line, QString *answer)
{
    if (answer)
        answer->clear();
    // Before any reply arrives, a failure puts its error text into answer through fail().
    if (d->sim.state() != QProcess::Running)
        return d->fail(QStringLiteral("vok-sim is not running: %1").arg(processText(d->sim)), answer);

    d->sim.write(line.toUtf8() + '\n');
    QDeadlineTimer deadline(kCommandMs);
    while (!d->sim.canReadLine()) {
        // waitForBytesWritten(0) pushes out the queued command without blocking. The read wait
        // then uses what is left of the deadline, clamped to at least 1 ms.
        d->sim.waitForBytesWritten(0);
        if (!d->sim.waitForReadyRead(int(qMax<qint64>(1, deadline.remainingTime())))) {
            if (d->sim.state() != QProcess::Running)
                return d->fail(QStringLiteral("vok-sim ended: %1").arg(processText(d->sim)), answer);
            if (deadline.hasExpired())
                return d->fail(QStringLiteral("no answer to \"%1\" within %2 ms").arg(line).arg(kCommandMs),
                               answer);
        }
    }
    const QString reply = QString::fromUtf8(d->sim.readLine()).trimmed();
    if (answer)
        *answer = reply;
    // Success is exactly "ok", or "ok" followed by values. Any other line fails with the command
    // and the reply in errorString(), while answer still receives the reply.
    if (reply == QLatin1String("ok") || reply.startsWith(QLatin1String("ok ")))
        return true;
    d->error = QStringLiteral("\"%1\": %2").arg(line, reply);
    return false;
}

QVector<int> SimFixture::get(const QString &table, int address, int count)
{
    QString answer;
    // For the answer "ok 3 4", parts is ["ok", "3", "4"], so values start at index 1 and give {3,
    // 4}. A failed command gives an empty vector.
    if (!command(QStringLiteral("get %1 %2 %3").arg(table).arg(address).arg(count), &answer))
        return {};
    QVector<int> values;
    const QStringList parts = answer.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    for (int i = 1; i < parts.size(); ++i)
        values.append(parts[i].toInt());
    return values;
}
