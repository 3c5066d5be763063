#include "link/rtu_client.h"

#include <modbus/modbus.h>

#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <ctime>

namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

// How long after a time-out a late reply is still looked for and thrown away.
constexpr milliseconds kDrainWindow{90};
// Silence after a late reply's last byte that ends the drain early.
constexpr milliseconds kMinSettle{20};

milliseconds settleTime(int baudrate)
{
    // Four characters of 11 bits, never less than kMinSettle.
    const auto chars = milliseconds(baudrate > 0 ? (4 * 11 * 1000 + baudrate - 1) / baudrate : 0);
    return std::max(kMinSettle, chars);
}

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
    milliseconds settle{kMinSettle};

    // A module may answer a request after it timed out. Such a late reply has
    // no address in it, so if it were still on the line when the next request
    // waits for its answer, it would pass for that answer. After a time-out the
    // line is therefore drained before the next request goes out: what arrives
    // is read and thrown away until the line has been quiet for `settle` after
    // it, within kDrainWindow of the time-out. A module that was answering gets
    // the whole window to answer late; one that stayed silent through a whole
    // drain is gone rather than slow, so until it answers again each time-out
    // only lets the line settle. A reply later than the window reaches the next
    // request: with the same slave, function and count it would be taken as
    // that request's answer; otherwise libmodbus rejects it and the request
    // fails as a bad reply. Guarded by requestLock.
    bool drainPending = false;
    Clock::time_point timedOutAt{};
    bool silent = false;

    // Runs one request under the client's lock and turns libmodbus' result
    // into a reply; `expected` is the count a read must return (-1 for writes).
    template <typename Call>
    ModbusReply run(RequestLock &lock, int slave, int expected, Call call, QVector<quint16> *values = nullptr);
    // Reads and drops what a timed-out request's late reply puts on the line,
    // for what is left of the window.
    void drainLateReply();

    // Holding and input registers differ only in libmodbus' reader.
    using RegisterRead = int (*)(modbus_t *, int, int, uint16_t *);
    ModbusReply readRegisters(RequestLock &lock, int slave, int address, int count, RegisterRead read);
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
    impl->settle = settleTime(s.baudrate);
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
    std::lock_guard<RequestLock> locker(requestLock);
    if (d->closed.exchange(true))
        return;
    modbus_close(d->ctx);
    modbus_free(d->ctx);
    d->ctx = nullptr;
}

void RtuClient::Impl::drainLateReply()
{
    if (!drainPending)
        return;
    drainPending = false;
    const int fd = modbus_get_socket(ctx);
    const Clock::time_point bound = timedOutAt + kDrainWindow;
    Clock::time_point end = silent ? timedOutAt + settle : bound;
    bool heard = false;
    for (;;) {
        const auto now = Clock::now();
        if (fd < 0 || now >= end)
            break;
        const auto left = std::chrono::duration_cast<std::chrono::nanoseconds>(end - now);
        const timespec wait{time_t(left.count() / 1000000000), long(left.count() % 1000000000)};
        pollfd p{fd, POLLIN, 0};
        const int rc = ppoll(&p, 1, &wait, nullptr);
        if (rc < 0 && errno != EINTR)
            break;
        if (rc <= 0)
            continue;  // the loop head tells whether the time is up
        if (p.revents & (POLLERR | POLLHUP | POLLNVAL))
            break;
        char junk[256];
        const ssize_t n = read(fd, junk, sizeof junk);
        if (n < 0 && (errno == EINTR || errno == EAGAIN))
            continue;
        if (n <= 0)
            break;
        heard = true;
        end = std::min(bound, Clock::now() + settle);
    }
    silent = !heard;
}

template <typename Call>
ModbusReply RtuClient::Impl::run(RequestLock &lock, int slave, int expected, Call call, QVector<quint16> *values)
{
    if (closed.load())
        return closedReply();
    std::lock_guard<RequestLock> locker(lock);
    if (closed.load() || !ctx)
        return closedReply();
    drainLateReply();
    modbus_flush(ctx);
    if (modbus_set_slave(ctx, slave) == -1)
        return ModbusReply::failure(ModbusReply::Fault::BadReply, QStringLiteral("invalid slave id %1").arg(slave));
    errno = 0;
    const int rc = call(ctx);
    if (rc == -1) {
        const int err = errno;
        if (err == ETIMEDOUT) {
            drainPending = true;
            timedOutAt = Clock::now();
            // A request that already waits for the link drains before it sends,
            // and this caller goes back at once. With none waiting, drain now:
            // a command that comes meanwhile then goes before this caller's
            // next request.
            if (lock.waiting() == 0)
                drainLateReply();
        } else {
            silent = false;
            modbus_flush(ctx);
        }
        const QString text = QString::fromLocal8Bit(modbus_strerror(err));
        if (err > MODBUS_ENOBASE && err < EMBXGTAR + 1)
            return ModbusReply::exception(err - MODBUS_ENOBASE, text);
        return ModbusReply::failure(faultOf(err), text);
    }
    silent = false;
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

ModbusReply RtuClient::Impl::readRegisters(RequestLock &lock, int slave, int address, int count, RegisterRead read)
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
