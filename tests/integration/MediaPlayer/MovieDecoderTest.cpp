// The bundle's trailer, decoded whole: its pictures, their times and its sound.

#include "Host/MediaPlayer/MovieDecoder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <string>

namespace {

std::string trailerPath() { return std::string(QUELM_RESOURCES_DIR) + "/opening_trailer.m4v"; }

// Mean of each channel (red, green, blue), 0 to 255.
std::array<double, 3> meanColour(const media::VideoFrame& frame)
{
    std::array<double, 3> sum{};
    for (uint32_t p : frame.pixels) {
        sum[0] += (p >> 16) & 255;
        sum[1] += (p >> 8) & 255;
        sum[2] += p & 255;
    }
    for (double& v : sum)
        v /= static_cast<double>(frame.pixels.size());
    return sum;
}

// Share of pixels brighter than near-black.
double litShare(const media::VideoFrame& frame)
{
    size_t lit = std::count_if(frame.pixels.begin(), frame.pixels.end(),
                               [](uint32_t p) { return ((p >> 16) & 255) + ((p >> 8) & 255) + (p & 255) > 3 * 24; });
    return static_cast<double>(lit) / static_cast<double>(frame.pixels.size());
}

TEST(MovieDecoder, TheBundleTrailerDecodesWholeWithItsSound)
{
    media::MovieDecoder decoder;
    std::string problem;
    ASSERT_TRUE(decoder.open(trailerPath(), problem)) << problem;
    EXPECT_EQ(decoder.width(), 320);
    EXPECT_EQ(decoder.height(), 480);
    EXPECT_EQ(decoder.audioRate(), 44100);

    std::vector<float> audio;
    media::VideoFrame frame;
    int frames = 0;
    double firstTime = -1, lastTime = -1, firstLit = 1, middleLit = 0;
    std::array<double, 3> middleColour{};
    media::MovieDecoder::Step step;
    while ((step = decoder.next(frame, audio, problem)) == media::MovieDecoder::Step::Frame) {
        ASSERT_EQ(frame.width, 320);
        ASSERT_EQ(frame.height, 480);
        ASSERT_EQ(frame.pixels.size(), 320u * 480u);
        if (frames == 0) {
            firstTime = frame.time;
            firstLit = litShare(frame);
        } else {
            if (frames == 105) {
                middleLit = litShare(frame);
                middleColour = meanColour(frame);
            }
            ASSERT_GT(frame.time, lastTime) << "frame " << frames << " out of order";
        }
        lastTime = frame.time;
        ++frames;
    }
    EXPECT_EQ(step, media::MovieDecoder::Step::End) << problem;
    // Seven seconds at 30 frames a second, the first shown at once.
    EXPECT_EQ(frames, 210);
    EXPECT_DOUBLE_EQ(firstTime, 0);
    EXPECT_NEAR(lastTime, 209.0 / 30, 1e-6);
    // It fades in from black; half-way the dusk scene is lit, its sky and hills more blue
    // than red (red and blue swapped would show the other way round).
    EXPECT_LT(firstLit, 0.01);
    EXPECT_GT(middleLit, 0.3);
    EXPECT_GT(middleColour[2], middleColour[0] + 5)
        << middleColour[0] << " " << middleColour[1] << " " << middleColour[2];

    // About seven seconds of stereo sound (the encoder's padding aside), and not silence.
    const double seconds = static_cast<double>(audio.size()) / 2 / 44100;
    EXPECT_NEAR(seconds, 7.0, 0.1);
    float peak = 0;
    for (float s : audio)
        peak = std::max(peak, std::fabs(s));
    EXPECT_GT(peak, 0.05f);
    EXPECT_LE(peak, 1.01f);

    // Asking again after the end stays at the end.
    EXPECT_EQ(decoder.next(frame, audio, problem), media::MovieDecoder::Step::End);
}

} // namespace
