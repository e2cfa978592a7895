/*
 * Joins the drawn title sequence to its score. The art is set up first so that a font error
 * returns before any audio is rendered, then the score is mastered and the encoder pulls pictures
 * one at a time through a callback.
 */
#include "trailer/Trailer.h"

#include "music/Tracks.h"
#include "output/Mastering.h"
#include "trailer/Mp4Writer.h"
#include "trailer/TrailerArt.h"

namespace resgen {

std::string writeTrailer(const std::string& path, const std::string& fontPath)
{
    TrailerArt art(fontPath, kTrailerSeconds);
    if (!art.error().empty())
        return art.error();
    StereoBuffer score = trailerScore(kTrailerAudioRate, kTrailerSeconds);
    masterMusic(score);
    VideoSettings settings;
    settings.width = kTrailerWidth;
    settings.height = kTrailerHeight;
    // 7 s at the default 30 fps makes 210 pictures, the last drawn for t = 209 / 30 = 6.97 s.
    settings.frameCount = static_cast<int>(kTrailerSeconds * settings.framesPerSecond);
    return writeMp4(
        path, settings,
        [&](int i, std::vector<uint8_t>& rgb) { art.render(static_cast<double>(i) / settings.framesPerSecond, rgb); },
        score);
}

std::string writeTrailerStill(const std::string& path, const std::string& fontPath, double seconds)
{
    TrailerArt art(fontPath, kTrailerSeconds);
    if (!art.error().empty())
        return art.error();
    return art.savePng(seconds, path) ? std::string() : "cannot write " + path;
}

} // namespace resgen
