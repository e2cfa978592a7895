// The wiring of the class powers: the behaviours of each class type, in order, and exactly one
// set of them whatever order the game modes are built in.
#include "ClassPowersTestSupport.h"

#include "Game/Block/BlockBehaviors/BehaviorAlchemistPopped.h"
#include "Game/Block/BlockBehaviors/BehaviorDragToSwapMiniGame.h"
#include "Game/Block/BlockBehaviors/BehaviorDreameaterPopped.h"
#include "Game/Block/BlockBehaviors/BehaviorSetBlockBuff.h"
#include "Game/Block/BlockBehaviors/BehaviorSetBlockChainAdjustment.h"
#include "Game/Block/BlockBehaviors/BehaviorSetCellBuff.h"
#include "Game/Block/BlockBehaviors/BehaviorStopTime.h"
#include "Game/Block/BlockBehaviors/BehaviorTapToPopMiniGame.h"
#include "Game/BlockGame/BlockGameModePolicySets.h"

#include <algorithm>
#include <functional>
#include <typeinfo>

using namespace cptest;

namespace {

// Builds what each block type's pop behaviours should be and compares it with what the catalogue
// holds after a wiring call or after a policy set is built. Both sides are reduced to lists of
// runtime class names, so the classes, their order and any duplicate count, while a behaviour's
// settings do not. One test wires once; the other goes through the orders of building the three
// modes on the same catalogue.
class WiringTest : public ClassPowersTest
{
protected:
    // The classes of a type's behaviours, in order.
    std::vector<std::string> behaviours(unsigned int id)
    {
        std::vector<std::string> names;
        // The behaviour itself is dereferenced so that typeid gives its dynamic class; the
        // pointer's own type would be the same for every entry.
        for (onPointer<BlockBehavior const> const& b : type(id)->getPopBehaviors())
            names.push_back(typeid(*b).name());
        return names;
    }
    // The pack expands in the order written, so the order of the template arguments is the
    // expected order of behaviours.
    template <typename... T> static std::vector<std::string> names() { return {typeid(T).name()...}; }

    std::map<unsigned int, std::vector<std::string>> table() const
    {
        return {
            {kSorcerer, names<BehaviorTapToPopMiniGame>()},
            {kStrategist, names<BehaviorSetBlockChainAdjustment>()},
            {kIllusionist, names<BehaviorDragToSwapMiniGame>()},
            {kDreameater, names<BehaviorSetCellBuff, BehaviorDreameaterPopped>()},
            {kAlchemist, names<BehaviorSetBlockBuff, BehaviorAlchemistPopped>()},
            {kTimestopper, names<BehaviorStopTime>()},
        };
    }
    // Ids 0 to 17 are all compared, not just those in the table. A type without an entry must have
    // an empty list, and with on false that holds for every id.
    void expectWired(bool on)
    {
        auto const expected = table();
        for (unsigned int id = 0; id < 18; ++id) {
            auto found = expected.find(id);
            std::vector<std::string> const want =
                on && found != expected.end() ? found->second : std::vector<std::string>{};
            EXPECT_EQ(behaviours(id), want) << id;
        }
    }
};

} // namespace

TEST_F(WiringTest, EachClassTypeGetsItsBehavioursInOrder)
{
    catalogue->enableCraftingBehaviors();
    expectWired(true);
}

TEST_F(WiringTest, EveryOrderOfBuildingTheModesLeavesOneSetOrNone)
{
    Statistics::Game stats;
    auto turn = [](IScorePolicy*) { return onPointer<ITurnPolicy>(); };
    std::vector<std::vector<int>> const grid(6, std::vector<int>(7, int(kEmpty)));
    enum Mode { kMine, kSmith, kTower };
    std::map<Mode, std::function<void()>> const build = {
        {kMine, [&] { makeMinePolicySet(stats, nullptr, turn, MineSettings{}); }},
        {kSmith, [&] { makeSmithPolicySet(stats, nullptr, turn, 0, 60.0f); }},
        {kTower, [&] { makeTowerPolicySet(stats, turn, grid); }},
    };
    // next_permutation stops after the last ascending step, so the list must start sorted to give
    // all six orders.
    std::vector<Mode> order = {kMine, kSmith, kTower};
    do {
        for (Mode mode : order) {
            SCOPED_TRACE(int(mode));
            build.at(mode)();
            // A tower set must leave the lists empty even when a mine or smith set was built just
            // before it.
            expectWired(mode != kTower);
        }
        // Wiring again without clearing first still leaves one set.
        catalogue->enableCraftingBehaviors();
        expectWired(true);
    } while (std::next_permutation(order.begin(), order.end()));
}
