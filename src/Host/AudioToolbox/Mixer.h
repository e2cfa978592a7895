#pragma once
// Internal: the one audio output of the process. Audio queues and system sounds are sources
// of one mixer that feeds one SDL audio device (float, stereo, 44.1 kHz); each source gets
// its own converter from its format to the device's.
//
// The device is opened at first use. The driver is SDL's choice unless QUELM_AUDIO_DRIVER
// (or SDL_AUDIODRIVER) names one; when no device can be opened, SDL's "dummy" driver is
// used, which consumes audio in real time without a sound card.

#include <SDL2/SDL.h>

#include <atomic>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace audio {

class MixerSource
{
public:
    virtual ~MixerSource() = default;
    // On the mixer thread: puts more data into `stream`; false when nothing more is ready.
    virtual bool feed(SDL_AudioStream* stream) = 0;
    // Everything has been fed and nothing more will come.
    virtual bool exhausted() const = 0;
    // Paused sources are skipped (they keep their place).
    virtual bool active() const { return true; }
    virtual float gain() const { return 1.0f; }
    // The converted stereo frames just mixed (before gain), for level meters.
    virtual void mixed(const float* stereo, int frames) {}
    // The source played out completely and has been dropped by the mixer.
    virtual void drained() {}
};

class Mixer
{
public:
    static Mixer& shared();

    bool isOpen() const { return m_device != 0; }
    std::string driverName() const { return m_driver; }
    int sampleRate() const { return m_spec.freq; }

    // Adds a source whose data has the given SDL format; false when it cannot be converted.
    bool add(const std::shared_ptr<MixerSource>& source, SDL_AudioFormat format, int channels, int rate);
    // Removes a source; when this returns the mixer no longer touches it.
    void remove(const MixerSource* source);

    // Tests: with the manual clock on, the device stops pulling audio and playback moves only
    // by advance(), so it follows the test instead of real time.
    void setManualClock(bool on);
    // Mixes `frames` frames on the calling thread and drops them, as the device would play them.
    void advance(int frames);

private:
    Mixer();
    static void callback(void* user, Uint8* stream, int length);
    static void closeAtExit();
    void mix(float* out, int frames);

    struct StreamDeleter
    {
        void operator()(SDL_AudioStream* stream) const { SDL_FreeAudioStream(stream); }
    };
    struct Entry
    {
        std::shared_ptr<MixerSource> source;
        std::unique_ptr<SDL_AudioStream, StreamDeleter> stream; // the source's converter
        bool flushed = false;
    };
    std::atomic<SDL_AudioDeviceID> m_device{0};
    SDL_AudioSpec m_spec{};
    std::string m_driver;
    std::mutex m_mutex;
    std::vector<Entry> m_entries;
    std::vector<float> m_scratch;
};

} // namespace audio
