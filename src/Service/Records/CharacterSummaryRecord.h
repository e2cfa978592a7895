#pragma once
// A character as other players see it (element "character").

#include "Kernel/IO/ISerializer.h"
#include "Network/WireKeys/CharacterSummaryWireKeys.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace quelm::service {

struct CharacterSummaryRecord
{
    static constexpr char const* kElement = CharacterSummaryWireKeys::kElementName;
    static constexpr char const* kPlural = CharacterSummaryWireKeys::kPlural;

    int64_t id = 0;
    std::string name;
    unsigned int numChallengesCompleted = 0;
    unsigned int largestCombo = 0;
    unsigned int longestChain = 0;
    int classification = -1;
    unsigned int tutorialIndex = 0;
    bool allHintsCompleted = false;
    std::vector<int> viewedHints;
    // Only in a reply to the owner of the account.
    std::optional<std::string> email;
    std::vector<unsigned int> unlockableLevels;

    void serialize(ISerializer* serializer);
};

} // namespace quelm::service
