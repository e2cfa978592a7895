// The alchemist: one orb from its cell to every block of the matched colours, flying off
// backwards before it homes; an arriving orb makes its block dissolve and pop next step with
// multiplier 1.0 after 2.5 s; the dissolve draws the block through a growing hole and the cell
// as empty, silently at the pop; a dissolving block keeps its dissolve through a save.
#include "Game/Block/BlockBehaviors/BehaviorAlchemistPopped.h"
#include "Game/Block/BlockInstance.h"
#include "Game/Block/CustomBlockEffects/Alchemist/DissolveBehavior.h"
#include "Game/BlockGame/Orbs/OrbBehaviors.h"
#include "Game/BlockGame/View/OneShotAnimatingSpriteEffect.h"
#include "Graphics/Particles/ParticleSystem.h"
#include "unit/ClassPowers/Visual/ClassPowerVisualSupport.h"

using bgtest::BlockGameTest;
using bvtest::ViewGame;

namespace {

using AlchemistTest = BlockGameTest;
constexpr unsigned kAlchemistBlockType = 10;

// Every in-play block of the type, column by column (what the alchemist's filter lists).
std::vector<BlockInstanceDescriptor> allOfType(BlockGameData& data, unsigned typeId)
{
    std::vector<BlockInstanceDescriptor> list;
    data.collectBlocksOfType(BlockSetRepository::Instance()->getBlockWithID(typeId), list);
    return list;
}

} // namespace

TEST_F(AlchemistTest, SendsOneSavedOrbToEveryBlockOfTheMatchedColour)
{
    ViewGame game;
    game.tick();
    game.show({"", "", "", "", "", "", "W....W", "..W...", "FWF..W"});
    game.data->setBlockTypeAtLocation(3, 8, BlockSetRepository::Instance()->getBlockWithID(kAlchemistBlockType));
    BehaviorAlchemistPopped behaviour(nullptr, 1.0f, 0.0f, 2.5f);
    std::vector<BlockInstanceDescriptor> targets = allOfType(*game.data, bgtest::kWater);
    ASSERT_EQ(targets.size(), 5u);
    MatchedBlocks matches(game.data);
    behaviour.onExecute(matches, targets, game.data, game.view, 3, 8, nullptr, 4);
    auto orbs = cpvtest::effectsIn<ParticleSystem>(*game.view, BlockGameView::kParticleLayerEffects);
    ASSERT_EQ(orbs.size(), 5u);
    onVector2 const start = game.view->getGridCellStaticPosition(3, 8);
    for (ParticleSystem* orb : orbs) {
        EXPECT_EQ(orb->getMaxParticles(), 1u);
        EXPECT_TRUE(orb->hasListener());
        EXPECT_TRUE(orb->isSerializable());
        EXPECT_EQ(orb->getPosition(), start);
        ASSERT_EQ(orb->getParticles().size(), 1u);
    }
    // The first orb sets off away from its block at (0, 6), up and to the left of nothing: it
    // heads away from the target (right and down of the target's direction).
    onVector2 const target = game.view->getBlockCurrentPosition(0, 6);
    Particle const& p = orbs[0]->getParticles()[0];
    onVector2 const away = start - target;
    EXPECT_GT(p.mVelocity.x * away.x + p.mVelocity.y * away.y, -1e-3f);
}

TEST_F(AlchemistTest, ArrivingOrbDissolvesItsBlockAndAGoneBlockIsLeftAlone)
{
    ViewGame game;
    game.tick();
    game.show({"", "", "", "", "", "", "", "", "FWF..W"});
    BlockInstance& water = game.data->getBlockAtLocation(1, 8);
    OrbDissolveBlock(water.getUniqueInstanceId(), 1.0f, 2.5f).arriveAt(*game.model);
    EXPECT_TRUE(water.shouldPopNextTick());
    ASSERT_TRUE(water.getPoppingBehavior());
    EXPECT_TRUE(water.getPoppingBehavior()->IsA(&DissolveBehavior::s_RTTI));
    float multiplier = 0.0f;
    float delay = 0.0f;
    water.getAndClearInstantPopData(multiplier, delay);
    EXPECT_FLOAT_EQ(multiplier, 1.0f);
    EXPECT_FLOAT_EQ(delay, 2.5f);
    // An id no block on the board has: nothing changes.
    OrbDissolveBlock(-12345, 1.0f, 2.5f).arriveAt(*game.model);
    for (int c = 0; c < 6; ++c)
        EXPECT_FALSE(game.data->getBlockAtLocation(c, 8).shouldPopNextTick());
}

TEST_F(AlchemistTest, DissolvingBlockShowsTheHoleAndItsRimAndTheCellEmpty)
{
    ViewGame game;
    game.tick();
    game.show({"", "", "", "", "", "", "", "", "FWF..W"});
    int const before = DissolveBehavior::getDissolveSoundCount();
    DissolveBehavior dissolve;
    dissolve.onStartPopping(onVector2(1.0f, 8.0f), game.view.get(), game.data.get());
    auto sprites = cpvtest::effectsIn<OneShotAnimatingSpriteEffect>(*game.view, BlockGameView::kParticleLayerEffects);
    ASSERT_EQ(sprites.size(), 2u);
    EXPECT_EQ(DissolveBehavior::getDissolveSoundCount(), before + 1);
    EXPECT_EQ(DissolveBehavior::getDissolveMask()->getNumFrames(), 20);
    EXPECT_EQ(DissolveBehavior::getDissolveMask()->getNumColumns(), 5);
    EXPECT_EQ(DissolveBehavior::getDissolveMask()->getNumRows(), 4);
    EXPECT_FLOAT_EQ(DissolveBehavior::getBorder()->getDuration(), 2.5f);
    // Both run their 2.5 s once (a little more at 60 frames a second: a frame ends on a tick) and leave.
    game.run(2.5f);
    EXPECT_EQ(cpvtest::effectsIn<OneShotAnimatingSpriteEffect>(*game.view, BlockGameView::kParticleLayerEffects).size(),
              2u);
    game.run(0.5f);
    EXPECT_TRUE(
        cpvtest::effectsIn<OneShotAnimatingSpriteEffect>(*game.view, BlockGameView::kParticleLayerEffects).empty());
    // The pop itself adds nothing.
    dissolve.onPop(onVector2(1.0f, 8.0f), game.view.get(), game.data.get());
    EXPECT_TRUE(
        cpvtest::effectsIn<OneShotAnimatingSpriteEffect>(*game.view, BlockGameView::kParticleLayerEffects).empty());
    EXPECT_FALSE(dissolve.shouldPopInstantly());
}

TEST_F(AlchemistTest, PendingDissolvePopsOnTheNextStepAfterTwoAndAHalfSeconds)
{
    ViewGame game;
    game.startPlaying();
    game.show({"", "", "", "", "", "", "", "N", "FWFS.W"});
    BlockInstance& water = game.data->getBlockAtLocation(1, 8);
    int const id = water.getUniqueInstanceId();
    OrbDissolveBlock(id, 1.0f, 2.5f).arriveAt(*game.model);
    game.tick(0.05f);
    EXPECT_NEAR(water.getTimeUntilPopping(), 2.5f, 0.06f);
    EXPECT_EQ(cpvtest::effectsIn<OneShotAnimatingSpriteEffect>(*game.view, BlockGameView::kParticleLayerEffects).size(),
              2u);
    game.run(3.5f, 0.05f);
    int c = 0;
    int r = 0;
    EXPECT_EQ(game.data->getBlockWithInstanceId(id, c, r), nullptr);
    EXPECT_EQ(bgtest::charFor(game.data->getBlockTypeAtLocation(1, 8)), '.');
}

TEST_F(AlchemistTest, DissolvingBlockKeepsItsDissolveThroughASave)
{
    ViewGame game;
    game.tick();
    game.show({"", "", "", "", "", "", "", "", "FWF..W"});
    BlockInstance& water = game.data->getBlockAtLocation(1, 8);
    water.setPoppingBehavior(new DissolveBehavior());
    std::string const bytes = cpvtest::bytesOf([&](ISerializer* s) { water.serialize(s); });
    // Saved polymorphically under its class name's hash, with no keys of its own.
    EXPECT_NE(bytes.find(bgtest::keyedHashBytes("DissolveBehavior")), std::string::npos);
    BlockInstance back(game.data->getBlockTypeAtLocation(1, 8));
    back.serialize(cpvtest::readerOf(bytes).get());
    ASSERT_TRUE(back.getPoppingBehavior());
    EXPECT_TRUE(back.getPoppingBehavior()->IsA(&DissolveBehavior::s_RTTI));
}
