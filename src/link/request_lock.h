#pragma once

#include <condition_variable>
#include <cstdint>
#include <mutex>

// The lock that puts one link's requests in a row. It hands the link out in the
// order it was asked for (a ticket lock), so a command from the UI thread waits
// for at most the one request in flight; a plain mutex lets a polling thread
// that lets go and asks again at once keep the link for pass after pass.
// Lockable, so std::lock_guard and std::unique_lock work with it. Built on
// std::mutex and std::condition_variable, which ThreadSanitizer sees through.
class RequestLock {
public:
    RequestLock() = default;
    RequestLock(const RequestLock &) = delete;
    RequestLock &operator=(const RequestLock &) = delete;

    void lock();
    bool try_lock();
    void unlock();

    // How many wait for their turn, not counting the holder.
    int waiting() const;

private:
    mutable std::mutex m;
    std::condition_variable turnChanged;
    std::uint64_t nextTicket = 0;  // handed to the next one to ask
    std::uint64_t serving = 0;     // the ticket whose turn it is
};
