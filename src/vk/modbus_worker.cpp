/*
 * Polls the VK module from a background thread and keeps the latest values for the UI thread.
 * start() launches a loop that runs pass() after pass(); each pass sends a tab-dependent series of
 * reads through read() and _safe_read() and stores the replies into a PollSnapshot that get_data()
 * copies out. Worker and thread share one reference-counted State with two mutexes: lock for the
 * snapshot and the in-flight mark, sleepLock for sleeps and the finished flag. stop() waits only a
 * bounded time, and a thread that outlives that wait is left to the next start() or the
 * destructor.
 */
#include "vk/modbus_worker.h"

#include "link/console.h"


#include <algorithm>

#include <chrono>
#include <condition_variable>
#include <exception>
#include <functional>
#include <mutex>

// Everything the polling thread touches. The thread holds its own reference,
// so the state outlives a worker that gave up waiting for it.
struct ModbusWorker::State {
    // The worker's public slaveID and ch references point at these atomics, so the UI thread
    // writes them without taking any lock.
    std::atomic<int> slaveID{1};
    std::atomic<int> ch{0};
    std::atomic<bool> running{false};
    std::atomic<bool> paused{false};
    // A read still waiting for the line when the worker is paused or stopped
    // is dropped unsent, so pause() and stop() never wait for it.
    const SendGate stillWanted{[this] { return running.load() && !paused.load(); }};

    // Guards values and inFlight; never held during a request or a sleep.
    mutable std::mutex lock;
    std::condition_variable idle;  // inFlight went false
    bool inFlight = false;
    PollSnapshot values;

    // Sleeps and the thread's end; separate from `lock` so that a sleeping
    // thread never holds the snapshot lock.
    mutable std::mutex sleepLock;
    std::condition_variable wake;
    // True until start() clears it and again once the loop has ended, so threadAlive() is false
    // when there is no thread.
    bool finished = true;

    ModbusClientPtr client;  // the last start()'s link; UI thread only

    enum class Outcome { Reply, Nothing, Abort };
    using Store = std::function<void(PollSnapshot &, const QVector<quint16> &)>;

    void _read_loop(const ModbusClientPtr &link);
    // False when the pass must end: stopped or paused.
    bool pass(ModbusClient &link, int slave, int tab);
    Outcome read(ModbusClient &link, ReadKind kind, int address, int count, int slave,
                 const Store &store, QVector<quint16> *words = nullptr);
    // Sleeps ms, or less once running is cleared.
    void sleep(int ms);
    void wakeUp();
};

void ModbusWorker::State::sleep(int ms)
{
    std::unique_lock<std::mutex> guard(sleepLock);
    // Only a cleared running ends the wait early; paused does not, so a paused loop wakes every
    // kPausedSleepMs.
    wake.wait_for(guard, std::chrono::milliseconds(ms), [this] { return !running.load(); });
}

void ModbusWorker::State::wakeUp()
{
    // Taking the lock orders this after a sleeper's test of `running`.
    { std::lock_guard<std::mutex> guard(sleepLock); }
    wake.notify_all();
}

ModbusWorker::State::Outcome ModbusWorker::State::read(ModbusClient &link, ReadKind kind,
                                                        int address, int count, int slave,
                                                        const Store &store,
                                                        QVector<quint16> *words)
{
    {
        // The test and the in-flight mark in one step, so pause() cannot slip
        // in between them.
        std::lock_guard<std::mutex> guard(lock);
        if (!running || paused)
            return Outcome::Abort;
        inFlight = true;
    }
    // Sent without the lock held, so get_data() and pause() do not wait behind a slow line.
    const std::optional<ModbusReply> reply = ModbusWorker::_safe_read(link, kind, address, count, slave, stillWanted);
    {
        std::lock_guard<std::mutex> guard(lock);
        // A failed read stores nothing, leaving every field with its previous value.
        if (reply && store)
            store(values, reply->values);
        inFlight = false;
    }
    idle.notify_all();
    if (!reply)
        return Outcome::Nothing;
    // Exactly count values: _safe_read already refused a shorter reply.
    if (words)
        *words = reply->values.mid(0, count);
    return Outcome::Reply;
}

bool ModbusWorker::State::pass(ModbusClient &link, int slave, int tab)
{
    using K = ReadKind;
    // Tabs 0 to 3 are channel pages; 4 and 5 add reads of their own below, and any other value
    // gets only the common reads.
    const bool channelTab = tab >= 0 && tab <= 3;

    // Only Abort ends the pass; Nothing just leaves that read's fields as they were, and the pass
    // goes on.
    if (read(link, K::Coils, 0, 4, slave, [](PollSnapshot &s, const QVector<quint16> &v) {
            for (int i = 0; i < 4; ++i)
                s.enChannels[size_t(i)] = v[i] != 0;
        }) == Outcome::Abort)
        return false;

    if (channelTab) {
        if (read(link, K::HoldingRegisters, 800, 8, slave, [](PollSnapshot &s, const QVector<quint16> &v) {
                for (int i = 0; i < 8; ++i)
                    s.DriLimit[size_t(i)] = v[i];
            }) == Outcome::Abort)
            return false;
        // Seven registers per channel from 7 * tab: tab 2 reads 14 to 20. The channel number is
        // stored with them, so the window can tell whose block it holds.
        if (read(link, K::HoldingRegisters, 7 * tab, 7, slave, [tab](PollSnapshot &s, const QVector<quint16> &v) {
                for (int i = 0; i < 7; ++i)
                    s.holdingRegisters[size_t(i)] = v[i];
                s.blockChannel = tab;
            }) == Outcome::Abort)
            return false;
        // Homing blocks lie five registers apart from 720: for tab 1, the frequency pair is
        // 725-726 and the acceleration word is 727.
        if (read(link, K::HoldingRegisters, 720 + 5 * tab, 2, slave, [tab](PollSnapshot &s, const QVector<quint16> &v) {
                s.f_home = regs_to_int32(v[0], v[1]);
                s.homeFrequencyChannel = tab;
            }) == Outcome::Abort)
            return false;
        if (read(link, K::HoldingRegisters, 722 + 5 * tab, 1, slave, [tab](PollSnapshot &s, const QVector<quint16> &v) {
                s.a_home = v[0];
                s.homeAccelerationChannel = tab;
            }) == Outcome::Abort)
            return false;
    }

    if (read(link, K::InputRegisters, 10, 3, slave, [](PollSnapshot &s, const QVector<quint16> &v) {
            for (int i = 0; i < 3; ++i)
                s.model[size_t(i)] = v[i];
        }) == Outcome::Abort)
        return false;

    if (read(link, K::HoldingRegisters, 710, 8, slave, [](PollSnapshot &s, const QVector<quint16> &v) {
            // Four signed counters, one pair each: channel 3 uses words 6 and 7, which are
            // registers 716 and 717.
            for (int i = 0; i < 4; ++i)
                s.pulseCounted[size_t(i)] = regs_to_signed_int32(v[2 * i], v[2 * i + 1]);
        }) == Outcome::Abort)
        return false;

    if (tab == 5) {
        if (read(link, K::HoldingRegisters, 750, 40, slave, [](PollSnapshot &s, const QVector<quint16> &v) {
                std::array<quint16, 40> dis{};
                for (int i = 0; i < 40; ++i)
                    dis[size_t(i)] = v[i];
                s.DIs = dis;
            }) == Outcome::Abort)
            return false;
    }

    if (tab == 4) {
        QVector<quint16> image;
        image.reserve(kImageWords);
        // Chunks of at most kImageChunk words: six requests at 0, 120, 240, 360, 480 and 600, the
        // last one for 70 words.
        for (int address = 0; address < kImageWords;) {
            const int count = std::min(kImageChunk, kImageWords - address);
            QVector<quint16> chunk;
            // No store callback: the chunks collect here and reach values only as a whole image.
            const Outcome got = read(link, K::HoldingRegisters, address, count, slave, {}, &chunk);
            if (got == Outcome::Abort)
                return false;
            if (got == Outcome::Nothing)
                break;  // a partial image is never shown
            image += chunk;
            address += count;
        }
        if (image.size() == kImageWords) {
            {
                std::lock_guard<std::mutex> guard(lock);
                values.regs = image;
            }
            // Register 28 is read again as en, only after a whole image was stored.
            if (read(link, K::HoldingRegisters, 28, 1, slave, [](PollSnapshot &s, const QVector<quint16> &v) {
                    s.en = v[0];
                }) == Outcome::Abort)
                return false;
        }
    }
    return true;
}

void ModbusWorker::State::_read_loop(const ModbusClientPtr &link)
{
    // A stop during a pass makes the next read abort, and this test then ends the loop.
    while (running) {
        if (paused) {
            sleep(kPausedSleepMs);
            continue;
        }
        if (!link) {
            sleep(kNoClientSleepMs);
            continue;
        }
        const int slave = slaveID;
        const int tab = ch;
        // A pass that is cut short is not counted and skips the pause between passes.
        if (!pass(*link, slave, tab))
            continue;  // stopped, or paused: the loop head decides
        {
            std::lock_guard<std::mutex> guard(lock);
            ++values.passCount;
        }
        sleep(kPassPauseMs);
    }
    {
        // Set under sleepLock before the notify, so stop()'s predicate wait cannot miss it.
        std::lock_guard<std::mutex> guard(sleepLock);
        finished = true;
    }
    wake.notify_all();
}

ModbusWorker::ModbusWorker()
    : d(std::make_shared<State>()), slaveID(d->slaveID), ch(d->ch)
{
}

ModbusWorker::~ModbusWorker()
{
    // A stop() that already gave up waiting is not waited for twice.
    if (d->running)
        stop();
    // Joined only once the thread has set finished; a thread still inside a request is detached
    // instead of blocking destruction.
    if (!thread.joinable())
        return;
    if (!threadAlive())
        thread.join();
    else
        thread.detach();  // it holds the state and the client itself
}

void ModbusWorker::start(ModbusClientPtr link, int slave, int tab)
{
    if (d->running)
        return;
    // Blocks until the earlier thread's last request is over.
    if (thread.joinable())
        thread.join();  // a thread that outlived stop()'s wait
    d->client = link;
    d->slaveID = slave;
    d->ch = tab;
    {
        std::lock_guard<std::mutex> guard(d->lock);
        ++d->values.connectionCount;
    }
    {
        std::lock_guard<std::mutex> guard(d->sleepLock);
        // Cleared before the thread exists, so threadAlive() and stop() never take a new thread
        // for an ended one.
        d->finished = false;
    }
    d->running = true;
    try {
        thread = std::thread([state = d, link] { state->_read_loop(link); });
    } catch (...) {
        d->running = false;
        std::lock_guard<std::mutex> guard(d->sleepLock);
        d->finished = true;
        throw;
    }
}

void ModbusWorker::stop()
{
    d->running = false;
    d->wakeUp();
    // There is nothing to wait for before the first start() or after an earlier join.
    if (!thread.joinable())
        return;
    std::unique_lock<std::mutex> guard(d->sleepLock);
    const bool ended = d->wake.wait_for(guard, std::chrono::milliseconds(kStopWaitMs),
                                        [this] { return d->finished; });
    guard.unlock();
    // On a time-out the thread stays joinable; the next start() or the destructor deals with it.
    if (ended)
        thread.join();
}

void ModbusWorker::pause()
{
    std::unique_lock<std::mutex> guard(d->lock);
    d->paused = true;
    // paused is set while holding lock, the same lock read() holds for its test. So any read that
    // got past the test is marked in flight and is waited for here, and any later read aborts.
    d->idle.wait(guard, [this] { return !d->inFlight; });
}

void ModbusWorker::resume()
{
    // No notify: a paused loop sees the change at its next wake-up, within kPausedSleepMs.
    d->paused = false;
}

PollSnapshot ModbusWorker::get_data() const
{
    std::lock_guard<std::mutex> guard(d->lock);
    return d->values;
}

bool ModbusWorker::isRunning() const
{
    return d->running;
}

bool ModbusWorker::isPaused() const
{
    return d->paused;
}

bool ModbusWorker::threadAlive() const
{
    std::lock_guard<std::mutex> guard(d->sleepLock);
    return !d->finished;
}

ModbusClientPtr ModbusWorker::client() const
{
    return d->client;
}

std::optional<ModbusReply> ModbusWorker::_safe_read(ModbusClient &link, ReadKind read,
                                                    int address, int count, int slave,
                                                    const SendGate &gate)
{
    ModbusReply reply;
    try {
        switch (read) {
        case ReadKind::Coils:
            reply = link.readCoils(slave, address, count, gate);
            break;
        case ReadKind::HoldingRegisters:
            reply = link.readHoldingRegisters(slave, address, count, gate);
            break;
        case ReadKind::InputRegisters:
            reply = link.readInputRegisters(slave, address, count, gate);
            break;
        }
    } catch (const std::exception &e) {
        // A thrown client error counts as a failed read, and the poll goes on.
        printLine(QStringLiteral("Modbus read error: ") + QString::fromLocal8Bit(e.what()));
        return std::nullopt;
    }
    if (reply.isFailure()) {
        // A time-out or a garbled reply is the module's silence, not a fault.
        if (reply.isLinkFault())
            printLine(QStringLiteral("Modbus read error: ") + reply.error);
        return std::nullopt;
    }
    // Refusing short replies is what lets every store callback index v up to count - 1 without a
    // check.
    if (reply.isException() || reply.values.size() < count)
        return std::nullopt;
    return reply;
}
