/*
 * Runs a body on a std::thread with a run loop made beforehand, so calls can be queued before the
 * thread exists. start() takes a reference and launches main(), which binds the loop to the new
 * thread, runs the body, then ends the loop, drops the body, sets the flags and gives the
 * reference back. join() and the destructor wait on the same std::thread, except when called on
 * that thread itself.
 */
#include "Host/Foundation/Thread.h"

#include "Host/Foundation/Log.h"

#include <chrono>
#include <pthread.h>

namespace ns {

namespace {
thread_local Thread* t_currentThread = nullptr;
}

Ref<Thread> Thread::create(std::string name, Body body)
{
    return Ref<Thread>::adopt(new Thread(std::move(name), std::move(body)));
}

Thread::Thread(std::string name, Body body)
    : m_name(std::move(name)), m_body(std::move(body)), m_ownedRunLoop(RunLoop::createUnbound()),
      m_runLoop(m_ownedRunLoop.get())
{}

Thread::~Thread()
{
    if (m_thread.joinable()) {
        // The last reference can go on the thread itself as its body ends.
        if (m_thread.get_id() == std::this_thread::get_id())
            m_thread.detach();
        else
            m_thread.join();
    }
    // A thread that was never started does not reach main(), which otherwise ends the loop, so
    // calls queued on it are dropped here.
    if (!m_started.load())
        m_runLoop->finish();
}

void Thread::start()
{
    if (m_started.exchange(true)) {
        ns::logWarning("thread \"%s\" started twice", m_name.c_str());
        return;
    }
    retain(); // released by main() when the body has returned
    m_executing.store(true);
    m_thread = std::thread([this] { main(); });
}

void Thread::main()
{
    t_currentThread = this;
    // Linux limits thread names to 15 bytes.
    pthread_setname_np(pthread_self(), m_name.substr(0, 15).c_str());
    m_runLoop->bindToCurrentThread();
    m_runLoopReady.store(true);
    {
        AutoreleasePool pool;
        if (m_body)
            m_body(*this);
    }
    m_runLoop->finish();
    m_body = nullptr;
    m_executing.store(false);
    m_finished.store(true);
    t_currentThread = nullptr;
    // Must stay last: this can drop the final reference and delete the object, so no member may be
    // touched afterwards.
    release();
}

void Thread::join()
{
    std::lock_guard lock(m_joinMutex);
    if (!m_thread.joinable())
        return;
    if (m_thread.get_id() == std::this_thread::get_id()) {
        ns::logWarning("thread \"%s\" tried to join itself", m_name.c_str());
        return;
    }
    m_thread.join();
}

RunLoop& Thread::runLoop() { return *m_runLoop; }

void Thread::perform(RunLoop::Call call, bool waitUntilDone)
{
    if (waitUntilDone)
        m_runLoop->postAndWait(std::move(call));
    else
        m_runLoop->post(std::move(call));
}

Thread* Thread::current() { return t_currentThread; }

void sleepFor(double seconds)
{
    if (seconds > 0)
        std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
}

} // namespace ns
