/*
 * Adds reverb or echo to a stereo send and returns only the processed signal. Both effects pass a
 * per-sample step to a shared driver, which decides how many frames to feed and which outputs to
 * keep. The step's delay lines live in the calling function and are captured by reference, so
 * their contents carry over from sample to sample and from the first turn of a loop into the
 * second.
 */
#include "synth/Reverb.h"

#include <array>
#include <cstddef>

namespace resgen {

namespace {

class Comb
{
public:
    explicit Comb(size_t length) : m_line(length, 0.0f) {}
    float process(float x, float feedback, float damp)
    {
        float out = m_line[m_at];
        // Smooths the delayed sample before it is fed back, so highs fade faster than lows with
        // each pass. A damp of 0 feeds it back unchanged.
        m_store = out * (1.0f - damp) + m_store * damp;
        m_line[m_at] = x + m_store * feedback;
        m_at = (m_at + 1) % m_line.size();
        return out;
    }

private:
    std::vector<float> m_line;
    size_t m_at = 0;
    float m_store = 0.0f;
};

class Allpass
{
public:
    explicit Allpass(size_t length) : m_line(length, 0.0f) {}
    float process(float x)
    {
        // The old sample must be read before its slot is overwritten, as both the output and the
        // new content depend on it.
        float held = m_line[m_at];
        float out = held - x;
        m_line[m_at] = x + held * 0.5f;
        m_at = (m_at + 1) % m_line.size();
        return out;
    }

private:
    std::vector<float> m_line;
    size_t m_at = 0;
};

// Delay lengths in samples at 44100 Hz, scaled to the actual rate by Side: 1116 becomes 1214 at
// 48000 Hz. Differing lengths keep the echoes from piling up at one pitch.
constexpr std::array<int, 8> kCombTuning = {1116, 1188, 1277, 1356, 1422, 1491, 1557, 1617};
constexpr std::array<int, 4> kAllpassTuning = {556, 441, 341, 225};
// Lengthens each delay on the right, so the two sides differ even though both get the same mono
// input.
constexpr int kStereoSpread = 23;

struct Side
{
    std::vector<Comb> combs;
    std::vector<Allpass> allpasses;

    Side(int rate, int spread)
    {
        double ratio = static_cast<double>(rate) / 44100.0;
        for (int t : kCombTuning)
            combs.emplace_back(static_cast<size_t>((t + spread) * ratio));
        for (int t : kAllpassTuning)
            allpasses.emplace_back(static_cast<size_t>((t + spread) * ratio));
    }

    float process(float x, float feedback, float damp)
    {
        float sum = 0.0f;
        for (Comb& c : combs)
            sum += c.process(x, feedback, damp);
        for (Allpass& a : allpasses)
            sum = a.process(sum);
        return sum;
    }
};

size_t outputLength(const StereoBuffer& send, bool looped, double tailSeconds)
{
    size_t n = send.frames();
    if (!looped)
        n += static_cast<size_t>(tailSeconds * send.sampleRate);
    return n;
}

// Feeds the input (twice round for a loop) and keeps the last turn.
template <typename Step> StereoBuffer run(const StereoBuffer& send, bool looped, double tailSeconds, Step step)
{
    size_t n = send.frames();
    size_t outN = outputLength(send, looped, tailSeconds);
    StereoBuffer out(send.sampleRate, outN);
    if (n == 0)
        return out;
    // A 1000-frame loop runs 2000 steps and keeps steps 1000 to 1999, when the lines already hold
    // the end of the first turn. A one-shot keeps every step and is fed silence past its end.
    size_t total = looped ? 2 * n : outN;
    size_t keepFrom = looped ? n : 0;
    for (size_t i = 0; i < total; ++i) {
        float inL = 0.0f, inR = 0.0f;
        if (looped || i < n) {
            inL = send.left[i % n];
            inR = send.right[i % n];
        }
        float outL = 0.0f, outR = 0.0f;
        step(inL, inR, outL, outR);
        if (i >= keepFrom) {
            out.left[i - keepFrom] = outL;
            out.right[i - keepFrom] = outR;
        }
    }
    return out;
}

} // namespace

StereoBuffer reverbOf(const StereoBuffer& send, const ReverbSettings& settings, bool looped, double tailSeconds)
{
    Side left(send.sampleRate, 0);
    Side right(send.sampleRate, kStereoSpread);
    // A room size of 0.8 gives 0.924 and 1.0 gives 0.98. Feedback has to stay below 1 for the
    // combs to die away.
    float feedback = static_cast<float>(settings.roomSize * 0.28 + 0.7);
    float damp = static_cast<float>(settings.damping * 0.4);
    // Width 1 gives 1 and 0, keeping the sides apart; width 0 gives 0.5 and 0.5, the same signal
    // on both.
    float wet1 = static_cast<float>(settings.width * 0.5 + 0.5);
    float wet2 = static_cast<float>((1.0 - settings.width) * 0.5);
    const float inputGain = 0.015f;
    return run(send, looped, tailSeconds, [&](float inL, float inR, float& outL, float& outR) {
        float mono = (inL + inR) * inputGain;
        float l = left.process(mono, feedback, damp);
        float r = right.process(mono, feedback, damp);
        outL = l * wet1 + r * wet2;
        outR = r * wet1 + l * wet2;
    });
}

StereoBuffer echoOf(const StereoBuffer& send, double time, double feedback, bool pingPong, bool looped,
                    double tailSeconds)
{
    size_t delay = static_cast<size_t>(time * send.sampleRate);
    // The line needs at least one slot, for the indexing and the modulo.
    if (delay == 0)
        delay = 1;
    std::vector<float> lineL(delay, 0.0f), lineR(delay, 0.0f);
    size_t at = 0;
    float fb = static_cast<float>(feedback);
    return run(send, looped, tailSeconds, [&](float inL, float inR, float& outL, float& outR) {
        float dl = lineL[at];
        float dr = lineR[at];
        if (pingPong) {
            // Input enters only the left line and each repeat crosses over: left after one delay,
            // right after two at fb, left after three at fb².
            lineL[at] = (inL + inR) * 0.5f + dr * fb;
            lineR[at] = dl * fb;
        } else {
            lineL[at] = inL + dl * fb;
            lineR[at] = inR + dr * fb;
        }
        at = (at + 1) % delay;
        outL = dl;
        outR = dr;
    });
}

} // namespace resgen
