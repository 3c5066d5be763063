#pragma once

#include <QElapsedTimer>

#include <chrono>
#include <thread>

// Waits, without running the event loop, for a condition another thread brings
// about; the generous bound only keeps a broken thread from hanging the test.
template <typename Pred>
bool waitUntil(Pred pred, int ms = 30000)
{
    QElapsedTimer t;
    t.start();
    while (!pred()) {
        if (t.elapsed() > ms)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
}
