#pragma once

#include "link/modbus_client.h"

// Modbus RTU master on a serial port. libmodbus opens the port and sends the
// frames; the client reads the line itself, so that it sees every frame that
// arrives, also a late reply to an earlier request, and never takes such a
// reply for another request's answer (see the comment on Impl).
class RtuClient final : public ModbusClient {
public:
    ~RtuClient() override;

    // Opens the port with the settings (8N1 as given, response time-out
    // settings.timeout seconds). Returns nullptr and sets *error on failure.
    static std::shared_ptr<RtuClient> open(const LinkSettings &settings, QString *error);

    ModbusReply readCoils(int slave, int address, int count, const SendGate &gate = {}) override;
    ModbusReply readHoldingRegisters(int slave, int address, int count, const SendGate &gate = {}) override;
    ModbusReply readInputRegisters(int slave, int address, int count, const SendGate &gate = {}) override;
    ModbusReply writeSingleCoil(int slave, int address, bool on) override;
    ModbusReply writeSingleRegister(int slave, int address, quint16 value) override;
    ModbusReply writeMultipleCoils(int slave, int address, const QVector<bool> &values) override;
    ModbusReply writeMultipleRegisters(int slave, int address, const QVector<quint16> &values) override;

    void close() override;
    bool isClosed() const override;

private:
    struct Impl;
    explicit RtuClient(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> d;
};

// The factory that the link panel uses outside tests.
ModbusClientPtr openRtuClient(const LinkSettings &settings, QString *error);
