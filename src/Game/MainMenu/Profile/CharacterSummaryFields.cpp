// STAND-IN: replaced by the community records' CharacterSummary (and its repository).
#include "Game/MainMenu/Profile/CharacterSummaryFields.h"

#include "Game/Character/CharacterDescriptor.h"

CharacterSummaryFields CharacterSummaryFields::fromCharacter(CharacterDescriptor const& character, bool isLocal)
{
    // Kept until the function returns, so that the fields are copied under one hold of the record
    // and belong together.
    auto hold = character.lockRecord();
    CharacterSummaryFields fields;
    fields.name = character.getCharacterName().str();
    fields.isLocalCharacter = isLocal;
    fields.classification = character.getCharacterClassification();
    fields.levelToDisplayToPlayer = character.numericLevelBasedOnUnlockableGroupLevels();
    fields.largestCombo = character.getBestBlockGameStats().mLargestCombo;
    // The chain shown on the card is the highest multiplier of the best block game.
    fields.longestChain = character.getBestBlockGameStats().mHighestMultiplier;
    fields.unlockableGroupLevels = character.getUnlockableGroupLevels();
    return fields;
}
