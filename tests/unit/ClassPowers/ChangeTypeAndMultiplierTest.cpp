// The block-type change buff (dissolve to the new type, attention, finish on the board view) and
// the pop multiplier scale buff, with their saved forms.
#include "ClassPowersTestSupport.h"

#include "Game/Block/BlockBuffs/BlockBuffChangeType.h"
#include "Game/Block/BlockBuffs/BlockBuffScaleBlockMultiplier.h"
#include "Game/BlockGame/BlockGameView.h"
#include "Game/World/World.h"
#include "GameComponent/ComponentContainer.h"
#include "Graphics/CurrentGame.h"
#include "Kernel/Game.h"
#include "Kernel/ObjectFactory/ObjectFactory.h"
#include "Timeline/Timeline.h"

using namespace cptest;

namespace {

// Ticks the buffs of one block at (1, 1) through a change from fire to iron, and checks the
// block's attention request, the dissolve and the finishing effects. The finish looks for a board
// view in the current game, so one test starts a real game whose state, built here, holds a
// recording view. Saving and restoring happens in mid-change, where the block's attention count
// and the buff's own claim on it must agree. The multiplier buff is tested on its own and then
// through the board's clearing of a match.
onPointer<ComponentContainer> createChangeTypeProbeState(onPointer<ObjectFactory::IParameters>)
{
    onPointer<ComponentContainer> state(new ComponentContainer());
    state->addComponent(onPointer<IGameComponent>(new EffectRecordingView()));
    return state;
}

// Serves both as the parameter maker registered with the state and as the parameters the game is
// started with.
onPointer<ObjectFactory::IParameters> noParameters() { return new ObjectFactory::NoParameters(); }

class ChangeTypeTest : public ClassPowersTest
{
protected:
    BuffContainer& buffsAt(int c, int r) { return data->getBlockAtLocation(c, r).getBuffs(); }
    // Adds a change of (1, 1) from fire to iron.
    onPointer<BlockBuffChangeType> addChange()
    {
        // Sets the block first, then adds the buff. The container is not active yet, so nothing of
        // the change happens until the first tick.
        data->setBlockTypeAtLocation(1, 1, typeFor('F'));
        onPointer<BlockBuffChangeType> change(new BlockBuffChangeType(type(kFire), type(kIron)));
        buffsAt(1, 1).addBuff(onPointer<IBlockGameBuff>(change), data, 1, 1);
        return change;
    }
    void tickFor(float seconds, float dt = 0.05f)
    {
        // The small margin absorbs rounding in the summed steps: 0.25 s must be exactly five ticks
        // of 0.05, and a sum just short of 0.25 would add a sixth.
        for (float t = 0.0f; t < seconds - 1e-4f; t += dt)
            buffsAt(1, 1).tick(dt, data, 1, 1);
    }
};

} // namespace

TEST_F(ChangeTypeTest, TheBlockIsIronAtOnceWantsAttentionForAQuarterSecondAndTheBuffEndsAfterTheDissolve)
{
    onPointer<BlockBuffChangeType> change = addChange();
    // One tick is needed to activate the buff before its effects can be seen.
    tickFor(0.05f);
    EXPECT_EQ(data->getBlockTypeAtLocation(1, 1).get(), type(kIron).get());
    EXPECT_TRUE(data->getBlockAtLocation(1, 1).doesBlockWantAttention());
    tickFor(0.2f); // 0.25 s
    EXPECT_FALSE(data->getBlockAtLocation(1, 1).doesBlockWantAttention());
    // The attention request ends halfway; the dissolve itself runs on.
    EXPECT_TRUE(change->isStillChanging());
    tickFor(0.25f); // 0.5 s: the dissolve has passed its last frame
    EXPECT_FALSE(change->isStillChanging());
    // No board view anywhere: the buff still ends, quietly.
    CurrentGame::set(nullptr);
    tickFor(0.05f);
    EXPECT_EQ(buffsAt(1, 1).getNumBuffs(), 0u);
    EXPECT_FALSE(data->getBlockAtLocation(1, 1).doesBlockWantAttention());
}

TEST_F(ChangeTypeTest, TheFinishShakesTheRunningGamesBoardAndRefreshesTheBlock)
{
    // The game is started by state id, so the function that builds the probe state has to be
    // registered before the game is made.
    onSdbmHashedString const id = ObjectFactory::Instance().registerFunction(&createChangeTypeProbeState, &noParameters,
                                                                             "createChangeTypeProbeState");
    onPointer<World> world(new World());
    Game game(world, id, noParameters());
    CurrentGame::set(&game);
    addChange();
    // This flag lasts for the whole run, so an earlier test may have set it. It is read before
    // ticking, since the finish sets it.
    bool const soundBefore = BlockBuffChangeType::hasPlayedIronBlockSound();
    // Twelve ticks: the dissolve's 0.5 s and enough after it for the buff to finish and be
    // removed.
    tickFor(0.6f);
    // Cleared before the first ASSERT, which can leave the test early; the game is a local object
    // and the global pointer would outlive it.
    CurrentGame::set(nullptr);
    onPointer<EffectRecordingView> view(
        dynamic_cast<EffectRecordingView*>(game.findComponentByType<BlockGameView>().get()));
    ASSERT_TRUE(view);
    EXPECT_EQ(buffsAt(1, 1).getNumBuffs(), 0u);
    // The finish adds a single effect, a timeline, whose key frames carry the separate actions.
    ASSERT_EQ(view->effects.size(), 1u);
    EXPECT_EQ(view->effects[0].second, BlockGameView::kParticleLayerEffects);
    auto timeline = dynamic_cast<Timeline*>(view->effects[0].first.get());
    ASSERT_TRUE(timeline);
    EXPECT_TRUE(timeline->isPlaying());
    // Vibration and shake; the iron sound only for the first change of the run.
    EXPECT_EQ(timeline->getKeyFrames().size(), soundBefore ? 2u : 3u);
    EXPECT_TRUE(BlockBuffChangeType::hasPlayedIronBlockSound());
    ASSERT_EQ(view->refreshed.size(), 1u);
    EXPECT_EQ(view->refreshed[0].column, 1);
    EXPECT_EQ(view->refreshed[0].row, 1);
    EXPECT_TRUE(view->refreshed[0].reset);
}

TEST_F(ChangeTypeTest, ARestoredChangeNeitherAsksTwiceNorLeavesTheBlockHighlighted)
{
    struct Case
    {
        float savedAt;
        bool stillChanging;
    };
    // The three moments lie while attention is still requested (0.1 s), after it was given back at
    // 0.25 s, and shortly before the dissolve ends at 0.5 s.
    for (Case c : {Case{0.1f, true}, Case{0.3f, true}, Case{0.45f, true}}) {
        SCOPED_TRACE(c.savedAt);
        data = newMiningBoard();
        onPointer<BlockBuffChangeType> change = addChange();
        tickFor(c.savedAt);
        // The block's saved form carries its attention count with its buffs.
        BlockInstance& block = data->getBlockAtLocation(1, 1);
        // Saves the whole block, not just its buffs, because the count of requests belongs to the
        // block. If the restored buff asked again on activation, the count would reach two, and
        // giving one back would leave the block highlighted.
        std::string const bytes = keyed::bytesOf([&](ISerializer* s) { block.serialize(s); });
        // Starts as fire with no buffs; reading fills in the saved state.
        BlockInstance restored(type(kFire));
        restored.serialize(keyed::readerOf(bytes).get());
        data->getCellAtLocation(1, 1).setCurrentBlock(restored, type(kIron));
        ASSERT_EQ(buffsAt(1, 1).getNumBuffs(), 1u);
        auto back = dynamic_cast<BlockBuffChangeType*>(buffsAt(1, 1).getBuff(0).get());
        ASSERT_TRUE(back);
        EXPECT_EQ(back->isStillChanging(), c.stillChanging);
        EXPECT_EQ(back->getOldType().get(), type(kFire).get());
        EXPECT_EQ(back->getNewType().get(), type(kIron).get());
        // Longer than the whole dissolve, so the change finishes from each saved moment.
        tickFor(0.7f);
        EXPECT_EQ(buffsAt(1, 1).getNumBuffs(), 0u);
        EXPECT_FALSE(data->getBlockAtLocation(1, 1).doesBlockWantAttention());
    }
}

TEST_F(ChangeTypeTest, RemovingAllBuffsGivesTheAttentionRequestBack)
{
    addChange();
    tickFor(0.1f);
    EXPECT_TRUE(data->getBlockAtLocation(1, 1).doesBlockWantAttention());
    // Taken away after 0.1 s, well before the request would end by itself, so the removal has to
    // give it back.
    buffsAt(1, 1).removeAllBuffsNow(data, 1, 1);
    EXPECT_FALSE(data->getBlockAtLocation(1, 1).doesBlockWantAttention());
}

TEST_F(ChangeTypeTest, SavedKeysAndUnknownOrMissingTypeIdsDropTheBuff)
{
    onPointer<BlockBuffChangeType> change(new BlockBuffChangeType(type(kFire), type(kIron)));
    using namespace keyed;
    std::string const bytes = bytesOf([&](ISerializer* s) { change->serialize(s); });
    // The buff was never in a container, so no time has passed and no attention is held. The types
    // are saved as catalogue ids, 0 for fire and 17 for iron.
    std::string const expected =
        rootScope(boolValue("isStillChanging", true) + intValue("oldBlockType", 0) + intValue("newBlockType", 17) +
                  floatValue("elapsed", 0.0f) + uintValue("instance_type", 0) +
                  boolValue("remove_once_block_settles", false) + boolValue("holds_attention", false));
    EXPECT_EQ(bytes, expected);

    // Restored past the dissolve's length: done as soon as its sprites are set up.
    BlockBuffChangeType late(readerOf(rootScope(boolValue("isStillChanging", true) + intValue("oldBlockType", 0) +
                                                intValue("newBlockType", 17) + floatValue("elapsed", 0.6f)))
                                 .get());
    // Intact speaks for the type ids alone: a change that is already over still counts as sound
    // data. With no saved claim on attention, it holds none.
    EXPECT_TRUE(late.isIntact());
    EXPECT_FALSE(late.isStillChanging());
    EXPECT_FALSE(late.holdsAttention());

    // In turn: an unknown new id, a negative old id, and no new id at all. Such a buff can still
    // be constructed but reports itself as not intact.
    for (std::string const& body :
         {intValue("oldBlockType", 0) + intValue("newBlockType", 18),
          intValue("oldBlockType", -3) + intValue("newBlockType", 17), intValue("oldBlockType", 0)}) {
        BlockBuffChangeType broken(readerOf(rootScope(body)).get());
        EXPECT_FALSE(broken.isIntact());
    }
}

TEST_F(ChangeTypeTest, TheMultiplierBuffScalesEveryPopWhileItLasts)
{
    using namespace keyed;
    std::string const saved = rootScope(floatValue("amount", 2.5f) + "&" + key("icon") + le32(4) + "tex1" +
                                        floatValue("remaining", 3.0f) + floatValue("full_duration", 5.0f));
    BlockBuffScaleBlockMultiplier buff(readerOf(saved).get());
    EXPECT_EQ(buff.getAmount(), 2.5f);
    EXPECT_EQ(buff.getIcon(), "tex1");
    MatchedBlocks matches(data);
    BlockInstanceDescriptor popped(0, 0, type(kFire), 2.0f, -1.0f);
    EXPECT_TRUE(buff.applyOnBlockPopped(data, popped, matches));
    EXPECT_TRUE(buff.applyOnBlockPopped(data, popped, matches)); // not used up
    // The factor is applied to the popped block's own multiplier at each call: 2 × 2.5 × 2.5 =
    // 12.5.
    EXPECT_FLOAT_EQ(popped.mPopMultiplier, 12.5f);
    // 3 - 2 = 1 s is left; reapplying then goes back to the full 5 s, not to the 3 s it was loaded
    // with.
    EXPECT_FALSE(buff.tick(2.0f, data, 0, 0));
    buff.onBuffReapplied(data, 0, 0);
    EXPECT_EQ(buff.getRemaining(), 5.0f);
    // Reaching exactly zero counts as expired, and zero is also what the saved form below holds.
    EXPECT_TRUE(buff.tick(5.0f, data, 0, 0));
    EXPECT_EQ(bytesOf([&](ISerializer* s) { buff.serialize(s); }),
              rootScope(floatValue("amount", 2.5f) + "&" + key("icon") + le32(4) + "tex1" +
                        floatValue("remaining", 0.0f) + floatValue("full_duration", 5.0f) +
                        uintValue("instance_type", 0) + boolValue("remove_once_block_settles", false)));

    // Missing keys: a neutral factor and no time left.
    BlockBuffScaleBlockMultiplier empty(readerOf(rootScope("")).get());
    EXPECT_EQ(empty.getAmount(), 1.0f);
    EXPECT_TRUE(empty.tick(0.016f, data, 0, 0));
}

TEST_F(ChangeTypeTest, AScaledPopIsScoredWithTheScaledMultiplier)
{
    draw({"", "", "", "", "", "", "", "", "FFF"});
    BuffContainer& buffs = buffsAt(1, 8);
    using namespace keyed;
    // Only the middle block of the three gets the factor. The container is never ticked here, and
    // the pop is scaled all the same.
    buffs.addBuff(new BlockBuffScaleBlockMultiplier(
                      readerOf(rootScope(floatValue("amount", 3.0f) + floatValue("remaining", 9.0f))).get()),
                  data, 1, 8);
    MatchedBlocks matches(data);
    matches.discoverMatches();
    // Clearing the board's matches runs each block's buffs and writes the scaled multiplier into
    // the match list itself, so the matches must be found beforehand and can be read back
    // afterwards.
    data->onBlocksCleared(matches);
    for (unsigned int i = 0; i < matches.getNumBlocksInAllMatches(); ++i) {
        BlockInstanceDescriptor const& d = matches.getBlockAcrossMatches(i);
        EXPECT_EQ(d.mPopMultiplier, d.mColumn == 1 ? 3.0f : 1.0f) << d.mColumn;
    }
}
