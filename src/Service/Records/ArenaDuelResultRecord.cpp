/*
 * Maps a duel's outcome onto its serialized fields, with each side given by name and by reference.
 * The id and names pass through local copies that are not copied back, so those members keep their
 * values whatever the serializer does.
 */
#include "Service/Records/ArenaDuelResultRecord.h"

#include "Network/WireKeys/ArenaDuelResultWireKeys.h"
#include "Service/Records/WireText.h"

namespace quelm::service {

void ArenaDuelResultRecord::serialize(ISerializer* serializer)
{
    unsigned int number = static_cast<unsigned int>(id);
    serializer->io("id", number);
    std::string ghost = wireText(ghostName);
    serializer->io(ArenaDuelResultWireKeys::kGhostName, ghost);
    writeReference(serializer, ArenaDuelResultWireKeys::kGhost, ghostId);
    std::string challenger = wireText(characterName);
    serializer->io(ArenaDuelResultWireKeys::kCharacterName, challenger);
    writeReference(serializer, ArenaDuelResultWireKeys::kCharacter, characterId);
    serializer->io(ArenaDuelResultWireKeys::kDidChallengerWin, didChallengerWin);
    serializer->io(ArenaDuelResultWireKeys::kFinalChallengerScore, finalChallengerScore);
    serializer->io(ArenaDuelResultWireKeys::kFinalGhostScore, finalGhostScore);
    // One key names the list, the other each tool in it.
    serializer->serialize(ArenaDuelResultWireKeys::kChallengerTools, ArenaDuelResultWireKeys::kToolElement,
                          challengerTools);
}

} // namespace quelm::service
