#include "Host/AudioToolbox/Mixer.h"

#include "Host/Foundation/Log.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <dlfcn.h>
#include <utility>

namespace audio {

namespace {

constexpr int kRate = 44100;
constexpr int kChannels = 2;
constexpr int kFramesPerCallback = 1024;

// ALSA's library writes its own complaints to stderr (on a machine without a sound card, a
// screenful while SDL looks for a device). They go to the full log instead.
__attribute__((format(printf, 5, 6))) void alsaLibraryMessage(const char* file, int line, const char* function,
                                                              int error, const char* format, ...)
{
    if (!ns::isLogged(ns::LogLevel::Debug))
        return;
    char message[512];
    va_list args;
    va_start(args, format);
    std::vsnprintf(message, sizeof message, format, args);
    va_end(args);
    if (error)
        ns::logDebug("ALSA lib %s:%d:(%s) %s (error %d)", file, line, function, message, error);
    else
        ns::logDebug("ALSA lib %s:%d:(%s) %s", file, line, function, message);
}

void quietAlsaLibrary()
{
    using Handler = void (*)(const char*, int, const char*, int, const char*, ...);
    // The library SDL loads when it tries ALSA; kept loaded, so the handler stays in place.
    void* library = dlopen("libasound.so.2", RTLD_NOW);
    if (!library)
        return;
    auto setHandler = reinterpret_cast<int (*)(Handler)>(dlsym(library, "snd_lib_error_set_handler"));
    if (setHandler)
        setHandler(&alsaLibraryMessage);
}

} // namespace

Mixer& Mixer::shared()
{
    // Never destroyed: sources may still be added while the process exits. The device is
    // closed at exit, which stops its thread and frees SDL's audio state.
    static Mixer* mixer = [] {
        auto* m = new Mixer();
        std::atexit(&Mixer::closeAtExit);
        return m;
    }();
    return *mixer;
}

void Mixer::closeAtExit()
{
    Mixer& m = shared();
    SDL_AudioDeviceID device;
    {
        std::lock_guard lock(m.m_mutex);
        device = m.m_device.exchange(0);
        m.m_entries.clear();
    }
    if (device)
        SDL_CloseAudioDevice(device); // waits for the device thread
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

Mixer::Mixer()
{
    if (const char* driver = std::getenv("QUELM_AUDIO_DRIVER"); driver && *driver)
        SDL_SetHintWithPriority(SDL_HINT_AUDIODRIVER, driver, SDL_HINT_OVERRIDE);
    SDL_AudioSpec want{};
    want.freq = kRate;
    want.format = AUDIO_F32SYS;
    want.channels = kChannels;
    want.samples = kFramesPerCallback;
    want.callback = &Mixer::callback;
    want.userdata = this;

    quietAlsaLibrary();
    for (int attempt = 0; attempt < 2 && !m_device; ++attempt) {
        if (attempt == 1) {
            // No usable sound device: play into SDL's silent, real-time dummy output.
            SDL_QuitSubSystem(SDL_INIT_AUDIO);
            SDL_SetHintWithPriority(SDL_HINT_AUDIODRIVER, "dummy", SDL_HINT_OVERRIDE);
        }
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0)
            continue;
        m_device = SDL_OpenAudioDevice(nullptr, 0, &want, &m_spec, 0);
    }
    if (!m_device) {
        ns::logWarning("audio: no output device (%s)", SDL_GetError());
        m_spec = want;
        SDL_TLSCleanup();
        return;
    }
    m_driver = SDL_GetCurrentAudioDriver() ? SDL_GetCurrentAudioDriver() : "";
    m_scratch.resize(size_t(m_spec.samples) * kChannels * 4);
    SDL_PauseAudioDevice(m_device, 0);
    // SDL keeps per-thread error state that it never frees for threads it did not make.
    SDL_TLSCleanup();
}

bool Mixer::add(const std::shared_ptr<MixerSource>& source, SDL_AudioFormat format, int channels, int rate)
{
    if (!m_device)
        return false;
    SDL_AudioStream* stream = SDL_NewAudioStream(format, Uint8(channels), rate, AUDIO_F32SYS, kChannels, m_spec.freq);
    if (!stream) {
        SDL_TLSCleanup();
        return false;
    }
    std::lock_guard lock(m_mutex);
    m_entries.push_back({source, std::unique_ptr<SDL_AudioStream, StreamDeleter>(stream), false});
    return true;
}

void Mixer::remove(const MixerSource* source)
{
    std::shared_ptr<MixerSource> keep; // released outside the lock
    std::lock_guard lock(m_mutex);
    for (auto it = m_entries.begin(); it != m_entries.end(); ++it) {
        if (it->source.get() == source) {
            keep = std::move(it->source);
            m_entries.erase(it);
            break;
        }
    }
}

void Mixer::setManualClock(bool on)
{
    if (SDL_AudioDeviceID device = m_device.load())
        SDL_PauseAudioDevice(device, on ? 1 : 0);
}

void Mixer::advance(int frames)
{
    if (!m_device.load() || frames <= 0)
        return;
    std::vector<float> out(size_t(frames) * kChannels);
    mix(out.data(), frames);
}

void Mixer::callback(void* user, Uint8* stream, int length)
{
    static_cast<Mixer*>(user)->mix(reinterpret_cast<float*>(stream), length / int(sizeof(float) * kChannels));
}

void Mixer::mix(float* out, int frames)
{
    const int samples = frames * kChannels;
    std::fill(out, out + samples, 0.0f);
    const int needBytes = samples * int(sizeof(float));
    std::vector<std::shared_ptr<MixerSource>> finished;
    {
        std::lock_guard lock(m_mutex);
        if (m_scratch.size() < size_t(samples))
            m_scratch.resize(size_t(samples));
        for (auto it = m_entries.begin(); it != m_entries.end();) {
            Entry& e = *it;
            if (!e.source->active()) {
                ++it;
                continue;
            }
            while (SDL_AudioStreamAvailable(e.stream.get()) < needBytes && e.source->feed(e.stream.get())) {
            }
            if (SDL_AudioStreamAvailable(e.stream.get()) < needBytes && !e.flushed && e.source->exhausted()) {
                SDL_AudioStreamFlush(e.stream.get()); // let the converter give out its tail
                e.flushed = true;
            }
            const int got = std::max(0, SDL_AudioStreamGet(e.stream.get(), m_scratch.data(), needBytes));
            const int gotSamples = got / int(sizeof(float));
            const float gain = e.source->gain();
            for (int i = 0; i < gotSamples; ++i)
                out[i] += m_scratch[size_t(i)] * gain;
            e.source->mixed(m_scratch.data(), gotSamples / kChannels);
            if (e.flushed && SDL_AudioStreamAvailable(e.stream.get()) == 0) {
                finished.push_back(std::move(e.source));
                it = m_entries.erase(it);
            } else {
                ++it;
            }
        }
    }
    for (int i = 0; i < samples; ++i)
        out[i] = std::clamp(out[i], -1.0f, 1.0f);
    for (auto& source : finished)
        source->drained();
}

} // namespace audio
