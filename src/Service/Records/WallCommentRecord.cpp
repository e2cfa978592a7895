#include "Service/Records/WallCommentRecord.h"

#include "Network/WireKeys/WallCommentWireKeys.h"
#include "Service/Records/Reference.h"
#include "Service/Records/WireText.h"

namespace quelm::service {

void WallCommentRecord::serialize(ISerializer* serializer)
{
    unsigned int number = static_cast<unsigned int>(id);
    serializer->io("id", number);
    float time = static_cast<float>(timestamp);
    serializer->io(WallCommentWireKeys::kTimestamp, time);
    std::string text = wireText(body);
    serializer->io(WallCommentWireKeys::kBody, text);
    writeReference(serializer, WallCommentWireKeys::kCharacterTo, characterToId);
    writeReference(serializer, WallCommentWireKeys::kCharacterFrom, characterFromId);
    writeReference(serializer, WallCommentWireKeys::kGhost, ghostId);
    writeReference(serializer, WallCommentWireKeys::kDuelResult, duelResultId);
}

} // namespace quelm::service
