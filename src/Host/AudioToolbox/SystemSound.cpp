/*
 * Decodes whole sound files into memory and plays them through the shared mixer.
 * createSystemSoundID() stores the samples in a map under a new id; playSystemSound() looks the id
 * up and hands the mixer a Voice, which feeds all samples in one go. A Voice shares ownership of
 * its sound, so disposing of the id does not cut it off. gMutex guards the map and the id counter.
 */
#include "Host/AudioToolbox/SystemSound.h"

#include "Host/AudioToolbox/File.h"
#include "Host/AudioToolbox/Mixer.h"

#include <atomic>
#include <map>
#include <memory>
#include <mutex>
#include <vector>

namespace audio {

namespace {

constexpr double kMaxSeconds = 30.0;

struct Sound
{
    // Interleaved: frames times channels values.
    std::vector<int16_t> samples;
    int channels = 0;
    int rate = 0;
};

std::mutex gMutex;
std::map<SystemSoundID, std::shared_ptr<const Sound>> gSounds;
SystemSoundID gNextID = 1;
// Counts living Voice objects, so a play counts until its Voice is destroyed, not just until it is
// fed.
std::atomic<int> gActive{0};

// One play of a sound: feeds the whole sound once.
class Voice : public MixerSource
{
public:
    explicit Voice(std::shared_ptr<const Sound> sound) : m_sound(std::move(sound)) { ++gActive; }
    ~Voice() override { --gActive; }

    bool feed(MixerStream& stream) override
    {
        if (m_fed)
            return false;
        m_fed = true;
        stream.put(m_sound->samples.data(), int(m_sound->samples.size() * sizeof(int16_t)));
        return true;
    }
    bool exhausted() const override { return m_fed; }

private:
    std::shared_ptr<const Sound> m_sound;
    bool m_fed = false;
};

} // namespace

Status createSystemSoundID(const std::string& path, SystemSoundID* outSoundID)
{
    if (!outSoundID)
        return kParamError;
    Status status = kNoError;
    ns::Ref<File> file = File::openForReading(path, &status);
    if (!file)
        return status;
    const StreamBasicDescription& format = file->dataFormat();
    // A packet counts as one frame here: at 44100 Hz the limit is 1323000 packets.
    if (file->packetCount() > int64_t(format.sampleRate * kMaxSeconds))
        return kSystemSoundUnspecifiedError;
    auto sound = std::make_shared<Sound>();
    sound->channels = int(format.channelsPerFrame);
    sound->rate = int(format.sampleRate);
    sound->samples.resize(size_t(file->packetCount()) * format.channelsPerFrame);
    uint32_t packets = uint32_t(file->packetCount());
    uint32_t bytes = 0;
    if (packets > 0) {
        status = file->readPackets(&bytes, nullptr, 0, &packets, sound->samples.data());
        if (status != kNoError)
            return status;
    }
    // Cuts the sound to the packet count the read reported.
    sound->samples.resize(size_t(packets) * format.channelsPerFrame);

    std::lock_guard lock(gMutex);
    // Keeps the vibration id free: 4094 is followed by 4096.
    if (gNextID == kSystemSoundIDVibrate)
        ++gNextID;
    *outSoundID = gNextID++;
    gSounds[*outSoundID] = std::move(sound);
    return kNoError;
}

void playSystemSound(SystemSoundID soundID)
{
    std::shared_ptr<const Sound> sound;
    {
        std::lock_guard lock(gMutex);
        auto it = gSounds.find(soundID);
        if (it == gSounds.end())
            return; // the vibration id, or a sound that does not exist
        sound = it->second;
    }
    if (sound->samples.empty())
        return;
    Mixer::shared().add(std::make_shared<Voice>(sound), AUDIO_S16SYS, sound->channels, sound->rate);
}

Status disposeSystemSoundID(SystemSoundID soundID)
{
    std::lock_guard lock(gMutex);
    return gSounds.erase(soundID) ? kNoError : kParamError;
}

int activeSystemSoundCount() { return gActive.load(); }

} // namespace audio
