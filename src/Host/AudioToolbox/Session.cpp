/*
 * Keeps one audio session for the whole process in a single mutex-guarded record that the static
 * methods share. initialize() has to come first: until then setCategory(), setActive() and
 * interrupt() answer kSessionNotInitializedError, while the getters just report the defaults. The
 * category and the active flag are stored and read back, nothing more. interrupt() posts a call of
 * the listener to the run loop chosen at initialisation.
 */
#include "Host/AudioToolbox/Session.h"

#include "Host/Foundation/RunLoop.h"

#include <memory>
#include <mutex>

namespace audio {

namespace {

struct SessionState
{
    std::mutex mutex;
    bool initialized = false;
    // Shared ownership of the loop's state, from which interrupt() builds a RunLoop again when it
    // needs one.
    std::shared_ptr<ns::RunLoop::State> runLoop;
    InterruptionListener listener = nullptr;
    void* userData = nullptr;
    uint32_t category = kAudioSessionCategorySoloAmbientSound;
    bool active = false;
};

SessionState& session()
{
    static SessionState state;
    return state;
}

} // namespace

Status Session::initialize(ns::RunLoop* runLoop, InterruptionListener listener, void* userData)
{
    SessionState& s = session();
    std::lock_guard lock(s.mutex);
    if (s.initialized)
        return kSessionAlreadyInitializedError;
    s.initialized = true;
    s.runLoop = (runLoop ? *runLoop : ns::RunLoop::main()).state();
    s.listener = listener;
    s.userData = userData;
    return kNoError;
}

bool Session::isInitialized()
{
    std::lock_guard lock(session().mutex);
    return session().initialized;
}

Status Session::setCategory(uint32_t category)
{
    SessionState& s = session();
    std::lock_guard lock(s.mutex);
    if (!s.initialized)
        return kSessionNotInitializedError;
    s.category = category;
    return kNoError;
}

uint32_t Session::category()
{
    std::lock_guard lock(session().mutex);
    return session().category;
}

Status Session::setActive(bool active)
{
    SessionState& s = session();
    std::lock_guard lock(s.mutex);
    if (!s.initialized)
        return kSessionNotInitializedError;
    s.active = active;
    return kNoError;
}

bool Session::isActive()
{
    std::lock_guard lock(session().mutex);
    return session().active;
}

Status Session::interrupt(uint32_t interruptionState)
{
    SessionState& s = session();
    std::lock_guard lock(s.mutex);
    if (!s.initialized)
        return kSessionNotInitializedError;
    if (s.listener) {
        // Copied out so that the posted call, which runs later and without the lock, reads no
        // session state.
        InterruptionListener listener = s.listener;
        void* userData = s.userData;
        ns::RunLoop(s.runLoop).post([listener, userData, interruptionState] { listener(userData, interruptionState); });
    }
    return kNoError;
}

} // namespace audio
