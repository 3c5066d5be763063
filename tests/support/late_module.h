#pragma once

#include "link/rtu_client.h"
#include "support/pty_pair.h"

#include <QString>
#include <QStringList>

#include <atomic>
#include <chrono>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

// A byte-level Modbus RTU slave of the tests' own on the module side of a
// PtyPair, made to answer late. It answers requests strictly in order, as a
// slow module or gateway does: reply i goes out at its due time, or when reply
// i - 1 has ended if that is later. A plan chosen per request decides the due
// time, an exception instead of the reply, or no reply at all.
//
// Values: holding and input register a hold a (as quint16), coil a is a % 2.
// Writes change nothing and are echoed (fc 5 and 6: the request's first six
// bytes; 15 and 16: slave, function, address and quantity). Requests to other
// slaves and frames with a bad CRC are ignored.
class LateModule {
public:
    using Clock = std::chrono::steady_clock;
    // The client's response time-out that the convenience plans count from.
    static constexpr int kTimeoutMs = 1000;

    struct Request {
        int index = 0;    // in the order received, from 0
        int fc = 0;
        int address = 0;
        int count = 0;    // quantity (1 for fc 5 and 6)
        Clock::time_point arrival;   // the request's last byte was read
        bool replied = false;        // its reply's first byte went out...
        Clock::time_point repliedAt; // ...at this time
        // "fc address count", as vok-sim logs it.
        QString text() const;
    };

    struct Plan {
        bool reply = true;
        int delayMs = 0;        // due time after the request's arrival
        int exceptionCode = 0;  // 0: a normal reply
        int baud = 0;           // write byte by byte at this rate (10 bits a byte); 0: all at once

        static Plan onTime() { return {}; }
        // Due msAfterTimeout after the client's time-out ran out.
        static Plan late(int msAfterTimeout, int baud = 0) { return {true, kTimeoutMs + msAfterTimeout, 0, baud}; }
        static Plan silent() { return {false, 0, 0, 0}; }
    };
    // Called on the module's thread for each request, with its index; must not
    // block. May call the module's const members.
    using Planner = std::function<Plan(const Request &, int index)>;

    explicit LateModule(const QString &path, int slave = 1);
    ~LateModule();
    LateModule(const LateModule &) = delete;
    LateModule &operator=(const LateModule &) = delete;

    bool isOpen() const { return fd >= 0; }
    QString errorString() const { return error; }

    void setPlan(Planner planner);
    void answerLate(int msAfterTimeout);
    void stayQuiet();

    // The record of the requests received so far.
    std::vector<Request> requests() const;
    int requestCount() const;
    QStringList log() const;
    // Waits until n requests have arrived or ms ran out.
    bool waitForRequests(int n, int ms = 30000) const;
    // Replies planned but not fully written yet.
    int pendingReplies() const;

private:
    struct Outgoing {
        int index;
        QByteArray bytes;
        Clock::time_point due;
        int baud;
        int written = 0;
        Clock::time_point startedAt{};
    };

    void run();
    void takeFrames(Clock::time_point now);
    void answer(const QByteArray &frame, Clock::time_point now);
    // Writes what is due; returns the time the next byte is due (max() if none).
    Clock::time_point writeDue(Clock::time_point now);

    int slaveId;
    int fd = -1;
    QString error;
    std::atomic_bool stopping{false};
    std::thread worker;

    mutable std::mutex m;  // guards planner, record and queue's size for readers
    Planner planner;
    std::vector<Request> record;
    int queued = 0;

    // Module thread only.
    QByteArray input;
    Clock::time_point lastByteAt{};
    std::deque<Outgoing> queue;
    Clock::time_point lineFreeAt{};  // the end of the last reply written
};

// A LateModule on a pty pair of its own, and the client's side of the pair.
struct LateModuleLine {
    // Starts the pair and the module; false with *error set when either fails.
    bool start(int slave, QString *error);
    // An RTU client on the pair (1 s time-out), or nullptr with *error set.
    std::shared_ptr<RtuClient> openClient(int baudrate, QString *error) const;

    PtyPair pty;
    std::unique_ptr<LateModule> module;
};
