/*
 * Opens sound files from a path or from memory and reads them as packed 16-bit samples in packets
 * of one frame. Each open tries the built-in PCM CAF reader first and turns to the decoder library
 * if that finds no layout it can use. Both ways end in the same final step, which checks the shape
 * and fills in two formats: the one delivered to callers and the one describing the stored
 * encoding. Reads then branch on which reader was chosen, under a lock held per file.
 */
#include "Host/AudioToolbox/File.h"
#include "Host/AudioToolbox/PcmCaf.h"
#include "Host/AudioToolbox/SndfileLibrary.h"
#include "Host/Foundation/FileHandle.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <mutex>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

namespace audio {

namespace {

constexpr int kMaxChannels = 8;

// Reading over bytes in memory.
struct Memory
{
    std::vector<uint8_t> bytes;
    sf_count_t position = 0;
};

// This and the next four functions are the decoder library's callbacks; the user pointer is the
// Memory given when opening.
sf_count_t memLength(void* user) { return sf_count_t(static_cast<Memory*>(user)->bytes.size()); }

// Seeking exactly to the end is allowed; a target outside the bytes returns -1 and leaves the
// position alone. With 100 bytes, offset -10 from SEEK_END gives 90.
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
    // Clamped at both ends, so a read at the end of the bytes returns 0 and a negative count
    // copies nothing.
    const sf_count_t n = std::clamp<sf_count_t>(count, 0, std::max<sf_count_t>(available, 0));
    if (n > 0)
        std::memcpy(ptr, m->bytes.data() + m->position, size_t(n));
    m->position += n;
    return n;
}

// Fills the write slot of the callback table; sources are opened for reading.
sf_count_t memWrite(const void*, sf_count_t, void*) { return 0; }
sf_count_t memTell(void* user) { return static_cast<Memory*>(user)->position; }

size_t readMemoryAt(const Memory& m, uint64_t offset, void* into, size_t size)
{
    if (offset >= m.bytes.size())
        return 0;
    const size_t n = std::min<uint64_t>(size, m.bytes.size() - offset);
    std::memcpy(into, m.bytes.data() + offset, n);
    return n;
}

// Loops because pread may return less than asked, and retries when a signal interrupts it. An end
// of file or another error stops the loop, and the caller gets the count read so far. The
// descriptor's own file position is neither used nor moved.
size_t readFileAt(int fd, uint64_t offset, void* into, size_t size)
{
    size_t done = 0;
    while (done < size) {
        const ssize_t n = ::pread(fd, static_cast<uint8_t*>(into) + done, size - done, off_t(offset + done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        done += size_t(n);
    }
    return done;
}

// What the rest of the reader needs of a file, whichever way it is read.
struct Shape
{
    int sampleRate = 0;
    int channels = 0;
    int64_t frames = 0;
    int subFormat = 0; // libsndfile's encoding (SF_FORMAT_PCM_16 for the built-in reader)
};

} // namespace

// A file is read either by the built-in reader of 16-bit PCM CAF (`pcm` set; bytes from `fd` or
// `memory`) or by the decoder library (`file` set).
struct File::Handle
{
    // Set when the decoder library is tried; the destructor needs it to close the file.
    const SndfileLibrary* library = nullptr;
    SNDFILE* file = nullptr;
    SF_INFO info{};
    std::optional<PcmCafLayout> pcm;
    int fd = -1;
    std::unique_ptr<Memory> memory;
    // The order is fixed by SF_VIRTUAL_IO: length, seek, read, write, tell.
    SF_VIRTUAL_IO io{&memLength, &memSeek, &memRead, &memWrite, &memTell};
    std::mutex mutex;
    // The decoder's file is closed in the body, before the members are destroyed, since it may
    // read through the memory held there.
    ~Handle()
    {
        if (file)
            library->close(file);
        if (fd >= 0)
            ::close(fd);
    }
    size_t readAt(uint64_t offset, void* into, size_t size) const
    {
        return memory ? readMemoryAt(*memory, offset, into, size) : readFileAt(fd, offset, into, size);
    }
    // The layout parser pulls its bytes through readAt, so one parser serves both descriptors and
    // memory. The length must be that of the whole source.
    bool readPcm(uint64_t length)
    {
        pcm = readPcmCafLayout([this](uint64_t o, void* into, size_t n) { return readAt(o, into, n); }, length);
        return pcm.has_value();
    }
    Shape shape() const
    {
        if (pcm)
            return {pcm->sampleRate, pcm->channels, pcm->frames, SF_FORMAT_PCM_16};
        return {info.samplerate, info.channels, info.frames, info.format & SF_FORMAT_SUBMASK};
    }
};

// Defined here because Handle is an incomplete type outside this source, and destroying it needs
// the full definition.
File::~File() = default;

// Returns null on failure, with the reason in status if one was given. The descriptor stays open
// for the built-in reader, but is closed before the decoder library opens the path by itself.
ns::Ref<File> File::openForReading(const std::string& path, Status* status)
{
    auto file = std::unique_ptr<File>(new File());
    file->m_handle = std::make_unique<Handle>();
    Handle& h = *file->m_handle;
    h.fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (h.fd < 0) {
        // The decoder library could not open it either: no need to load it to say so.
        if (status)
            *status = kFileNotFoundError;
        return nullptr;
    }
    struct stat about;
    // A size from fstat is meaningful as a length for regular files; anything else goes to the
    // decoder library.
    if (::fstat(h.fd, &about) == 0 && S_ISREG(about.st_mode) && h.readPcm(uint64_t(about.st_size)))
        return open(std::move(file), status);
    ::close(h.fd);
    // Cleared so that the destructor does not close the number a second time, when it may already
    // belong to another open file.
    h.fd = -1;
    h.library = SndfileLibrary::shared();
    if (h.library)
        h.file = h.library->open(path.c_str(), SFM_READ, &h.info);
    if (!h.file) {
        if (status) {
            // Opening the path once more tells a file that is there but could not be decoded from
            // one that cannot be opened.
            ns::FilePtr probe(std::fopen(path.c_str(), "rb"));
            *status = probe ? kUnsupportedFileTypeError : kFileNotFoundError;
        }
        return nullptr;
    }
    return open(std::move(file), status);
}

// Copies the bytes, so the caller's buffer may go once this returns. Null data or a zero size
// gives an empty source.
ns::Ref<File> File::openWithData(const uint8_t* data, size_t size, Status* status)
{
    auto file = std::unique_ptr<File>(new File());
    file->m_handle = std::make_unique<Handle>();
    Handle& h = *file->m_handle;
    h.memory = std::make_unique<Memory>();
    if (data && size)
        h.memory->bytes.assign(data, data + size);
    if (h.readPcm(h.memory->bytes.size()))
        return open(std::move(file), status);
    h.library = SndfileLibrary::shared();
    // The library keeps the Memory pointer for later callbacks. It stays valid when the File is
    // handed on, because the Memory is a heap object owned by the handle.
    if (h.library)
        h.file = h.library->open_virtual(&h.io, SFM_READ, &h.info, h.memory.get());
    if (!h.file) {
        if (status)
            *status = kUnsupportedFileTypeError;
        return nullptr;
    }
    return open(std::move(file), status);
}

// Takes ownership: on refusal the File is destroyed on return, which closes whatever it had open;
// on success it is released into the returned reference.
ns::Ref<File> File::open(std::unique_ptr<File> file, Status* status)
{
    const Shape info = file->m_handle->shape();
    // Checked before the channel count is made unsigned and used in the frame sizes below.
    if (info.channels < 1 || info.channels > kMaxChannels || info.sampleRate < 1 || info.sampleRate > 384000 ||
        info.frames < 0) {
        if (status)
            *status = kUnsupportedDataFormatError;
        return nullptr;
    }
    const uint32_t channels = uint32_t(info.channels);
    StreamBasicDescription& f = file->m_format;
    f.sampleRate = info.sampleRate;
    f.formatID = kAudioFormatLinearPCM;
    f.formatFlags = kLinearPCMFormatFlagIsSignedInteger | kLinearPCMFormatFlagIsPacked;
    // Both readers deliver 16-bit samples, so a stereo frame takes 4 bytes. With one frame per
    // packet, packet numbers and frame numbers are the same.
    f.bytesPerPacket = f.bytesPerFrame = 2 * channels;
    f.framesPerPacket = 1;
    f.channelsPerFrame = channels;
    f.bitsPerChannel = 16;

    StreamBasicDescription& d = file->m_fileFormat;
    // Starts as the delivered format; an encoding not matched below keeps that description.
    d = f;
    const int sub = info.subFormat;
    const bool alac =
        sub == SF_FORMAT_ALAC_16 || sub == SF_FORMAT_ALAC_20 || sub == SF_FORMAT_ALAC_24 || sub == SF_FORMAT_ALAC_32;
    if (alac) {
        d.formatID = kAudioFormatAppleLossless;
        d.formatFlags = 0;
        // Lossless packets vary in size, so no fixed byte or bit counts can be given.
        d.bytesPerPacket = d.bytesPerFrame = d.bitsPerChannel = 0;
        d.framesPerPacket = 4096;
    } else if (sub == SF_FORMAT_PCM_S8 || sub == SF_FORMAT_PCM_U8 || sub == SF_FORMAT_PCM_24 ||
               sub == SF_FORMAT_PCM_32) {
        const uint32_t bits = sub == SF_FORMAT_PCM_24 ? 24 : sub == SF_FORMAT_PCM_32 ? 32 : 8;
        d.bitsPerChannel = bits;
        // For 24-bit stereo this is 24 / 8 * 2 = 6 bytes.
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
    // The channel count goes into the low bits of the tag, so six channels give the discrete tag
    // combined with 6.
    return kChannelLayoutTagDiscreteInOrder | channels;
}

// Reads up to the wanted number of packets from the given one. Both counts are zeroed before any
// reading, so a failed read leaves them at 0, while a bad parameter returns before they are
// touched. The buffer must have room for all the packets asked for.
Status File::readPackets(uint32_t* outNumBytes, StreamPacketDescription* descriptions, int64_t startingPacket,
                         uint32_t* ioNumPackets, void* buffer)
{
    if (!ioNumPackets || !buffer || startingPacket < 0)
        return kParamError;
    // The decoder library has one read position per file, so the seek and the read after it must
    // not be interleaved with another thread's.
    std::lock_guard lock(m_handle->mutex);
    uint32_t wanted = *ioNumPackets;
    *ioNumPackets = 0;
    if (outNumBytes)
        *outNumBytes = 0;
    if (startingPacket >= m_frames || wanted == 0)
        return kNoError; // nothing more: the caller sees 0 packets
    // In a file of 1000 frames, asking for 256 from 900 is cut to 100.
    wanted = uint32_t(std::min<int64_t>(wanted, m_frames - startingPacket));
    int64_t got = 0;
    Handle& h = *m_handle;
    if (h.pcm) {
        const uint32_t frameBytes = h.pcm->bytesPerFrame();
        const size_t read =
            h.readAt(h.pcm->dataOffset + uint64_t(startingPacket) * frameBytes, buffer, size_t(wanted) * frameBytes);
        // A partial frame at the end is not counted: 10 bytes of 4-byte frames make 2 frames, and
        // just those are converted to native order.
        got = int64_t(read / frameBytes);
        pcmCafToNative(*h.pcm, buffer, size_t(got) * uint32_t(h.pcm->channels));
    } else {
        if (h.library->seek(h.file, startingPacket, SEEK_SET) < 0)
            return kInvalidFileError;
        got = h.library->readf_short(h.file, static_cast<short*>(buffer), wanted);
        if (got < 0)
            return kInvalidFileError;
    }
    *ioNumPackets = uint32_t(got);
    if (outNumBytes)
        *outNumBytes = uint32_t(got) * m_format.bytesPerPacket;
    if (descriptions) {
        // Offsets are relative to the buffer, not the file: with 4-byte packets, the fourth starts
        // at 12. The array needs an entry for each packet read.
        for (uint32_t i = 0; i < uint32_t(got); ++i)
            descriptions[i] = {int64_t(i) * m_format.bytesPerPacket, 0, m_format.bytesPerPacket};
    }
    return kNoError;
}

} // namespace audio
