// The Mine's board as a player sees it, in the whole program headless on the fixed step with the
// bundle's art: a drag that makes a match readies the blocks with their wisps, pops them with
// shatter pieces and orbs that fly to the display's counters, the fall makes a second match that
// writes a rising "x2" in the multiplier font, the counters count up with a sliding "+n", and a
// tilt turns the board. Screenshots of each moment are saved (QUELM_TEST_SCREENSHOTS) and checked
// at the places expected.

#include "MineDriver.h"
#include "e2e/Modes/RequiresBundle.h"

#include "Game/BlockGame/BlockGameData.h"
#include "Game/BlockGame/Marathon/MarathonGameView.h"
#include "Graphics/Particles/ParticleSystem.h"
#include "Graphics/TextOverlay/TextEffectSimple.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>

using namespace minetest;

namespace {

onPointer<MarathonGameView> mineView(ShellHarness& shell)
{
    Game* running = game(shell);
    return running ? running->findComponentByType<MarathonGameView>() : onPointer<MarathonGameView>();
}

// Rows 4 to 8 of the Mine's board (types by their place in the block set: F fire, W water, E
// earth, A air, P the fifth). No run anywhere; swapping (0, 7) and (1, 7) makes F F F in row 7,
// and once those pop the columns above fall one row and make E E E in row 7: a chain.
void arrangeChain(ShellHarness& shell)
{
    char const* const rows[] = {"WAPWAP", "APWAPW", "PWEEAF", "FWFFEA", "APAPWP"};
    shell.onGameThread([&] {
        onPointer<BlockGameModel> model = mineModel(shell);
        onPointer<MarathonGameView> view = mineView(shell);
        ASSERT_TRUE(model && view);
        std::vector<onPointer<BlockData const>> const& set = model->getBlockGameData()->getBlockSet();
        std::string const letters = "FWEAP";
        for (int y = 0; y < 5; ++y)
            for (int x = 0; x < 6; ++x)
                model->getBlockGameData()->setBlockTypeAtLocation(x, 4 + y, set[letters.find(rows[y][x])]);
        view->refreshView();
    });
}

template <typename T> std::vector<T*> effectsIn(ShellHarness& shell, BlockGameView::EParticleLayer layer)
{
    std::vector<T*> found;
    shell.onGameThread([&] {
        onPointer<MarathonGameView> view = mineView(shell);
        if (!view)
            return;
        for (auto const& c : view->getEffectLayer(layer).getComponentsDescendantFrom(&IGameComponent::s_RTTI))
            if (T* t = dynamic_cast<T*>(c.get()))
                found.push_back(t);
    });
    return found;
}

// Pixels in a box that are lit (any channel above `level`), and of those, how many are white.
struct Lit
{
    int lit = 0, white = 0;
};
Lit litPixels(ShellHarness& shell, int x0, int y0, int x1, int y1, int level)
{
    Lit l;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) {
            ShellHarness::Rgb const c = shell.pixel(x, y);
            l.lit += std::max({c.r, c.g, c.b}) > level;
            l.white += std::min({c.r, c.g, c.b}) > 235;
        }
    return l;
}

} // namespace

TEST(BoardPresentation, AMatchPopsWithShatterOrbsAndAChainTextTheCountersCountAndATiltTurnsTheBoard)
{
    QUELM_REQUIRE_BUNDLE();
    std::srand(1216);
    ShellHarness shell;
    launchIntoTown(shell);
    ASSERT_NE(openMineScreen(shell), nullptr);
    beginMining(shell);
    shell.frameForUnseen(1.0);
    arrangeChain(shell);
    shell.frameFor(0.2);
    shell.screenshot("board-0-arranged");

    // The drag swaps the first two blocks of row 7: three fire blocks ready to pop, each with
    // its wisps gathering (effect layer 1).
    ui::Point const from = cellCentre(shell, 0, 7), to = cellCentre(shell, 1, 7);
    drag(shell, from, to);
    shell.frameFor(0.1);
    shell.screenshot("board-1-readying");
    EXPECT_GE(effectsIn<ParticleSystem>(shell, BlockGameView::kParticleLayerEffects).size(), 3u);

    // They pop: shatter pieces where they were, orbs leaving them for the display.
    ASSERT_TRUE(shell.frameUntil(
        [&] { return !effectsIn<ParticleSystem>(shell, BlockGameView::kParticleLayerScreen).empty(); }, 5.0));
    shell.frame();
    shell.screenshot("board-2-popped");
    std::vector<ParticleSystem*> orbs = effectsIn<ParticleSystem>(shell, BlockGameView::kParticleLayerScreen);
    // Pops follow one another; the first block's two orbs (score and fire) have left.
    EXPECT_GE(orbs.size(), 2u);
    ui::Point const popped = cellCentre(shell, 2, 7);
    for (ParticleSystem* orb : orbs) {
        onVector2 const at = orb->getPosition();
        EXPECT_LT(std::fabs(at.x - popped.x), 80.0f) << at.x << ", " << at.y;
        EXPECT_LT(std::fabs(at.y - popped.y), 30.0f) << at.x << ", " << at.y;
    }
    // The shatter pieces of the fire blocks: red about the popped cells.
    int red = 0;
    for (int y = int(popped.y) - 40; y < int(popped.y) + 20; ++y)
        for (int x = int(popped.x) - 72; x < int(popped.x) + 72; ++x) {
            ShellHarness::Rgb const c = shell.pixel(x, y);
            red += c.r > 150 && c.g < 110 && c.b < 110;
        }
    EXPECT_GT(red, 40);
    // Then, frame by frame: the orbs wait 0.6 s on their blocks and fly to the display, each
    // drawn bright where it is; the columns fall and the earth blocks make the chain's second
    // match, and "x2" rises from over it in the multiplier font (glyphs, not a solid box).
    auto orbsInFlight = [&] {
        std::vector<onVector2> at;
        for (ParticleSystem* orb : effectsIn<ParticleSystem>(shell, BlockGameView::kParticleLayerScreen))
            if (!orb->getParticles().empty()) {
                onVector2 const p = orb->getParticles().front().mPosition;
                if (p.y < popped.y - 60.0f && p.y > 40.0f)
                    at.push_back(p);
            }
        return at;
    };
    auto brightest = [&](onVector2 const& at) {
        int b = 0;
        for (int dy = -3; dy <= 3; ++dy)
            for (int dx = -3; dx <= 3; ++dx) {
                ShellHarness::Rgb const c = shell.pixel(int(at.x) + dx, int(at.y) + dy);
                b = std::max({b, c.r, c.g, c.b});
            }
        return b;
    };
    bool orbsShot = false, chainShot = false;
    int chainFrames = -1;
    onVector2 chainStart, chainEnd, boardOffset;
    for (int frame = 0; frame < 360 && !(orbsShot && chainShot); ++frame) {
        shell.frame();
        if (std::vector<onVector2> const flying = orbsInFlight(); !orbsShot && flying.size() >= 2) {
            orbsShot = true;
            shell.screenshot("board-3-orbs-flying");
            for (onVector2 const& at : flying)
                EXPECT_GT(brightest(at), 200) << "an orb is not drawn at " << at.x << ", " << at.y;
        }
        if (chainFrames < 0)
            for (TextEffectSimple* t : effectsIn<TextEffectSimple>(shell, BlockGameView::kParticleLayerEffects))
                if (t->getText() == "x2") {
                    chainFrames = 0;
                    chainStart = t->getStartPosition();
                    chainEnd = t->getEndPosition();
                    shell.onGameThread([&] { boardOffset = mineView(shell)->getBoardOffset(); });
                }
        if (chainFrames >= 0 && !chainShot && ++chainFrames == 9) {
            chainShot = true;
            shell.screenshot("board-4-chain-text");
            // 9 of the text's 30 frames: 30 % of the way up, in board space moved with the board.
            onVector2 const at = chainStart + (chainEnd - chainStart) * 0.3f + boardOffset;
            Lit const text = litPixels(shell, int(at.x) - 30, int(at.y) - 18, int(at.x) + 30, int(at.y) + 18, 200);
            EXPECT_GT(text.lit, 40);
            EXPECT_LT(text.white, 60 * 36 / 2) << "the chain text drew as a solid box";
        }
    }
    EXPECT_TRUE(orbsShot);
    ASSERT_TRUE(chainShot);
    // Over the middle of the match's rest centres (spacing + half a pitch into each cell), one
    // pitch up.
    EXPECT_NEAR(chainStart.x, BlockGameView::restCentreOfCell(3, 7).x, 0.5f);
    EXPECT_NEAR(chainEnd.y, chainStart.y - 48.0f, 0.5f);

    // The orbs arrive: the fire counter and the crystal counter count up, each sliding its "+n"
    // above it.
    auto counter = [&](std::string const& key) {
        UiWidgetIconWithText* found = nullptr;
        shell.onGameThread([&] {
            onPointer<UiGameHudWidget> w = mineView(shell)->getHudWidget(key.c_str());
            found = dynamic_cast<UiWidgetIconWithText*>(w.get());
        });
        return found;
    };
    std::string fire;
    shell.onGameThread([&] { fire = mineModel(shell)->getBlockGameData()->getBlockSet()[0]->getUniqueName(); });
    ASSERT_NE(counter(fire), nullptr);
    ASSERT_NE(counter("score"), nullptr);
    ASSERT_TRUE(
        shell.frameUntil([&] { return counter(fire)->getValue() > 0 && counter("score")->getValue() > 0; }, 5.0));
    EXPECT_GT(counter(fire)->getFrontEffectCount(), 0u);
    shell.frameFor(0.2);
    shell.screenshot("board-5-counted");

    // The device turned on its side turns the board a quarter; mid-turn and turned.
    shell.frameFor(1.5);
    ui::Accelerometer::sharedAccelerometer().setTiltAngle(3.14159265358979323846 / 2.0);
    float angle = 0;
    ASSERT_TRUE(shell.frameUntil(
        [&] {
            shell.onGameThread([&] { angle = mineView(shell)->getBlockVisualAngle(); });
            return std::fabs(angle) > 0.4f;
        },
        2.0));
    shell.screenshot("board-6-turning");
    shell.frameFor(1.0);
    shell.onGameThread([&] { angle = mineView(shell)->getBlockVisualAngle(); });
    EXPECT_NEAR(std::fabs(angle), 3.14159265f / 2.0f, 1e-4f);
    shell.screenshot("board-7-turned");
}
