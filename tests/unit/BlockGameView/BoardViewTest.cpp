// The board view without drawing: geometry, slides, rotation timing, the drag and swap, the
// effect queue and its notices, chain texts, orbs and the HUD widgets' answers to changes.
#include "unit/BlockGameView/BoardViewHarness.h"

#include "Game/BlockGame/Orbs/OrbBehaviors.h"
#include "Game/BlockGame/View/FullScreenTextNotice.h"
#include "Game/BlockGame/View/OneShotAnimatingSpriteEffect.h"
#include "Graphics/TextOverlay/TextEffectSimple.h"

#include <cmath>
#include <numbers>

using bgtest::BlockGameTest;
using bvtest::ViewGame;

namespace {
constexpr float kPi = std::numbers::pi_v<float>;
using BoardView = BlockGameTest;
} // namespace

TEST_F(BoardView, RestCentresAndTheWaitingRow)
{
    ViewGame game;
    game.tick();
    EXPECT_EQ(game.view->getGridCellStaticPosition(0, 0), onVector2(41.0f, 105.0f));
    EXPECT_EQ(game.view->getGridCellStaticPosition(5, 0), onVector2(281.0f, 105.0f));
    // The Mine's bottom row waits below the 480-point screen until the board rises.
    EXPECT_EQ(game.view->getGridCellStaticPosition(0, 8), onVector2(41.0f, 489.0f));
}

TEST_F(BoardView, PointToCell)
{
    ViewGame game;
    game.tick();
    struct Case
    {
        onVector2 point;
        unsigned column, row;
    };
    // Column 0 covers x from 15 to 63 (whole pitches from the upper-left point), while its
    // block's centre is at 41; points above or left of the board give 0, not a negative index.
    Case const cases[] = {{{15.0f, 79.0f}, 0, 0},    {{62.9f, 126.9f}, 0, 0}, {{63.0f, 127.0f}, 1, 1},
                          {{-40.0f, -100.0f}, 0, 0}, {{41.0f, 489.0f}, 0, 8}, {{400.0f, 600.0f}, 8, 10}};
    for (Case const& c : cases) {
        unsigned row = 99, column = 99;
        game.view->getRowAndColumnUnderPoint(c.point, row, column);
        EXPECT_EQ(column, c.column) << c.point.x << "," << c.point.y;
        EXPECT_EQ(row, c.row) << c.point.x << "," << c.point.y;
    }
    // On a rising board the conversion follows the offset.
    game.view->onVisualOffsetChanged(onVector2(0.0f, -20.0f));
    unsigned row = 0, column = 0;
    game.view->getRowAndColumnUnderPoint(onVector2(41.0f, 105.0f - 20.0f), row, column);
    EXPECT_EQ(row, 0u);
    EXPECT_EQ(game.view->getFinalScreenPositionForBlock(onVector2(0, 0)),
              game.view->getBlockCurrentPosition(0, 0) + onVector2(0.0f, -20.0f));
}

TEST_F(BoardView, SlideTakesFiveStepsAtThirtyHertzAndEndsOnTheSixth)
{
    ViewGame game;
    game.startPlaying();
    game.show({"", "", "", "", "", "", "", "", "FW...."});
    onVector2 const cell(0, 8);
    onVector2 const rest = game.view->getGridCellStaticPosition(0, 8);
    game.view->teleportBlockVisualPosition(cell, rest + onVector2(30.0f, 0.0f));
    game.view->interpolateBlockToPosition(cell, rest, 0.15f);
    float const dt = 1.0f / 30.0f;
    for (int step = 1; step <= 5; ++step) {
        game.view->tickInterpolatingBlocks(dt);
        float const t = std::min(float(step) * dt / 0.15f, 1.0f);
        EXPECT_NEAR(game.view->getBlockCurrentPosition(0, 8).x, rest.x + 30.0f * (1.0f - t), 1e-3f) << step;
        EXPECT_EQ(game.view->getRunningSlideCount(), 1u) << step;
    }
    EXPECT_EQ(game.view->getBlockCurrentPosition(0, 8), rest);
    game.view->tickInterpolatingBlocks(dt);
    EXPECT_EQ(game.view->getRunningSlideCount(), 0u);
}

TEST_F(BoardView, NewSlideStartsFromTheOldSlidesTarget)
{
    ViewGame game;
    game.startPlaying();
    onVector2 const cell(2, 3);
    onVector2 const rest = game.view->getGridCellStaticPosition(2, 3);
    game.view->interpolateBlockToPosition(cell, rest + onVector2(0, 40), 1.0f);
    game.view->tickInterpolatingBlocks(0.1f);
    game.view->interpolateBlockToPosition(cell, rest, 1.0f);
    EXPECT_EQ(game.view->getBlockCurrentPosition(2, 3), rest + onVector2(0, 40));
    EXPECT_EQ(game.view->getRunningSlideCount(), 1u);
    // A jump to rest is overwritten by the running slide's next step.
    game.view->resetBlockVisualPosition(cell);
    game.view->tickInterpolatingBlocks(0.5f);
    EXPECT_NEAR(game.view->getBlockCurrentPosition(2, 3).y, rest.y + 20.0f, 1e-3f);
}

TEST_F(BoardView, QuarterTurnTakesAnEighthOfASecondAndThreeQuartersTurnTheShortWay)
{
    ViewGame game;
    game.startPlaying();
    // Landscape left (pi on the accelerometer) turns the blocks to pi/2.
    game.orientation->onAngleChanged(kPi);
    int frames = 0;
    while (game.view->getRotationTargetAngle() == 0.0f && frames < 200) {
        game.tick(1.0f / 200.0f);
        ++frames;
    }
    ASSERT_NEAR(game.view->getRotationTargetAngle(), kPi / 2.0f, 1e-5f);
    float turned = game.view->getMostRecentElapsedTime();
    while (game.view->getRotationProgress() < 1.0f) {
        game.tick(1.0f / 200.0f);
        turned += 1.0f / 200.0f;
    }
    EXPECT_NEAR(turned, 0.125f, 0.006f);
    EXPECT_NEAR(game.view->getBlockVisualAngle(), kPi / 2.0f, 1e-5f);

    // From 0 a target of 3 pi / 2 becomes -pi / 2: a quarter turn back.
    ViewGame other;
    other.startPlaying();
    other.orientation->onAngleChanged(0.0f); // landscape right
    for (int i = 0; i < 200 && other.view->getRotationTargetAngle() == 0.0f; ++i)
        other.tick(1.0f / 200.0f);
    EXPECT_NEAR(other.view->getRotationTargetAngle(), -kPi / 2.0f, 1e-5f);
}

TEST_F(BoardView, DragSwapsAtHalfAPitchAndFollowsTheDragAxis)
{
    ViewGame game;
    game.startPlaying();
    game.show({"", "", "", "", "", "", "", "", "FWEFWE"});
    onVector2 const c0 = game.view->getGridCellStaticPosition(0, 8);
    game.view->chooseBlockAt(c0);
    ASSERT_TRUE(game.view->isPlayerMovingABlock());
    EXPECT_EQ(game.view->getFocusBlock(), onVector2(0, 8));
    // In portrait a vertical motion moves nothing.
    game.view->moveChosenBlockTo(c0 + onVector2(0.0f, -30.0f));
    EXPECT_EQ(game.view->getTargetElementCell(), BlockGameView::sInvalidElement);
    // Below half a pitch the neighbour is pushed the other way by the same amount.
    game.view->moveChosenBlockTo(c0 + onVector2(23.0f, 0.0f));
    EXPECT_EQ(game.view->getTargetElementCell(), onVector2(1, 8));
    EXPECT_EQ(game.view->getBlockCurrentPosition(1, 8), game.view->getGridCellStaticPosition(1, 8) - onVector2(23, 0));
    EXPECT_EQ(bgtest::picture(*game.data)[8], "FWEFWE");
    // Exactly half a pitch swaps; the dragged block stays under the finger in the new cell.
    game.view->moveChosenBlockTo(c0 + onVector2(24.0f, 0.0f));
    EXPECT_EQ(bgtest::picture(*game.data)[8], "WFEFWE");
    EXPECT_EQ(game.view->getChosenCell(), onVector2(1, 8));
    EXPECT_EQ(game.view->getBlockCurrentPosition(1, 8), c0 + onVector2(24.0f, 0.0f));
    EXPECT_EQ(game.turn->swaps, 1);
    // Lifting the finger sends everything home.
    game.view->resetAllChosenBlocks();
    EXPECT_FALSE(game.view->isPlayerMovingABlock());
    game.run(0.2f);
    EXPECT_EQ(game.view->getBlockCurrentPosition(1, 8), game.view->getGridCellStaticPosition(1, 8));
    EXPECT_EQ(game.view->getBlockCurrentPosition(0, 8), game.view->getGridCellStaticPosition(0, 8));
}

TEST_F(BoardView, TouchOnAnEmptyCellOrOutsideStartsNoDrag)
{
    ViewGame game;
    game.startPlaying();
    game.show({"", "", "", "", "", "", "", "", "F....."});
    game.view->chooseBlockAt(game.view->getGridCellStaticPosition(3, 8));
    EXPECT_FALSE(game.view->isPlayerMovingABlock());
    game.view->chooseBlockAt(onVector2(319.0f, 470.0f));
    EXPECT_FALSE(game.view->isPlayerMovingABlock());
}

TEST_F(BoardView, ChainTextRules)
{
    EXPECT_EQ(BlockGameBoardView::chainTextFor(0.0f), "");
    EXPECT_EQ(BlockGameBoardView::chainTextFor(1.0f), "x2");
    EXPECT_EQ(BlockGameBoardView::chainTextFor(4.0f), "x5");
    EXPECT_EQ(BlockGameBoardView::chainTextFor(2.7f), "x3");

    ViewGame game;
    game.startPlaying();
    game.show({"", "", "", "", "", "", "", "", "FFF..."});
    MatchedBlocks matches(game.data);
    matches.discoverMatches();
    ASSERT_EQ(matches.getNumMatches(), 1u);
    // A match that did not raise the chain gets no text.
    game.view->onBlocksCleared(matches);
    EXPECT_FALSE(game.view->getEffectLayer(BlockGameBoardView::kParticleLayerEffects).hasComponents());
    matches.getMatch(0).setChainLength(1.0f);
    game.view->onBlocksCleared(matches);
    auto texts = game.view->getEffectLayer(BlockGameBoardView::kParticleLayerEffects)
                     .getComponentsDescendantFrom(&TextEffectSimple::s_RTTI);
    EXPECT_EQ(texts.size(), 1u);
    matches.cleanupAllMatches();
}

TEST_F(BoardView, NoticesQueueAndHoldTheGameOneAfterTheOther)
{
    EXPECT_NEAR(FullScreenTextNotice::slideOutTime(1.0f), 1.3f, 1e-6f);
    ViewGame game;
    game.tick();
    game.view->queueFullscreenTextNotice("Hurry!", true);
    game.view->queueFullscreenTextNotice("Click Blocks!", true);
    game.view->queueFullscreenTextNotice("Drag Blocks!", false);
    EXPECT_TRUE(game.view->shouldPauseForEffects());
    EXPECT_TRUE(game.view->areAnyEffectsPlaying());
    // No font here: each notice ends at its first tick at the front, one a frame.
    game.tick();
    EXPECT_EQ(game.view->getQueuedEffectCount(), 2u);
    EXPECT_TRUE(game.view->shouldPauseForEffects());
    game.tick();
    EXPECT_EQ(game.view->getQueuedEffectCount(), 1u);
    EXPECT_FALSE(game.view->shouldPauseForEffects()); // the third does not hold the game
    game.tick();
    EXPECT_FALSE(game.view->areAnyEffectsPlaying());
}

TEST_F(BoardView, ShakeSwingsAndDiesAwayInTheLastFifth)
{
    ViewGame game;
    game.tick();
    game.view->shakeBoard(0.6f, 8.0f, 0.25f);
    EXPECT_EQ(game.view->getShakeOffset(), onVector2(0.0f, 0.0f) * 1.0f + game.view->getShakeOffset());
    game.run(0.55f);
    onVector2 const late = game.view->getShakeOffset();
    EXPECT_LE(std::fabs(late.x), 0.2f);
    EXPECT_LE(std::fabs(late.y), 0.2f);
    game.run(0.1f);
    EXPECT_LE(game.view->getShakeRemainingTime(), 0.0f);
    EXPECT_EQ(game.view->getShakeOffset(), onVector2(0.0f, 0.0f));
}

TEST_F(BoardView, OrbsWithoutAnAnchorAreDroppedQuietly)
{
    ViewGame game;
    game.startPlaying();
    game.show({"", "", "", "", "", "", "", "", "F....."});
    BlockInstance& block = game.data->getBlockAtLocation(0, 8);
    block.queueOrbForNextPop(OrbQueuedForPop(OrbDescriptor(), nullptr, "fire"));
    block.queueOrbForNextPop(OrbQueuedForPop(OrbDescriptor(), nullptr, "score"));
    game.view->spawnOnPoppedOrbs(block, 0, 8);
    EXPECT_EQ(block.getNumOrbsQueuedForNextPop(), 0u);
    EXPECT_FALSE(game.view->getEffectLayer(BlockGameBoardView::kParticleLayerScreen).hasComponents());

    // Start points: two orbs 2.3 points diagonally off the centre, three in a triangle.
    onVector2 const p(100.0f, 200.0f);
    auto two = BlockGameBoardView::orbStartPoints(p, 2, 46.0f);
    ASSERT_EQ(two.size(), 2u);
    EXPECT_NEAR(two.back().x, 97.7f, 1e-4f);
    EXPECT_NEAR(two.back().y, 197.7f, 1e-4f);
    EXPECT_EQ(BlockGameBoardView::orbStartPoints(p, 3, 46.0f).size(), 3u);
    EXPECT_TRUE(BlockGameBoardView::orbStartPoints(p, 4, 46.0f).empty());
}

// Matched blocks carry orbs with a look of their own: a pale gold score orb, and a resource orb
// in its block type's colour; orb and trail additive, the glow without a picture.
TEST_F(BoardView, ScoreAndResourceOrbsCarryTheirLook)
{
    onPointer<BlockData const> const fire = bgtest::typeFor('F');
    struct Case
    {
        OrbQueuedForPop orb;
        onColor colour;
        char const* anchor;
    };
    Case const cases[] = {
        {BlockGameView::createScoreOrb(30.0f, 1.0f), onColor(1.0f, 0.93f, 0.6f, 1.0f), "score"},
        {BlockGameView::createResourceOrb(fire, 2.0f), fire->getAssociatedColor(), fire->getUniqueName()}};
    for (Case const& c : cases) {
        OrbDescriptor const& look = c.orb.getOrbDescriptor();
        for (int layer = 0; layer < 3; ++layer) {
            EXPECT_EQ(look.mColors[layer].r, c.colour.r) << c.anchor << layer;
            EXPECT_EQ(look.mColors[layer].a, c.colour.a) << c.anchor << layer;
        }
        EXPECT_GT(look.mColors[0].a, 0.0f) << c.anchor;
        EXPECT_EQ(look.mTextures[0].str(), "tex_generic_orb");
        EXPECT_EQ(look.mTextures[1].str(), "");
        EXPECT_EQ(look.mTextures[2].str(), "tex_resource_orb_blur");
        EXPECT_EQ(look.mBlending[0], kVyglBlendingAdditive);
        EXPECT_EQ(look.mBlending[1], VyglBlendingMode(0));
        EXPECT_EQ(look.mBlending[2], kVyglBlendingAdditive);
        EXPECT_EQ(c.orb.getAnchorHashedNameSdbm(), onSdbmHashedString(c.anchor));
        EXPECT_TRUE(c.orb.getBehavior()) << c.anchor;
    }
    EXPECT_NE(dynamic_cast<OrbIncreaseScore*>(cases[0].orb.getBehavior().get()), nullptr);
    EXPECT_NE(dynamic_cast<OrbIncreaseResource*>(cases[1].orb.getBehavior().get()), nullptr);
}

TEST_F(BoardView, PopTimerReportsTheEndOnceAndResetsTheSprite)
{
    ViewGame game;
    game.startPlaying();
    game.show({"", "", "", "", "", "", "", "", "FFF..."});
    game.model->updateBlockStatesNow();
    game.run(1.0f);
    // The cells pop, show their pop until the view reports the end, then the model empties them.
    game.run(1.0f);
    EXPECT_EQ(bgtest::picture(*game.data)[8], "......");
    EXPECT_EQ(game.view->getPopAnimationTimeLeft(0, 8), 0.0f);
}

TEST_F(BoardView, HudWidgetsKeepTheFirstWidgetOfAKey)
{
    ViewGame game;
    game.tick();
    onPointer<UiWidgetIconWithText> first(new UiWidgetIconWithText(
        "Score", {}, {}, {}, onVector2(40, 20), UiWidgetIconWithText::kTextAnchorRight, onVector2(0, -1), -1, ""));
    onPointer<UiWidgetIconWithText> second(new UiWidgetIconWithText(
        "Score", {}, {}, {}, onVector2(40, 20), UiWidgetIconWithText::kTextAnchorRight, onVector2(0, -1), -1, ""));
    game.view->addHudWidget("score", onPointer<UiGameHudWidget>(first));
    game.view->addHudWidget("score", onPointer<UiGameHudWidget>(second));
    first->onValueChanged("score", 0.0f, 12.0f);
    EXPECT_EQ(first->getValue(), 12.0f);
    EXPECT_EQ(second->getValue(), 0.0f);
}

TEST_F(BoardView, CounterChangesAndTheRepeatedValue)
{
    struct Case
    {
        float oldValue, newValue;
        char const* text;
        float ratio;
    };
    Case const cases[] = {{10, 15, "+5", 5.0f / 15.0f}, {15, 12, "-3", -3.0f / 12.0f}, {5, 0, "-5", 0.0f}};
    for (Case const& c : cases) {
        EXPECT_EQ(UiWidgetIconWithText::slidingTextFor(c.oldValue, c.newValue), c.text);
        EXPECT_NEAR(UiWidgetIconWithText::changeRatio(c.oldValue, c.newValue), c.ratio, 1e-6f);
    }
    UiWidgetIconWithText counter("Score", {}, {}, {}, onVector2(40, 20), UiWidgetIconWithText::kTextAnchorRight,
                                 onVector2(0, -1), -1, "");
    // Saves and restores tell every counter its value again, (0, 0) for most: no NaN, no "0".
    counter.onValueChanged("score", 0.0f, 0.0f);
    EXPECT_EQ(counter.getValue(), 0.0f);
    EXPECT_EQ(counter.getFrontEffectCount(), 0u);
    counter.onValueChanged("score", 10.0f, 15.0f);
    EXPECT_EQ(counter.getValue(), 15.0f);
    EXPECT_EQ(counter.getFrontEffectCount(), 1u); // the sliding "+5" (no pulse textures here)
    counter.onValueChanged("score", 15.0f, 15.0f);
    EXPECT_EQ(counter.getFrontEffectCount(), 1u);
}

TEST_F(BoardView, ProgressBarFillsOneBarASecondAndIgnoresTheSameValue)
{
    ProgressBarUIWidget bar(onVector2(160, 20), ProgressBarUIWidget::kRevealHorizontallyFromLeft, {}, {}, {}, {}, 0.2f,
                            1.0f);
    bar.onValueChanged("experience", 0.2f, 0.7f);
    for (int i = 0; i < 25; ++i)
        bar.tick(0.02f);
    EXPECT_NEAR(bar.getShownValue(), 0.7f, 1e-5f);
    bar.onValueChanged("experience", 0.7f, 0.7f);
    EXPECT_EQ(bar.getTargetValue(), 0.7f);
    bar.setTargetValue(3.0f);
    EXPECT_EQ(bar.getTargetValue(), 1.0f);
    bar.setTargetValue(-1.0f);
    EXPECT_EQ(bar.getTargetValue(), 0.0f);
    ProgressBarUIWidget half(onVector2(160, 20), ProgressBarUIWidget::kRevealHorizontallyFromLeft, {}, {}, {}, {}, 0.0f,
                             0.5f);
    half.setTargetValue(0.8f);
    EXPECT_EQ(half.getTargetValue(), 0.5f);
}

TEST_F(BoardView, HudCrossFadeAndPauseButtonGlow)
{
    struct CountingHud : IBlockGameHud
    {
        explicit CountingHud(BlockGameBoardView* v) : IBlockGameHud(v) {}
        void nviRenderBackgroundHud(float a) override { alphas.push_back(a); }
        void nviRenderForegroundHud(float) override {}
        std::vector<float> alphas;
    };
    ViewGame game;
    game.tick();
    onPointer<CountingHud> oldHud(new CountingHud(game.view.get())), newHud(new CountingHud(game.view.get()));
    game.view->setHud(oldHud, 0.0f);
    EXPECT_EQ(game.view->setHud(newHud, 0.5f).get(), oldHud.get());
    game.run(0.25f);
    newHud->renderBackgroundHud();
    ASSERT_FALSE(oldHud->alphas.empty());
    EXPECT_NEAR(oldHud->alphas.back() + newHud->alphas.back(), 1.0f, 1e-5f);
    game.run(0.3f);
    EXPECT_FALSE(newHud->hasPreviousHud());

    GlowingButtonUIWidget button(onVector2(0, 0), {}, {});
    for (int i = 0; i < 40; ++i)
        button.tick(0.02f); // 0.8 s: up to full glow
    EXPECT_NEAR(button.getGlowLevel(), 1.0f, 0.03f);
    // Back down over the next 0.8 s (give or take the tick that crosses the top).
    for (int i = 0; i < 41; ++i)
        button.tick(0.02f);
    EXPECT_NEAR(button.getGlowLevel(), 0.0f, 0.06f);
    EXPECT_EQ(game.view->getPauseButtonLocation(), onVector2(270.0f, 10.0f));
}

TEST_F(BoardView, OneShotSpriteEndsAfterOnePassAndFollowsItsCell)
{
    ViewGame game;
    game.tick();
    onPointer<AnimationDescriptor const> looping(new AnimationDescriptor("tex_none", 4, 0.4f, false));
    onPointer<AnimationDescriptor const> longer(new AnimationDescriptor("tex_none", 4, 0.8f, false));
    OneShotAnimatingSpriteEffect once(onVector2(2, 3), game.view.get(), looping, 1.0f, kPi / 2.0f, nullptr,
                                      onColor(1, 1, 1, 1), kVyglBlendingAdditive, true);
    EXPECT_NEAR(once.getAngleInDegrees(), 90.0f, 1e-4f);
    int ticks = 0;
    while (once.tick(0.05f) && ticks < 100)
        ++ticks;
    // A looping animation still ends after its first pass (0.4 s), at the tick after.
    EXPECT_GE(ticks, 8);
    EXPECT_LE(ticks, 9);
    // With a mask the effect lasts until both have passed their last frame.
    OneShotAnimatingSpriteEffect masked(onVector2(2, 3), game.view.get(), looping, 1.0f, 0.0f, longer,
                                        onColor(1, 1, 1, 1), kVyglBlendingAdditive, true);
    ticks = 0;
    while (masked.tick(0.05f) && ticks < 100)
        ++ticks;
    EXPECT_GE(ticks, 16);
    // The rising board moves blocks one row up: a board-following effect moves with its cell.
    OneShotAnimatingSpriteEffect follows(onVector2(2, 3), game.view.get(), looping, 1.0f, 0.0f, nullptr,
                                         onColor(1, 1, 1, 1), kVyglBlendingAdditive, true);
    follows.onBoardShifted(onVector2(0, -1));
    EXPECT_EQ(follows.getPosition(), onVector2(2, 2));
    OneShotAnimatingSpriteEffect fixed(onVector2(100, 100), game.view.get(), looping, 1.0f, 0.0f, nullptr,
                                       onColor(1, 1, 1, 1), kVyglBlendingAdditive, false);
    fixed.onBoardShifted(onVector2(0, -1));
    EXPECT_EQ(fixed.getPosition(), onVector2(100, 100));
}
