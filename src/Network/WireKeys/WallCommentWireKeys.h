#pragma once
// The keys of a wall comment record, in the order the record carries them (after the id keys).
// Both ends of the web service name them from here. A posted comment goes out as a multipart
// form whose fields are these keys inside the element's scope: comment[id_local],
// comment[timestamp], comment[body], then comment[character_to][id] and the other references
// that have an id.

namespace WallCommentWireKeys {

inline constexpr char const* kElementName = "comment";
// The element of a page of records (and the resource path).
inline constexpr char const* kPlural = "comments";
// Seconds since 1 January 1970 as a 32-bit float, set by the service.
inline constexpr char const* kTimestamp = "timestamp";
inline constexpr char const* kBody = "body";
// Scopes holding one reference each: wall owner, poster, challenge ghost, duel result.
inline constexpr char const* kCharacterTo = "character_to";
inline constexpr char const* kCharacterFrom = "character_from";
inline constexpr char const* kGhost = "ghost";
inline constexpr char const* kDuelResult = "duel_result";

} // namespace WallCommentWireKeys
