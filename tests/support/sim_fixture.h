#pragma once

#include <QProcess>
#include <QString>
#include <QStringList>

#include <memory>

// A vok-sim module on its own socat pty pair (8N1), made by the constructor's
// start() and removed by the destructor. The application side opens appPort().
//
// vok-sim's log has one line per request it received, in the order received:
//   "<fc> <address> <count>" for reads, "<fc> <address> <count> <v1>,<v2>,..."
//   for writes (coil values as 0/1). The line is written before the reply.
// Use it from the thread that made it (it drives vok-sim through QProcess).
class SimFixture {
public:
    // kind: "vk", "kw", "hn" or "zd".
    explicit SimFixture(const QString &kind, int slave = 1);
    ~SimFixture();

    bool start(QString *error = nullptr);
    bool isRunning() const;
    // Why the last start() or command() failed.
    QString errorString() const;

    QString appPort() const;

    QString logPath() const;
    // The log's lines since start or the last clearLog().
    QStringList log() const;
    void clearLog();
    // Waits (processing events) until the log has at least n lines or ms ran out.
    bool waitForLog(int n, int ms = 3000) const;

    // Sends one control command to vok-sim and waits for its "ok". Commands:
    //   set coil|holding|input <address> <value> [<value> ...]
    //   get coil|holding|input <address> <count>   (answer: "ok v1 v2 ...")
    //   fault noreply|exception|delay|short [fc=<n>] [addr=<a>] [code=<c>] [ms=<m>]
    //   clear faults
    // A fault with addr matches requests whose range covers that address; faults
    // stay until cleared. exception answers with code (default 2), delay waits
    // ms before the reply, short answers a read with one value fewer than asked
    // (fc 15/16: a quantity one less than written).
    bool command(const QString &line, QString *answer = nullptr);
    QVector<int> get(const QString &table, int address, int count);

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};
