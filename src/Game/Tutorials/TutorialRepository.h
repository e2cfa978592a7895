#pragma once
// The tutorials' singleton: the local player's hint state (which tutorials were seen, kept with
// the account so it outlives the run) and the snapshot of where the player is. createTutorials
// starts the tutorial system once per launch: the snapshot with its half-second refresh on the
// main thread, the hint state, and the tutorial flow in the world, ticked on the game thread.

#include "Game/Accounts/CharacterSummary/CharacterSummary.h"
#include "Game/Tutorials/TutorialMomento.h"
#include "Host/Foundation/Timer.h"

#include <mutex>

class World;

class TutorialRepository
{
public:
    // Main thread: at launch, once per process, and at terminate.
    static void Initialize();
    static TutorialRepository* Instance();
    static void Shutdown();
    virtual ~TutorialRepository();

    // Main thread, once, when the first-launch flow hands over to the game. Builds nothing while
    // the configuration's tutorials-off switch is on (or QUELM_NO_TUTORIALS=1 is set).
    void createTutorials(World* world);

    // The hint state, kept by the local player's character summary, which mirrors every change
    // into the local character record; only while the summary is bound (the flow checks at
    // every tick).
    bool isSummaryBound() const;
    bool isHintViewed(int hintId) const;
    void setHintViewed(int hintId);
    void setAllHintsViewed(bool viewed);
    // The bound summary (null before it is bound); any thread.
    onPointer<CharacterSummary> summary() const;
    // Written on the main thread when the summary has loaded; read on the game thread. A handle
    // whose summary is not in memory leaves the repository unbound.
    void bindSummary(onResourcePtr<CharacterSummary> summary);

    // The snapshot; null before createTutorials.
    TutorialMomento* momento() const { return mMomento.get(); }
    bool hasSnapshotTimer() const { return mSnapshotTimer != nullptr; }

private:
    TutorialRepository() = default;

    mutable std::mutex mSummaryLock;
    onResourcePtr<CharacterSummary> mCharacterSummary;
    ns::Ref<ns::Timer> mSnapshotTimer;
    ns::Ref<TutorialMomento> mMomento;

    static TutorialRepository* s_UniqueInstance;
};
