// 16-bit PCM CAF files are read without the decoder library: for every layout, and for the
// near misses left to the library, the file reader must give what libsndfile gives (whether it
// opens, rate, channels, frame count and every sample), from a path and from bytes in memory.

#include "Host/AudioToolbox/File.h"

#include <gtest/gtest.h>
#include <sndfile.h>

#include <bit>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;

using Bytes = std::vector<uint8_t>;

// Appends the low `bytes` bytes of `v`, most significant first, whatever the host's byte order:
// putBig(b, 32, 4) appends 00 00 00 20. The shift reaches 8 * (bytes - 1), so `bytes` must not
// exceed 8.
void putBig(Bytes& b, uint64_t v, int bytes)
{
    for (int i = bytes - 1; i >= 0; --i)
        b.push_back(uint8_t(v >> (8 * i)));
}

// Appends exactly four characters without a terminator, so `code` must be at least four characters
// long.
void putCode(Bytes& b, const char* code)
{
    for (int i = 0; i < 4; ++i)
        b.push_back(uint8_t(code[i]));
}

// Appends only the 12-byte chunk header; the caller appends the body. The size is written as given
// and never checked against that body, which is how the cases build chunks that lie about their
// length. A size of -1 becomes eight 0xff bytes.
void putChunk(Bytes& b, const char* type, int64_t size)
{
    putCode(b, type);
    putBig(b, uint64_t(size), 8);
}

// The defaults describe the plain case, and each test case overrides only what it varies.
// Designated initializers must name the fields in the order declared here.
struct Desc
{
    double rate = 22050;
    const char* format = "lpcm";
    uint32_t flags = 2; // little-endian integers
    uint32_t channels = 2;
    uint32_t bits = 16;
};

// Builds the 8-byte file header and a complete description chunk: 12 bytes of chunk header and 8 +
// 6 * 4 = 32 bytes of body, so the next chunk starts at offset 52. Adding a field here means
// changing the 32 as well.
Bytes header(const Desc& d)
{
    Bytes b;
    putCode(b, "caff");
    putBig(b, 1, 2); // version
    putBig(b, 0, 2); // flags
    putChunk(b, "desc", 32);
    // The rate is stored as the bit pattern of a 64-bit double, not as an integer, so a fractional
    // rate can be written too.
    putBig(b, std::bit_cast<uint64_t>(d.rate), 8);
    putCode(b, d.format);
    putBig(b, d.flags, 4);
    putBig(b, d.bits / 8 * d.channels, 4); // bytes per packet
    putBig(b, 1, 4);                       // frames per packet
    putBig(b, d.channels, 4);
    putBig(b, d.bits, 4);
    return b;
}

// `count` bytes of audio that differ from byte to byte.
void putAudio(Bytes& b, size_t count)
{
    // 37 is odd, so the values run through all 256 bytes before repeating (11, 48, 85, ...).
    // Swapped bytes or a read from the wrong offset therefore change the samples.
    for (size_t i = 0; i < count; ++i)
        b.push_back(uint8_t(i * 37 + 11));
}

// A data chunk holding `count` bytes after the edit count (`declared` overrides its size field).
void putData(Bytes& b, size_t count, std::optional<int64_t> declared = {})
{
    // The size field counts the 4-byte edit count as well: 400 bytes of audio are declared as 404.
    putChunk(b, "data", declared ? *declared : int64_t(count + 4));
    putBig(b, 0, 4);
    putAudio(b, count);
}

// `name` becomes part of the test's name, so it must be unique and made of letters and digits
// only.
struct Case
{
    const char* name;
    Bytes bytes;
};

std::vector<Case> cases()
{
    std::vector<Case> all;
    auto add = [&](const char* name, Bytes b) { all.push_back({name, std::move(b)}); };
    {
        Bytes b = header({});
        putData(b, 400);
        add("LittleEndianStereo", b);
    }
    {
        Bytes b = header({.rate = 44100, .flags = 0, .channels = 1});
        putData(b, 300);
        add("BigEndianMono", b);
    }
    {
        Bytes b = header({});
        // Chunks are not padded to even sizes: after this one of 5 bytes the next header starts at
        // 52 + 12 + 5 = 69, and the samples at the odd offset 85.
        putChunk(b, "free", 5);
        putAudio(b, 5);
        putData(b, 400);
        putChunk(b, "free", 0);
        add("PaddingAroundTheData", b);
    }
    {
        Bytes b = header({});
        // 402 bytes at 4 per frame are 100 frames and 2 bytes over.
        putData(b, 402);
        putAudio(b, 11); // not even a chunk header
        add("HalfAFrameThenStrayBytes", b);
    }
    {
        Bytes b = header({});
        putData(b, 0);
        add("NoFrames", b);
    }
    // Left to the decoder library.
    {
        Bytes b = header({});
        // The header declares 1000 bytes but only 404 follow it.
        putData(b, 400, 1000);
        add("DataRunsPastTheEnd", b);
    }
    {
        Bytes b = header({.flags = 0, .bits = 24});
        putData(b, 600);
        add("TwentyFourBits", b);
    }
    {
        Bytes b = header({.flags = 1, .bits = 32});
        putData(b, 800);
        add("Float", b);
    }
    {
        Bytes b = header({.rate = 22050.5});
        putData(b, 400);
        add("FractionalRate", b);
    }
    {
        Bytes b = header({});
        // The declared 1000 bytes swallow the data chunk behind it, which takes only 12 + 4 + 40 =
        // 56 bytes.
        putChunk(b, "free", 1000);
        putData(b, 40);
        add("ChunkRunsPastTheEnd", b);
    }
    {
        // At 18 bytes per frame this is 10 frames. The test expects the file reader to refuse more
        // than 8 channels even where the library opens the file.
        Bytes b = header({.channels = 9});
        putData(b, 180);
        add("NineChannels", b);
    }
    {
        Bytes b = header({});
        add("NoDataChunk", b);
    }
    {
        Bytes b = header({});
        // A size of -1 marks audio that runs to the end of the file.
        putData(b, 400, -1);
        add("DataToTheEnd", b);
    }
    {
        Bytes b = header({});
        putData(b, 40);
        putData(b, 80);
        add("TwoDataChunks", b);
    }
    {
        Bytes b = header({});
        putChunk(b, "info", 4);
        putAudio(b, 4);
        putData(b, 400);
        add("InformationStrings", b);
    }
    {
        Bytes b = header({});
        putChunk(b, "chan", 12);
        // The low 16 bits of the layout tag hold the channel count, here 2 to agree with the
        // description. The 8 zero bytes after it complete the declared 12.
        putBig(b, (101u << 16) | 2, 4);
        putBig(b, 0, 8);
        putData(b, 400);
        add("ChannelLayout", b);
    }
    return all;
}

// What libsndfile reads from the file at `path`: nothing when it cannot open it.
struct Reference
{
    bool opened = false;
    int rate = 0;
    int channels = 0;
    int64_t frames = 0;
    std::vector<int16_t> samples;
};

Reference readWithLibrary(const std::string& path)
{
    Reference r;
    SF_INFO info{};
    SNDFILE* f = sf_open(path.c_str(), SFM_READ, &info);
    if (!f)
        return r;
    r.opened = true;
    r.rate = info.samplerate;
    r.channels = info.channels;
    r.frames = info.frames;
    r.samples.resize(size_t(info.frames * info.channels));
    // Shrinks the buffer from the announced frame count to the frames really delivered, so a short
    // read leaves no zeros at the end to compare against.
    r.samples.resize(size_t(sf_readf_short(f, r.samples.data(), info.frames) * info.channels));
    sf_close(f);
    return r;
}

class PcmCafRead : public ::testing::TestWithParam<Case>
{
};

TEST_P(PcmCafRead, GivesWhatTheDecoderLibraryGives)
{
    const Case& c = GetParam();
    // The process id keeps test processes running at the same time from overwriting each other's
    // file.
    const fs::path path = fs::temp_directory_path() / ("quelm_pcmcaf_" + std::to_string(::getpid()) + ".caf");
    {
        FILE* f = std::fopen(path.c_str(), "wb");
        ASSERT_TRUE(f);
        std::fwrite(c.bytes.data(), 1, c.bytes.size(), f);
        // Closing flushes the buffered bytes; both readers open the file by path and need it
        // complete.
        std::fclose(f);
    }
    const Reference expected = readWithLibrary(path.string());
    for (bool fromMemory : {false, true}) {
        SCOPED_TRACE(fromMemory ? "from memory" : "from the file");
        audio::Status status = -1;
        ns::Ref<audio::File> file = fromMemory ? audio::File::openWithData(c.bytes.data(), c.bytes.size(), &status)
                                               : audio::File::openForReading(path.string(), &status);
        // The file reader must open exactly what the library opens, except for channel counts
        // outside 1 to 8.
        const bool usable = expected.opened && expected.channels >= 1 && expected.channels <= 8;
        ASSERT_EQ(bool(file), usable) << status;
        if (!file)
            continue;
        const audio::StreamBasicDescription& f = file->dataFormat();
        EXPECT_EQ(f.sampleRate, expected.rate);
        EXPECT_EQ(f.channelsPerFrame, uint32_t(expected.channels));
        EXPECT_EQ(file->packetCount(), expected.frames);
        // Read in pieces that do not line up with anything, as the music player does.
        std::vector<int16_t> got;
        std::vector<int16_t> buffer(size_t(7 * expected.channels));
        for (int64_t packet = 0;;) {
            // `packets` goes in as the number wanted and comes back as the number read. 100 frames
            // arrive as 14 reads of 7 and one of 2; the next read gives 0 and ends the loop.
            uint32_t packets = 7, bytes = 0;
            ASSERT_EQ(file->readPackets(&bytes, nullptr, packet, &packets, buffer.data()), audio::kNoError);
            if (packets == 0)
                break;
            EXPECT_EQ(bytes, packets * f.bytesPerPacket);
            // One packet is one frame here, so each adds one 16-bit sample per channel, also where
            // the source is 24-bit or float.
            got.insert(got.end(), buffer.begin(), buffer.begin() + packets * uint32_t(expected.channels));
            packet += packets;
        }
        EXPECT_EQ(got, expected.samples);
    }
    fs::remove(path);
}

INSTANTIATE_TEST_SUITE_P(Layouts, PcmCafRead, ::testing::ValuesIn(cases()),
                         [](const auto& param) { return std::string(param.param.name); });

} // namespace
