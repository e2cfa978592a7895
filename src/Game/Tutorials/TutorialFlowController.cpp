/*
 * Moves each tutorial through Waiting, CountingDown and Shown, one step per tick. The tick holds
 * the snapshot lock around the whole step, so the triggers it asks all see the same values. While
 * a pop-up is up, mCurrent keeps its index and the step only looks at its completion status;
 * otherwise it walks the list. The still check reads the same state to tell whether the thread may
 * rest.
 */
#include "Game/Tutorials/TutorialFlowController.h"

#include "Game/Tutorials/TutorialRepository.h"
#include "Graphics/CurrentGame.h"
#include "Host/Foundation/Thread.h"

void TutorialFlowController::registerTutorial(onPointer<ITutorial> tutorial, int hintId, float delay)
{
    mTutorials.push_back(Entry{hintId, std::move(tutorial), Waiting, delay, 0});
}

bool TutorialFlowController::nviTick(float seconds)
{
    TutorialRepository* repository = TutorialRepository::Instance();
    TutorialMomento* momento = repository ? repository->momento() : nullptr;
    // With no snapshot there is nothing to decide from: the flow stays in the world but asks for
    // no further tick.
    if (!momento) {
        mNeedsAnotherTick = false;
        return true;
    }
    momento->noteFlowThread(ns::Thread::current());
    // The main thread may be refreshing the snapshot. The step is put off instead of waiting, and
    // the flag keeps isStill false so that another tick comes.
    if (!momento->tryLock()) {
        mNeedsAnotherTick = true;
        return true;
    }
    bool const stays = step(*repository, seconds);
    momento->unlock();
    return stays;
}

bool TutorialFlowController::step(TutorialRepository& repository, float seconds)
{
    mNeedsAnotherTick = false;
    // Without a summary each hint would read as not viewed, and tutorials already dismissed would
    // come up again.
    if (!repository.isSummaryBound())
        return true;
    if (mTutorials.empty()) {
        repository.setAllHintsViewed(true);
        return false;
    }

    if (mCurrent >= 0) {
        Entry& current = mTutorials[size_t(mCurrent)];
        switch (current.tutorial->completionStatus()) {
        case ITutorial::Dismissed:
            repository.setHintViewed(current.hintId);
            mCurrent = -1;
            // The walk of the next tick drops the entry.
            mNeedsAnotherTick = true;
            break;
        // The hint stays unviewed, so the tutorial can show again after its trigger has held for a
        // full delay. Resetting the status keeps this answer from being taken for that of the next
        // showing.
        case ITutorial::WentAway:
            current.state = Waiting;
            current.tutorial->setCompletionStatus(ITutorial::NotCompleted);
            mCurrent = -1;
            mNeedsAnotherTick = true;
            break;
        default:
            break;
        }
        return true;
    }

    // Erasing moves the next entry into place i, so only kept entries advance the index. Entries
    // are erased only while mCurrent is -1, so a stored index does not go stale.
    for (size_t i = 0; i < mTutorials.size() && mCurrent < 0;) {
        Entry& entry = mTutorials[i];
        if (repository.isHintViewed(entry.hintId)) {
            mTutorials.erase(mTutorials.begin() + std::ptrdiff_t(i));
            // An emptied list is finished on the next tick.
            mNeedsAnotherTick = mNeedsAnotherTick || mTutorials.empty();
            continue;
        }
        if (entry.state == Waiting) {
            if (entry.tutorial->shouldExecute()) {
                entry.countdown = entry.delay;
                entry.state = CountingDown;
            }
        } else if (entry.state == CountingDown) {
            // The tick that starts a countdown takes nothing off it. With a delay of 1.0 and ticks
            // of 0.4, the following ticks leave 0.6, 0.2 and -0.2, and the pop-up shows on the
            // last of them.
            entry.countdown -= seconds;
            if (!entry.tutorial->shouldExecute()) {
                entry.state = Waiting;
            } else if (entry.countdown <= 0) {
                entry.tutorial->execute(CurrentGame::get());
                entry.state = Shown;
                entry.countdown = 0;
                mCurrent = int(i);
            }
        }
        ++i;
    }
    return true;
}

// Waiting entries do not keep the thread busy, but a countdown does, as it only falls when ticks
// arrive.
bool TutorialFlowController::isStill() const
{
    if (mNeedsAnotherTick)
        return false;
    if (mCurrent >= 0)
        return mTutorials[size_t(mCurrent)].tutorial->completionStatus() == ITutorial::NotCompleted;
    for (Entry const& entry : mTutorials)
        if (entry.state == CountingDown)
            return false;
    return true;
}
