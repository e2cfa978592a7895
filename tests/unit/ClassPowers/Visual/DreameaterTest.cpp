// The dreameater: its pop turns the step's matches into its whole line, popping outward at a
// quarter second a cell, with one beam effect per line; the beam's spread, transition, hold and
// fade; and a saved beam coming back as the plain stasis strip.
#include "Game/Block/BlockBehaviors/BehaviorDreameaterPopped.h"
#include "Game/Block/BlockInstance.h"
#include "Game/Block/CustomBlockEffects/Dreameater/DreameaterEffect.h"
#include "unit/ClassPowers/Visual/ClassPowerVisualSupport.h"

#include <cmath>
#include <functional>
#include <map>

using bgtest::BlockGameTest;
using bvtest::ViewGame;

namespace {

using DreameaterTest = BlockGameTest;
// Runs the dreameater's pop and its beam against a test game with board data and a board view. The
// first three tests fill the board, list the dreameater's line, pass it to the behaviour, then
// read the pop delays back from the matches it rewrote and the beams from the view's board
// particle layer. The later tests skip the behaviour and put a beam straight into that layer, so
// ticking the game is what moves it through its states. The save tests write one game and read it
// into a second, then examine the beam found there.
constexpr unsigned kDreameater = 9;

onPointer<BlockData const> dreameaterType() { return BlockSetRepository::Instance()->getBlockWithID(kDreameater); }

// Takes the block type from the board at the moment of the call, so the board must be filled and
// the dreameater placed before any descriptors are built. The casts to unsigned need a column and
// row that are not negative.
BlockInstanceDescriptor cellOf(BlockGameData& data, int c, int r)
{
    return BlockInstanceDescriptor(unsigned(c), unsigned(r), data.getBlockTypeAtLocation(c, r), 1.0f, -1.0f);
}

// The line the dreameater's filter lists: its own cell, then each side outward, nearest first.
std::vector<BlockInstanceDescriptor> lineOf(BlockGameData& data, int c, int r, bool vertical)
{
    // The own cell goes in once and first; the L-shaped test relies on this when it skips the
    // first entry of its second line.
    std::vector<BlockInstanceDescriptor> list{cellOf(data, c, r)};
    if (vertical) {
        // Counts away from the dreameater so that nearer cells come first: from row 4 this lists
        // rows 3, 2, 1, 0, and the next loop goes on with 5, 6 and so on. Empty cells are listed
        // too, which leaves it to the behaviour to pass over them.
        for (int y = r - 1; y >= 0; --y)
            list.push_back(cellOf(data, c, y));
        for (int y = r + 1; y < data.getNumBoardRows(); ++y)
            list.push_back(cellOf(data, c, y));
    } else {
        for (int x = c - 1; x >= 0; --x)
            list.push_back(cellOf(data, x, r));
        for (int x = c + 1; x < data.getNumBoardColumns(); ++x)
            list.push_back(cellOf(data, x, r));
    }
    return list;
}

// The pop delay of each cell now in the matches.
std::map<std::pair<unsigned, unsigned>, float> delaysIn(MatchedBlocks const& matches)
{
    // Keyed by column, then row. A cell found twice keeps only its last delay, so the map's size
    // counts distinct cells rather than entries in the matches.
    std::map<std::pair<unsigned, unsigned>, float> delays;
    for (unsigned i = 0; i < matches.getNumBlocksInAllMatches(); ++i) {
        BlockInstanceDescriptor const& d = matches.getBlockAcrossMatches(i);
        delays[{d.mColumn, d.mRow}] = d.mPopDelay;
        EXPECT_FLOAT_EQ(d.mPopMultiplier, 1.0f);
    }
    return delays;
}

// Adds a beam without running the pop behaviour. The view and the caller hold the same object, so
// a test can read the beam's state after the view has ticked it, and even after the view has let
// it go.
onPointer<DreameaterEffect> addBeam(ViewGame& game, onVector2 const& at, DreameaterEffect::EffectDirection direction,
                                    float left, float right)
{
    onPointer<DreameaterEffect> effect(new DreameaterEffect(at, game.view, direction, left, right, 10.0f));
    game.view->addEffectComponent(onPointer<IGameComponent>(effect.get()), BlockGameView::kParticleLayerBoard);
    return effect;
}

} // namespace

TEST_F(DreameaterTest, HorizontalMatchPopsTheWholeRowOutwardAndDropsOtherMatches)
{
    ViewGame game;
    game.tick();
    // Each string is one board row, starting from row 0. Row 4 is full, so the line has six cells,
    // and the W run in row 3 is the match that must be dropped.
    game.show({".....", "", "", "WWW", "FFENSW"});
    game.data->setBlockTypeAtLocation(0, 4, dreameaterType());
    MatchedBlocks matches(game.data);
    // The dreameater's run of three at the row's left end, and another run elsewhere.
    for (int c = 0; c < 3; ++c)
        matches.addBlock(cellOf(*game.data, c, 4), 0, 0);
    for (int c = 0; c < 3; ++c)
        matches.addBlock(cellOf(*game.data, c, 3), 0, 1);
    BehaviorDreameaterPopped behaviour(nullptr, 0.25f, 10.0f);
    std::vector<BlockInstanceDescriptor> line = lineOf(*game.data, 0, 4, false);
    // The matches are rewritten in place: they go in holding two runs of three and come out
    // holding the line.
    behaviour.onExecute(matches, line, game.data, game.view, 0, 4, nullptr, 0);

    auto delays = delaysIn(matches);
    // Six cells means row 4 alone, with the three of row 3 gone. The size is asserted first
    // because the lookup below would insert a zero for a missing cell, and column 0 would then
    // pass by accident.
    ASSERT_EQ(delays.size(), 6u);
    for (unsigned c = 0; c < 6; ++c)
        EXPECT_FLOAT_EQ((delays[{c, 4u}]), 0.25f * float(c)) << "column " << c;
    // Six matches for six cells: the line is not kept as one match.
    EXPECT_EQ(matches.getNumMatches(), 6u);
    // The other run stays on the board, movable.
    for (int c = 0; c < 3; ++c)
        EXPECT_EQ(game.data->getBlockAtLocation(c, 3).getStatus(), BlockInstance::Movable);
    EXPECT_TRUE(game.data->getBlockAtLocation(0, 4).isIgnoringBlockBehavior());
    auto beams = cpvtest::effectsIn<DreameaterEffect>(*game.view, BlockGameView::kParticleLayerBoard);
    ASSERT_EQ(beams.size(), 1u);
    EXPECT_EQ(beams[0]->direction, DreameaterEffect::kHorizontal);
    // Extents are in cells, measured from the dreameater's centre. Along a row they reach the
    // outer edge of the last column: 0 cells + 0.5 to the left, 5 cells + 0.5 to the right.
    EXPECT_FLOAT_EQ(beams[0]->leftExtent, 0.5f);
    EXPECT_FLOAT_EQ(beams[0]->rightExtent, 5.5f);
    EXPECT_FLOAT_EQ(beams[0]->maxExtent, 5.5f);
    EXPECT_FLOAT_EQ(beams[0]->blockWidth, 48.0f);
    EXPECT_EQ(beams[0]->position, game.view->getGridCellStaticPosition(0, 4));
    EXPECT_EQ(beams[0]->getBeamSoundCount(), 1);
}

TEST_F(DreameaterTest, VerticalLineSkipsEmptyCellsAndSilencesOtherDreameaters)
{
    ViewGame game;
    game.tick();
    game.show({"", "", "F", "F", ".", "W", "E", "N", "S"});
    game.data->setBlockTypeAtLocation(0, 4, dreameaterType());
    game.data->setBlockTypeAtLocation(0, 7, dreameaterType());
    // No run is added this time: the behaviour must fill empty matches from the line alone.
    MatchedBlocks matches(game.data);
    BehaviorDreameaterPopped behaviour(nullptr, 0.25f, 10.0f);
    std::vector<BlockInstanceDescriptor> line = lineOf(*game.data, 0, 4, true);
    behaviour.onExecute(matches, line, game.data, game.view, 0, 4, nullptr, 0);
    auto delays = delaysIn(matches);
    // Rows 0 and 1 are empty: passed over. The rest pop 0.25 s a cell away from row 4.
    std::map<std::pair<unsigned, unsigned>, float> const expected = {{{0, 4}, 0.0f},  {{0, 3}, 0.25f}, {{0, 2}, 0.5f},
                                                                     {{0, 5}, 0.25f}, {{0, 6}, 0.5f},  {{0, 7}, 0.75f},
                                                                     {{0, 8}, 1.0f}};
    // Comparing whole maps also catches extra cells, such as the empty rows 0 and 1. Exact
    // comparison of the floats works because multiples of 0.25 have no rounding error.
    EXPECT_EQ(delays, expected);
    // The second dreameater in the line is told to ignore its behaviour, while the ordinary block
    // beside it in row 6 is left alone.
    EXPECT_TRUE(game.data->getBlockAtLocation(0, 7).isIgnoringBlockBehavior());
    EXPECT_FALSE(game.data->getBlockAtLocation(0, 6).isIgnoringBlockBehavior());
    auto beams = cpvtest::effectsIn<DreameaterEffect>(*game.view, BlockGameView::kParticleLayerBoard);
    ASSERT_EQ(beams.size(), 1u);
    EXPECT_EQ(beams[0]->direction, DreameaterEffect::kVertical);
    // Down a column the extent is the number of rows to the board's end less a half: 4 - 0.5 = 3.5
    // both ways from row 4. The empty rows 0 and 1 still count, although they pop nothing.
    EXPECT_FLOAT_EQ(beams[0]->leftExtent, 3.5f);
    EXPECT_FLOAT_EQ(beams[0]->rightExtent, 3.5f);
}

TEST_F(DreameaterTest, LShapedMatchMakesTwoBeamsTheVerticalFirst)
{
    ViewGame game;
    game.tick();
    game.show({"", "", "", "", "", "", "", "FFFFFF", "WWWWWW"});
    game.data->setBlockTypeAtLocation(2, 7, dreameaterType());
    MatchedBlocks matches(game.data);
    BehaviorDreameaterPopped behaviour(nullptr, 0.25f, 10.0f);
    std::vector<BlockInstanceDescriptor> line = lineOf(*game.data, 2, 7, true);
    std::vector<BlockInstanceDescriptor> across = lineOf(*game.data, 2, 7, false);
    // Leaves out the first entry of the row's list, the dreameater's own cell, which the column's
    // list already holds.
    line.insert(line.end(), across.begin() + 1, across.end());
    behaviour.onExecute(matches, line, game.data, game.view, 2, 7, nullptr, 0);
    auto beams = cpvtest::effectsIn<DreameaterEffect>(*game.view, BlockGameView::kParticleLayerBoard);
    ASSERT_EQ(beams.size(), 2u);
    EXPECT_EQ(beams[0]->direction, DreameaterEffect::kVertical);
    // Seven rows above give 7 - 0.5 = 6.5, and one row below gives 0.5.
    EXPECT_FLOAT_EQ(beams[0]->leftExtent, 6.5f);
    EXPECT_FLOAT_EQ(beams[0]->rightExtent, 0.5f);
    EXPECT_EQ(beams[1]->direction, DreameaterEffect::kHorizontal);
    EXPECT_FLOAT_EQ(beams[1]->leftExtent, 2.5f);
    EXPECT_FLOAT_EQ(beams[1]->rightExtent, 3.5f);
    auto delays = delaysIn(matches);
    EXPECT_EQ(delays.size(), 7u); // the column's row 8 and the row's five others
    // Column 5 is three cells from column 2: 3 x 0.25 s.
    EXPECT_FLOAT_EQ((delays[{5u, 7u}]), 0.75f);
}

TEST_F(DreameaterTest, BeamSpreadsTransitionsHoldsFadesAndEndsAtTenSeconds)
{
    ViewGame game;
    game.tick();
    onPointer<DreameaterEffect> beam =
        addBeam(game, game.view->getGridCellStaticPosition(0, 4), DreameaterEffect::kVertical, 3.5f, 3.5f);
    struct Case
    {
        float at;
        int state;
        float extent;
        bool stasis;
    };
    // Four cells a second: 3.5 cells in 0.875 s; the transition plays its 1 s, showing the strip
    // from its fifth frame; holding until 9 s; fading until 10 s.
    Case const cases[] = {
        {0.5f, DreameaterEffect::kExtending, 2.0f, false}, {0.875f, DreameaterEffect::kTransition, 3.5f, false},
        {1.5f, DreameaterEffect::kTransition, 3.5f, true}, {2.0f, DreameaterEffect::kHolding, 3.5f, true},
        {8.875f, DreameaterEffect::kHolding, 3.5f, true},  {9.0f, DreameaterEffect::kFading, 3.5f, true},
        {9.5f, DreameaterEffect::kFading, 3.5f, true}};
    float now = 0.0f;
    for (Case const& c : cases) {
        // Advances only by what is left since the previous case, so the cases must stay in rising
        // order of time. Steps of 0.125 s add up exactly in binary, so the boundaries at 0.875 s
        // and 9 s are hit without drift.
        while (now < c.at) {
            game.tick(0.125f);
            now += 0.125f;
        }
        EXPECT_EQ(beam->getState(), c.state) << "at " << c.at;
        EXPECT_FLOAT_EQ(beam->getCurrentExtent(), c.extent) << "at " << c.at;
        EXPECT_EQ(beam->isStasisShown(), c.stasis) << "at " << c.at;
    }
    // At 9.5 s half of the last second's fade is left.
    EXPECT_NEAR(beam->stasisAlpha, 0.5f, 1e-4f);
    game.run(0.5f, 0.125f);
    EXPECT_TRUE(cpvtest::effectsIn<DreameaterEffect>(*game.view, BlockGameView::kParticleLayerBoard).empty());
}

TEST_F(DreameaterTest, UpwardBeamStopsAtTheTopLine)
{
    ViewGame game;
    game.tick();
    // A board shifted up so the dreameater's centre sits at y = 158: 3.5 cells would reach y = -10.
    onPointer<DreameaterEffect> beam = addBeam(game, onVector2(41.0f, 158.0f), DreameaterEffect::kVertical, 3.5f, 3.5f);
    // One second is longer than the 0.875 s spread, so both arms have reached their full extent
    // before the lengths are read.
    game.run(1.0f, 0.125f);
    float a = 0.0f;
    float b = 0.0f;
    beam->getDrawnLengths(a, b);
    EXPECT_FLOAT_EQ(a, 1.0f); // (158 - 110) / 48
    EXPECT_FLOAT_EQ(b, 3.5f);
    // A shift of the board moves the whole line with it.
    beam->onBoardShifted(onVector2(0.0f, -48.0f));
    EXPECT_FLOAT_EQ(beam->position.y, 110.0f);
}

TEST_F(DreameaterTest, SavedBeamComesBackAsTheStripWithoutSound)
{
    struct Case
    {
        float savedAt;
        int state;
    };
    // Saved while spreading: holding at once; saved while fading: fading on.
    for (Case const c : {Case{0.25f, DreameaterEffect::kHolding}, Case{9.5f, DreameaterEffect::kFading}}) {
        ViewGame game;
        game.tick();
        onPointer<DreameaterEffect> beam =
            addBeam(game, game.view->getGridCellStaticPosition(3, 4), DreameaterEffect::kHorizontal, 3.5f, 2.5f);
        game.run(c.savedAt, 0.125f);
        ViewGame restored;
        cpvtest::saveAndRestore(game, restored);
        auto back = cpvtest::effectsIn<DreameaterEffect>(*restored.view, BlockGameView::kParticleLayerBoard);
        ASSERT_EQ(back.size(), 1u);
        DreameaterEffect& again = *back[0];
        EXPECT_EQ(again.getState(), c.state);
        EXPECT_TRUE(again.isStasisShown());
        // A beam saved at 0.25 s had spread only 4 x 0.25 = 1 cell; the restored one is at its
        // full 3.5, the longer of its two sides.
        EXPECT_FLOAT_EQ(again.getCurrentExtent(), 3.5f);
        EXPECT_EQ(again.direction, DreameaterEffect::kHorizontal);
        EXPECT_FLOAT_EQ(again.leftExtent, 3.5f);
        EXPECT_FLOAT_EQ(again.rightExtent, 2.5f);
        EXPECT_EQ(again.position, beam->position);
        // The time already played is carried over, not started again.
        EXPECT_FLOAT_EQ(again.elapsed, beam->elapsed);
        EXPECT_EQ(again.getBeamSoundCount(), 0);
        EXPECT_EQ(again.getAnchorBlock(), 0xFFFFFFFFu);
    }
}

TEST_F(DreameaterTest, SavedLineNoBoardCanHaveIsDropped)
{
    ViewGame game;
    game.tick();
    // Serves only as the source of a valid position for the beams built below.
    onPointer<DreameaterEffect> beam =
        addBeam(game, game.view->getGridCellStaticPosition(3, 4), DreameaterEffect::kHorizontal, 3.5f, 2.5f);
    struct Case
    {
        char const* what;
        std::function<void(DreameaterEffect&)> spoil;
    };
    std::vector<Case> const cases = {
        {"direction", [](DreameaterEffect& e) { e.direction = DreameaterEffect::EffectDirection(7); }},
        {"extent", [](DreameaterEffect& e) { e.rightExtent = 1e9f; }},
        {"pitch", [](DreameaterEffect& e) { e.blockWidth = 0.0f; }}};
    for (Case const& c : cases) {
        ViewGame source;
        source.tick();
        onPointer<DreameaterEffect> spoilt(
            new DreameaterEffect(beam->position, source.view, DreameaterEffect::kHorizontal, 3.5f, 2.5f, 10.0f));
        // Spoils one field before the beam joins the view, so each case tests a single bad value
        // in an otherwise valid beam.
        c.spoil(*spoilt);
        source.view->addEffectComponent(onPointer<IGameComponent>(spoilt.get()), BlockGameView::kParticleLayerBoard);
        ViewGame restored;
        cpvtest::saveAndRestore(source, restored);
        auto back = cpvtest::effectsIn<DreameaterEffect>(*restored.view, BlockGameView::kParticleLayerBoard);
        // Loading only marks the beam as dropped: it is still in the layer here, and the next tick
        // takes it out.
        ASSERT_EQ(back.size(), 1u) << c.what;
        EXPECT_TRUE(back[0]->isDropped()) << c.what;
        restored.tick();
        EXPECT_TRUE(cpvtest::effectsIn<DreameaterEffect>(*restored.view, BlockGameView::kParticleLayerBoard).empty())
            << c.what;
    }
    // A time saved as no number never reaches the effect: the reader keeps the field's default,
    // so the beam comes back whole and plays from its start.
    {
        ViewGame source;
        source.tick();
        onPointer<DreameaterEffect> spoilt(
            new DreameaterEffect(beam->position, source.view, DreameaterEffect::kHorizontal, 3.5f, 2.5f, 10.0f));
        spoilt->elapsed = std::nanf("");
        source.view->addEffectComponent(onPointer<IGameComponent>(spoilt.get()), BlockGameView::kParticleLayerBoard);
        ViewGame restored;
        cpvtest::saveAndRestore(source, restored);
        auto back = cpvtest::effectsIn<DreameaterEffect>(*restored.view, BlockGameView::kParticleLayerBoard);
        ASSERT_EQ(back.size(), 1u);
        EXPECT_FALSE(back[0]->isDropped());
        // A NaN is unequal to everything, itself included, so the test asks for a finite value
        // instead of comparing with one.
        EXPECT_TRUE(std::isfinite(back[0]->elapsed));
    }
}
