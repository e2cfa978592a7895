#pragma once
// The recorded events of one arena game (a timeline) and the version of the game parameters it
// was played with. It travels as a reference inside its ghost; nothing plays it.

#include "Common/onPointer.h"
#include "Kernel/Resource/IResource.h"

class Timeline;

class ArenaGhostRecording final : public IResourceBase<ArenaGhostRecording>
{
public:
    ON_DECLARE_RTTI

    // The id keys, then the timeline (a stopped one at time 0 when "events" is missing) and
    // the version (0 when missing).
    explicit ArenaGhostRecording(ISerializer* serializer);
    ~ArenaGhostRecording() override;

    onPointer<Timeline> const& getEvents() const { return mEvents; }
    int getGameParametersVersion() const { return mGameParametersVersion; }

protected:
    void nviSerialize(ISerializer* serializer) override;

private:
    onPointer<Timeline> mEvents;
    int mGameParametersVersion = 0;
};
