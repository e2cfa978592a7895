// The snapshot, the hint-state handle and a pop-up's answer are shared by the main thread and
// the game thread: the refresh and the flow both only try the snapshot's lock, and the answer
// written on one thread is seen by the flow on the other.

#include "Game/Tutorials/TutorialFlowController.h"
#include "Game/Tutorials/TutorialKinds.h"
#include "Game/Tutorials/TutorialRepository.h"
#include "Game/Tutorials/TutorialSerializer.h"
#include "unit/Tutorials/LocalHintWorld.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <thread>

namespace {

class CountingModeTutorial : public GameModePopupTutorial
{
public:
    CountingModeTutorial() : GameModePopupTutorial("t", "Continue", 0, 3) {}
    void execute(Game*) override { shown.fetch_add(1); }
    std::atomic<int> shown{0};
};

TEST(TutorialThreads, RefreshAndFlowShareTheSnapshotAndTheAnswer)
{
    unsetenv("QUELM_NO_TUTORIALS");
    // No account yet: the summary binds while the game thread already ticks.
    tutorialtest::LocalHintWorld world(false);
    TutorialRepository::Initialize();
    TutorialRepository* repository = TutorialRepository::Instance();
    repository->createTutorials(nullptr);
    onPointer<CountingModeTutorial> tutorial(new CountingModeTutorial);
    onPointer<TutorialFlowController> flow(new TutorialFlowController);
    flow->registerTutorial(tutorial, 29, 0.0f);

    std::atomic<bool> done{false};
    // The game thread: ticks until the pop-up has been answered and its hint marked. Neither
    // loop counts its turns: on a loaded machine either thread may get few of them, so both run
    // until that condition holds (a fault shows as the suite's time-out).
    std::thread game([&] {
        while (!done.load()) {
            flow->tick(1.0f / 60.0f);
            if (repository->isHintViewed(29))
                done.store(true);
        }
    });
    // The main thread: binds the hint state, refreshes the snapshot back and forth, and answers.
    world.makeLocalAccount();
    TutorialSerializer::startLoading(repository);
    for (int i = 0; !done.load(); ++i) {
        repository->momento()->syncWith(nullptr, nullptr, i % 3 == 0 ? 1 : 3);
        if (tutorial->shown.load() > 0)
            tutorial->setCompletionStatus(ITutorial::Dismissed);
        std::this_thread::yield();
    }
    game.join();
    EXPECT_GE(tutorial->shown.load(), 1);
    EXPECT_TRUE(repository->isHintViewed(29));
    TutorialRepository::Shutdown();
}

} // namespace
