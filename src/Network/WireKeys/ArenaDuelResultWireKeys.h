#pragma once
// The keys of a duel result record, in the order the record carries them (after the id keys).
// Both ends of the web service name them from here.

namespace ArenaDuelResultWireKeys {

inline constexpr char const* kElementName = "duel_result";
// The element of a page of records (and the resource path).
inline constexpr char const* kPlural = "duel_results";
inline constexpr char const* kGhostName = "ghost_name";
// The duelled ghost: a scope holding its reference.
inline constexpr char const* kGhost = "ghost";
inline constexpr char const* kCharacterName = "character_name";
// The challenger: a scope holding its reference.
inline constexpr char const* kCharacter = "character";
inline constexpr char const* kDidChallengerWin = "did_challenger_win";
inline constexpr char const* kFinalChallengerScore = "final_challenger_score";
inline constexpr char const* kFinalGhostScore = "final_ghost_score";
// Series of tool elements, each holding "blockTypeID" and "blockLevel".
inline constexpr char const* kChallengerTools = "challenger_tools";
inline constexpr char const* kToolElement = "tool";

} // namespace ArenaDuelResultWireKeys
