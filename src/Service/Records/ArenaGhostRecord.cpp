#include "Service/Records/ArenaGhostRecord.h"

#include "Service/Records/WireText.h"

namespace quelm::service {

void ArenaGhostRecord::serialize(ISerializer* serializer)
{
    unsigned int number = static_cast<unsigned int>(id);
    serializer->io("id", number);
    serializer->io("active", active);
    serializer->io("losses", losses);
    serializer->io("wins", wins);
    serializer->io("ranking", ranking);
    serializer->io("rating", rating);
    serializer->io("offensive_rating", offensiveRating);
    serializer->io("score", score);
    serializer->io("num_iron_meter_attacks", numIronMeterAttacks);
    serializer->io("damage_towards_score", damageTowardsScore);
    serializer->io("damage_towards_multiplier", damageTowardsMultiplier);
    std::string name = wireText(characterName);
    serializer->io("character_name", name);
    serializer->serialize("tools", "tool", tools);
    writeReference(serializer, "capture", recordingId);
    writeReference(serializer, "character", characterId);
    ISerializer::Scope stats(serializer, "game_stats");
    serializer->io("highest_multiplier", highestMultiplier);
    serializer->io("largest_combo", largestCombo);
    serializer->io("most_blocks_popped_in_chain", mostBlocksPoppedInChain);
}

} // namespace quelm::service
