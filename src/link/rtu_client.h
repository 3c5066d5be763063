#pragma once

#include "link/modbus_client.h"

// Modbus RTU master on a serial port, built on libmodbus. After a request timed
// out, the line is drained for a short window before the next request goes
// out, so a late reply is not taken for the next answer.
class RtuClient final : public ModbusClient {
public:
    ~RtuClient() override;

    // Opens the port with the settings (8N1 as given, response time-out
    // settings.timeout seconds). Returns nullptr and sets *error on failure.
    static std::shared_ptr<RtuClient> open(const LinkSettings &settings, QString *error);

    ModbusReply readCoils(int slave, int address, int count) override;
    ModbusReply readHoldingRegisters(int slave, int address, int count) override;
    ModbusReply readInputRegisters(int slave, int address, int count) override;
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
