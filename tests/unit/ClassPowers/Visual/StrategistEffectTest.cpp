// The strategist's charge: it waits for the strategist's pop and 0.4496 s more, shakes the board
// once, grows its ring to the board's height over 1.75 s and marks every block of the matched
// colours it reaches, once each, with the colour's glow; a saved charge comes back without a
// second shake, and one naming a cell or block type no board has is dropped.
#include "Game/Block/CustomBlockEffects/Strategist/StrategistEffect.h"
#include "Game/Block/BlockBuffs/BlockBuffAdjustChainLength.h"
#include "Game/Block/BlockInstance.h"
#include "Game/GameParameters/GameParametersRepository.h"
#include "Graphics/Particles/ParticleSystem.h"
#include "unit/ClassPowers/Visual/ClassPowerVisualSupport.h"

#include <cmath>
#include <functional>

using bgtest::BlockGameTest;
using bvtest::ViewGame;

namespace {

// The buffs read their tuning (duration) from the game parameters.
class StrategistEffectTest : public BlockGameTest
{
protected:
    void SetUp() override
    {
        BlockGameTest::SetUp();
        GameParametersRepository::Initialize();
    }
    void TearDown() override
    {
        GameParametersRepository::Shutdown();
        BlockGameTest::TearDown();
    }
};

onPointer<BlockData const> typeWithId(unsigned id) { return BlockSetRepository::Instance()->getBlockWithID(id); }

onPointer<StrategistEffect> addCharge(ViewGame& game, int column, int row,
                                      std::vector<onPointer<BlockData const>> const& types)
{
    onPointer<StrategistEffect> effect(
        new StrategistEffect(2, column, row, game.view->getGridCellStaticPosition(column, row), types, 1.75f));
    effect->setView(game.view.get());
    effect->setData(game.data.get());
    game.view->addEffectComponent(onPointer<IGameComponent>(effect.get()), BlockGameView::kParticleLayerBoard);
    return effect;
}

std::vector<BlockBuffAdjustChainLength*> chainBuffsOf(BlockGameData& data, int c, int r)
{
    std::vector<BlockBuffAdjustChainLength*> found;
    for (onPointer<IBlockGameBuff> const& buff : data.getBlockAtLocation(c, r).getBuffs().getBuffs())
        if (auto* chain = dynamic_cast<BlockBuffAdjustChainLength*>(buff.get()))
            found.push_back(chain);
    return found;
}

} // namespace

TEST_F(StrategistEffectTest, WaitsForThePopThenShakesOnceAndMarksBlocksAsTheRingReachesThem)
{
    ViewGame game;
    game.tick();
    // Fire at 1, 3 and 4 cells from the strategist's cell (2, 4); water is not a matched colour.
    game.show({"", "", "", "", ".W.F.F", "", "", "", "..F..."});
    onPointer<StrategistEffect> charge = addCharge(game, 2, 4, {typeWithId(bgtest::kFire)});
    // The strategist is still waiting to pop: nothing runs.
    game.data->getBlockAtLocation(2, 4).startPopping(100.0f, 0.0f, 0.0f, 100.0f);
    game.run(1.0f, 0.125f);
    EXPECT_FLOAT_EQ(charge->timeToSitAndDoNothing, StrategistEffect::kWaitAfterPop);
    EXPECT_EQ(game.view->getShakeCount(), 0);
    EXPECT_FLOAT_EQ(charge->getMaximumRadius(), 432.0f);
    // Popped: 0.4496 s later the board shakes for 0.7 s and the impact sounds.
    game.data->getBlockAtLocation(2, 4).clearTimeUntilPopping();
    game.run(0.375f, 0.125f);
    EXPECT_EQ(game.view->getShakeCount(), 0);
    game.tick(0.125f);
    EXPECT_TRUE(charge->hasStarted());
    EXPECT_EQ(game.view->getShakeCount(), 1);
    EXPECT_FLOAT_EQ(game.view->getLastShake().duration, 0.7f);
    EXPECT_FLOAT_EQ(game.view->getLastShake().intensity, 8.0f);
    EXPECT_FLOAT_EQ(game.view->getLastShake().fadeTime, 0.25f);
    EXPECT_EQ(charge->getImpactSoundCount(), 1);
    // Radius = elapsed / 1.75 x 432: one cell (48 points) after 0.194 s, three after 0.583 s,
    // four after 0.778 s.
    struct Case
    {
        float elapsed;
        std::size_t marked;
    };
    for (Case const c : {Case{0.1875f, 0u}, Case{0.25f, 1u}, Case{0.5625f, 1u}, Case{0.625f, 2u}, Case{0.75f, 2u},
                         Case{0.8125f, 3u}, Case{1.75f, 3u}}) {
        while (charge->elapsed + 1e-5f < c.elapsed)
            game.tick(0.0625f);
        EXPECT_EQ(charge->getBuffedBlocks().size(), c.marked) << "at " << c.elapsed;
    }
    // Each marked once, with the fire glow, the strategist's level and its instance name.
    for (auto [c, r] : {std::pair{3, 4}, std::pair{5, 4}, std::pair{2, 8}}) {
        auto buffs = chainBuffsOf(*game.data, c, r);
        ASSERT_EQ(buffs.size(), 1u);
        EXPECT_EQ(buffs[0]->getIconAssetName(), "tex_fx_strategist_fire_glow");
        EXPECT_EQ(buffs[0]->getBlockLevel(), 2);
        EXPECT_EQ(buffs[0]->getInstanceTypeHash(), onSdbmHashedString("strategist_buff"));
    }
    EXPECT_TRUE(chainBuffsOf(*game.data, 1, 4).empty());
    EXPECT_EQ(charge->getMarkSoundCount(), 3);
    EXPECT_EQ(game.view->getShakeCount(), 1);
    game.tick(0.0625f);
    EXPECT_TRUE(cpvtest::effectsIn<StrategistEffect>(*game.view, BlockGameView::kParticleLayerBoard).empty());
}

TEST_F(StrategistEffectTest, EachColourGetsItsOwnGlowAndTheFirstMatchedColourComesFirst)
{
    ViewGame game;
    game.tick();
    game.show({"", "", "", "", "..W.F.", "", "", "", ""});
    onPointer<StrategistEffect> charge = addCharge(game, 3, 4, {typeWithId(bgtest::kFire), typeWithId(bgtest::kWater)});
    game.run(0.5f + 1.0f, 0.125f);
    // Both one cell away: fire (matched first) was marked first.
    ASSERT_EQ(charge->getBuffedBlocks().size(), 2u);
    EXPECT_EQ(charge->getBuffedBlocks()[0], game.data->getBlockAtLocation(4, 4).getUniqueInstanceId());
    EXPECT_EQ(chainBuffsOf(*game.data, 2, 4).at(0)->getIconAssetName(), "tex_fx_strategist_water_glow");
    EXPECT_EQ(chainBuffsOf(*game.data, 4, 4).at(0)->getIconAssetName(), "tex_fx_strategist_fire_glow");
}

TEST_F(StrategistEffectTest, WithNoMatchedColourItStillShakesAndRingsButMarksNothing)
{
    ViewGame game;
    game.tick();
    game.show({"FFFFFF", "WWWWWW"});
    onPointer<StrategistEffect> charge = addCharge(game, 0, 4, {});
    game.run(3.0f, 0.125f);
    EXPECT_EQ(game.view->getShakeCount(), 1);
    EXPECT_TRUE(charge->getBuffedBlocks().empty());
}

TEST_F(StrategistEffectTest, SavedChargeResumesItsRingWithoutASecondShake)
{
    ViewGame game;
    game.tick();
    game.show({"", "", "", "", "..F...", "", "", "", "F....."});
    onPointer<StrategistEffect> charge = addCharge(game, 2, 4, {typeWithId(bgtest::kFire)});
    game.run(0.5f + 0.5f, 0.125f);
    ASSERT_TRUE(charge->hasStarted());
    ViewGame restored;
    restored.tick();
    restored.show({"", "", "", "", "..F...", "", "", "", "F....."});
    restored.view->serialize(
        cpvtest::readerOf(cpvtest::bytesOf([&](ISerializer* s) { game.view->serialize(s); })).get());
    auto back = cpvtest::effectsIn<StrategistEffect>(*restored.view, BlockGameView::kParticleLayerBoard);
    ASSERT_EQ(back.size(), 1u);
    onPointer<StrategistEffect> again(back[0]);
    EXPECT_EQ(again->blockColumn, 2);
    EXPECT_EQ(again->blockRow, 4);
    EXPECT_EQ(again->block_level, 2);
    EXPECT_FLOAT_EQ(again->elapsed, charge->elapsed);
    ASSERT_EQ(again->blockTypes.size(), 1u);
    EXPECT_EQ(again->blockTypes[0]->getUniqueBlockTypeIdentifier(), int(bgtest::kFire));
    restored.tick(0.125f);
    // No shake, no impact; the ring goes on from the saved fraction of its reach.
    EXPECT_EQ(restored.view->getShakeCount(), 0);
    EXPECT_EQ(again->getImpactSoundCount(), 0);
    EXPECT_NEAR(again->getRadius(), (charge->elapsed + 0.125f) / 1.75f * 432.0f, 1e-2f);
    ASSERT_NE(again->getRing(), nullptr);
    // Blocks already within reach are marked again on the first tick (their buff re-applied).
    EXPECT_EQ(again->getBuffedBlocks().size(), 1u);
}

TEST_F(StrategistEffectTest, SavedChargeNamingNoCellOrNoBlockTypeIsDropped)
{
    struct Case
    {
        char const* what;
        std::function<void(StrategistEffect&)> spoil;
    };
    std::vector<Case> const cases = {{"column", [](StrategistEffect& e) { e.blockColumn = 6; }},
                                     {"row", [](StrategistEffect& e) { e.blockRow = -1; }},
                                     {"type id", [](StrategistEffect& e) { e.blockTypes.push_back(nullptr); }}};
    for (Case const& c : cases) {
        ViewGame game;
        game.tick();
        onPointer<StrategistEffect> charge = addCharge(game, 2, 4, {typeWithId(bgtest::kFire)});
        c.spoil(*charge);
        ViewGame restored;
        cpvtest::saveAndRestore(game, restored);
        restored.tick();
        EXPECT_TRUE(cpvtest::effectsIn<StrategistEffect>(*restored.view, BlockGameView::kParticleLayerBoard).empty())
            << c.what;
        EXPECT_EQ(restored.view->getShakeCount(), 0) << c.what;
    }
}
