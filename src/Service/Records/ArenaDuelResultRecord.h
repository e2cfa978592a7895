/*
 * Holds the values of one duel: both sides by name and id, who won, the scores and the
 * challenger's tools. Members start as zero, false or empty, so a record can be filled step by
 * step before serialize is called.
 */
#pragma once
// The outcome of one duel against a ghost (element "duel_result").

#include "Kernel/IO/ISerializer.h"
#include "Network/WireKeys/ArenaDuelResultWireKeys.h"
#include "Service/Records/Reference.h"

#include <string>
#include <vector>

namespace quelm::service {

struct ArenaDuelResultRecord
{
    static constexpr char const* kElement = ArenaDuelResultWireKeys::kElementName;
    static constexpr char const* kPlural = ArenaDuelResultWireKeys::kPlural;

    int64_t id = 0;
    std::string ghostName;
    int64_t ghostId = 0;
    std::string characterName;
    int64_t characterId = 0;
    bool didChallengerWin = false;
    float finalChallengerScore = 0;
    float finalGhostScore = 0;
    std::vector<ToolBlock> challengerTools;

    void serialize(ISerializer* serializer);
};

} // namespace quelm::service
