/*
 * Converts audio on demand through three buffers. Bytes put in wait in m_raw, are decoded to
 * stereo floats in m_in, and are resampled into m_out, from which they are taken. Asking what is
 * available or taking output drives the conversion, while putting data in merely stores it.
 * Flushing marks the end of input, which lets the last held frame out.
 */
#include "Host/AudioToolbox/Converter.h"

#include <algorithm>
#include <bit>
#include <cstring>

namespace audio {

namespace {

// Output frames kept converted ahead of the mixer at least (it takes one to sixteen thousand at
// a time).
constexpr size_t kFramesAhead = 4096;
// Input frames decoded per step.
constexpr size_t kFramesPerStep = 1024;

} // namespace

Converter::Converter(bool isFloat, bool bigEndian, int channels, int inRate, int outRate)
    : m_valid(channels >= 1 && channels <= 8 && inRate > 0 && outRate > 0), m_float(isFloat), m_bigEndian(bigEndian),
      m_channels(channels), m_bytesPerFrame(channels * (isFloat ? 4 : 2)), m_inRate(inRate), m_outRate(outRate),
      m_framesAhead(kFramesAhead)
{}

// Gives a sample as a float, 16-bit values being divided by 32768: 16384 becomes 0.5 and -32768
// becomes -1. Copying through memcpy allows for samples at unaligned addresses.
float Converter::sample(const uint8_t* at) const
{
    if (!m_float && m_bigEndian == (std::endian::native == std::endian::big)) {
        int16_t value; // the usual case: 16-bit samples in this machine's order
        std::memcpy(&value, at, sizeof value);
        return float(value) / 32768.0f;
    }
    const int size = m_float ? 4 : 2;
    uint8_t bytes[4];
    // Puts the bytes lowest first, whichever order they came in.
    for (int i = 0; i < size; ++i)
        bytes[i] = m_bigEndian ? at[size - 1 - i] : at[i];
    if (m_float) {
        float value;
        std::memcpy(&value, bytes, sizeof value);
        return value;
    }
    return float(int16_t(uint16_t(bytes[0] | (bytes[1] << 8)))) / 32768.0f;
}

void Converter::put(const void* data, int bytes)
{
    if (!m_valid || m_flushed || bytes <= 0)
        return;
    // Decoded bytes are dropped once they make up at least half the buffer, so that a long sound
    // is not moved along at every put.
    if (m_rawRead > 0 && m_rawRead * 2 >= m_raw.size()) {
        m_raw.erase(m_raw.begin(), m_raw.begin() + std::ptrdiff_t(m_rawRead));
        m_rawRead = 0;
    }
    const auto* in = static_cast<const uint8_t*>(data);
    m_raw.insert(m_raw.end(), in, in + bytes);
}

void Converter::convertAhead()
{
    const size_t bytesPerFrame = size_t(m_bytesPerFrame);
    const size_t sampleSize = m_float ? 4 : 2;
    // Both buffers count floats, two to a frame, hence the halving.
    while ((m_out.size() - m_read) / 2 < m_framesAhead) {
        const size_t frames = std::min((m_raw.size() - m_rawRead) / bytesPerFrame, kFramesPerStep);
        for (size_t f = 0; f < frames; ++f) {
            const uint8_t* frame = m_raw.data() + m_rawRead + f * bytesPerFrame;
            const float left = sample(frame);
            m_in.push_back(left);
            m_in.push_back(m_channels > 1 ? sample(frame + sampleSize) : left);
        }
        m_rawRead += frames * bytesPerFrame;
        // After a flush, leftover bytes too few for a whole frame are not decoded and do not hold
        // up the end.
        const bool last = m_flushed && (m_raw.size() - m_rawRead) < bytesPerFrame;
        resample(last);
        // Without new input another round would add nothing, and the loop would not end.
        if (frames == 0 || last)
            break;
    }
    if (m_rawRead == m_raw.size()) {
        m_raw.clear();
        m_rawRead = 0;
    }
}

void Converter::resample(bool last)
{
    const int64_t held = int64_t(m_in.size() / 2);
    // Between frames i and i + 1 an output frame needs both; the very last one stands alone.
    const int64_t usable = last ? held : held - 1;
    if (m_read > 0) {
        m_out.erase(m_out.begin(), m_out.begin() + std::ptrdiff_t(m_read));
        m_read = 0;
    }
    // From 22050 to 44100, m_phase grows by 22050 per output frame. The second output frame thus
    // has i = 0 and t = 0.5, midway between input frames 0 and 1.
    while (m_phase / m_outRate < usable) {
        const int64_t i = m_phase / m_outRate;
        const float t = float(m_phase % m_outRate) / float(m_outRate);
        // The final frame has no successor and is blended with itself.
        const int64_t next = std::min(i + 1, held - 1);
        for (int side = 0; side < 2; ++side) {
            const float a = m_in[size_t(i * 2 + side)];
            const float b = m_in[size_t(next * 2 + side)];
            m_out.push_back(a + (b - a) * t);
        }
        m_phase += m_inRate;
    }
    // Input frames every later output frame is past are let go.
    const int64_t passed = std::min(m_phase / m_outRate, held);
    m_in.erase(m_in.begin(), m_in.begin() + std::ptrdiff_t(passed * 2));
    // What lies beyond the held frames stays in m_phase: at three input frames per output frame
    // with two held, one frame remains to be skipped in the next batch.
    m_phase -= passed * m_outRate;
}

int Converter::available()
{
    convertAhead();
    return int((m_out.size() - m_read) * sizeof(float));
}

int Converter::get(void* out, int bytes)
{
    convertAhead();
    // Whole floats are handed out: a request for 10 bytes yields at most 8.
    const size_t floats = std::min(size_t(std::max(bytes, 0)) / sizeof(float), m_out.size() - m_read);
    std::memcpy(out, m_out.data() + m_read, floats * sizeof(float));
    m_read += floats;
    return int(floats * sizeof(float));
}

void Converter::setTakeSize(int bytes)
{
    // A stereo float frame takes 8 bytes, so a take of 65536 bytes raises the target to 8192
    // frames.
    m_framesAhead = std::max(kFramesAhead, size_t(std::max(bytes, 0)) / (2 * sizeof(float)));
}

void Converter::flush()
{
    if (m_valid)
        m_flushed = true;
}

} // namespace audio
