#include "link/request_lock.h"

void RequestLock::lock()
{
    std::unique_lock<std::mutex> guard(m);
    const std::uint64_t ticket = nextTicket++;
    turnChanged.wait(guard, [&] { return serving == ticket; });
}

bool RequestLock::try_lock()
{
    std::lock_guard<std::mutex> guard(m);
    if (nextTicket != serving)
        return false;  // held, or others are in the queue
    ++nextTicket;
    return true;
}

void RequestLock::unlock()
{
    {
        std::lock_guard<std::mutex> guard(m);
        ++serving;
    }
    // Every waiter checks whether the new turn is its own.
    turnChanged.notify_all();
}

int RequestLock::waiting() const
{
    std::lock_guard<std::mutex> guard(m);
    return nextTicket > serving ? int(nextTicket - serving - 1) : 0;
}
