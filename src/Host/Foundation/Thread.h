#pragma once
// Named threads with the platform's cancel/isExecuting/isFinished flags. Each thread has its
// own RunLoop; calls can be posted to it from anywhere, before start() too. A running thread
// keeps itself alive until its body returns; then its loop ends and drops pending calls.

#include "Host/Foundation/Object.h"
#include "Host/Foundation/RunLoop.h"

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

namespace ns {

class Thread : public Object
{
public:
    using Body = std::function<void(Thread&)>;

    // The body runs on the new thread once start() is called; it should poll isCancelled().
    static Ref<Thread> create(std::string name, Body body);
    ~Thread() override;

    void start();
    // Sets the cancelled flag; the body decides when to stop.
    void cancel() { m_cancelled.store(true); }
    bool isCancelled() const { return m_cancelled.load(); }
    bool isExecuting() const { return m_executing.load(); }
    bool isFinished() const { return m_finished.load(); }
    const std::string& name() const { return m_name; }
    // Waits until the body has returned (never call from the thread itself).
    void join();

    // The thread's run loop; valid for the Thread's whole life (posts made before start()
    // run once the body runs the loop), also from other threads (for posting).
    RunLoop& runLoop();
    // Posts `call` to this thread's run loop (inline when already on it and waiting).
    void perform(RunLoop::Call call, bool waitUntilDone);

    // The ns::Thread running the caller, or nullptr for threads not made here (main included).
    static Thread* current();

private:
    Thread(std::string name, Body body);
    void main();

    std::string m_name;
    Body m_body;
    std::thread m_thread;
    std::atomic<bool> m_cancelled{false};
    std::atomic<bool> m_executing{false};
    std::atomic<bool> m_finished{false};
    std::unique_ptr<RunLoop> m_ownedRunLoop;
    RunLoop* m_runLoop = nullptr;
    std::atomic<bool> m_runLoopReady{false};
    std::atomic<bool> m_started{false};
    std::mutex m_joinMutex;
};

// Sleeps the calling thread.
void sleepFor(double seconds);

} // namespace ns
