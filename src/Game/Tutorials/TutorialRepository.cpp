/*
 * Holds the shared instance with the snapshot, its refresh timer and the character summary that
 * stores the hints. Hint reads and writes go through summary(): until bindSummary has supplied
 * one, reads answer false and writes do nothing. The main thread binds the summary while the game
 * thread uses it, hence the lock around the handle.
 */
#include "Game/Tutorials/TutorialRepository.h"

#include "Config/Config.h"
#include "Game/Tutorials/TutorialCatalogue.h"
#include "Game/Tutorials/TutorialFlowController.h"
#include "Game/Tutorials/TutorialSerializer.h"
#include "Game/World/World.h"

#include <cstdlib>
#include <cstring>

TutorialRepository* TutorialRepository::s_UniqueInstance = nullptr;

// Replaces an existing instance, so a pointer obtained from Instance() before this call must not
// be used after it.
void TutorialRepository::Initialize()
{
    TutorialRepository* fresh = new TutorialRepository;
    delete s_UniqueInstance;
    s_UniqueInstance = fresh;
}

TutorialRepository* TutorialRepository::Instance() { return s_UniqueInstance; }

void TutorialRepository::Shutdown()
{
    delete s_UniqueInstance;
    s_UniqueInstance = nullptr;
}

TutorialRepository::~TutorialRepository()
{
    if (mSnapshotTimer)
        mSnapshotTimer->invalidate();
}

void TutorialRepository::createTutorials(World* world)
{
    Config* config = Config::Instance();
    // Scripted runs and tests that follow the game without its pop-ups turn them off from outside.
    char const* off = std::getenv("QUELM_NO_TUTORIALS");
    // Returns before the snapshot, the loading and the timer are set up. Only the exact text 1 in
    // the variable counts.
    if ((off && std::strcmp(off, "1") == 0) || (config && config->areTutorialsDisabled()))
        return;

    // The snapshot must exist before the flow enters the world, because a tick without one lets
    // the flow go still.
    mMomento = ns::make<TutorialMomento>();
    TutorialSerializer::startLoading(this);
    if (world)
        world->addComponent(onPointer<IGameComponent>(::createTutorials().get()));
    if (mSnapshotTimer)
        mSnapshotTimer->invalidate();
    // The timer's callback keeps its own reference to the snapshot and does not touch the
    // repository, so it does not depend on the repository's lifetime.
    ns::Ref<TutorialMomento> snapshot = mMomento;
    mSnapshotTimer =
        ns::Timer::repeating(TutorialMomento::kRefreshSeconds, [snapshot](ns::Timer&) { snapshot->sync(); });
}

bool TutorialRepository::isSummaryBound() const { return summary() != nullptr; }

bool TutorialRepository::isHintViewed(int hintId) const
{
    onPointer<CharacterSummary> bound = summary();
    return bound && bound->isHintViewed(hintId);
}

void TutorialRepository::setHintViewed(int hintId)
{
    if (onPointer<CharacterSummary> bound = summary())
        bound->setHintViewed(hintId);
}

void TutorialRepository::setAllHintsViewed(bool viewed)
{
    if (onPointer<CharacterSummary> bound = summary())
        bound->setAllHintsCompleted(viewed);
}

// Hands out a pointer of its own, so the caller can go on using the summary after the lock is
// released, even if another is bound meanwhile.
onPointer<CharacterSummary> TutorialRepository::summary() const
{
    std::lock_guard<std::mutex> guard(mSummaryLock);
    return onPointer<CharacterSummary>(mCharacterSummary.getHeldObject());
}

// A handle that does not resolve from the in-memory cache is ignored, and an earlier binding
// stays.
void TutorialRepository::bindSummary(onResourcePtr<CharacterSummary> summary)
{
    // Resolved here, on the main thread, so the game thread only reads the held object.
    if (!summary.getOrLoadFromInMemoryCache())
        return;
    std::lock_guard<std::mutex> guard(mSummaryLock);
    mCharacterSummary = std::move(summary);
}
