/*
 * Turns float samples into a 16-bit CAF file through libsndfile. Both entry points convert to
 * integers, lay the samples out frame by frame and hand them to one shared routine, which opens,
 * writes and closes the file and reports the first failure as text.
 */
#include "output/CafWriter.h"

#include <sndfile.h>

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace resgen {

namespace {

int16_t toPcm16(float x)
{
    // Clamping comes first because a sample beyond full scale would not fit in 16 bits. The scale
    // is 32767 on both sides, so 1.5 gives 32767 and -1.5 gives -32767; -32768 never occurs.
    double v = std::clamp(static_cast<double>(x), -1.0, 1.0) * 32767.0;
    return static_cast<int16_t>(std::lrint(v));
}

std::string write(const std::string& path, const std::vector<int16_t>& interleaved, int channels, int rate,
                  CafCodec codec)
{
    SF_INFO info{};
    info.samplerate = rate;
    info.channels = channels;
    // Plain PCM is stored little-endian (CAF's default would be big-endian).
    info.format = SF_FORMAT_CAF | (codec == CafCodec::Alac16 ? SF_FORMAT_ALAC_16 : SF_FORMAT_PCM_16 | SF_ENDIAN_LITTLE);
    if (!sf_format_check(&info))
        return "format not supported by libsndfile";
    SNDFILE* file = sf_open(path.c_str(), SFM_WRITE, &info);
    if (!file)
        return sf_strerror(nullptr);
    sf_count_t frames = static_cast<sf_count_t>(interleaved.size() / static_cast<size_t>(channels));
    sf_count_t written = sf_writef_short(file, interleaved.data(), frames);
    // The error text must be fetched before sf_close, which frees the handle; a later close
    // failure does not replace it.
    std::string error = written == frames ? std::string() : std::string(sf_strerror(file));
    if (sf_close(file) != 0 && error.empty())
        error = "close failed";
    return error;
}

} // namespace

std::string writeCafMono(const std::string& path, const std::vector<float>& samples, int sampleRate, CafCodec codec)
{
    std::vector<int16_t> pcm(samples.size());
    std::transform(samples.begin(), samples.end(), pcm.begin(), toPcm16);
    return write(path, pcm, 1, sampleRate, codec);
}

std::string writeCafStereo(const std::string& path, const StereoBuffer& samples, CafCodec codec)
{
    std::vector<int16_t> pcm(samples.frames() * 2);
    for (size_t i = 0; i < samples.frames(); ++i) {
        pcm[2 * i] = toPcm16(samples.left[i]);
        pcm[2 * i + 1] = toPcm16(samples.right[i]);
    }
    return write(path, pcm, 2, samples.sampleRate, codec);
}

} // namespace resgen
