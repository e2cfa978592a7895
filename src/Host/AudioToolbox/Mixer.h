#pragma once
// Internal: the one audio output of the process. Audio queues and system sounds are sources
// of one mixer that feeds one output (float, stereo, 44.1 kHz); each source gets its own
// converter from its format to the output's.
//
// The output is opened at first use. QUELM_AUDIO_DRIVER (or SDL_AUDIODRIVER) "dummy" is the
// built-in silent output, which consumes audio in real time without a sound card and without
// loading SDL. Any other driver is an SDL audio device (SDL's choice unless one is named);
// when none can be opened, the silent output is used.

#include "Host/AudioToolbox/MixerStream.h"
#include "Host/AudioToolbox/Pull.h"

#include <SDL2/SDL.h>

#include <atomic>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace audio {

class SilentOutput;

class MixerSource
{
public:
    virtual ~MixerSource() = default;
    // On the mixer thread: puts more data into `stream`; false when nothing more is ready.
    virtual bool feed(MixerStream& stream) = 0;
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

    bool isOpen() const { return m_open; }
    std::string driverName() const { return m_driver; }
    int sampleRate() const { return m_rate; }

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
    // Opens an SDL audio device; false when none opens (with the reason in `problem` when SDL
    // itself cannot be loaded).
    bool openDevice(std::string& problem);
    static void callback(void* user, Uint8* stream, int length);
    static void closeAtExit();
    // Answers whether any source is left to play after this buffer, and whether sources came
    // or went since the buffer before.
    Pull mix(float* out, int frames);

    struct Entry
    {
        std::shared_ptr<MixerSource> source;
        std::unique_ptr<MixerStream> stream; // the source's converter
        bool flushed = false;
    };
    std::atomic<bool> m_open{false};
    std::atomic<SDL_AudioDeviceID> m_device{0}; // 0 on the silent output
    std::unique_ptr<SilentOutput> m_silent;
    int m_rate = 0;
    std::string m_driver;
    std::mutex m_mutex;
    std::vector<Entry> m_entries;
    bool m_changed = false; // sources added or gone since the last mix
    std::vector<float> m_scratch;
};

} // namespace audio
