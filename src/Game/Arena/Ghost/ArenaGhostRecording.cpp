#include "Game/Arena/Ghost/ArenaGhostRecording.h"

#include "Network/WireKeys/ArenaGhostWireKeys.h"
#include "Kernel/IO/ISerializer.h"
#include "Timeline/Timeline.h"

ON_IMPLEMENT_RTTI_DESERIALIZABLE(ArenaGhostRecording, IResource);

namespace Keys = ArenaGhostRecordingWireKeys;

ArenaGhostRecording::ArenaGhostRecording(ISerializer* serializer) : IResourceBase(serializer), mEvents(new Timeline(0))
{
    nviSerialize(serializer);
}

ArenaGhostRecording::~ArenaGhostRecording() = default;

void ArenaGhostRecording::nviSerialize(ISerializer* serializer)
{
    {
        ISerializer::Scope events(serializer, Keys::kEvents, false);
        if (mEvents)
            mEvents->serialize(serializer);
    }
    serializer->io(Keys::kGameParametersVersion, mGameParametersVersion);
}
