#pragma once
// Texts shared by the arena pages.

namespace ArenaPageTexts {

inline constexpr char const* kDownloadFailed =
    "Failed to download data. Please verify your internet connection and try again.";

} // namespace ArenaPageTexts
