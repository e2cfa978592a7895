#pragma once
// Owner of the music thread ("_audioThreadMain") and of the current music player. The main
// thread starts and stops the thread; the audio thread opens, plays, pauses and restarts
// streams and runs every buffer refill, since the player's queue is bound to its run loop.
// Requests reach the audio thread by posting to its run loop without waiting, and are
// dropped while no thread exists.
//
// The file of the open stream is also kept under a lock, so the main thread can ask which
// stream plays while the audio thread replaces the player.

#include "Audio/AudioPlayer.h"
#include "Host/Foundation/Object.h"
#include "Host/Foundation/Thread.h"

#include <mutex>
#include <string>

class AudioThreadOwner : public ns::Object
{
public:
    // Starts the thread at once.
    AudioThreadOwner();
    ~AudioThreadOwner() override;

    // Main thread.
    void startThread();
    // Cancels the thread and waits up to 2.2 s for it to end.
    void stopThread();
    void restartThreadAndRestartStream();

    // Posted to the audio thread (each drops the request when no thread exists).
    void postPlayStream(std::string const& name);
    void postPauseStreamAndStopThread();

    // Whether the open stream is the bundle's "caf" resource of that name; any thread.
    bool isCurrentlyPlaying(char const* name) const;

    // Audio thread.
    void playStream(std::string const& name);
    void pauseStreamAndStopThread();
    void restartStream();

    // Stops the thread, then takes the player and the session down (also on destruction).
    void _forceCleanupNow();

    // The file path of the bundle's music stream of that name ("" when there is none).
    static std::string streamPath(std::string const& name);

    ns::Thread* thread() const { return mAudioThread.get(); }
    ns::RunLoop& runLoop() const { return ns::RunLoop::current(); }
    AudioPlayer* audioPlayer() const { return mAudioPlayer.get(); }
    void setAudioPlayer(ns::Ref<AudioPlayer> player);

private:
    static void _threadMain(ns::Thread& thread);
    void _setupAudioSession();
    void _teardownAudioSession();
    void setCurrentStreamURL(std::string const& url);

    ns::Ref<ns::Thread> mAudioThread;
    ns::Ref<AudioPlayer> mAudioPlayer;
    mutable std::mutex mCurrentStreamLock;
    std::string mCurrentStreamURL;
};
