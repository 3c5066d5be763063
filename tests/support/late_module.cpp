/*
 * A worker thread polls the pty, gathers bytes into frames, checks their CRC and slave id, records
 * each request and asks the planner how to answer it. Planned replies wait in a queue only the
 * thread touches; writeDue() sends each in turn once its due time has come and the previous reply
 * has ended, optionally pacing bytes at a baud rate. The mutex m guards the planner, the request
 * record and the pending-reply count, which test threads read through the const members.
 */
#include "support/late_module.h"

#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace {

using Clock = LateModule::Clock;
using std::chrono::milliseconds;
using std::chrono::nanoseconds;

// A partial frame older than this is dropped: the client sends each request
// whole, so it is the rest of something the module missed.
constexpr milliseconds kStaleInput{50};
// How long the thread sleeps at most, so that it notices the destructor.
constexpr milliseconds kIdleTick{20};

// The Modbus CRC-16: start at 0xFFFF, reflected polynomial 0xA001, one bit at a time.
quint16 crc16(const char *data, int size)
{
    quint16 crc = 0xFFFF;
    for (int i = 0; i < size; ++i) {
        crc ^= quint8(data[i]);
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc & 1) ? quint16((crc >> 1) ^ 0xA001) : quint16(crc >> 1);
    }
    return crc;
}

void appendWord(QByteArray &out, int value)
{
    out.append(char((value >> 8) & 0xFF));
    out.append(char(value & 0xFF));
}

// Modbus RTU sends the CRC low byte first, unlike the big-endian words appendWord() writes.
void appendCrc(QByteArray &frame)
{
    const quint16 crc = crc16(frame.constData(), frame.size());
    frame.append(char(crc & 0xFF));
    frame.append(char(crc >> 8));
}

int word(const QByteArray &frame, int at)
{
    return (quint8(frame[at]) << 8) | quint8(frame[at + 1]);
}

// The length of the request that starts the buffer, 0 while it cannot be told
// yet, -1 for a function code the module does not serve.
int requestLength(const QByteArray &in)
{
    if (in.size() < 2)
        return 0;
    switch (quint8(in[1])) {
    case 1: case 2: case 3: case 4: case 5: case 6:
        return 8;
    case 15: case 16:
        // Fc 15 and 16 carry a byte count at offset 6: seven header bytes, that many data bytes
        // and two CRC bytes, so writing two registers (byte count 4) gives 13.
        return in.size() < 7 ? 0 : 9 + quint8(in[6]);
    default:
        return -1;
    }
}

QByteArray replyTo(const QByteArray &req, int exceptionCode)
{
    const int fc = quint8(req[1]);
    const int address = word(req, 2);
    const int count = word(req, 4);
    QByteArray out;
    out.append(req[0]);
    // Quantities outside what a reply can carry become exception 3 even when the plan asked for a
    // normal reply.
    if (exceptionCode == 0 && (fc == 3 || fc == 4) && (count < 1 || count > 125))
        exceptionCode = 3;
    if (exceptionCode == 0 && (fc == 1 || fc == 2) && (count < 1 || count > 2000))
        exceptionCode = 3;
    if (exceptionCode != 0) {
        out.append(char(fc | 0x80));
        out.append(char(exceptionCode));
    } else {
        out.append(char(fc));
        switch (fc) {
        case 1: case 2: {
            // Coil bit i is set when address + i is odd; address 5, count 3 covers 5, 6 and 7 and
            // gives the byte 0x05.
            QByteArray bits((count + 7) / 8, '\0');
            for (int i = 0; i < count; ++i)
                if ((address + i) % 2)
                    bits[i / 8] = char(quint8(bits[i / 8]) | (1 << (i % 8)));
            out.append(char(bits.size()));
            out.append(bits);
            break;
        }
        case 3: case 4:
            out.append(char(2 * count));
            for (int i = 0; i < count; ++i)
                appendWord(out, quint16(address + i));
            break;
        default:  // writes: 5 and 6 echo the request, 15 and 16 address and quantity
            out.append(req.mid(2, 4));
            break;
        }
    }
    appendCrc(out);
    return out;
}

nanoseconds byteTime(int baud)
{
    // At 9600 baud this is 1041666 ns, about 1.04 ms a byte.
    return nanoseconds(10LL * 1000000000LL / baud);
}

}  // namespace

QString LateModule::Request::text() const
{
    return QStringLiteral("%1 %2 %3").arg(fc).arg(address).arg(count);
}

LateModule::LateModule(const QString &path, int slave) : slaveId(slave), planner([](const Request &, int) {
    return Plan::onTime();
})
{
    // Non-blocking, so neither read() nor write() can hold the thread past a due time.
    fd = ::open(path.toLocal8Bit().constData(), O_RDWR | O_NOCTTY | O_NONBLOCK);
    if (fd < 0) {
        error = QStringLiteral("%1: %2").arg(path, QString::fromLocal8Bit(std::strerror(errno)));
        return;
    }
    termios tio{};
    if (tcgetattr(fd, &tio) == 0) {
        cfmakeraw(&tio);
        tcsetattr(fd, TCSANOW, &tio);
    }
    // The thread starts only once the port is open; otherwise the destructor finds it not
    // joinable.
    worker = std::thread([this] { run(); });
}

LateModule::~LateModule()
{
    // The thread sees the flag within kIdleTick; the fd is closed only after the join, so the
    // thread never uses a closed descriptor.
    stopping = true;
    if (worker.joinable())
        worker.join();
    if (fd >= 0)
        ::close(fd);
}

void LateModule::setPlan(Planner p)
{
    std::lock_guard<std::mutex> g(m);
    planner = std::move(p);
}

void LateModule::answerLate(int msAfterTimeout)
{
    setPlan([msAfterTimeout](const Request &, int) { return Plan::late(msAfterTimeout); });
}

void LateModule::stayQuiet()
{
    setPlan([](const Request &, int) { return Plan::silent(); });
}

std::vector<LateModule::Request> LateModule::requests() const
{
    std::lock_guard<std::mutex> g(m);
    return record;
}

int LateModule::requestCount() const
{
    std::lock_guard<std::mutex> g(m);
    return int(record.size());
}

QStringList LateModule::log() const
{
    QStringList lines;
    for (const Request &r : requests())
        lines << r.text();
    return lines;
}

bool LateModule::waitForRequests(int n, int ms) const
{
    const auto deadline = Clock::now() + milliseconds(ms);
    while (requestCount() < n) {
        if (Clock::now() >= deadline)
            return false;
        std::this_thread::sleep_for(milliseconds(2));
    }
    return true;
}

int LateModule::pendingReplies() const
{
    std::lock_guard<std::mutex> g(m);
    return queued;
}

void LateModule::run()
{
    while (!stopping) {
        const auto now = Clock::now();
        // writeDue() sends what is due now and tells when the next byte is; the wait ends then, on
        // input, or after kIdleTick at most.
        const auto next = std::min(writeDue(now), now + kIdleTick);
        const auto left = std::max(nanoseconds(0), std::chrono::duration_cast<nanoseconds>(next - Clock::now()));
        const timespec wait{time_t(left.count() / 1000000000), long(left.count() % 1000000000)};
        pollfd p{fd, POLLIN, 0};
        if (ppoll(&p, 1, &wait, nullptr) <= 0 || !(p.revents & POLLIN))
            continue;
        char buf[512];
        const ssize_t n = ::read(fd, buf, sizeof buf);
        if (n <= 0)
            continue;
        const auto at = Clock::now();
        // A gap longer than kStaleInput means the buffered bytes cannot belong to the frame now
        // arriving.
        if (!input.isEmpty() && at - lastByteAt > kStaleInput)
            input.clear();
        input.append(buf, int(n));
        lastByteAt = at;
        takeFrames(at);
    }
}

void LateModule::takeFrames(Clock::time_point now)
{
    for (;;) {
        const int length = requestLength(input);
        if (length < 0) {
            // Resynchronises one byte at a time; a bad CRC below is handled the same way.
            input.remove(0, 1);  // not a request start: look further on
            continue;
        }
        if (length == 0 || input.size() < length)
            return;
        const QByteArray frame = input.left(length);
        const quint16 crc = crc16(frame.constData(), length - 2);
        if (quint8(frame[length - 2]) != (crc & 0xFF) || quint8(frame[length - 1]) != (crc >> 8)) {
            input.remove(0, 1);
            continue;
        }
        input.remove(0, length);
        // Frames for other slaves are consumed without being recorded.
        if (quint8(frame[0]) == slaveId)
            answer(frame, now);
    }
}

void LateModule::answer(const QByteArray &frame, Clock::time_point now)
{
    Request req;
    req.fc = quint8(frame[1]);
    req.address = word(frame, 2);
    // For fc 5 and 6 the second word is the value written, not a quantity.
    req.count = (req.fc == 5 || req.fc == 6) ? 1 : word(frame, 4);
    req.arrival = now;
    Planner plan;
    {
        std::lock_guard<std::mutex> g(m);
        req.index = int(record.size());
        record.push_back(req);
        // The planner is copied and called outside the lock, so it may call the const members,
        // which take m, without deadlocking.
        plan = planner;
    }
    const Plan p = plan ? plan(req, req.index) : Plan::onTime();
    // A silent request stays in the record, never marked replied.
    if (!p.reply)
        return;
    queue.push_back({req.index, replyTo(frame, p.exceptionCode), now + milliseconds(p.delayMs), p.baud});
    std::lock_guard<std::mutex> g(m);
    ++queued;
}

Clock::time_point LateModule::writeDue(Clock::time_point now)
{
    while (!queue.empty()) {
        Outgoing &out = queue.front();
        if (out.written == 0) {
            // lineFreeAt keeps replies in order: reply i starts no earlier than the end of reply i
            // - 1, even when its own due time is earlier.
            const auto start = std::max(out.due, lineFreeAt);
            if (now < start)
                return start;
            // Set once, as the first byte is about to go out; replied and repliedAt mark that
            // moment.
            out.startedAt = now;
            std::lock_guard<std::mutex> g(m);
            record[size_t(out.index)].replied = true;
            record[size_t(out.index)].repliedAt = now;
        }
        // Paced: byte j is due j byte times after the first; else all at once.
        int upTo = out.bytes.size();
        if (out.baud > 0) {
            const auto sinceStart = now - out.startedAt;
            // Bytes allowed so far: at 9600 baud, 2.5 ms after the start gives 2.5 / 1.04 = 2,
            // plus 1, so 3 bytes.
            upTo = std::min(upTo, int(sinceStart / byteTime(out.baud)) + 1);
        }
        while (out.written < upTo) {
            const ssize_t n = ::write(fd, out.bytes.constData() + out.written, size_t(upTo - out.written));
            if (n < 0 && (errno == EAGAIN || errno == EINTR))
                return now + milliseconds(1);
            if (n <= 0) {  // the line is gone: drop the reply
                out.written = out.bytes.size();
                break;
            }
            out.written += int(n);
        }
        if (out.written < out.bytes.size())
            return out.startedAt + out.written * byteTime(out.baud);
        // A paced reply ends when its last byte would have finished on the line; an unpaced one
        // ends now.
        lineFreeAt = out.baud > 0 ? out.startedAt + out.bytes.size() * byteTime(out.baud) : now;
        queue.pop_front();
        std::lock_guard<std::mutex> g(m);
        --queued;
    }
    return Clock::time_point::max();
}

bool LateModuleLine::start(int slave, QString *error)
{
    if (!pty.start(error))
        return false;
    // The module takes the simulator side of the pair; openClient() opens the application side.
    module = std::make_unique<LateModule>(pty.simPath(), slave);
    if (module->isOpen())
        return true;
    *error = module->errorString();
    return false;
}

std::shared_ptr<RtuClient> LateModuleLine::openClient(int baudrate, QString *error) const
{
    LinkSettings s;
    s.port = pty.appPath();
    s.baudrate = baudrate;
    return RtuClient::open(s, error);
}
