/*
 * Runs real threads to check thread flags, main-thread marking, autorelease pools and the lock.
 * What a worker wrote is read after a join or a wait on an atomic flag, so no test sleeps. Atomics
 * and plain locals captured by reference carry results back, and they are declared so that they
 * outlive the thread handles.
 */
#include "Host/Foundation/Thread.h"

#include "Host/Foundation/Lock.h"
#include "Host/Foundation/Object.h"

#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <thread>

namespace {

TEST(Thread, FlagsAndCurrentFollowTheBody)
{
    std::atomic<bool> release{false};
    std::atomic<ns::Thread*> seen{nullptr};
    std::atomic<bool> mainOnWorker{true};
    auto thread = ns::Thread::create("flags", [&](ns::Thread& self) {
        seen = ns::Thread::current();
        mainOnWorker = ns::isMainThread();
        // Until cancelled; the test sets release right after cancelling, which ends the wait.
        while (!self.isCancelled() && !release.load())
            release.wait(false);
    });
    EXPECT_FALSE(thread->isExecuting());
    EXPECT_FALSE(thread->isFinished());
    thread->start();
    // The body cannot have returned yet: it loops until cancelled or released, and neither has
    // happened.
    EXPECT_TRUE(thread->isExecuting());
    thread->cancel();
    EXPECT_TRUE(thread->isCancelled());
    // cancel() alone may not end the loop, as the body can be asleep in wait(false). The store
    // comes before the notify, because a woken wait sleeps again if it still sees false.
    release = true;
    release.notify_all();
    thread->join();
    EXPECT_FALSE(thread->isExecuting());
    EXPECT_TRUE(thread->isFinished());
    EXPECT_EQ(seen.load(), thread.get());
    EXPECT_FALSE(mainOnWorker.load());
    EXPECT_EQ(thread->name(), "flags");
    EXPECT_EQ(ns::Thread::current(), nullptr);
}

TEST(Thread, MainThreadIsTheMarkedOne)
{
    // Another thread takes the mark first, so the next call shows that the latest caller holds it.
    std::thread([] { ns::markMainThread(); }).join();
    ns::markMainThread();
    EXPECT_TRUE(ns::isMainThread());
    EXPECT_TRUE(ns::RunLoop::main().isCurrent());
    bool onMain = false;
    std::thread([&] {
        EXPECT_FALSE(ns::isMainThread());
        // Must not wait for the block: the main thread sits in join() and runs it in runPending(),
        // after the worker is gone.
        ns::performOnMainThread([&] { onMain = ns::isMainThread(); }, false);
    }).join();
    ns::RunLoop::main().runPending();
    EXPECT_TRUE(onMain);
}

TEST(Thread, UnreferencedRunningThreadKeepsItselfAlive)
{
    std::atomic<bool> done{false};
    std::atomic<bool> go{false};
    {
        auto thread = ns::Thread::create("detached", [&](ns::Thread& self) {
            // Runs on only once the creator has dropped its reference.
            go.wait(false);
            EXPECT_EQ(self.name(), "detached");
            done = true;
            done.notify_all();
        });
        thread->start();
    }
    go = true;
    go.notify_all();
    done.wait(false);
}

// Counts live instances, so a test sees the moment an object is destroyed. The counter must
// outlive every instance.
struct Counted : ns::Object
{
    explicit Counted(std::atomic<int>& alive) : m_alive(alive) { ++m_alive; }
    ~Counted() override { --m_alive; }
    std::atomic<int>& m_alive;
};

TEST(AutoreleasePool, ReleasesOnDrainAndNestsPerThread)
{
    std::atomic<int> alive{0};
    {
        ns::AutoreleasePool outer;
        (new Counted(alive))->autorelease();
        {
            ns::AutoreleasePool inner;
            (new Counted(alive))->autorelease();
            EXPECT_EQ(alive.load(), 2);
        }
        EXPECT_EQ(alive.load(), 1);
        // The pool is still in scope, so this drop to 0 comes from the drain and not from its
        // destructor.
        outer.drain();
        EXPECT_EQ(alive.load(), 0);
    }
    // No pool on a plain thread: kept until the thread exits, not released at once.
    std::thread([&] {
        (new Counted(alive))->autorelease();
        EXPECT_EQ(alive.load(), 1);
    }).join();
    EXPECT_EQ(alive.load(), 0);
}

TEST(Lock, ExcludesOtherThreads)
{
    ns::Lock lock;
    // A plain long on purpose: 2 x 10000 increments add up to 20000 only if the lock keeps them
    // apart.
    long counter = 0;
    std::thread a([&] {
        for (int i = 0; i < 10000; ++i) {
            std::lock_guard g(lock);
            ++counter;
        }
    });
    std::thread b([&] {
        for (int i = 0; i < 10000; ++i) {
            std::lock_guard g(lock);
            ++counter;
        }
    });
    a.join();
    b.join();
    EXPECT_EQ(counter, 20000);
    EXPECT_TRUE(lock.tryLock());
    // Tried from a second thread while this one holds the lock; join() keeps it held for the whole
    // attempt.
    std::thread([&] { EXPECT_FALSE(lock.tryLock()); }).join();
    lock.unlock();
}

} // namespace
