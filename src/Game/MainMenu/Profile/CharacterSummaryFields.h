#pragma once
// STAND-IN: replaced by the community records' CharacterSummary (and its repository).
// The fields of a character summary that the profile's summary card and level page show, made
// from the local account's character until the summaries exist.

#include "Common/onPointer.h"
#include "Game/Character/CharacterClassification.h"

#include <string>
#include <vector>

class CharacterDescriptor;

struct CharacterSummaryFields
{
    std::string name;
    bool isLocalCharacter = false;
    onPointer<CharacterClassification> classification;
    unsigned int levelToDisplayToPlayer = 0;
    unsigned int largestCombo = 0;
    unsigned int longestChain = 0;
    // One level per mastery group, in group-id order.
    std::vector<unsigned int> unlockableGroupLevels;

    // The summary of a character (the local account's one is marked as the local character).
    static CharacterSummaryFields fromCharacter(CharacterDescriptor const& character, bool isLocal);
};
