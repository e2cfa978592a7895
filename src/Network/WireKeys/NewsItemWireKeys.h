#pragma once
// The keys of a news item record, in the order the record carries them (after the id keys),
// and the seven activity type texts. Both ends of the web service name them from here.

namespace NewsItemWireKeys {

inline constexpr char const* kElementName = "tracked_activity";
// The element of a page of records (and the resource path).
inline constexpr char const* kPlural = "tracked_activities";
// Seconds since 1 January 1970 as a 32-bit float.
inline constexpr char const* kTimestamp = "timestamp";
inline constexpr char const* kHeader = "header";
inline constexpr char const* kBody = "body";
inline constexpr char const* kTrackedActivityType = "tracked_activity_type";
// Scopes holding one reference each.
inline constexpr char const* kGhost = "ghost";
inline constexpr char const* kDuelResult = "duel_result";
inline constexpr char const* kComment = "comment";
inline constexpr char const* kCharacter = "character";

inline constexpr char const* kWallCommentType = "comment_posted";
inline constexpr char const* kGlobalCommentType = "global_comment_posted";
inline constexpr char const* kDuelResultType = "duel_result_posted";
inline constexpr char const* kPostedGhostType = "ghost_posted";
inline constexpr char const* kFriendshipDeniedType = "friendship_denied";
inline constexpr char const* kFriendshipRequestedType = "friendship_requested";
inline constexpr char const* kFriendshipAcceptedType = "friendship_accepted";

} // namespace NewsItemWireKeys
