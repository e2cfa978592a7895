// All six class blocks pop in the first step of a Mine cascade: every power leaves its mark on
// the board (the board the model benchmark times).
#include "ClassPowersTestSupport.h"

#include "Game/Block/BlockBuffs/BlockBuffAdjustChainLength.h"
#include "Game/Block/BlockBuffs/CellBuffNoFallZone.h"
#include "Game/Block/CustomBlockEffects/Strategist/StrategistEffect.h"
#include "Game/Block/CustomBlockEffects/Timestopper/TimestopperEffect.h"
#include "Game/BlockGame/BlockGameModePolicySets.h"
#include "Game/BlockGame/Policies/WithWorldGravityOrientationPolicy.h"
#include "Game/BlockGame/States/BlockGameStatePlaying.h"
#include "GameComponent/ComponentContainer.h"

#include <cstdlib>
#include <set>

using namespace cptest;

namespace {

class QuietTurnPolicy : public ITurnPolicy
{
public:
    using ITurnPolicy::ITurnPolicy;
};

class CascadeTest : public ClassPowersTest
{
};

} // namespace

TEST_F(CascadeTest, EveryClassPowerFiresInTheFirstStep)
{
    WithWorldGravityOrientationPolicy::setUsesDeviceAccelerometer(false);
    std::srand(3);
    static Statistics::Game stats;
    BlockGameModeSet set = makeMinePolicySet(
        stats, nullptr, [](IScorePolicy* score) { return onPointer<ITurnPolicy>(new QuietTurnPolicy(score)); },
        MineSettings{100, false});
    onPointer<EffectRecordingView> view(new EffectRecordingView());
    onPointer<ComponentContainer> container(new ComponentContainer());
    container->addComponent(onPointer<IGameComponent>(view));
    onPointer<BlockGameModel> model = set.makeModel(nullptr);
    container->addComponent(onPointer<IGameComponent>(model));
    container->tick(1.0f / 60.0f);
    model->activateState(new BlockGameStatePlaying(model->getPolicies(), set.data), onPointer<BlockGameView>(view),
                         false);
    data = set.data;
    // Random resources above; each column's bottom run ends in a class block.
    std::vector<std::string> rows = {""};
    for (int r = 1; r < 6; ++r) {
        std::string row;
        for (int c = 0; c < 6; ++c)
            row += "FWE"[std::rand() % 3];
        rows.push_back(row);
    }
    // The alchemist's pair is fire, which the rows above hold in play.
    rows.push_back("NSNFNS");
    rows.push_back("NSNFNS");
    // The dreameater last: its line pop replaces the step's matches, and the pop pass goes on from
    // its place in the list, so class blocks listed after it would pop without their powers.
    rows.push_back("OGLATD");
    draw(rows);

    bool tapToPop = false, dragToSwap = false, slowMotion = false, zone = false, alchemistBuff = false;
    for (int frame = 0; frame < 120; ++frame) {
        container->tick(1.0f / 60.0f);
        tapToPop = tapToPop || data->getRemainingTapToPopMiniGameTime() > 0.0f;
        dragToSwap = dragToSwap || data->getRemainingDragToSwapMiniGameTime() > 0.0f;
        slowMotion = slowMotion || data->getRemainingSlowMotion() > 0.0f;
        for (int c = 0; c < 6; ++c)
            for (int r = 0; r < 9; ++r) {
                for (auto const& buff : data->getCellAtLocation(c, r).getBuffs().getBuffs())
                    zone = zone || buff->IsA(&CellBuffNoFallZone::s_RTTI);
                for (auto const& buff : data->getBlockAtLocation(c, r).getBuffs().getBuffs())
                    alchemistBuff =
                        alchemistBuff || buff->getInstanceTypeHash() == onSdbmHashedString("alchemist_multiplier_buff");
            }
    }
    EXPECT_TRUE(tapToPop);
    EXPECT_TRUE(dragToSwap);
    EXPECT_TRUE(slowMotion);
    EXPECT_TRUE(zone);
    EXPECT_TRUE(alchemistBuff);
    std::set<std::string> effects;
    for (auto const& [effect, layer] : view->effects)
        effects.insert(effect->GetRTTI()->GetClassName());
    EXPECT_TRUE(effects.count("TimestopperEffect"));
    EXPECT_TRUE(effects.count("StrategistEffect"));
    EXPECT_TRUE(effects.count("DreameaterEffect"));
}
