#pragma once

#include <QString>
#include <QVector>

#include "link/request_lock.h"

#include <functional>
#include <memory>

// Outcome of one Modbus request: the values of a normal reply, the exception
// code of an error reply, or a failure (time-out, port fault, client closed).
struct ModbusReply {
    enum class Status { Ok, Exception, Failure };
    // Why a request failed: no reply in time, a reply that failed its checks
    // or was not its own (CRC, length, wrong slave or function), a fault of the
    // port, the client closed, or a read dropped unsent by its SendGate.
    enum class Fault { None, TimedOut, BadReply, PortFault, Closed, NotSent };

    Status status = Status::Failure;
    QVector<quint16> values;   // registers, or coil states as 0/1
    int exceptionCode = 0;     // set for Status::Exception
    QString error;             // readable text for Exception and Failure
    Fault fault = Fault::None; // set for Status::Failure

    bool ok() const { return status == Status::Ok; }
    bool isException() const { return status == Status::Exception; }
    bool isFailure() const { return status == Status::Failure; }

    static ModbusReply success(QVector<quint16> values = {});
    static ModbusReply exception(int code, const QString &text);
    static ModbusReply failure(Fault fault, const QString &text);
    // A fault of the port or a closed client, as opposed to a module that did
    // not answer properly.
    bool isLinkFault() const { return fault == Fault::PortFault || fault == Fault::Closed; }
};

// Asked by a read right before it goes out, and every few milliseconds while it
// waits for the line; false drops the read unsent (Fault::NotSent). A polling
// thread uses it so that pausing or stopping it never waits for a read that
// has not gone out yet. An empty gate always lets the read go.
using SendGate = std::function<bool()>;

// One open link to the modules on a serial line. Every request holds
// `requestLock` from sending until its reply is in or it has failed, so requests
// from the UI thread and a polling thread never overlap on the wire; they get
// the link in the order they asked for it. A read that must first wait for an
// earlier read's late reply keeps the lock meanwhile only while nobody else
// asks for it. The client is shared
// (std::shared_ptr) so a thread still finishing a request keeps it alive.
class ModbusClient {
public:
    virtual ~ModbusClient() = default;

    virtual ModbusReply readCoils(int slave, int address, int count, const SendGate &gate = {}) = 0;             // 1
    virtual ModbusReply readHoldingRegisters(int slave, int address, int count, const SendGate &gate = {}) = 0;  // 3
    virtual ModbusReply readInputRegisters(int slave, int address, int count, const SendGate &gate = {}) = 0;    // 4
    virtual ModbusReply writeSingleCoil(int slave, int address, bool on) = 0;                   // 5
    virtual ModbusReply writeSingleRegister(int slave, int address, quint16 value) = 0;         // 6
    virtual ModbusReply writeMultipleCoils(int slave, int address, const QVector<bool> &) = 0;  // 15
    virtual ModbusReply writeMultipleRegisters(int slave, int address,
                                               const QVector<quint16> &values) = 0;             // 16

    // Takes requestLock (so it waits for a request in flight), closes the port and
    // marks the client closed. Every later request fails at once. Idempotent.
    virtual void close() = 0;
    virtual bool isClosed() const = 0;

    RequestLock requestLock;
};

using ModbusClientPtr = std::shared_ptr<ModbusClient>;

// The controller fields that make up one link's settings.
struct LinkSettings {
    QString port = QStringLiteral("COM6");
    int baudrate = 9600;
    int bytesize = 8;
    char parity = 'N';
    int stopbits = 1;
    int timeout = 1;  // seconds
    int slaveID = 1;
};

// Makes and opens a client; on failure returns nullptr and sets *error.
using ClientFactory = std::function<ModbusClientPtr(const LinkSettings &, QString *error)>;
