// The record is changed from the game thread (scores, game over) and the main thread (menus,
// store, saving) at once; every operation holds the record's lock.
#include "CharacterTestSupport.h"

#include "Game/Equipment.h"
#include "Game/Scroll.h"

#include <atomic>
#include <thread>

using namespace chartest;

// Each thread makes 400 rounds of changes and the totals are compared afterwards, so an update
// lost between threads shows up as a short count.
TEST_F(CharacterTest, GameAndMainThreadsShareTheRecord)
{
    readDefinitions(document({group("A", "sorcerer", {level(1, blueprint("A1"), equipment("A1w"))})}));
    onPointer<CharacterDescriptor> hero = newCharacter();
    enterLocalAccount(hero);
    constexpr int kRounds = 400;
    std::atomic<bool> go{false};
    std::thread game([&] {
        // The game thread waits for the flag, so its rounds do not run out while the main thread
        // is still starting it.
        while (!go.load())
            std::this_thread::yield();
        ResourceInventory gains;
        gains.adjustResource(0, 1.0f);
        for (int i = 0; i < kRounds; ++i) {
            hero->updateInventory(gains, 1);
            hero->addXPTowardsNextUnlockable(0.5f);
            std::map<int, float> multipliers;
            hero->applyEquipment(multipliers);
            BlockGameStats stats;
            // The combo rises by one each round, so the best one kept must be the last, 399.
            stats.mLargestCombo = static_cast<unsigned int>(i);
            hero->updateBlockGameStatsIfBetter(stats);
        }
    });
    go = true;
    onPointer<IInventoryItem const> scroll = InventoryItemRepository::Instance()->findItem<Scroll>(1);
    for (int i = 0; i < kRounds; ++i) {
        hero->addItemToInventory(scroll);
        hero->setHintViewed(i);
        // Saving walks the whole record while the other thread is changing it.
        chartest::CharacterTest::xmlOf(*hero);
        if (i % 50 == 0)
            hero->getInventoryOfType(&Scroll::s_RTTI)->size();
    }
    // The totals are final only after the join.
    game.join();
    EXPECT_EQ(hero->getNumCrystals(), unsigned(kRounds));
    // Whole numbers this small add up exactly in a float, so 400 additions of 1.0 give 400.
    EXPECT_FLOAT_EQ(hero->getResourceInventory()[0], float(kRounds));
    EXPECT_EQ(hero->getBestBlockGameStats().mLargestCombo, unsigned(kRounds - 1));
    EXPECT_EQ(hero->getViewedHints().size(), std::size_t(kRounds));
}
