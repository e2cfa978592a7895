#include "Service/Records/ArenaDuelResultRecord.h"

#include "Service/Records/WireText.h"

namespace quelm::service {

void ArenaDuelResultRecord::serialize(ISerializer* serializer)
{
    unsigned int number = static_cast<unsigned int>(id);
    serializer->io("id", number);
    std::string ghost = wireText(ghostName);
    serializer->io("ghost_name", ghost);
    writeReference(serializer, "ghost", ghostId);
    std::string challenger = wireText(characterName);
    serializer->io("character_name", challenger);
    writeReference(serializer, "character", characterId);
    serializer->io("did_challenger_win", didChallengerWin);
    serializer->io("final_challenger_score", finalChallengerScore);
    serializer->io("final_ghost_score", finalGhostScore);
    serializer->serialize("challenger_tools", "tool", challengerTools);
}

} // namespace quelm::service
