#pragma once
// Texts several social pages show.

namespace SocialPageTexts {

inline constexpr char const* kDownloadFailed =
    "Failed to download data. Please verify your internet connection and try again.";
inline constexpr char const* kOK = "OK";
inline constexpr char const* kViewMore = "View More";
inline constexpr char const* kMainMenu = "Main Menu";
// Rows of a page: 10 characters, comments or news items.
inline constexpr int kPerPage = 10;
// The footer under every list: room for the footer bar.
inline constexpr float kFooterHeight = 72;

} // namespace SocialPageTexts
