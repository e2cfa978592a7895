#include "Host/AudioToolbox/File.h"
#include "Host/Foundation/FileHandle.h"

#include <sndfile.h>

#include <algorithm>
#include <cstring>
#include <mutex>

namespace audio {

namespace {

constexpr int kMaxChannels = 8;

// Reading over bytes in memory.
struct Memory
{
    std::vector<uint8_t> bytes;
    sf_count_t position = 0;
};

sf_count_t memLength(void* user) { return sf_count_t(static_cast<Memory*>(user)->bytes.size()); }

sf_count_t memSeek(sf_count_t offset, int whence, void* user)
{
    auto* m = static_cast<Memory*>(user);
    sf_count_t base = whence == SEEK_CUR ? m->position : whence == SEEK_END ? sf_count_t(m->bytes.size()) : 0;
    const sf_count_t target = base + offset;
    if (target < 0 || target > sf_count_t(m->bytes.size()))
        return -1;
    m->position = target;
    return m->position;
}

sf_count_t memRead(void* ptr, sf_count_t count, void* user)
{
    auto* m = static_cast<Memory*>(user);
    const sf_count_t available = sf_count_t(m->bytes.size()) - m->position;
    const sf_count_t n = std::clamp<sf_count_t>(count, 0, std::max<sf_count_t>(available, 0));
    if (n > 0)
        std::memcpy(ptr, m->bytes.data() + m->position, size_t(n));
    m->position += n;
    return n;
}

sf_count_t memWrite(const void*, sf_count_t, void*) { return 0; }
sf_count_t memTell(void* user) { return static_cast<Memory*>(user)->position; }

} // namespace

struct File::Handle
{
    SNDFILE* file = nullptr;
    SF_INFO info{};
    std::unique_ptr<Memory> memory;
    SF_VIRTUAL_IO io{&memLength, &memSeek, &memRead, &memWrite, &memTell};
    std::mutex mutex;
    ~Handle()
    {
        if (file)
            sf_close(file);
    }
};

File::~File() = default;

ns::Ref<File> File::openForReading(const std::string& path, Status* status)
{
    auto file = std::unique_ptr<File>(new File());
    file->m_handle = std::make_unique<Handle>();
    file->m_handle->file = sf_open(path.c_str(), SFM_READ, &file->m_handle->info);
    if (!file->m_handle->file) {
        if (status) {
            ns::FilePtr probe(std::fopen(path.c_str(), "rb"));
            *status = probe ? kUnsupportedFileTypeError : kFileNotFoundError;
        }
        return nullptr;
    }
    return open(std::move(file), status);
}

ns::Ref<File> File::openWithData(const uint8_t* data, size_t size, Status* status)
{
    auto file = std::unique_ptr<File>(new File());
    file->m_handle = std::make_unique<Handle>();
    Handle& h = *file->m_handle;
    h.memory = std::make_unique<Memory>();
    if (data && size)
        h.memory->bytes.assign(data, data + size);
    h.file = sf_open_virtual(&h.io, SFM_READ, &h.info, h.memory.get());
    if (!h.file) {
        if (status)
            *status = kUnsupportedFileTypeError;
        return nullptr;
    }
    return open(std::move(file), status);
}

ns::Ref<File> File::open(std::unique_ptr<File> file, Status* status)
{
    const SF_INFO& info = file->m_handle->info;
    if (info.channels < 1 || info.channels > kMaxChannels || info.samplerate < 1 || info.samplerate > 384000 ||
        info.frames < 0) {
        if (status)
            *status = kUnsupportedDataFormatError;
        return nullptr;
    }
    const uint32_t channels = uint32_t(info.channels);
    StreamBasicDescription& f = file->m_format;
    f.sampleRate = info.samplerate;
    f.formatID = kAudioFormatLinearPCM;
    f.formatFlags = kLinearPCMFormatFlagIsSignedInteger | kLinearPCMFormatFlagIsPacked;
    f.bytesPerPacket = f.bytesPerFrame = 2 * channels;
    f.framesPerPacket = 1;
    f.channelsPerFrame = channels;
    f.bitsPerChannel = 16;

    StreamBasicDescription& d = file->m_fileFormat;
    d = f;
    const int sub = info.format & SF_FORMAT_SUBMASK;
    const bool alac =
        sub == SF_FORMAT_ALAC_16 || sub == SF_FORMAT_ALAC_20 || sub == SF_FORMAT_ALAC_24 || sub == SF_FORMAT_ALAC_32;
    if (alac) {
        d.formatID = kAudioFormatAppleLossless;
        d.formatFlags = 0;
        d.bytesPerPacket = d.bytesPerFrame = d.bitsPerChannel = 0;
        d.framesPerPacket = 4096;
    } else if (sub == SF_FORMAT_PCM_S8 || sub == SF_FORMAT_PCM_U8 || sub == SF_FORMAT_PCM_24 ||
               sub == SF_FORMAT_PCM_32) {
        const uint32_t bits = sub == SF_FORMAT_PCM_24 ? 24 : sub == SF_FORMAT_PCM_32 ? 32 : 8;
        d.bitsPerChannel = bits;
        d.bytesPerPacket = d.bytesPerFrame = bits / 8 * channels;
    } else if (sub == SF_FORMAT_FLOAT || sub == SF_FORMAT_DOUBLE) {
        d.formatFlags = kLinearPCMFormatFlagIsFloat | kLinearPCMFormatFlagIsPacked;
        d.bitsPerChannel = sub == SF_FORMAT_FLOAT ? 32 : 64;
        d.bytesPerPacket = d.bytesPerFrame = d.bitsPerChannel / 8 * channels;
    }
    file->m_frames = info.frames;
    if (status)
        *status = kNoError;
    return ns::Ref<File>::adopt(file.release());
}

uint32_t File::channelLayoutTag() const
{
    const uint32_t channels = m_format.channelsPerFrame;
    if (channels == 1)
        return kChannelLayoutTagMono;
    if (channels == 2)
        return kChannelLayoutTagStereo;
    return kChannelLayoutTagDiscreteInOrder | channels;
}

Status File::readPackets(uint32_t* outNumBytes, StreamPacketDescription* descriptions, int64_t startingPacket,
                         uint32_t* ioNumPackets, void* buffer)
{
    if (!ioNumPackets || !buffer || startingPacket < 0)
        return kParamError;
    std::lock_guard lock(m_handle->mutex);
    uint32_t wanted = *ioNumPackets;
    *ioNumPackets = 0;
    if (outNumBytes)
        *outNumBytes = 0;
    if (startingPacket >= m_frames || wanted == 0)
        return kNoError; // nothing more: the caller sees 0 packets
    wanted = uint32_t(std::min<int64_t>(wanted, m_frames - startingPacket));
    if (sf_seek(m_handle->file, startingPacket, SEEK_SET) < 0)
        return kInvalidFileError;
    const sf_count_t got = sf_readf_short(m_handle->file, static_cast<short*>(buffer), wanted);
    if (got < 0)
        return kInvalidFileError;
    *ioNumPackets = uint32_t(got);
    if (outNumBytes)
        *outNumBytes = uint32_t(got) * m_format.bytesPerPacket;
    if (descriptions) {
        for (uint32_t i = 0; i < uint32_t(got); ++i)
            descriptions[i] = {int64_t(i) * m_format.bytesPerPacket, 0, m_format.bytesPerPacket};
    }
    return kNoError;
}

} // namespace audio
