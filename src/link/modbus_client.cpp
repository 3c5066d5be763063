/*
 * Builds the three kinds of ModbusReply, each setting only the fields its status uses; the others
 * keep their defaults, so fault stays None outside failures.
 */
#include "link/modbus_client.h"

ModbusReply ModbusReply::success(QVector<quint16> values)
{
    ModbusReply r;
    r.status = Status::Ok;
    r.values = std::move(values);
    return r;
}

ModbusReply ModbusReply::exception(int code, const QString &text)
{
    ModbusReply r;
    r.status = Status::Exception;
    r.exceptionCode = code;
    r.error = text;
    return r;
}

// isLinkFault later reads this fault: only PortFault or Closed count as faults of the link.
ModbusReply ModbusReply::failure(Fault fault, const QString &text)
{
    ModbusReply r;
    r.status = Status::Failure;
    r.fault = fault;
    r.error = text;
    return r;
}
