#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace resgen {

inline constexpr int kTrailerWidth = 320;
inline constexpr int kTrailerHeight = 480;

// Draws the title sequence: a dusk landscape drifting slowly, the game's name in the
// blackletter title face fading in, the whole fading in from and out to black.
class TrailerArt
{
public:
    // `fontPath`: the title font file; an error string is returned by `error()` when it
    // cannot be opened.
    TrailerArt(const std::string& fontPath, double seconds);
    ~TrailerArt();
    TrailerArt(const TrailerArt&) = delete;
    TrailerArt& operator=(const TrailerArt&) = delete;

    const std::string& error() const { return m_error; }

    // Renders the frame at `t` seconds as packed 8-bit RGB, top row first.
    void render(double t, std::vector<uint8_t>& rgb);
    // Renders the frame at `t` into a PNG file, for looking at the art without a player.
    bool savePng(double t, const std::string& path);

private:
    struct Impl;
    std::unique_ptr<Impl> m_impl;
    std::string m_error;
};

} // namespace resgen
