/*
 * Writes one activity into the element its caller has opened: id, time, three escaped texts, then
 * references to the records it concerns. The references carry ids only, not the records
 * themselves.
 */
#include "Service/Records/NewsItemRecord.h"

#include "Network/WireKeys/NewsItemWireKeys.h"
#include "Service/Records/Reference.h"
#include "Service/Records/WireText.h"

#include <cmath>

namespace quelm::service {

void NewsItemRecord::serialize(ISerializer* serializer)
{
    unsigned int number = static_cast<unsigned int>(id);
    serializer->io("id", number);
    // Whole seconds, exactly: a float would move today's times by up to 64 s.
    double time = std::floor(timestamp);
    // The fraction is dropped, so 12.75 goes out as 12.
    serializer->io(NewsItemWireKeys::kTimestamp, time);
    std::string text = wireText(header);
    serializer->io(NewsItemWireKeys::kHeader, text);
    // The same local is refilled for each text, so each io call must stay ahead of the next
    // assignment.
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
