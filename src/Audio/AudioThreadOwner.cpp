/*
 * Runs music on a thread of its own, driven by calls posted to that thread's run loop. A play
 * request resolves the name to a path, replaces the current player and starts the new one; a pause
 * ends with the main thread stopping the audio thread. The player outlives stopThread(), which
 * lets a restart bring the same stream back on a new thread. Setting the player also updates the
 * locked path that isCurrentlyPlaying() compares against.
 */
#include "Audio/AudioThreadOwner.h"

#include "Host/AudioToolbox/Session.h"
#include "Host/Foundation/Bundle.h"
#include "Host/Foundation/Log.h"
#include "Host/Foundation/Time.h"

namespace {

constexpr char const* streamExtension = "caf";
constexpr double cgThreadStopTimeout = 2.2;

} // namespace

AudioThreadOwner::AudioThreadOwner() { startThread(); }

AudioThreadOwner::~AudioThreadOwner() { _forceCleanupNow(); }

std::string AudioThreadOwner::streamPath(std::string const& name)
{
    return ns::Bundle::main().pathForResource(name, streamExtension);
}

void AudioThreadOwner::startThread()
{
    if (mAudioThread)
        return;
    mAudioThread = ns::Thread::create("_audioThreadMain", &AudioThreadOwner::_threadMain);
    mAudioThread->start();
}

void AudioThreadOwner::_threadMain(ns::Thread& thread)
{
    // Requests and buffer refills are posted to the loop: it sleeps until one comes, and
    // stopThread() stops it after cancelling.
    while (!thread.isCancelled()) {
        // A pool per pass releases autoreleased objects each time run() returns, not only when the
        // thread ends.
        ns::AutoreleasePool pool;
        ns::RunLoop::current().run();
    }
}

void AudioThreadOwner::stopThread()
{
    if (!mAudioThread)
        return;
    // Cancelling comes before the stop: when run() returns, the loop condition must already see
    // the cancel, or the thread would enter run() again.
    mAudioThread->cancel();
    mAudioThread->runLoop().stop();
    double const deadline = ns::monotonicTime() + cgThreadStopTimeout;
    while (!mAudioThread->isFinished() && ns::monotonicTime() < deadline)
        ns::sleepFor(0.001);
    // join() would block without limit on a hung thread, so it is called only once the thread has
    // finished.
    if (!mAudioThread->isFinished())
        ns::logWarning("Audio thread failed to deactivate in time. Probably hanged");
    else
        mAudioThread->join();
    mAudioThread = nullptr;
}

// Calls posted to the audio thread use the owner unretained: the owner stops the thread (and so
// drops the calls still queued) before it goes away.
void AudioThreadOwner::postPlayStream(std::string const& name)
{
    if (!mAudioThread)
        return;
    mAudioThread->perform([this, name] { playStream(name); }, false);
}

void AudioThreadOwner::postPauseStreamAndStopThread()
{
    if (!mAudioThread)
        return;
    mAudioThread->perform([this] { pauseStreamAndStopThread(); }, false);
}

void AudioThreadOwner::playStream(std::string const& name)
{
    std::string const url = streamPath(name);
    if (url.empty()) {
        ns::logWarning("No music stream named %s", name.c_str());
        return;
    }
    if (mAudioPlayer && mAudioPlayer->getAudioFileURL() == url)
        return;
    if (mAudioPlayer)
        mAudioPlayer->forceCleanupNow();
    _setupAudioSession();
    ns::Ref<AudioPlayer> player = ns::make<AudioPlayer>(url, ns::RunLoop::current());
    // Clearing the player also clears the stored path, so a later request for the same name tries
    // to open it again.
    if (!player->isValid()) {
        setAudioPlayer(nullptr);
        return;
    }
    setAudioPlayer(player);
    player->play();
}

bool AudioThreadOwner::isCurrentlyPlaying(char const* name) const
{
    if (!name)
        return false;
    // The path lookup stays outside the lock. An unknown name gives "", which would otherwise
    // match the empty path stored while there is no player.
    std::string const url = streamPath(name);
    std::lock_guard<std::mutex> guard(mCurrentStreamLock);
    return !url.empty() && url == mCurrentStreamURL;
}

void AudioThreadOwner::pauseStreamAndStopThread()
{
    if (mAudioPlayer)
        mAudioPlayer->pause();
    _teardownAudioSession();
    // The reference keeps the owner alive until the main thread runs the call. stopThread() waits
    // for the audio thread to finish, so called on that thread it would wait out the full 2.2 s.
    ns::Ref<AudioThreadOwner> self(this);
    ns::performOnMainThread([self] { self->stopThread(); }, false);
}

void AudioThreadOwner::restartThreadAndRestartStream()
{
    startThread();
    mAudioThread->perform([this] { restartStream(); }, false);
}

void AudioThreadOwner::restartStream()
{
    _setupAudioSession();
    if (mAudioPlayer)
        mAudioPlayer->restartStream(ns::RunLoop::current());
}

void AudioThreadOwner::_setupAudioSession()
{
    audio::Session::setCategory(audio::kAudioSessionCategorySoloAmbientSound);
    audio::Session::setActive(true);
}

void AudioThreadOwner::_teardownAudioSession() { audio::Session::setActive(false); }

void AudioThreadOwner::setAudioPlayer(ns::Ref<AudioPlayer> player)
{
    // The path is read before the move below empties `player`.
    setCurrentStreamURL(player ? player->getAudioFileURL() : std::string());
    mAudioPlayer = std::move(player);
}

void AudioThreadOwner::setCurrentStreamURL(std::string const& url)
{
    std::lock_guard<std::mutex> guard(mCurrentStreamLock);
    mCurrentStreamURL = url;
}

void AudioThreadOwner::_forceCleanupNow()
{
    // The thread ends first, so no refill runs on the player while it is taken apart here.
    stopThread();
    _teardownAudioSession();
    if (mAudioPlayer)
        mAudioPlayer->forceCleanupNow();
    setAudioPlayer(nullptr);
}
