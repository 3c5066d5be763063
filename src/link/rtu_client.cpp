#include "link/rtu_client.h"

#include <modbus/modbus.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <thread>

namespace {

using Clock = std::chrono::steady_clock;

ModbusReply::Fault faultOf(int err)
{
    switch (err) {
    case ETIMEDOUT:
        return ModbusReply::Fault::TimedOut;
    case EMBBADCRC:
    case EMBBADDATA:
    case EMBBADEXC:
    case EMBMDATA:
    case EMBBADSLAVE:
    case EMBUNKEXC:
        return ModbusReply::Fault::BadReply;
    default:
        return ModbusReply::Fault::PortFault;
    }
}

ModbusReply closedReply()
{
    return ModbusReply::failure(ModbusReply::Fault::Closed, QStringLiteral("client closed"));
}

}  // namespace

struct RtuClient::Impl {
    modbus_t *ctx = nullptr;
    std::atomic_bool closed{false};
    std::chrono::milliseconds timeout{1000};  // response time-out, fixed at open
    // After a time-out the module may still answer: until then the line is
    // left to settle and cleared before the next request goes out. Guarded by
    // requestLock.
    Clock::time_point quietUntil{};

    // Runs one request under the client's lock and turns libmodbus' result
    // into a reply; `expected` is the count a read must return (-1 for writes).
    template <typename Call>
    ModbusReply run(std::mutex &lock, int slave, int expected, Call call, QVector<quint16> *values = nullptr);

    // Holding and input registers differ only in libmodbus' reader.
    using RegisterRead = int (*)(modbus_t *, int, int, uint16_t *);
    ModbusReply readRegisters(std::mutex &lock, int slave, int address, int count, RegisterRead read);
};

RtuClient::RtuClient(std::unique_ptr<Impl> impl) : d(std::move(impl)) {}

RtuClient::~RtuClient()
{
    close();
}

std::shared_ptr<RtuClient> RtuClient::open(const LinkSettings &s, QString *error)
{
    const QByteArray device = s.port.toLocal8Bit();
    modbus_t *ctx = modbus_new_rtu(device.constData(), s.baudrate, s.parity, s.bytesize, s.stopbits);
    if (!ctx) {
        if (error)
            *error = QString::fromLocal8Bit(modbus_strerror(errno));
        return nullptr;
    }
    modbus_set_response_timeout(ctx, uint32_t(s.timeout), 0);
    if (modbus_connect(ctx) == -1) {
        if (error)
            *error = QStringLiteral("%1: %2").arg(s.port, QString::fromLocal8Bit(modbus_strerror(errno)));
        modbus_free(ctx);
        return nullptr;
    }
    auto impl = std::make_unique<Impl>();
    impl->ctx = ctx;
    impl->timeout = std::chrono::seconds(s.timeout);
    return std::shared_ptr<RtuClient>(new RtuClient(std::move(impl)));
}

ModbusClientPtr openRtuClient(const LinkSettings &settings, QString *error)
{
    return RtuClient::open(settings, error);
}

bool RtuClient::isClosed() const
{
    return d->closed.load();
}

void RtuClient::close()
{
    std::lock_guard<std::mutex> locker(requestLock);
    if (d->closed.exchange(true))
        return;
    modbus_close(d->ctx);
    modbus_free(d->ctx);
    d->ctx = nullptr;
}

template <typename Call>
ModbusReply RtuClient::Impl::run(std::mutex &lock, int slave, int expected, Call call, QVector<quint16> *values)
{
    if (closed.load())
        return closedReply();
    std::lock_guard<std::mutex> locker(lock);
    if (closed.load() || !ctx)
        return closedReply();
    // A reply that comes after its request timed out must not pass as this
    // request's answer (a read reply carries no address): flushing alone would
    // miss one that arrives after this request is sent, so wait out the
    // settling time first.
    if (Clock::now() < quietUntil)
        std::this_thread::sleep_until(quietUntil);
    modbus_flush(ctx);
    if (modbus_set_slave(ctx, slave) == -1)
        return ModbusReply::failure(ModbusReply::Fault::BadReply, QStringLiteral("invalid slave id %1").arg(slave));
    errno = 0;
    const int rc = call(ctx);
    if (rc == -1) {
        const int err = errno;
        modbus_flush(ctx);
        if (err == ETIMEDOUT)
            quietUntil = Clock::now() + timeout;
        const QString text = QString::fromLocal8Bit(modbus_strerror(err));
        if (err > MODBUS_ENOBASE && err < EMBXGTAR + 1)
            return ModbusReply::exception(err - MODBUS_ENOBASE, text);
        return ModbusReply::failure(faultOf(err), text);
    }
    if (expected >= 0 && rc < expected) {
        modbus_flush(ctx);
        return ModbusReply::failure(ModbusReply::Fault::BadReply,
                                    QStringLiteral("short reply: %1 of %2 values").arg(rc).arg(expected));
    }
    return ModbusReply::success(values ? std::move(*values) : QVector<quint16>());
}

ModbusReply RtuClient::readCoils(int slave, int address, int count)
{
    if (count <= 0 || count > MODBUS_MAX_READ_BITS)
        return ModbusReply::failure(ModbusReply::Fault::BadReply, QStringLiteral("invalid count"));
    QVector<quint8> bits(count);
    ModbusReply r = d->run(requestLock, slave, count, [&](modbus_t *ctx) {
        return modbus_read_bits(ctx, address, count, bits.data());
    });
    if (r.ok()) {
        r.values.reserve(count);
        for (quint8 b : bits)
            r.values.append(b ? 1 : 0);
    }
    return r;
}

ModbusReply RtuClient::Impl::readRegisters(std::mutex &lock, int slave, int address, int count, RegisterRead read)
{
    if (count <= 0 || count > MODBUS_MAX_READ_REGISTERS)
        return ModbusReply::failure(ModbusReply::Fault::BadReply, QStringLiteral("invalid count"));
    QVector<quint16> regs(count);
    return run(lock, slave, count, [&](modbus_t *c) { return read(c, address, count, regs.data()); }, &regs);
}

ModbusReply RtuClient::readHoldingRegisters(int slave, int address, int count)
{
    return d->readRegisters(requestLock, slave, address, count, modbus_read_registers);
}

ModbusReply RtuClient::readInputRegisters(int slave, int address, int count)
{
    return d->readRegisters(requestLock, slave, address, count, modbus_read_input_registers);
}

ModbusReply RtuClient::writeSingleCoil(int slave, int address, bool on)
{
    return d->run(requestLock, slave, -1, [&](modbus_t *ctx) {
        return modbus_write_bit(ctx, address, on ? 1 : 0);
    });
}

ModbusReply RtuClient::writeSingleRegister(int slave, int address, quint16 value)
{
    return d->run(requestLock, slave, -1, [&](modbus_t *ctx) {
        return modbus_write_register(ctx, address, value);
    });
}

ModbusReply RtuClient::writeMultipleCoils(int slave, int address, const QVector<bool> &values)
{
    QVector<quint8> bits;
    bits.reserve(values.size());
    for (bool b : values)
        bits.append(b ? 1 : 0);
    return d->run(requestLock, slave, -1, [&](modbus_t *ctx) {
        return modbus_write_bits(ctx, address, bits.size(), bits.constData());
    });
}

ModbusReply RtuClient::writeMultipleRegisters(int slave, int address, const QVector<quint16> &values)
{
    return d->run(requestLock, slave, -1, [&](modbus_t *ctx) {
        return modbus_write_registers(ctx, address, values.size(), values.constData());
    });
}
