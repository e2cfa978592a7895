#pragma once
// The keys of a character summary record, in the order the record carries them (after the id
// keys). Both ends of the web service name them from here.

namespace CharacterSummaryWireKeys {

inline constexpr char const* kElementName = "character";
// The element of a page of records (and the resource path).
inline constexpr char const* kPlural = "characters";
inline constexpr char const* kName = "name";
inline constexpr char const* kNumChallengesCompleted = "num_challenges_completed";
inline constexpr char const* kLargestCombo = "largest_combo";
inline constexpr char const* kLongestChain = "longest_chain";
inline constexpr char const* kClassification = "classification";
inline constexpr char const* kTutorialIndex = "tutorial_index";
inline constexpr char const* kAllHintsCompleted = "all_hints_completed";
inline constexpr char const* kViewedHints = "viewed_hints";
inline constexpr char const* kViewedHintElement = "hintIndex";
inline constexpr char const* kEmail = "email";
// One key per mastery group, from group 0: "unlockable_level_0", "unlockable_level_1", ...
inline constexpr char const* kUnlockableLevelPrefix = "unlockable_level_";

} // namespace CharacterSummaryWireKeys
