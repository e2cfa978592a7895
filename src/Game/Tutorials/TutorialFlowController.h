#pragma once
// Decides when a tutorial shows: a world-level component ticked on the game thread on every
// pass, also while the game is paused. It either looks after the one tutorial on screen, or
// walks the waiting tutorials in registration order and shows the first whose trigger has held
// without a break for its delay. A tutorial whose hint was viewed is dropped; when none is
// left, every hint is marked viewed and the flow leaves the world. Nothing of it is saved.

#include "Game/Tutorials/PopupTutorial.h"
#include "GameComponent/IGameComponent.h"

#include <vector>

class TutorialRepository;

class TutorialFlowController final : public IGameComponent
{
public:
    enum EntryState : int { Waiting = 1, CountingDown = 2, Shown = 3 };

    struct Entry
    {
        int hintId = 0;
        onPointer<ITutorial> tutorial;
        int state = Waiting;
        float delay = 0;
        float countdown = 0;
    };

    // Before the flow enters the world.
    void registerTutorial(onPointer<ITutorial> tutorial, int hintId, float delay);

    bool nviTick(float seconds) override;
    void serialize(ISerializer*) override {}
    // Still while nothing counts down, nothing waits for a lock and no pop-up awaits its answer
    // already given: the snapshot refresh and the pop-up's answer wake the thread.
    bool isStill() const override;

    std::vector<Entry> const& entries() const { return mTutorials; }
    // Index of the entry on screen, or -1.
    int currentIndex() const { return mCurrent; }

private:
    // One step with the snapshot lock held.
    bool step(TutorialRepository& repository, float seconds);

    std::vector<Entry> mTutorials;
    int mCurrent = -1;
    bool mNeedsAnotherTick = true;
};
