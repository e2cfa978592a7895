#include "Service/Records/NewsItemRecord.h"

#include "Service/Records/Reference.h"
#include "Service/Records/WireText.h"

namespace quelm::service {

void NewsItemRecord::serialize(ISerializer* serializer)
{
    unsigned int number = static_cast<unsigned int>(id);
    serializer->io("id", number);
    float time = static_cast<float>(timestamp);
    serializer->io("timestamp", time);
    std::string text = wireText(header);
    serializer->io("header", text);
    text = wireText(body);
    serializer->io("body", text);
    text = wireText(activityType);
    serializer->io("tracked_activity_type", text);
    writeReference(serializer, "ghost", ghostId);
    writeReference(serializer, "duel_result", duelResultId);
    writeReference(serializer, "comment", commentId);
    writeReference(serializer, "character", characterId);
}

} // namespace quelm::service
