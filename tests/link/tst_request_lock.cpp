// test-labels: threads
// The request lock hands a link out in the order it was asked for, so a
// request that waits is never overtaken by one that asked later.

#include "link/request_lock.h"
#include "support/wait_until.h"

#include <QtTest>

#include <mutex>
#include <thread>
#include <vector>

class TestRequestLock : public QObject {
    Q_OBJECT

private slots:
    void grantsInOrderOfArrival_data()
    {
        QTest::addColumn<int>("waiters");
        QTest::newRow("one") << 1;
        QTest::newRow("three") << 3;
        QTest::newRow("eight") << 8;
    }

    void grantsInOrderOfArrival()
    {
        QFETCH(int, waiters);
        RequestLock lock;
        std::mutex orderLock;
        std::vector<int> order;
        std::vector<std::thread> threads;
        lock.lock();
        for (int i = 0; i < waiters; ++i) {
            threads.emplace_back([&, i] {
                std::lock_guard<RequestLock> turn(lock);
                std::lock_guard<std::mutex> g(orderLock);
                order.push_back(i);
            });
            // The next thread asks only once this one is in the queue.
            QVERIFY(waitUntil([&] { return lock.waiting() == i + 1; }));
        }
        lock.unlock();
        for (auto &t : threads)
            t.join();
        std::vector<int> expected(size_t(waiters), 0);
        for (int i = 0; i < waiters; ++i)
            expected[size_t(i)] = i;
        QCOMPARE(order, expected);
        QCOMPARE(lock.waiting(), 0);
    }

    // What a polling thread does between two reads: let go and ask again at
    // once. A request that was waiting meanwhile goes first.
    void holderAskingAgainQueuesBehindWaiter()
    {
        RequestLock lock;
        std::mutex orderLock;
        std::vector<QString> order;
        const auto note = [&](const char *who) {
            std::lock_guard<std::mutex> g(orderLock);
            order.push_back(QString::fromLatin1(who));
        };
        lock.lock();
        std::thread waiter([&] {
            std::lock_guard<RequestLock> turn(lock);
            note("waiter");
        });
        QVERIFY(waitUntil([&] { return lock.waiting() == 1; }));
        lock.unlock();
        lock.lock();
        note("holder again");
        lock.unlock();
        waiter.join();
        QCOMPARE(order, (std::vector<QString>{"waiter", "holder again"}));
    }

    // try_lock takes a free lock only, from any thread.
    void tryLock()
    {
        RequestLock lock;
        QVERIFY(lock.try_lock());
        QVERIFY(!lock.try_lock());
        bool otherGotIt = true;
        std::thread([&] { otherGotIt = lock.try_lock(); }).join();
        QVERIFY(!otherGotIt);
        lock.unlock();
        bool freeGotIt = false;
        std::thread([&] {
            freeGotIt = lock.try_lock();
            if (freeGotIt)
                lock.unlock();
        }).join();
        QVERIFY(freeGotIt);
        QCOMPARE(lock.waiting(), 0);
    }
};

QTEST_GUILESS_MAIN(TestRequestLock)
#include "tst_request_lock.moc"
