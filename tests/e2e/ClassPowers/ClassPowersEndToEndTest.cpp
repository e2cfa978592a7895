// Each class block popping in the whole program, headless on the fixed step: a board laid out so
// that the class block is matched at once, screenshots while its power shows (the displays of
// the two mini-games, the whisps, the beam and strip, the ring, the orbs and dissolves) and the
// board checked afterwards.

#include "ClassPowerTrial.h"

#include "Game/Block/BlockBuffs/BlockBuffAdjustChainLength.h"
#include "Game/Block/BlockInstance.h"
#include "Game/Block/CustomBlockEffects/Alchemist/DissolveBehavior.h"
#include "Game/Block/CustomBlockEffects/Dreameater/DreameaterEffect.h"
#include "Game/Block/CustomBlockEffects/Strategist/StrategistEffect.h"
#include "Game/Block/CustomBlockEffects/Timestopper/TimestopperEffect.h"
#include "Game/BlockGame/States/BlockGameStateDragToSwap.h"
#include "Game/BlockGame/States/BlockGameStateTapToPop.h"
#include "Game/BlockGame/View/Huds/BlockGameDragToSwapHud.h"
#include "Game/BlockGame/View/Huds/BlockGameTapToPopHud.h"
#include "Game/BlockGame/View/OneShotAnimatingSpriteEffect.h"
#include "Graphics/Particles/ParticleSystem.h"
#include "Host/UIKit/Image.h"

#include <algorithm>
#include <cstdlib>

using namespace cptrial;
using quelm::test::near;

namespace {

template <typename T> std::size_t countEffects(ShellHarness& shell, BlockGameView::EParticleLayer layer)
{
    std::size_t n = 0;
    shell.onGameThread([&] {
        if (BlockGameBoardView* v = view(shell))
            for (onPointer<IGameComponent> const& c : v->getEffectLayer(layer).getAllComponents())
                if (onCheckedCast<T>(c.get()))
                    ++n;
    });
    return n;
}

template <typename State> bool inState(ShellHarness& shell)
{
    bool yes = false;
    shell.onGameThread([&] {
        if (onPointer<BlockGameModel> m = model(shell))
            yes = m->getCurrentState() && m->getCurrentState()->IsA(&State::s_RTTI);
    });
    return yes;
}

int countLetter(std::vector<std::string> const& rows, char letter)
{
    int n = 0;
    for (std::string const& row : rows)
        for (char c : row)
            n += c == letter;
    return n;
}

// Chain-length buffs with the instance name on the blocks of the letter's type.
int buffedBlocks(ShellHarness& shell, char letter, char const* instanceName)
{
    int n = 0;
    shell.onGameThread([&] {
        onPointer<BlockGameModel> m = model(shell);
        if (!m)
            return;
        BlockGameData& data = *m->getBlockGameData();
        for (int c = 0; c < data.getNumBoardColumns(); ++c)
            for (int r = 0; r < data.getNumBoardRows(); ++r) {
                if (data.getBlockTypeAtLocation(c, r)->getUniqueBlockTypeIdentifier() != typeIdFor(letter))
                    continue;
                for (onPointer<IBlockGameBuff> const& buff : data.getBlockAtLocation(c, r).getBuffs().getBuffs())
                    if (buff && buff->getInstanceTypeHash() == onSdbmHashedString(instanceName)) {
                        ++n;
                        break;
                    }
            }
    });
    return n;
}

// The board's brightness around a point (a rough look for drawn light).
int brightness(ShellHarness& shell, int x, int y)
{
    ShellHarness::Rgb const c = shell.pixel(x, y);
    return c.r + c.g + c.b;
}

// Builds without the bundle's art (the sanitizer builds) draw untextured: pixels say nothing.
bool artBuilt() { return bool(ui::Image::imageNamed("dreameater_stasis.png")); }

// The brightest pixel of a row between two x (thin lights are easily missed by one pixel).
int brightestAcross(ShellHarness& shell, int x0, int x1, int y)
{
    int best = 0;
    for (int x = x0; x <= x1; ++x)
        best = std::max(best, brightness(shell, x, y));
    return best;
}

// Four full rows with no three alike in a line, under each trial's own rows 0 to 4.
std::vector<std::string> withBase(std::vector<std::string> top)
{
    top.resize(5);
    for (std::string& row : top)
        row.resize(6, '.');
    for (char const* row : {"SWNEWN", "NSEWSE", "EWSNFW", "SNEWNS"})
        top.push_back(row);
    return top;
}

} // namespace

TEST(ClassPowersEndToEnd, DreameaterClearsItsColumnWithABeamThatTurnsIntoAStasisStrip)
{
    std::srand(915);
    ShellHarness shell;
    // The dreameater at (2, 4) under two fire blocks: a run of three down column 2.
    startTrial(shell, withBase({"", "", "..F...", "..F...", "..d..."}));
    ASSERT_TRUE(shell.frameUntil(
        [&] { return countEffects<DreameaterEffect>(shell, BlockGameView::kParticleLayerBoard) == 1; }, 5.0));
    shell.frameFor(0.5);
    shell.screenshot("dreameater-beam");
    // The beam runs along the column (x = 137), lighting it up against the dark board.
    if (artBuilt()) {
        EXPECT_GT(brightestAcross(shell, 127, 147, 250), 3 * 150);
    }
    shell.frameFor(2.0);
    shell.screenshot("dreameater-stasis");
    std::vector<std::string> const after = board(shell);
    ASSERT_EQ(after.size(), 9u);
    // The whole column popped, outward from the dreameater, and nothing else.
    for (int r = 0; r < 9; ++r)
        EXPECT_EQ(after[std::size_t(r)][2], '.') << "row " << r;
    EXPECT_EQ(after[5], "SW.EWN");
    EXPECT_EQ(after[8], "SN.WNS");
    if (artBuilt()) {
        EXPECT_GT(brightestAcross(shell, 127, 147, 200), 3 * 80) << "the stasis strip lies over the emptied column";
        EXPECT_LT(brightness(shell, 185, 200), 3 * 60) << "the next column stays dark";
    }
    // Ten seconds after the pop the strip has gone.
    shell.frameForUnseen(8.0);
    EXPECT_EQ(countEffects<DreameaterEffect>(shell, BlockGameView::kParticleLayerBoard), 0u);
}

TEST(ClassPowersEndToEnd, TimestopperSlowsTheGameWhileWhispsRise)
{
    std::srand(916);
    ShellHarness shell;
    startTrial(shell, withBase({"", "", "", "", "zFF..."}));
    bool slowed = false;
    ASSERT_TRUE(shell.frameUntil(
        [&] {
            shell.onGameThread([&] { slowed = model(shell)->getBlockGameData()->getViewTimeScale() < 1.0f; });
            return slowed;
        },
        5.0));
    // The timestopper's pop put its whisps on the view's effects layer.
    ASSERT_TRUE(shell.frameUntil(
        [&] { return countEffects<TimestopperEffect>(shell, BlockGameView::kParticleLayerEffects) == 1; }, 1.0));
    shell.frameFor(2.5);
    shell.screenshot("timestopper-whisps");
    EXPECT_EQ(countEffects<TimestopperEffect>(shell, BlockGameView::kParticleLayerEffects), 1u);
    float gameScale = 1.0f;
    shell.onGameThread([&] { gameScale = model(shell)->getBlockGameData()->getGameTimeScale(); });
    EXPECT_LT(gameScale, 1.0f);
    // After the slow motion and one second more the effect has gone and time runs normally.
    shell.frameForUnseen(10.0);
    EXPECT_EQ(countEffects<TimestopperEffect>(shell, BlockGameView::kParticleLayerEffects), 0u);
    shell.onGameThread([&] { gameScale = model(shell)->getBlockGameData()->getGameTimeScale(); });
    EXPECT_FLOAT_EQ(gameScale, 1.0f);
    // The timestopper and its two fire blocks popped; the rest of the board is as it was.
    EXPECT_EQ(board(shell), withBase({}));
}

TEST(ClassPowersEndToEnd, StrategistRingMarksEveryFireBlockOnTheBoard)
{
    std::srand(917);
    ShellHarness shell;
    startTrial(shell, withBase({"", "", "", "...F..", "tFFN.F"}));
    // The strategist's pop (its own match pops with it).
    ASSERT_TRUE(shell.frameUntil([&] { return countLetter(board(shell), 't') == 0; }, 5.0));
    // The strategist's pop put its charge on the board layer.
    ASSERT_TRUE(shell.frameUntil(
        [&] { return countEffects<StrategistEffect>(shell, BlockGameView::kParticleLayerBoard) == 1; }, 1.0));
    bool ringing = false;
    ASSERT_TRUE(shell.frameUntil(
        [&] {
            shell.onGameThread([&] {
                for (onPointer<IGameComponent> const& c :
                     view(shell)->getEffectLayer(BlockGameView::kParticleLayerBoard).getAllComponents())
                    if (auto* s = onCheckedCast<StrategistEffect>(c.get()))
                        ringing = s->hasStarted() && s->elapsed > 0.4f;
            });
            return ringing;
        },
        5.0));
    shell.screenshot("strategist-ring");
    shell.frameForUnseen(2.0);
    EXPECT_EQ(countEffects<StrategistEffect>(shell, BlockGameView::kParticleLayerBoard), 0u);
    std::vector<std::string> const after = board(shell);
    // Every fire block left on the board carries the strategist's mark, and nothing else does.
    int const fires = countLetter(after, 'F');
    EXPECT_EQ(fires, 3);
    EXPECT_EQ(buffedBlocks(shell, 'F', "strategist_buff"), fires);
    EXPECT_EQ(buffedBlocks(shell, 'W', "strategist_buff"), 0);
}

TEST(ClassPowersEndToEnd, AlchemistOrbsDissolveEveryWaterBlock)
{
    std::srand(918);
    ShellHarness shell;
    // Six water blocks in the rows below besides the alchemist's own run.
    startTrial(shell, withBase({"", "", "", "", "aWW..."}));
    ASSERT_TRUE(shell.frameUntil(
        [&] { return countEffects<ParticleSystem>(shell, BlockGameView::kParticleLayerEffects) >= 4; }, 5.0));
    // Half a second on the orbs have left the alchemist backwards and begin to home.
    shell.frameFor(0.6);
    shell.screenshot("alchemist-orbs");
    ASSERT_TRUE(shell.frameUntil(
        [&] { return countEffects<OneShotAnimatingSpriteEffect>(shell, BlockGameView::kParticleLayerEffects) >= 2; },
        5.0));
    // Halfway through the dissolve the holes have eaten into the water blocks.
    shell.frameFor(1.4);
    shell.screenshot("alchemist-dissolve");
    shell.frameForUnseen(4.0);
    std::vector<std::string> const after = board(shell);
    // The alchemist's own run popped; the six other water blocks dissolved and popped.
    EXPECT_EQ(countLetter(after, 'a'), 0);
    EXPECT_EQ(countLetter(after, 'W'), 0);
}

TEST(ClassPowersEndToEnd, SorcererShowsTheTapToPopDisplayAndTappedBlocksPop)
{
    std::srand(919);
    ShellHarness shell;
    startTrial(shell, withBase({"", "", "", "", "oFF..."}));
    ASSERT_TRUE(shell.frameUntil([&] { return inState<BlockGameStateTapToPop>(shell); }, 5.0));
    bool shown = false;
    ASSERT_TRUE(shell.frameUntil(
        [&] {
            shell.onGameThread([&] {
                IBlockGameHud* hud = view(shell)->getHud().get();
                shown = onCheckedCast<BlockGameTapToPopHud>(hud) && !hud->hasPreviousHud();
            });
            return shown && inState<BlockGameStateTapToPop>(shell);
        },
        5.0));
    // Taps count once the "Click Blocks!" notice has gone.
    ASSERT_TRUE(shell.frameUntil(
        [&] {
            bool waiting = true;
            shell.onGameThread([&] { waiting = view(shell)->shouldPauseForEffects(); });
            return !waiting;
        },
        10.0));
    shell.screenshot("sorcerer-tap-to-pop");
    // The dark veil over the board: an empty cell of the board is darker than in play.
    if (artBuilt()) {
        EXPECT_LT(brightness(shell, 160, 200), 3 * 90);
    }
    // Tap the fire block at (4, 7): it pops.
    onVector2 const fire = BlockGameView::restCentreOfCell(4, 7);
    bool popping = false;
    for (int attempt = 0; attempt < 10 && !popping; ++attempt) {
        shell.tap(fire.x, fire.y);
        shell.frameFor(0.1);
        shell.onGameThread([&] {
            BlockGameData& data = *model(shell)->getBlockGameData();
            BlockInstance const& block = data.getBlockAtLocation(4, 7);
            popping = block.getStatus() == BlockInstance::Popping || block.isFlaggedToPopForSorcerer() ||
                      data.getBlockTypeAtLocation(4, 7)->getUniqueBlockTypeIdentifier() != typeIdFor('F');
        });
    }
    EXPECT_TRUE(popping) << "the tapped block did not pop";
    shell.frameFor(0.8);
    shell.screenshot("sorcerer-tapped");
    // When its time is up the plain display comes back.
    ASSERT_TRUE(shell.frameUntil(
        [&] {
            bool plain = false;
            shell.onGameThread(
                [&] { plain = onCheckedCast<DefaultBlockGameHud>(view(shell)->getHud().get()) != nullptr; });
            return plain;
        },
        15.0));
    std::vector<std::string> const after = board(shell);
    EXPECT_EQ(countLetter(after, 'o'), 0);
    EXPECT_EQ(countLetter(after, 'F'), 0) << "the tapped fire block popped";
}

TEST(ClassPowersEndToEnd, IllusionistShowsTheDragToSwapDisplayAndChargesTheBoard)
{
    std::srand(920);
    ShellHarness shell;
    startTrial(shell, withBase({"", "", "", "", "iFF..."}));
    ASSERT_TRUE(shell.frameUntil([&] { return inState<BlockGameStateDragToSwap>(shell); }, 5.0));
    shell.frameFor(1.5);
    shell.screenshot("illusionist-drag-to-swap");
    bool shown = false;
    shell.onGameThread([&] { shown = onCheckedCast<BlockGameDragToSwapHud>(view(shell)->getHud().get()) != nullptr; });
    EXPECT_TRUE(shown);
    // A drop of a block makes a ripple.
    shell.onGameThread([&] { view(shell)->onMiniGameBlockDropped(onVector2(2.0f, 7.0f)); });
    shell.frameFor(0.3);
    shell.screenshot("illusionist-ripple");
    ASSERT_TRUE(shell.frameUntil(
        [&] {
            bool plain = false;
            shell.onGameThread(
                [&] { plain = onCheckedCast<DefaultBlockGameHud>(view(shell)->getHud().get()) != nullptr; });
            return plain;
        },
        20.0));
    // At the end every block in play carries the illusionist's charge.
    std::vector<std::string> const after = board(shell);
    EXPECT_EQ(countLetter(after, 'i'), 0);
    EXPECT_EQ(buffedBlocks(shell, 'E', "illusionist_multiplier_buff"), countLetter(after, 'E'));
}
