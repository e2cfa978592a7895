// The silent output's converter: every input format to float stereo at the output's rate, with
// the right number of frames for the time the input lasts.

#include "Host/AudioToolbox/Converter.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

std::vector<float> takeAll(audio::Converter& converter)
{
    std::vector<float> out;
    float chunk[512];
    while (int got = converter.get(chunk, int(sizeof chunk)))
        out.insert(out.end(), chunk, chunk + got / int(sizeof(float)));
    return out;
}

TEST(AudioConverter, SameRateKeepsEverySampleInEveryFormat)
{
    // Two frames of each format, the values 0.5 and -0.25 on the first channel.
    const uint8_t s16le[] = {0x00, 0x40, 0x00, 0xe0};
    const uint8_t s16beStereo[] = {0x40, 0x00, 0xc0, 0x00, 0xe0, 0x00, 0x20, 0x00};
    std::vector<uint8_t> f32le(8), f32be(8);
    const float values[] = {0.5f, -0.25f};
    std::memcpy(f32le.data(), values, 8);
    for (int i = 0; i < 8; ++i)
        f32be[size_t(i)] = f32le[size_t(i / 4 * 4 + 3 - i % 4)];
    struct Case
    {
        const char* name;
        bool isFloat, bigEndian;
        int channels;
        std::vector<uint8_t> bytes;
        std::vector<float> stereo;
    };
    const Case cases[] = {
        {"16-bit little-endian mono", false, false, 1, {s16le, s16le + 4}, {0.5f, 0.5f, -0.25f, -0.25f}},
        {"16-bit big-endian stereo", false, true, 2, {s16beStereo, s16beStereo + 8}, {0.5f, -0.5f, -0.25f, 0.25f}},
        {"float little-endian mono", true, false, 1, f32le, {0.5f, 0.5f, -0.25f, -0.25f}},
        {"float big-endian mono", true, true, 1, f32be, {0.5f, 0.5f, -0.25f, -0.25f}},
    };
    for (const Case& c : cases) {
        audio::Converter converter(c.isFloat, c.bigEndian, c.channels, 44100, 44100);
        ASSERT_TRUE(converter.valid()) << c.name;
        converter.put(c.bytes.data(), 1); // half a sample: kept until the rest comes
        converter.put(c.bytes.data() + 1, int(c.bytes.size()) - 1);
        converter.flush();
        EXPECT_EQ(takeAll(converter), c.stereo) << c.name;
    }
}

TEST(AudioConverter, ResamplesToTheOutputRateAndPlaysOutItsTailWhenFlushed)
{
    // One second at 22050 Hz lasts one second at 44100 Hz; 8 channels keep the first two.
    for (int inRate : {22050, 48000}) {
        audio::Converter converter(false, false, 8, inRate, 44100);
        std::vector<int16_t> samples(size_t(inRate) * 8, int16_t(8192));
        converter.put(samples.data(), int(samples.size() * sizeof(int16_t)));
        // A long sound is converted as it plays, not all at once.
        EXPECT_LT(converter.available(), 44100 * 2 * int(sizeof(float)));
        std::vector<float> out = takeAll(converter);
        converter.flush();
        const std::vector<float> tail = takeAll(converter);
        out.insert(out.end(), tail.begin(), tail.end());
        EXPECT_NEAR(double(out.size()) / 2, 44100, 2) << inRate;
        for (float v : out)
            ASSERT_FLOAT_EQ(v, 0.25f) << inRate;
    }
}

TEST(AudioConverter, KeepsAWholeLongBufferReadyOnceTheMixerTakesThatMuch)
{
    // The silent output's longest buffer is larger than what the converter keeps ready by
    // itself; a shorter answer would leave a gap of silence in the middle of the music.
    constexpr int kLongFrames = 8192;
    audio::Converter converter(false, false, 2, 22050, 44100);
    std::vector<int16_t> samples(size_t(22050) * 2, int16_t(8192));
    converter.put(samples.data(), int(samples.size() * sizeof(int16_t)));
    const int longBytes = kLongFrames * 2 * int(sizeof(float));
    EXPECT_LT(converter.available(), longBytes);
    converter.setTakeSize(longBytes);
    EXPECT_GE(converter.available(), longBytes);
    std::vector<float> out(size_t(kLongFrames) * 2);
    for (int pull = 0; pull < 4; ++pull)
        ASSERT_EQ(converter.get(out.data(), longBytes), longBytes) << pull;
    EXPECT_FLOAT_EQ(out.back(), 0.25f);
}

TEST(AudioConverter, RefusesWhatItCannotConvert)
{
    EXPECT_FALSE(audio::Converter(false, false, 0, 44100, 44100).valid());
    EXPECT_FALSE(audio::Converter(false, false, 9, 44100, 44100).valid());
    EXPECT_FALSE(audio::Converter(false, false, 2, 0, 44100).valid());
}

} // namespace
