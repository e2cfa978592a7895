#pragma once
// The keys of an arena ghost record and of its recording, in the order the records carry them
// (after the id keys). Both ends of the web service name them from here.

namespace ArenaGhostWireKeys {

inline constexpr char const* kElementName = "ghost";
// The element of a page of records (and the resource path).
inline constexpr char const* kPlural = "ghosts";
inline constexpr char const* kActive = "active";
inline constexpr char const* kLosses = "losses";
inline constexpr char const* kWins = "wins";
inline constexpr char const* kRanking = "ranking";
inline constexpr char const* kRating = "rating";
inline constexpr char const* kOffensiveRating = "offensive_rating";
inline constexpr char const* kScore = "score";
inline constexpr char const* kNumIronMeterAttacks = "num_iron_meter_attacks";
inline constexpr char const* kDamageTowardsScore = "damage_towards_score";
inline constexpr char const* kDamageTowardsMultiplier = "damage_towards_multiplier";
inline constexpr char const* kCharacterName = "character_name";
// Series of tool elements, each holding "blockTypeID" and "blockLevel".
inline constexpr char const* kTools = "tools";
inline constexpr char const* kToolElement = "tool";
// The recording: a scope holding its reference.
inline constexpr char const* kCapture = "capture";
// The owning character: a scope holding its reference.
inline constexpr char const* kCharacter = "character";
// "highest_multiplier", "largest_combo", "most_blocks_popped_in_chain".
inline constexpr char const* kGameStats = "game_stats";

} // namespace ArenaGhostWireKeys

namespace ArenaGhostRecordingWireKeys {

// The timeline's own form: "elapsed_time", "is_playing", then the series "keys".
inline constexpr char const* kEvents = "events";
inline constexpr char const* kGameParametersVersion = "game_parameters_version";

} // namespace ArenaGhostRecordingWireKeys
