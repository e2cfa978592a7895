/*
 * Sums the audio of the added sources into float stereo buffers, which an SDL device or the silent
 * output pulls through mix(). The first call of shared() opens the output, and closeAtExit() takes
 * it down when the process exits. add() gives a source its own converter, mix() has the source
 * feed that converter and adds up the converted frames, and a source leaves by remove() or by
 * playing out. m_mutex guards the entries, the change flag and the scratch buffer, and it is held
 * while sources are fed.
 */
#include "Host/AudioToolbox/Mixer.h"

#include "Host/AudioToolbox/Converter.h"
#include "Host/AudioToolbox/Drivers.h"
#include "Host/AudioToolbox/SilentOutput.h"
#include "Host/Foundation/DynamicLibrary.h"
#include "Host/Foundation/Log.h"
#include "Host/Foundation/SDLLibrary.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <utility>

namespace audio {

namespace {

constexpr int kRate = 44100;
constexpr int kChannels = 2;
constexpr int kFramesPerCallback = 1024;
// The silent output's longest buffer, while the same sounds play on (about 0.37 s).
constexpr int kLongestSilentFrames = 16384;

// ALSA's library writes its own complaints to stderr (on a machine without a sound card, a
// screenful while SDL looks for a device). They go to the full log instead.
__attribute__((format(printf, 5, 6))) void alsaLibraryMessage(const char* file, int line, const char* function,
                                                              int error, const char* format, ...)
{
    if (!ns::isLogged(ns::LogLevel::Debug))
        return;
    // A longer message is cut to 511 characters; vsnprintf still terminates it.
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
    ns::DynamicLibrary library("libasound.so.2");
    // Starts out null, so the call below is skipped when the symbol is not found.
    int (*setHandler)(Handler) = nullptr;
    library.take(setHandler, "snd_lib_error_set_handler");
    if (setHandler)
        setHandler(&alsaLibraryMessage);
}

// A converter of SDL's, for sources played on an SDL device.
class SDLStream final : public MixerStream
{
public:
    // Takes ownership of the stream, which the destructor frees; a copy would free it twice, hence
    // the deleted copy operations.
    SDLStream(const ns::SDLLibrary& sdl, SDL_AudioStream* stream) : m_sdl(sdl), m_stream(stream) {}
    ~SDLStream() override { m_sdl.FreeAudioStream(m_stream); }
    SDLStream(const SDLStream&) = delete;
    SDLStream& operator=(const SDLStream&) = delete;

    void put(const void* data, int bytes) override { m_sdl.AudioStreamPut(m_stream, data, bytes); }
    int available() override { return m_sdl.AudioStreamAvailable(m_stream); }
    int get(void* out, int bytes) override { return m_sdl.AudioStreamGet(m_stream, out, bytes); }
    void flush() override { m_sdl.AudioStreamFlush(m_stream); }

private:
    const ns::SDLLibrary& m_sdl;
    SDL_AudioStream* m_stream;
};

// The first variable that is set and not empty wins, so an empty QUELM_AUDIO_DRIVER leaves the
// choice to SDL_AUDIODRIVER.
std::string askedDriver()
{
    for (const char* name : {"QUELM_AUDIO_DRIVER", "SDL_AUDIODRIVER"})
        if (const char* driver = std::getenv(name); driver && *driver)
            return driver;
    return {};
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
        // Only the state is cleared under the lock. The waits below must come after it is
        // released, because the output's thread may be inside mix() waiting for this same mutex.
        // Clearing the entries here also frees their SDL converters before SDL's audio is shut
        // down.
        std::lock_guard lock(m.m_mutex);
        m.m_open = false;
        device = m.m_device.exchange(0);
        m.m_entries.clear();
    }
    m.m_silent.reset(); // waits for its thread
    if (device) {
        const ns::SDLLibrary& sdl = *ns::SDLLibrary::shared();
        sdl.CloseAudioDevice(device); // waits for the device thread
        sdl.QuitSubSystem(SDL_INIT_AUDIO);
    }
}

Mixer::Mixer()
{
    // Before the output starts pulling.
    m_scratch.resize(size_t(kFramesPerCallback) * kChannels * 4);
    const std::string asked = askedDriver();
    std::string problem;
    // The name is tested first, so asking for the silent driver never reaches openDevice(), which
    // would load SDL. The warning is only for a filled-in problem, that is when SDL could not be
    // loaded; a missing sound device is logged by openDevice() at debug level.
    if (asked == kSilentDriver || !openDevice(problem)) {
        if (asked != kSilentDriver && !problem.empty())
            ns::logWarning("audio: no output device (%s); playing into the silent output", problem.c_str());
        m_rate = kRate;
        m_driver = kSilentDriver;
        m_silent = std::make_unique<SilentOutput>([this](float* out, int frames) { return mix(out, frames); }, kRate,
                                                  kFramesPerCallback, kLongestSilentFrames);
    }
    m_open = true;
}

bool Mixer::openDevice(std::string& problem)
{
    const ns::SDLLibrary* sdl = ns::SDLLibrary::shared();
    if (!sdl) {
        problem = ns::SDLLibrary::problem();
        return false;
    }
    // Override priority makes this variable beat SDL_AUDIODRIVER, which SDL reads by itself, in
    // the same order as askedDriver().
    if (const char* driver = std::getenv("QUELM_AUDIO_DRIVER"); driver && *driver)
        sdl->SetHintWithPriority(SDL_HINT_AUDIODRIVER, driver, SDL_HINT_OVERRIDE);
    SDL_AudioSpec want{};
    want.freq = kRate;
    want.format = AUDIO_F32SYS;
    want.channels = kChannels;
    want.samples = kFramesPerCallback;
    want.callback = &Mixer::callback;
    want.userdata = this;

    // Must come before InitSubSystem, because the library already complains while SDL looks for a
    // device.
    quietAlsaLibrary();
    SDL_AudioSpec got{};
    SDL_AudioDeviceID device = 0;
    if (sdl->InitSubSystem(SDL_INIT_AUDIO) == 0) {
        // With no allowed changes SDL converts to the hardware's format itself, so the callback
        // gets the float stereo layout that mix() writes.
        device = sdl->OpenAudioDevice(nullptr, 0, &want, &got, 0);
        if (!device)
            sdl->QuitSubSystem(SDL_INIT_AUDIO);
    }
    if (!device) {
        // No usable sound device: the caller plays into the silent output, as SDL's own silent
        // driver would.
        const char* error = sdl->GetError();
        ns::logDebug("audio: no sound device (%s)", error && *error ? error : "?");
        // Comes after the error was logged, as the text lives in the per-thread state freed here.
        sdl->TLSCleanup();
        return false;
    }
    m_device = device;
    m_rate = got.freq;
    m_driver = sdl->GetCurrentAudioDriver() ? sdl->GetCurrentAudioDriver() : "";
    // SDL opens devices paused. The callback may run from here on, so the rate and the scratch
    // buffer are set before this.
    sdl->PauseAudioDevice(device, 0);
    // SDL keeps per-thread error state that it never frees for threads it did not make.
    sdl->TLSCleanup();
    return true;
}

bool Mixer::add(const std::shared_ptr<MixerSource>& source, SDL_AudioFormat format, int channels, int rate)
{
    if (!m_open)
        return false;
    std::unique_ptr<MixerStream> stream;
    // A non-zero device means that SDL is loaded and converts; on the silent output the built-in
    // converter does the work, so SDL is not needed.
    if (m_device) {
        const ns::SDLLibrary& sdl = *ns::SDLLibrary::shared();
        SDL_AudioStream* converter = sdl.NewAudioStream(format, Uint8(channels), rate, AUDIO_F32SYS, kChannels, m_rate);
        if (!converter) {
            sdl.TLSCleanup();
            return false;
        }
        stream = std::make_unique<SDLStream>(sdl, converter);
    } else {
        auto converter = std::make_unique<Converter>(SDL_AUDIO_ISFLOAT(format), SDL_AUDIO_ISBIGENDIAN(format), channels,
                                                     rate, m_rate);
        // The built-in converter is used for 32-bit float and 16-bit integer only: 32-bit integer
        // samples, for example, have a size of 32 where 16 is demanded, and are refused.
        if (!converter->valid() || SDL_AUDIO_BITSIZE(format) != (SDL_AUDIO_ISFLOAT(format) ? 32 : 16))
            return false;
        stream = std::move(converter);
    }
    {
        // The converter was built before taking the lock, so a running mix is held up only for the
        // insertion.
        std::lock_guard lock(m_mutex);
        m_entries.push_back({source, std::move(stream), false});
        m_changed = true;
    }
    // The silent output sleeps while nothing plays.
    if (m_silent)
        m_silent->wake();
    return true;
}

// Waits for a running mix to finish its pass over the entries, since mix() holds the mutex
// throughout. The caller must therefore not hold a lock that the source's own methods take. Audio
// left in the converter is discarded, and an unknown source is ignored.
void Mixer::remove(const MixerSource* source)
{
    // Declared before the lock, so it is destroyed after the lock is released.
    std::shared_ptr<MixerSource> keep; // released outside the lock
    std::lock_guard lock(m_mutex);
    for (auto it = m_entries.begin(); it != m_entries.end(); ++it) {
        if (it->source.get() == source) {
            keep = std::move(it->source);
            m_entries.erase(it);
            m_changed = true;
            break;
        }
    }
}

void Mixer::setManualClock(bool on)
{
    if (SDL_AudioDeviceID device = m_device.load())
        ns::SDLLibrary::shared()->PauseAudioDevice(device, on ? 1 : 0);
    else if (m_silent)
        m_silent->setPaused(on);
}

// Sources are fed and told of their end on the calling thread. Unless the manual clock is on, the
// output pulls from the same converters as well.
void Mixer::advance(int frames)
{
    if (!m_open || frames <= 0)
        return;
    std::vector<float> out(size_t(frames) * kChannels);
    mix(out.data(), frames);
}

void Mixer::callback(void* user, Uint8* stream, int length)
{
    // The length is in bytes and a stereo float frame takes 8, so 8192 bytes are 1024 frames. An
    // SDL device pulls at its own pace, so the answer of mix() is not used.
    static_cast<Mixer*>(user)->mix(reinterpret_cast<float*>(stream), length / int(sizeof(float) * kChannels));
}

Pull Mixer::mix(float* out, int frames)
{
    const int samples = frames * kChannels;
    std::fill(out, out + samples, 0.0f);
    const int needBytes = samples * int(sizeof(float));
    // Keeps the sources that played out alive until drained() is called after the lock is
    // released, so they can take their own locks or call the mixer there.
    std::vector<std::shared_ptr<MixerSource>> finished;
    Pull pull;
    {
        std::lock_guard lock(m_mutex);
        // The constructor's 8192 floats hold 4096 frames; the silent output's longest buffer of
        // 16384 frames needs 32768, so the buffer grows here.
        if (m_scratch.size() < size_t(samples))
            m_scratch.resize(size_t(samples));
        for (auto it = m_entries.begin(); it != m_entries.end();) {
            Entry& e = *it;
            if (!e.source->active()) {
                ++it;
                continue;
            }
            e.stream->setTakeSize(needBytes);
            // Feeds until one whole buffer is converted or the source has nothing ready, which is
            // why feed() must return false in the end.
            while (e.stream->available() < needBytes && e.source->feed(*e.stream)) {
            }
            // Flushed once at most, and only when the source can give no more; a source that is
            // merely late keeps its converter open.
            if (e.stream->available() < needBytes && !e.flushed && e.source->exhausted()) {
                e.stream->flush(); // let the converter give out its tail
                e.flushed = true;
            }
            // SDL answers a negative number on failure, taken here as nothing. Whatever is missing
            // stays silent, because the output was zeroed first.
            const int got = std::max(0, e.stream->get(m_scratch.data(), needBytes));
            const int gotSamples = got / int(sizeof(float));
            const float gain = e.source->gain();
            for (int i = 0; i < gotSamples; ++i)
                out[i] += m_scratch[size_t(i)] * gain;
            e.source->mixed(m_scratch.data(), gotSamples / kChannels);
            // Running short is not enough to be dropped: the converter must have been flushed and
            // emptied too.
            if (e.flushed && e.stream->available() == 0) {
                finished.push_back(std::move(e.source));
                it = m_entries.erase(it);
            } else {
                ++it;
            }
        }
        if (!finished.empty())
            m_changed = true;
        // The flag is cleared only when it is reported. With no entries left it stays set, and the
        // next pull that finds a source answers Changed.
        pull = m_entries.empty() ? Pull::Nothing : std::exchange(m_changed, false) ? Pull::Changed : Pull::Steady;
    }
    // Clipped after summing, so two sources at 0.8 give 1.0 and not 1.6.
    for (int i = 0; i < samples; ++i)
        out[i] = std::clamp(out[i], -1.0f, 1.0f);
    for (auto& source : finished)
        source->drained();
    return pull;
}

} // namespace audio
