/*
 * Writes a character summary into whatever element the caller has already opened, as
 * singleRecordDocument and pageDocument do. Fixed fields go first, then the viewed hints, the
 * optional e-mail and one numbered field per unlockable level.
 */
#include "Service/Records/CharacterSummaryRecord.h"

#include "Network/WireKeys/CharacterSummaryWireKeys.h"
#include "Service/Records/WireText.h"

#include <string>

namespace quelm::service {

void CharacterSummaryRecord::serialize(ISerializer* serializer)
{
    // Converted in a local, as the name is escaped in one, so the record's own fields stay
    // unchanged.
    unsigned int number = static_cast<unsigned int>(id);
    serializer->io("id", number);
    std::string text = wireText(name);
    serializer->io(CharacterSummaryWireKeys::kName, text);
    serializer->io(CharacterSummaryWireKeys::kNumChallengesCompleted, numChallengesCompleted);
    serializer->io(CharacterSummaryWireKeys::kLargestCombo, largestCombo);
    serializer->io(CharacterSummaryWireKeys::kLongestChain, longestChain);
    serializer->io(CharacterSummaryWireKeys::kClassification, classification);
    serializer->io(CharacterSummaryWireKeys::kTutorialIndex, tutorialIndex);
    serializer->io(CharacterSummaryWireKeys::kAllHintsCompleted, allHintsCompleted);
    serializer->serialize(CharacterSummaryWireKeys::kViewedHints, CharacterSummaryWireKeys::kViewedHintElement,
                          viewedHints);
    // Without a value no e-mail field is written at all, which differs from writing an empty one.
    if (email) {
        std::string owner = wireText(*email);
        serializer->io(CharacterSummaryWireKeys::kEmail, owner);
    }
    // The position becomes part of the key: three levels give the prefix followed by 0, 1 and 2,
    // and an empty list writes nothing.
    for (size_t i = 0; i < unlockableLevels.size(); ++i) {
        std::string const key = std::string(CharacterSummaryWireKeys::kUnlockableLevelPrefix) + std::to_string(i);
        serializer->io(key.c_str(), unlockableLevels[i]);
    }
}

} // namespace quelm::service
