#include "Service/Records/CharacterSummaryRecord.h"

#include "Service/Records/WireText.h"

#include <string>

namespace quelm::service {

void CharacterSummaryRecord::serialize(ISerializer* serializer)
{
    unsigned int number = static_cast<unsigned int>(id);
    serializer->io("id", number);
    std::string text = wireText(name);
    serializer->io("name", text);
    serializer->io("num_challenges_completed", numChallengesCompleted);
    serializer->io("largest_combo", largestCombo);
    serializer->io("longest_chain", longestChain);
    serializer->io("classification", classification);
    serializer->io("tutorial_index", tutorialIndex);
    serializer->io("all_hints_completed", allHintsCompleted);
    serializer->serialize("viewed_hints", "hintIndex", viewedHints);
    if (email) {
        std::string owner = wireText(*email);
        serializer->io("email", owner);
    }
    for (size_t i = 0; i < unlockableLevels.size(); ++i) {
        std::string const key = "unlockable_level_" + std::to_string(i);
        serializer->io(key.c_str(), unlockableLevels[i]);
    }
}

} // namespace quelm::service
