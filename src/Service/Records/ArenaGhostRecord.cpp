/*
 * Maps an arena ghost onto its serialized fields: standing, ratings, score figures, tools and
 * references first, then a nested group of game statistics. The id and character name go through
 * local copies that are not copied back, while the other plain fields are handed over directly.
 */
#include "Service/Records/ArenaGhostRecord.h"

#include "Network/WireKeys/ArenaGhostWireKeys.h"
#include "Service/Records/WireText.h"

namespace quelm::service {

void ArenaGhostRecord::serialize(ISerializer* serializer)
{
    unsigned int number = static_cast<unsigned int>(id);
    serializer->io("id", number);
    serializer->io(ArenaGhostWireKeys::kActive, active);
    serializer->io(ArenaGhostWireKeys::kLosses, losses);
    serializer->io(ArenaGhostWireKeys::kWins, wins);
    serializer->io(ArenaGhostWireKeys::kRanking, ranking);
    serializer->io(ArenaGhostWireKeys::kRating, rating);
    serializer->io(ArenaGhostWireKeys::kOffensiveRating, offensiveRating);
    serializer->io(ArenaGhostWireKeys::kScore, score);
    serializer->io(ArenaGhostWireKeys::kNumIronMeterAttacks, numIronMeterAttacks);
    serializer->io(ArenaGhostWireKeys::kDamageTowardsScore, damageTowardsScore);
    serializer->io(ArenaGhostWireKeys::kDamageTowardsMultiplier, damageTowardsMultiplier);
    std::string name = wireText(characterName);
    serializer->io(ArenaGhostWireKeys::kCharacterName, name);
    serializer->serialize(ArenaGhostWireKeys::kTools, ArenaGhostWireKeys::kToolElement, tools);
    writeReference(serializer, ArenaGhostWireKeys::kCapture, recordingId);
    writeReference(serializer, ArenaGhostWireKeys::kCharacter, characterId);
    // The scope lasts until the function returns, so the three fields after it belong to the game
    // statistics. A new field of the ghost itself must go above this line.
    ISerializer::Scope stats(serializer, ArenaGhostWireKeys::kGameStats);
    serializer->io("highest_multiplier", highestMultiplier);
    serializer->io("largest_combo", largestCombo);
    serializer->io("most_blocks_popped_in_chain", mostBlocksPoppedInChain);
}

} // namespace quelm::service
