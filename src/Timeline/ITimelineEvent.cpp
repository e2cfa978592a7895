/*
 * Starts an event: the finished flag is cleared before the hook runs, so a hook may set it again.
 */
#include "Timeline/ITimelineEvent.h"

ON_IMPLEMENT_RTTI(ITimelineEvent, onSmartObject);
ON_IMPLEMENT_RTTI(ITimelineEventInstantaneous, ITimelineEvent);

void ITimelineEvent::onActivated(float elapsed)
{
    mIsFinished = false;
    if (elapsed > 0.0f)
        nviOnActivatedWithElapsedTime(elapsed);
    else
        nviOnActivated();
}
