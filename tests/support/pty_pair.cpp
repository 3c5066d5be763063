/*
 * Starts and stops a socat process that joins two raw ptys, reached through links named app and
 * sim in a temporary folder. It also gives a staged way to end any QProcess. start() returns only
 * once both links exist, socat has ended, or the wait has run out, and it fills *error on failure.
 */
#include "support/pty_pair.h"

#include <QDeadlineTimer>
#include <QFileInfo>
#include <QThread>

namespace {

constexpr int kStartMs = 5000;  // socat makes both links
constexpr int kStopMs = 2000;

}  // namespace

void stopProcess(QProcess &p, bool closeInput)
{
    if (p.state() == QProcess::NotRunning)
        return;
    // Closing input first lets a process that exits at end of input leave on its own. Each stage
    // waits up to kStopMs, so a process that ignores all three takes about 6 s.
    if (closeInput) {
        p.closeWriteChannel();
        if (p.waitForFinished(kStopMs))
            return;
    }
    p.terminate();
    if (p.waitForFinished(kStopMs))
        return;
    p.kill();
    p.waitForFinished(kStopMs);
}

PtyPair::~PtyPair()
{
    stop();
}

bool PtyPair::start(QString *error)
{
    // When socat is already running, the existing links are kept and *error is left untouched.
    if (isRunning())
        return true;
    if (!dir.isValid()) {
        *error = QStringLiteral("no temporary directory: %1").arg(dir.errorString());
        return false;
    }
    app = dir.filePath(QStringLiteral("app"));
    sim = dir.filePath(QStringLiteral("sim"));
    socat.start(QStringLiteral("socat"), {QStringLiteral("pty,raw,echo=0,link=%1").arg(app),
                                          QStringLiteral("pty,raw,echo=0,link=%1").arg(sim)});
    if (!socat.waitForStarted(kStartMs)) {
        *error = QStringLiteral("cannot start socat: %1").arg(socat.errorString());
        return false;
    }
    // socat makes the links once both ptys exist.
    QDeadlineTimer deadline(kStartMs);
    // Polled every 2 ms. If socat exits early, for example because it could not make a pty, its
    // stderr is reported at once instead of waiting out the deadline.
    while (!QFileInfo::exists(app) || !QFileInfo::exists(sim)) {
        if (socat.state() == QProcess::NotRunning) {
            *error = QStringLiteral("socat ended: %1")
                         .arg(QString::fromLocal8Bit(socat.readAllStandardError()).trimmed());
            return false;
        }
        if (deadline.hasExpired()) {
            *error = QStringLiteral("socat made no pty pair within %1 ms").arg(kStartMs);
            return false;
        }
        QThread::msleep(2);
    }
    return true;
}

bool PtyPair::isRunning() const
{
    return socat.state() == QProcess::Running;
}

void PtyPair::stop()
{
    stopProcess(socat, false);
}
