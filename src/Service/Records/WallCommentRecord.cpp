#include "Service/Records/WallCommentRecord.h"

#include "Service/Records/Reference.h"
#include "Service/Records/WireText.h"

namespace quelm::service {

void WallCommentRecord::serialize(ISerializer* serializer)
{
    unsigned int number = static_cast<unsigned int>(id);
    serializer->io("id", number);
    float time = static_cast<float>(timestamp);
    serializer->io("timestamp", time);
    std::string text = wireText(body);
    serializer->io("body", text);
    writeReference(serializer, "character_to", characterToId);
    writeReference(serializer, "character_from", characterFromId);
    writeReference(serializer, "ghost", ghostId);
    writeReference(serializer, "duel_result", duelResultId);
}

} // namespace quelm::service
