#include "Service/Records/NewsItemRecord.h"

#include "Network/WireKeys/NewsItemWireKeys.h"
#include "Service/Records/Reference.h"
#include "Service/Records/WireText.h"

namespace quelm::service {

void NewsItemRecord::serialize(ISerializer* serializer)
{
    unsigned int number = static_cast<unsigned int>(id);
    serializer->io("id", number);
    float time = static_cast<float>(timestamp);
    serializer->io(NewsItemWireKeys::kTimestamp, time);
    std::string text = wireText(header);
    serializer->io(NewsItemWireKeys::kHeader, text);
    text = wireText(body);
    serializer->io(NewsItemWireKeys::kBody, text);
    text = wireText(activityType);
    serializer->io(NewsItemWireKeys::kTrackedActivityType, text);
    writeReference(serializer, NewsItemWireKeys::kGhost, ghostId);
    writeReference(serializer, NewsItemWireKeys::kDuelResult, duelResultId);
    writeReference(serializer, NewsItemWireKeys::kComment, commentId);
    writeReference(serializer, NewsItemWireKeys::kCharacter, characterId);
}

} // namespace quelm::service
