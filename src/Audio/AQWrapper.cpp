/*
 * Passes music requests on to the thread owner, which exists only if the music preference was on
 * when the wrapper was built; each music call checks for it first. Changing the preference later
 * takes effect with the next Initialize. Session interruptions arrive through a free callback and
 * end in the same pause and restart calls as the application's own. Vibration has its own
 * preference, read at each call, and works without music.
 */
#include "Audio/AQWrapper.h"

#include "Audio/AudioPreferences.h"
#include "Host/AudioToolbox/Session.h"
#include "Host/AudioToolbox/SystemSound.h"
#include "Host/Foundation/RunLoop.h"
#include "Host/Foundation/UserDefaults.h"

#include <string>

AQWrapper* AQWrapper::s_UniqueInstance = nullptr;
std::atomic<int> AQWrapper::sVibrationCount{0};

void AQWrapper::Initialize()
{
    AQWrapper* fresh = new AQWrapper();
    delete s_UniqueInstance;
    s_UniqueInstance = fresh;
}

void AQWrapper::Shutdown()
{
    delete s_UniqueInstance;
    s_UniqueInstance = nullptr;
}

AQWrapper::AQWrapper()
{
    // Must come before the preference is read below.
    AudioPreferences::registerDefaults();
    if (!ns::UserDefaults::standard().boolForKey(AudioPreferences::gPlayMusicKey))
        return;
    // The session is made once per process; a later wrapper finds it in place.
    if (!audio::Session::isInitialized())
        audio::Session::initialize(&ns::RunLoop::current(), &interruptionListenerCallback, nullptr);
    mAudioThreadOwner = ns::make<AudioThreadOwner>();
}

AQWrapper::~AQWrapper()
{
    // Explicit, because the owner is reference counted and dropping this reference need not
    // destroy it.
    if (mAudioThreadOwner)
        mAudioThreadOwner->_forceCleanupNow();
}

void AQWrapper::playStream(char const* name)
{
    if (mAudioThreadOwner && name)
        mAudioThreadOwner->postPlayStream(name);
}

bool AQWrapper::isCurrentlyPlaying(char const* name) const
{
    return mAudioThreadOwner && mAudioThreadOwner->isCurrentlyPlaying(name);
}

void AQWrapper::pauseStream()
{
    if (mAudioThreadOwner)
        mAudioThreadOwner->postPauseStreamAndStopThread();
}

void AQWrapper::onUnpauseAudioSystem()
{
    if (mAudioThreadOwner)
        mAudioThreadOwner->restartThreadAndRestartStream();
}

void AQWrapper::vibrateDeviceNow()
{
    if (!ns::UserDefaults::standard().boolForKey(AudioPreferences::gEnableVibration))
        return;
    // Counts requests that passed the preference check.
    ++sVibrationCount;
    audio::playSystemSound(audio::kSystemSoundIDVibrate);
}

void interruptionListenerCallback(void*, uint32_t interruptionState)
{
    // The session outlives any one wrapper and was given no user data, so the current instance is
    // looked up at each call and may be absent.
    AQWrapper* wrapper = AQWrapper::Instance();
    if (!wrapper)
        return;
    if (interruptionState == audio::kAudioSessionBeginInterruption)
        wrapper->pauseStream();
    else if (interruptionState == audio::kAudioSessionEndInterruption && wrapper->mAudioThreadOwner)
        wrapper->mAudioThreadOwner->restartThreadAndRestartStream();
}
