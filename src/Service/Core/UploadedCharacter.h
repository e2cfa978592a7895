#pragma once
// What other players see of an uploaded account: its character's public numbers, read from the
// account document the game uploads. Every number read is checked against its field's range.

#include <string>
#include <vector>

namespace quelm::service {

struct UploadedCharacter
{
    int classification = -1;
    unsigned int numChallengesCompleted = 0;
    unsigned int longestChain = 0;
    unsigned int largestCombo = 0;
    unsigned int tutorialIndex = 0;
    bool allHintsCompleted = false;
    std::vector<int> viewedHints;
    std::vector<int> unlockableLevels;
};

// Refused (400) for a document that is no account, and for a number that is malformed or out of
// its field's range (the message names the field).
UploadedCharacter readUploadedCharacter(std::string const& document);

} // namespace quelm::service
