/*
 * Writes one comment into the element its caller has opened: id, time, escaped body, then
 * references to the two characters and to a ghost or duel result.
 */
#include "Service/Records/WallCommentRecord.h"

#include "Network/WireKeys/WallCommentWireKeys.h"
#include "Service/Records/Reference.h"
#include "Service/Records/WireText.h"

#include <cmath>

namespace quelm::service {

void WallCommentRecord::serialize(ISerializer* serializer)
{
    unsigned int number = static_cast<unsigned int>(id);
    serializer->io("id", number);
    // Whole seconds, exactly: a float would move today's times by up to 64 s.
    double time = std::floor(timestamp);
    serializer->io(WallCommentWireKeys::kTimestamp, time);
    std::string text = wireText(body);
    serializer->io(WallCommentWireKeys::kBody, text);
    // writeReference opens the named scope even when the id is 0, but then puts no id in it, so a
    // comment without a recipient still passes through here.
    writeReference(serializer, WallCommentWireKeys::kCharacterTo, characterToId);
    writeReference(serializer, WallCommentWireKeys::kCharacterFrom, characterFromId);
    writeReference(serializer, WallCommentWireKeys::kGhost, ghostId);
    writeReference(serializer, WallCommentWireKeys::kDuelResult, duelResultId);
}

} // namespace quelm::service
