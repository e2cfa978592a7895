/*
 * Logs which request was refused, then invokes the failure delegate before returning to the
 * caller.
 */
#include "Game/Arena/CommunityReferences.h"

#include "Host/Foundation/Log.h"

void CommunityReferences::failForMissingServerId(char const* request, onOCDelegate const& failure)
{
    ns::logInfo("Community request refused (%s): the object it names has no server id", request);
    failure.invoke(nullptr);
}
