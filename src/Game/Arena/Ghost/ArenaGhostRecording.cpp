/*
 * Reads a recording's timeline from its own scope, then the game parameters version beside it.
 */
#include "Game/Arena/Ghost/ArenaGhostRecording.h"

#include "Kernel/IO/ISerializer.h"
#include "Network/WireKeys/ArenaGhostWireKeys.h"
#include "Timeline/Timeline.h"

ON_IMPLEMENT_RTTI_DESERIALIZABLE(ArenaGhostRecording, IResource);

// The timeline must exist before nviSerialize runs, because a null mEvents would skip the events.
ArenaGhostRecording::ArenaGhostRecording(ISerializer* serializer) : IResourceBase(serializer), mEvents(new Timeline(0))
{
    nviSerialize(serializer);
}

// Defined here because the header only forward-declares Timeline.
ArenaGhostRecording::~ArenaGhostRecording() = default;

void ArenaGhostRecording::nviSerialize(ISerializer* serializer)
{
    {
        ISerializer::Scope events(serializer, ArenaGhostRecordingWireKeys::kEvents, false);
        if (mEvents)
            mEvents->serialize(serializer);
    }
    serializer->io(ArenaGhostRecordingWireKeys::kGameParametersVersion, mGameParametersVersion);
}
