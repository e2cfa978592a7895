/*
 * Only the run-time type record, with IGameComponent as its base.
 */
#include "Timeline/UnorderedTimeline.h"

ON_IMPLEMENT_RTTI(UnorderedTimeline, IGameComponent);
