#pragma once
// Tracked activities are written in the same transaction as what they tell of.

#include "Service/Storage/Database.h"

#include <cstdint>
#include <string>
#include <vector>

namespace quelm::service {

// The activity type strings the game tells apart.
inline constexpr char const* kWallCommentType = "comment_posted";
inline constexpr char const* kGlobalCommentType = "global_comment_posted";
inline constexpr char const* kFriendshipDeniedType = "friendship_denied";
inline constexpr char const* kFriendshipRequestedType = "friendship_requested";
inline constexpr char const* kFriendshipAcceptedType = "friendship_accepted";

struct NewsEntry
{
    double timestamp = 0;
    std::string header;
    std::string body;
    std::string activityType;
    int64_t ghostId = 0;
    int64_t duelResultId = 0;
    int64_t commentId = 0;
    // The character the item is about (its feed shows it).
    int64_t characterId = 0;
    // The one player whose ticker shows it; 0 for no one in particular.
    int64_t audienceId = 0;
    // Shown to everybody whose ticker includes the world.
    bool world = false;
    // Shown only to its audience (friend requests and their answers), in feeds too.
    bool isPrivate = false;
};

void recordNews(Connection& connection, NewsEntry const& entry);

} // namespace quelm::service
