#pragma once

#include "link/modbus_client.h"
#include "link/register_pair.h"

#include <QVector>

#include <array>
#include <atomic>
#include <memory>
#include <optional>
#include <thread>

// The VK worker's latest values as the window and the editor read them. Each
// field keeps its last value until a read replaces it, also across disconnects.
struct PollSnapshot {
    static constexpr int kImageWords = 670;

    std::array<bool, 4> enChannels{};           // coils 0-3
    std::array<qint32, 4> pulseCounted{};       // holding 710-717, signed pairs
    std::array<quint16, 7> holdingRegisters{};  // channel block of blockChannel
    QVector<quint16> regs = QVector<quint16>(kImageWords, 0);  // holding 0-669
    quint16 en = 0;                             // holding 28
    std::array<quint16, 3> model{{4, 1, 4}};    // input 10-12
    quint32 f_home = 0;                         // pair at 720 + 5*ch
    quint16 a_home = 0;                         // holding 722 + 5*ch
    std::optional<std::array<quint16, 40>> DIs; // holding 750-789, absent until read
    std::array<quint16, 8> DriLimit{};          // holding 800-807

    // Channel whose registers the values above were read from (-1: not read
    // yet), so a page never shows another channel's values after a tab change.
    int blockChannel = -1;            // holdingRegisters
    int homeFrequencyChannel = -1;    // f_home
    int homeAccelerationChannel = -1; // a_home

    // Number of start() calls so far and of passes completed (with or without
    // successful reads); lets a reader tell fresh values from old ones.
    int connectionCount = 0;
    quint64 passCount = 0;
};

// Background poller of the VK window: while running, its thread reads the
// module pass after pass (what it reads depends on the current tab) and keeps
// the latest values. Every operation is called from the UI thread.
//
// The thread shares only a reference-counted state with the worker, so a thread
// that is still finishing a request when the worker (or the application) goes
// away never touches freed memory; the worker's destructor detaches it after
// the same bounded wait as stop().
class ModbusWorker {
    struct State;
    // Declared first: slaveID and ch below refer into it.
    std::shared_ptr<State> d;

public:
    enum class ReadKind { Coils, HoldingRegisters, InputRegisters };

    static constexpr int kImageWords = PollSnapshot::kImageWords;
    static constexpr int kImageChunk = 120;
    static constexpr int kPassPauseMs = 50;
    static constexpr int kPausedSleepMs = 50;
    static constexpr int kNoClientSleepMs = 200;
    static constexpr int kStopWaitMs = 2000;

    ModbusWorker();
    ~ModbusWorker();
    ModbusWorker(const ModbusWorker &) = delete;
    ModbusWorker &operator=(const ModbusWorker &) = delete;

    // Does nothing while running. Otherwise waits for the thread of an earlier
    // start to end, stores the arguments and starts a new polling thread.
    void start(ModbusClientPtr client, int slaveID, int ch);
    // Clears running and waits at most 2 s for the thread to end.
    void stop();
    // Sets paused and returns once no request of the worker is in flight; from
    // then until resume() the worker sends nothing.
    void pause();
    void resume();
    // A copy of the latest values, taken in one step under the lock.
    PollSnapshot get_data() const;

    // Slave id and current tab (0-3 channels, 4 "Internal position", 5 "Digital
    // Input Setting"), set by the UI thread at any time; a pass uses the values
    // it took at its start.
    std::atomic<int> &slaveID;
    std::atomic<int> &ch;

    bool isRunning() const;
    bool isPaused() const;
    // A polling thread exists that has not ended yet.
    bool threadAlive() const;
    // The link that the last start() handed over (absent before the first).
    ModbusClientPtr client() const;

    // One read request; the reply, or nothing when the request failed, the
    // module answered with an exception, or the reply is short. Only faults of
    // the link itself (port, closed client) print "Modbus read error: <text>".
    // A read that must wait for the line asks `gate` whether it is still wanted.
    static std::optional<ModbusReply> _safe_read(ModbusClient &client, ReadKind read,
                                                 int address, int count, int slave,
                                                 const SendGate &gate = {});

private:
    std::thread thread;
};
