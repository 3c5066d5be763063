#pragma once

#include <QProcess>
#include <QString>
#include <QTemporaryDir>

// Two linked raw ptys (8N1) made by socat in a temporary folder: the
// application opens appPath(), the module's side simPath(). The destructor
// removes both. Use it from the thread that made it (it runs socat through
// QProcess).
class PtyPair {
public:
    PtyPair() = default;
    ~PtyPair();
    PtyPair(const PtyPair &) = delete;
    PtyPair &operator=(const PtyPair &) = delete;

    bool start(QString *error);
    bool isRunning() const;
    void stop();

    QString appPath() const { return app; }
    QString simPath() const { return sim; }
    // A file path in the same temporary folder.
    QString filePath(const QString &name) const { return dir.filePath(name); }

private:
    QTemporaryDir dir;
    QProcess socat;
    QString app, sim;
};

// Ends a process: closes its input first when asked (vok-sim's own way out),
// then terminates and at last kills it.
void stopProcess(QProcess &p, bool closeInput);
