#pragma once
// Internal: the built-in converter of the silent output, used when SDL is not loaded. 16-bit
// or float samples of either byte order and 1 to 8 channels become float stereo (the first two
// channels; one channel goes to both sides) at the output's rate, resampled linearly. The
// silent output only needs the right amount of audio at about the right level (for meters).

#include "Host/AudioToolbox/MixerStream.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace audio {

class Converter final : public MixerStream
{
public:
    // False from valid() when the format is not one of the above.
    Converter(bool isFloat, bool bigEndian, int channels, int inRate, int outRate);

    bool valid() const { return m_valid; }

    void put(const void* data, int bytes) override;
    int available() override;
    int get(void* out, int bytes) override;
    void setTakeSize(int bytes) override;
    void flush() override;

private:
    float sample(const uint8_t* at) const;
    // Converts the bytes put in until a few thousand frames are ready or they run out: a long
    // sound put in at once is converted as it plays, not held converted as a whole.
    void convertAhead();
    // Makes output frames from the decoded input, up to its last frame (all of it when flushed).
    void resample(bool last);

    bool m_valid = false;
    bool m_float = false;
    bool m_bigEndian = false;
    int m_channels = 0;
    int m_bytesPerFrame = 0;
    int64_t m_inRate = 0;
    int64_t m_outRate = 0;
    bool m_flushed = false;
    std::vector<uint8_t> m_raw; // bytes put in, from m_rawRead on not yet decoded
    size_t m_rawRead = 0;
    std::vector<float> m_in;  // decoded stereo input frames not yet passed
    int64_t m_phase = 0;      // next output frame's place in m_in, in 1/outRate frames
    std::vector<float> m_out; // converted stereo frames from m_read on
    size_t m_read = 0;
    size_t m_framesAhead; // output frames kept converted ahead
};

} // namespace audio
