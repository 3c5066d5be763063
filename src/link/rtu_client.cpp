#include "link/rtu_client.h"

#include <modbus/modbus.h>

#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <ctime>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::microseconds;
using std::chrono::milliseconds;
using Bytes = std::vector<quint8>;

// A character on the line as Modbus RTU counts it: start, 8 data, parity or a
// second stop bit, stop.
constexpr int kBitsPerChar = 11;
// The longest RTU frame.
constexpr int kLongestFrame = 256;
// Silence that ends a burst of bytes: four characters, never less than this.
constexpr milliseconds kMinSettle{20};
// How often a read that waits for the line looks whether another request waits.
constexpr milliseconds kListenSlice{5};

microseconds charTime(int chars, int baudrate)
{
    const qint64 bits = qint64(chars) * kBitsPerChar * 1000000;
    return microseconds(baudrate > 0 ? (bits + baudrate - 1) / baudrate : 0);
}

quint16 crc16(const quint8 *p, int n)
{
    quint16 crc = 0xFFFF;
    for (int i = 0; i < n; ++i) {
        crc ^= p[i];
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc & 1) ? quint16((crc >> 1) ^ 0xA001) : quint16(crc >> 1);
    }
    return crc;
}

bool crcOk(const quint8 *p, int n)
{
    const quint16 crc = crc16(p, n - 2);
    return p[n - 2] == (crc & 0xFF) && p[n - 1] == (crc >> 8);
}

bool isRead(int function)
{
    return function >= 1 && function <= 4;
}

// Length of the reply frame at p, told by its function code: the length, 0
// while too few bytes are in to tell, -1 when no reply starts like that.
int replyLength(const quint8 *p, int n)
{
    if (n < 2)
        return 0;
    const int function = p[1];
    if (function & 0x80)
        return 5;  // slave, function, exception code, CRC
    if (isRead(function))
        return n < 3 ? 0 : 3 + p[2] + 2;
    switch (function) {
    case 5: case 6: case 15: case 16:
        return 8;
    default:
        return -1;
    }
}

// What a read's reply shows of it: its byte count.
int replyBytes(int function, int count)
{
    return function <= 2 ? (count + 7) / 8 : 2 * count;
}

QString errorText(int err)
{
    return QString::fromLocal8Bit(modbus_strerror(err));
}

ModbusReply closedReply()
{
    return ModbusReply::failure(ModbusReply::Fault::Closed, QStringLiteral("client closed"));
}

ModbusReply badReply(int err)
{
    return ModbusReply::failure(ModbusReply::Fault::BadReply, errorText(err));
}

void appendWord(Bytes &b, int value)
{
    b.push_back(quint8((value >> 8) & 0xFF));
    b.push_back(quint8(value & 0xFF));
}

Bytes header(int slave, int function, int address)
{
    Bytes b{quint8(slave), quint8(function)};
    appendWord(b, address);
    return b;
}

}  // namespace

// Modbus RTU replies carry no request number: a reply that comes after its
// request gave up on it would pass for the answer of the next request that
// asks for the same thing. A reply shows its slave, function and size (byte
// count, none for an error reply), so the client keeps, for each read that
// ended without its own reply (time-out, or a reply that was not its own), its
// shape until twice the time-out after it was sent. While a shape is pending
// no read of that shape goes out: it waits, listening to the line, and lets
// any request that queues meanwhile go first. A frame heard on the line ends
// the wait of the pending read it answers. Reads of other shapes go at once: a
// late reply that reaches them is not theirs by its shape, so they fail and
// become pending in turn. An error reply counts as a read's own only while no
// read of the same slave and function is pending. Writes never wait: their
// replies carry no values, and a late echo that matches a write's own (same
// address and value or quantity) is taken as its answer.
//
// A reply later than twice the time-out is no longer looked for: it would be
// taken as the answer of a read of its shape sent after the window ended.
//
// After a request failed, the line is left to settle (quiet for `settle`)
// before the next request goes out; bytes that arrive meanwhile are read until
// the line is quiet, bounded by the time of the longest frame, and a burst
// still coming at that bound is kept and joined with what the next settle
// reads. Everything below `closed` is guarded by requestLock.
struct RtuClient::Impl {
    modbus_t *ctx = nullptr;
    int fd = -1;
    std::atomic_bool closed{false};
    int baudrate = 9600;
    microseconds timeout{1000000};
    microseconds byteTimeout{500000};
    microseconds settle{kMinSettle};
    microseconds longestFrame{0};

    struct Pending {
        int slave, function, size;
        Clock::time_point until;
    };
    std::vector<Pending> pending;  // oldest first; one per shape
    Bytes heard;                   // bytes off the line that no request took
    Clock::time_point lastByteAt{};
    Clock::time_point unsettledAt{};  // last stray byte or failed request

    enum class Wait { Bytes, TimeUp, Error };
    enum class Got { Frame, TimedOut, Cut, BadCrc, Garbage, PortError };

    ModbusReply request(RequestLock &lock, int slave, const Bytes &pdu, int count, const SendGate &gate);
    ModbusReply read(RequestLock &lock, int slave, int function, int address, int count, const SendGate &gate);

    Wait waitForBytes(Clock::time_point until);
    void settleLine();
    void takeFrames(bool quiet);
    void hear(const quint8 *frame);
    bool shapePending(int slave, int function, int size);
    Clock::time_point pendingUntil(int slave, int function, int size) const;
    Got receive(Clock::time_point firstByteBy, Bytes *frame);
    ModbusReply judge(const Bytes &frame, const Bytes &pdu, int count, bool *own);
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
            *error = errorText(errno);
        return nullptr;
    }
    modbus_set_response_timeout(ctx, uint32_t(s.timeout), 0);
    if (modbus_connect(ctx) == -1) {
        if (error)
            *error = QStringLiteral("%1: %2").arg(s.port, errorText(errno));
        modbus_free(ctx);
        return nullptr;
    }
    auto impl = std::make_unique<Impl>();
    impl->ctx = ctx;
    impl->fd = modbus_get_socket(ctx);
    impl->baudrate = s.baudrate;
    impl->timeout = std::chrono::seconds(s.timeout);
    uint32_t sec = 0, usec = 0;
    if (modbus_get_byte_timeout(ctx, &sec, &usec) == 0 && (sec || usec))
        impl->byteTimeout = microseconds(qint64(sec) * 1000000 + usec);
    impl->settle = std::max<microseconds>(kMinSettle, charTime(4, s.baudrate));
    impl->longestFrame = charTime(kLongestFrame, s.baudrate);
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
    d->fd = -1;
}

// Waits until bytes arrive or `until`, and reads all that are there.
RtuClient::Impl::Wait RtuClient::Impl::waitForBytes(Clock::time_point until)
{
    for (;;) {
        const auto left = std::max(Clock::duration::zero(), until - Clock::now());
        const auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(left).count();
        const timespec wait{time_t(ns / 1000000000), long(ns % 1000000000)};
        pollfd p{fd, POLLIN, 0};
        const int rc = ppoll(&p, 1, &wait, nullptr);
        if (rc < 0 && errno == EINTR)
            continue;
        if (rc < 0 || (p.revents & (POLLERR | POLLNVAL)))
            return Wait::Error;
        if (rc == 0)
            return Wait::TimeUp;
        bool got = false;
        for (;;) {
            quint8 chunk[256];
            const ssize_t n = ::read(fd, chunk, sizeof chunk);
            if (n > 0) {
                heard.insert(heard.end(), chunk, chunk + n);
                got = true;
                continue;
            }
            if (n < 0 && errno == EINTR)
                continue;
            if (n < 0 && errno != EAGAIN)
                return Wait::Error;
            break;  // nothing more for now (a tty in raw mode reads 0 then)
        }
        if (got) {
            lastByteAt = Clock::now();
            return Wait::Bytes;
        }
        if (p.revents & POLLHUP)
            return Wait::Error;
    }
}

// Reads the line until it has been quiet for `settle` since the last stray
// byte or failed request, or a burst has lasted the longest frame's time.
void RtuClient::Impl::settleLine()
{
    // A burst that arrived before this settle counts from now.
    Clock::time_point bound = heard.empty() ? Clock::time_point::max() : Clock::now() + longestFrame + settle;
    for (;;) {
        takeFrames(false);
        const auto quietAt = unsettledAt + settle;
        const Wait w = waitForBytes(std::min(std::max(quietAt, Clock::now()), bound));
        if (w == Wait::Error)
            return;
        if (w == Wait::Bytes) {
            unsettledAt = lastByteAt;
            if (bound == Clock::time_point::max())
                bound = lastByteAt + longestFrame + settle;
            if (lastByteAt < bound)
                continue;
            takeFrames(false);
            return;  // still coming: the rest joins what the next settle reads
        }
        if (Clock::now() >= quietAt) {
            takeFrames(true);
            return;
        }
        if (Clock::now() >= bound)
            return;
    }
}

// Takes the complete frames off the front of `heard`. A byte that starts no
// valid frame is dropped to look for one behind it; once the line is quiet, so
// is the start of a frame that will never be complete.
void RtuClient::Impl::takeFrames(bool quiet)
{
    size_t at = 0;
    while (at < heard.size()) {
        const quint8 *p = heard.data() + at;
        const int n = int(heard.size() - at);
        const int len = replyLength(p, n);
        if (len > 0 && n >= len && crcOk(p, len)) {
            hear(p);
            at += size_t(len);
        } else if (len < 0 || (len > 0 && n >= len) || quiet) {
            ++at;
        } else {
            break;  // the rest of a frame is still to come
        }
    }
    heard.erase(heard.begin(), heard.begin() + long(at));
}

// A frame heard on the line ends the wait of the pending read that it answers.
void RtuClient::Impl::hear(const quint8 *frame)
{
    const int slave = frame[0];
    const int function = frame[1] & 0x7F;
    const bool error = frame[1] & 0x80;
    const auto it = std::find_if(pending.begin(), pending.end(), [&](const Pending &p) {
        return p.slave == slave && p.function == function && (error || p.size == frame[2]);
    });
    if (it != pending.end())
        pending.erase(it);
}

bool RtuClient::Impl::shapePending(int slave, int function, int size)
{
    const auto now = Clock::now();
    pending.erase(std::remove_if(pending.begin(), pending.end(), [&](const Pending &p) { return p.until <= now; }),
                  pending.end());
    return std::any_of(pending.begin(), pending.end(), [&](const Pending &p) {
        return p.slave == slave && p.function == function && (size < 0 || p.size == size);
    });
}

Clock::time_point RtuClient::Impl::pendingUntil(int slave, int function, int size) const
{
    for (const Pending &p : pending) {
        if (p.slave == slave && p.function == function && p.size == size)
            return p.until;
    }
    return Clock::now();
}

// Reads the first frame that arrives after a request was sent.
RtuClient::Impl::Got RtuClient::Impl::receive(Clock::time_point firstByteBy, Bytes *frame)
{
    for (;;) {
        const int n = int(heard.size());
        const int len = replyLength(heard.data(), n);
        if (len < 0)
            return Got::Garbage;
        if (len > 0 && n >= len) {
            if (!crcOk(heard.data(), len))
                return Got::BadCrc;
            frame->assign(heard.begin(), heard.begin() + len);
            heard.erase(heard.begin(), heard.begin() + len);
            return Got::Frame;
        }
        const Wait w = waitForBytes(heard.empty() ? firstByteBy : lastByteAt + byteTimeout);
        if (w == Wait::Error)
            return Got::PortError;
        if (w == Wait::TimeUp)
            return heard.empty() ? Got::TimedOut : Got::Cut;
    }
}

// The request's reply, or why the frame is not its own (*own false).
ModbusReply RtuClient::Impl::judge(const Bytes &f, const Bytes &pdu, int count, bool *own)
{
    const int slave = pdu[0];
    const int function = pdu[1];
    *own = false;
    if (f[0] != slave) {
        hear(f.data());
        return badReply(EMBBADSLAVE);
    }
    if (f[1] == (function | 0x80)) {
        if (isRead(function) && shapePending(slave, function, -1)) {
            hear(f.data());
            return ModbusReply::failure(ModbusReply::Fault::BadReply,
                                        QStringLiteral("error reply to an earlier request"));
        }
        *own = true;
        const int code = f[2];
        if (code < 1 || code > EMBXGTAR - MODBUS_ENOBASE)
            return badReply(EMBBADEXC);
        return ModbusReply::exception(code, errorText(MODBUS_ENOBASE + code));
    }
    if (f[1] != function || (isRead(function) && f[2] != replyBytes(function, count))) {
        hear(f.data());
        return badReply(EMBBADDATA);
    }
    if (!isRead(function)) {
        // The echo of address and value (5, 6) or quantity (15, 16).
        *own = std::equal(f.begin() + 2, f.begin() + 6, pdu.begin() + 2);
        return *own ? ModbusReply::success() : badReply(EMBBADDATA);
    }
    *own = true;
    QVector<quint16> values;
    values.reserve(count);
    for (int i = 0; i < count; ++i) {
        if (function <= 2)
            values.append((f[3 + i / 8] >> (i % 8)) & 1);
        else
            values.append(quint16(f[3 + 2 * i] << 8 | f[4 + 2 * i]));
    }
    return ModbusReply::success(values);
}

// `slave` as asked for: pdu[0] holds only its low byte.
ModbusReply RtuClient::Impl::request(RequestLock &lock, int slave, const Bytes &pdu, int count, const SendGate &gate)
{
    if (closed.load())
        return closedReply();
    std::unique_lock<RequestLock> held(lock);
    const int function = pdu[1];
    const int size = isRead(function) ? replyBytes(function, count) : 0;
    for (;;) {
        if (closed.load() || !ctx)
            return closedReply();
        if (modbus_set_slave(ctx, slave) == -1)
            return ModbusReply::failure(ModbusReply::Fault::BadReply, QStringLiteral("invalid slave id %1").arg(slave));
        settleLine();
        if (!isRead(function) || !shapePending(slave, function, size))
            break;
        if (gate && !gate())
            return ModbusReply::failure(ModbusReply::Fault::NotSent, QStringLiteral("read dropped before it was sent"));
        if (lock.waiting() > 0) {
            // Others go first; this read queues again behind them.
            held.unlock();
            held.lock();
            continue;
        }
        const auto until = std::min(Clock::now() + kListenSlice, pendingUntil(slave, function, size));
        const Wait w = waitForBytes(until);
        if (w == Wait::Error)
            return ModbusReply::failure(ModbusReply::Fault::PortFault, errorText(errno));
        if (w == Wait::Bytes)
            unsettledAt = lastByteAt;
    }
    if (gate && !gate())
        return ModbusReply::failure(ModbusReply::Fault::NotSent, QStringLiteral("read dropped before it was sent"));

    errno = 0;
    if (modbus_send_raw_request(ctx, pdu.data(), int(pdu.size())) == -1)
        return ModbusReply::failure(ModbusReply::Fault::PortFault, errorText(errno));
    // The time-out runs from the write, as libmodbus counts it; the window for
    // a late reply from the end of sending.
    const Clock::time_point written = Clock::now();
    const Clock::time_point sent = written + charTime(int(pdu.size()) + 2, baudrate);

    Bytes frame;
    ModbusReply reply;
    bool own = false;
    switch (receive(written + timeout, &frame)) {
    case Got::Frame:
        reply = judge(frame, pdu, count, &own);
        break;
    case Got::TimedOut:
        reply = ModbusReply::failure(ModbusReply::Fault::TimedOut, errorText(ETIMEDOUT));
        break;
    case Got::BadCrc:
        reply = badReply(EMBBADCRC);
        break;
    case Got::Cut:
    case Got::Garbage:
        reply = badReply(EMBBADDATA);
        break;
    case Got::PortError:
        return ModbusReply::failure(ModbusReply::Fault::PortFault, errorText(errno));
    }
    if (own)
        return reply;
    // Its own reply may still come.
    if (isRead(function))
        pending.push_back({slave, function, size, sent + 2 * timeout});
    unsettledAt = Clock::now();
    // With nobody queued, settle now: a command that comes meanwhile then goes
    // before this caller's next request.
    if (lock.waiting() == 0)
        settleLine();
    return reply;
}

ModbusReply RtuClient::Impl::read(RequestLock &lock, int slave, int function, int address, int count,
                                  const SendGate &gate)
{
    const int most = function <= 2 ? MODBUS_MAX_READ_BITS : MODBUS_MAX_READ_REGISTERS;
    if (count <= 0 || count > most)
        return ModbusReply::failure(ModbusReply::Fault::BadReply, QStringLiteral("invalid count"));
    Bytes pdu = header(slave, function, address);
    appendWord(pdu, count);
    return request(lock, slave, pdu, count, gate);
}

ModbusReply RtuClient::readCoils(int slave, int address, int count, const SendGate &gate)
{
    return d->read(requestLock, slave, 1, address, count, gate);
}

ModbusReply RtuClient::readHoldingRegisters(int slave, int address, int count, const SendGate &gate)
{
    return d->read(requestLock, slave, 3, address, count, gate);
}

ModbusReply RtuClient::readInputRegisters(int slave, int address, int count, const SendGate &gate)
{
    return d->read(requestLock, slave, 4, address, count, gate);
}

ModbusReply RtuClient::writeSingleCoil(int slave, int address, bool on)
{
    Bytes pdu = header(slave, 5, address);
    appendWord(pdu, on ? 0xFF00 : 0);
    return d->request(requestLock, slave, pdu, 1, {});
}

ModbusReply RtuClient::writeSingleRegister(int slave, int address, quint16 value)
{
    Bytes pdu = header(slave, 6, address);
    appendWord(pdu, value);
    return d->request(requestLock, slave, pdu, 1, {});
}

ModbusReply RtuClient::writeMultipleCoils(int slave, int address, const QVector<bool> &values)
{
    const int count = values.size();
    if (count < 1 || count > MODBUS_MAX_WRITE_BITS)
        return badReply(EMBMDATA);
    Bytes pdu = header(slave, 15, address);
    appendWord(pdu, count);
    pdu.push_back(quint8((count + 7) / 8));
    pdu.resize(pdu.size() + size_t((count + 7) / 8), 0);
    for (int i = 0; i < count; ++i) {
        if (values[i])
            pdu[7 + size_t(i / 8)] |= quint8(1 << (i % 8));
    }
    return d->request(requestLock, slave, pdu, count, {});
}

ModbusReply RtuClient::writeMultipleRegisters(int slave, int address, const QVector<quint16> &values)
{
    const int count = values.size();
    if (count < 1 || count > MODBUS_MAX_WRITE_REGISTERS)
        return badReply(EMBMDATA);
    Bytes pdu = header(slave, 16, address);
    appendWord(pdu, count);
    pdu.push_back(quint8(2 * count));
    for (quint16 v : values)
        appendWord(pdu, v);
    return d->request(requestLock, slave, pdu, count, {});
}
