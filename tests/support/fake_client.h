#pragma once

#include "link/modbus_client.h"

#include <QMap>
#include <QStringList>

#include <functional>
#include <optional>
#include <memory>

// A client that records every request in the same one-line form as vok-sim's
// log ("3 800 8" for a read, "16 7 2 34464,1" for a write) and answers from
// in-memory tables. Faults are scripted per request line or by a callback.
class FakeClient : public ModbusClient {
public:
    // A read whose gate says no is dropped unlogged, as the real client drops it.
    ModbusReply readCoils(int slave, int address, int count, const SendGate &gate = {}) override;
    ModbusReply readHoldingRegisters(int slave, int address, int count, const SendGate &gate = {}) override;
    ModbusReply readInputRegisters(int slave, int address, int count, const SendGate &gate = {}) override;
    ModbusReply writeSingleCoil(int slave, int address, bool on) override;
    ModbusReply writeSingleRegister(int slave, int address, quint16 value) override;
    ModbusReply writeMultipleCoils(int slave, int address, const QVector<bool> &values) override;
    ModbusReply writeMultipleRegisters(int slave, int address, const QVector<quint16> &values) override;
    void close() override;
    bool isClosed() const override;

    // Recorded request lines, oldest first (thread-safe copies).
    QStringList log() const;
    void clearLog();
    // Slave id of each recorded request, in the same order.
    QList<int> slaves() const;

    // Tables the fake answers from and writes into (coils as 0/1).
    void setCoil(int address, bool on);
    void setHolding(int address, quint16 value);
    void setInput(int address, quint16 value);
    quint16 holding(int address) const;
    bool coil(int address) const;

    // Overrides the answer: return a reply to use it, or nothing to answer
    // normally. Gets the request line as logged.
    using Script = std::function<std::optional<ModbusReply>(const QString &line)>;
    void setScript(Script script);

    int closeCount() const;

private:
    ModbusReply handle(int slave, const QString &line, std::function<ModbusReply()> normal,
                       const SendGate &gate = {});
    // A read answered from `table` (read under dataLock, as handle() calls it).
    ModbusReply read(int slave, int fc, const QMap<int, quint16> &table, int address, int count,
                     const SendGate &gate);

    mutable std::mutex dataLock;
    QStringList requests;
    QList<int> requestSlaves;
    QMap<int, quint16> coils, holdings, inputs;
    Script script;
    bool closed = false;
    int closes = 0;
};

// The writes (functions 5, 6, 15 and 16) among request lines of that form, as
// a FakeClient or vok-sim logs them, in order.
QStringList writeRequests(const QStringList &log);

// Installs itself as the process-wide client factory for its lifetime; every
// connect makes a new FakeClient, kept in `clients`, or fails with `openError`
// while that is set.
class FakeClientFactory {
public:
    FakeClientFactory();
    ~FakeClientFactory();

    std::shared_ptr<FakeClient> last() const { return clients.isEmpty() ? nullptr : clients.last(); }

    QList<std::shared_ptr<FakeClient>> clients;
    QList<LinkSettings> openedWith;
    QString openError;
    // Called on each new client before it is handed out (preset tables, scripts).
    std::function<void(FakeClient &)> prepare;
};
