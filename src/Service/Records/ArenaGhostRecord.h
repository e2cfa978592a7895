/*
 * Holds the figures, tools and linked ids of one ghost as plain data. Its two element names and
 * serialize are the members that singleRecordDocument and pageDocument need from a record type.
 */
#pragma once
// A published arena ghost (element "ghost").

#include "Kernel/IO/ISerializer.h"
#include "Network/WireKeys/ArenaGhostWireKeys.h"
#include "Service/Records/Reference.h"

#include <string>
#include <vector>

namespace quelm::service {

struct ArenaGhostRecord
{
    // Element wrapped around each single record; kPlural names the root element of a page of them.
    static constexpr char const* kElement = ArenaGhostWireKeys::kElementName;
    static constexpr char const* kPlural = ArenaGhostWireKeys::kPlural;

    int64_t id = 0;
    bool active = false;
    unsigned int losses = 0;
    unsigned int wins = 0;
    unsigned int ranking = 0;
    unsigned int rating = 0;
    unsigned int offensiveRating = 0;
    unsigned int score = 0;
    unsigned int numIronMeterAttacks = 0;
    float damageTowardsScore = 0;
    float damageTowardsMultiplier = 0;
    std::string characterName;
    // Each ToolBlock writes its own type and level.
    std::vector<ToolBlock> tools;
    int64_t recordingId = 0;
    int64_t characterId = 0;
    unsigned int highestMultiplier = 0;
    unsigned int largestCombo = 0;
    unsigned int mostBlocksPoppedInChain = 0;

    void serialize(ISerializer* serializer);
};

} // namespace quelm::service
