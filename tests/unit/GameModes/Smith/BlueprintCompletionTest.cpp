// The shipped first blueprint of each class, forged in a real Smith game (the state the factory
// builds, ticked at 60 frames a second) by replaying its recorded solution: a seed for the
// board and the swaps the player makes, each at its frame. The game ends with success, the
// character's record of the blueprint is completed and it owns the blueprint's weapon.
//
// The solutions (data/blueprint_solutions.txt, one line per blueprint:
// "<blueprint name>|<seed>|<frame>:<x>,<y>-<x>,<y> ...") were recorded with
// QUELM_RECORD_SMITH_SOLUTIONS=<file>, where a greedy player picks each swap instead.
#include "SmithTestSupport.h"
#include "support/StarterItems.h"

#include "Game/BlockGame/BlockGameModel.h"
#include "Game/BlockGame/Policies/WithWorldGravityOrientationPolicy.h"
#include "Game/BlockGame/Smithing/SmithingGameState.h"
#include "Game/BlockGame/Smithing/SmithingGameTurnPolicy.h"
#include "Game/BlockGame/Smithing/SmithingGameView.h"
#include "Game/BlockGame/Smithing/SmithingStateParameters.h"
#include "Game/BlockGame/States/BlockGameStatePlaying.h"
#include "GameComponent/ComponentContainer.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

using namespace smithtest;

namespace {

struct Move
{
    // Index of the play() loop's frame, counted from 0; the swap is made before that frame's tick.
    int frame = 0;
    int x1 = 0, y1 = 0, x2 = 0, y2 = 0;
};

struct BlueprintSolution
{
    // Must equal the blueprint's getName() text exactly, as that is how play() finds it.
    std::string blueprint;
    unsigned int seed = 1;
    // Must be in ascending order of frame: the replay looks only at the next move, so one whose
    // frame has already passed would hold back all those after it.
    std::vector<Move> moves;
};

// Reads one solution a line. A file that cannot be opened gives an empty list, which the test's
// count of solutions then catches.
std::vector<BlueprintSolution> readBlueprintSolutions(std::filesystem::path const& path)
{
    std::vector<BlueprintSolution> solutions;
    std::ifstream in(path);
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#')
            continue;
        BlueprintSolution s;
        std::size_t const a = line.find('|');
        // With no first bar, a + 1 wraps round to 0 and this search finds nothing either, so one
        // check after both searches is enough.
        std::size_t const b = line.find('|', a + 1);
        if (a == std::string::npos || b == std::string::npos)
            continue;
        s.blueprint = line.substr(0, a);
        // For "Name|7|12:1,2-2,2" the bars are at 4 and 6, so this takes one character from 5, the
        // seed 7. A seed that is not a number throws, unlike a bad move, which is skipped.
        s.seed = unsigned(std::stoul(line.substr(a + 1, b - a - 1)));
        std::istringstream moves(line.substr(b + 1));
        std::string word;
        while (moves >> word) {
            Move m;
            // A word counts only if all five numbers are read: "12:1,2-2,2" is frame 12, cell
            // (1,2) with cell (2,2).
            if (std::sscanf(word.c_str(), "%d:%d,%d-%d,%d", &m.frame, &m.x1, &m.y1, &m.x2, &m.y2) == 5)
                s.moves.push_back(m);
        }
        solutions.push_back(s);
    }
    return solutions;
}

// No block pops or falls: the last swap has been played out.
bool isQuiet(BlockGameData& data)
{
    for (int x = 0; x < data.getNumBoardColumns(); ++x)
        for (int y = 0; y < data.getNumBoardRows(); ++y) {
            BlockInstance::Status const s = data.getBlockAtLocation(x, y).getStatus();
            if (s == BlockInstance::Popping || s == BlockInstance::PoppingThisFrame || s == BlockInstance::Falling ||
                s == BlockInstance::WaitingToFall)
                return false;
        }
    return true;
}

// The grid checks come first, so the later questions are not asked about a cell outside the board.
// The order of the two cells matters: only the second must accept blocks.
bool canSwap(BlockGameData& data, Move const& m)
{
    return data.isBlockCoordinateInGrid(m.x1, m.y1) && data.isBlockCoordinateInGrid(m.x2, m.y2) &&
           data.isBlockMovableByPlayer(m.x1, m.y1) && data.isBlockMovableByPlayer(m.x2, m.y2) &&
           data.isCellAcceptingBlocks(m.x2, m.y2);
}

// The greedy player: the swap whose runs of three or more hold the most needed blocks.
bool findMove(BlockGameData& data, ResourceInventory const& goal, std::vector<float> const& got, Move& best)
{
    int const w = data.getNumBoardColumns(), h = data.getNumBoardRows();
    unsigned const empty = unsigned(BlockSetRepository::Instance()->getEmptyBlock()->getUniqueBlockTypeIdentifier());
    // A copy of the board's types, column by column: with 9 rows, cell (2,3) is at 2 * 9 + 3 = 21.
    std::vector<unsigned> types(std::size_t(w * h));
    for (int x = 0; x < w; ++x)
        for (int y = 0; y < h; ++y)
            types[std::size_t(x * h + y)] = data.getBlockAtLocation(x, y).getBlockTypeId();
    auto need = [&](unsigned t) {
        // Compares whole units: a goal of 5 with 4.9 collected still needs the block, as 4.9
        // counts as 4. Types past the end of the collected list count as 0.
        return t < goal.size() && int(goal.getByIndex(int(t))) > (t < got.size() ? int(got[t]) : 0);
    };
    // Scores the runs through one cell. Types come from the given board g, but movability from the
    // live one; the two agree because canSwap() has required both swapped cells to be movable.
    auto runScore = [&](std::vector<unsigned> const& g, int x, int y) {
        unsigned const t = g[std::size_t(x * h + y)];
        if (t == empty || !data.isBlockMovableByPlayer(x, y))
            return 0;
        int score = 0;
        for (auto [dx, dy] : {std::pair{1, 0}, std::pair{0, 1}}) {
            int n = 1;
            auto same = [&](int cx, int cy) {
                // The bounds are tested before the index is used, which also ends the walks below
                // at the board's edge.
                return cx >= 0 && cy >= 0 && cx < w && cy < h && g[std::size_t(cx * h + cy)] == t &&
                       data.isBlockMovableByPlayer(cx, cy);
            };
            for (int k = 1; same(x + k * dx, y + k * dy); ++k)
                ++n;
            for (int k = 1; same(x - k * dx, y - k * dy); ++k)
                ++n;
            // A run of three needed blocks scores 30 and one of unneeded blocks 3. A cell where
            // two needed runs of three cross scores 60, being counted in both.
            if (n >= 3)
                score += n * (need(t) ? 10 : 1);
        }
        return score;
    };
    // Starting from 0 with a strict comparison, a swap that makes no run is never chosen, ties go
    // to the first one found, and best is left untouched when the result is false.
    int bestScore = 0;
    for (int x = 0; x < w; ++x)
        for (int y = 0; y < h; ++y)
            for (auto [dx, dy] : {std::pair{1, 0}, std::pair{0, 1}}) {
                // Pairing each cell only with its neighbours at x + 1 and y + 1 tries every
                // adjacent pair once; canSwap() rejects those that leave the grid.
                Move m{0, x, y, x + dx, y + dy};
                if (!canSwap(data, m))
                    continue;
                std::vector<unsigned> g = types;
                std::swap(g[std::size_t(m.x1 * h + m.y1)], g[std::size_t(m.x2 * h + m.y2)]);
                int const score = runScore(g, m.x1, m.y1) + runScore(g, m.x2, m.y2);
                if (score > bestScore) {
                    bestScore = score;
                    best = m;
                }
            }
    return bestScore > 0;
}

class BlueprintCompletionTest : public SmithTest
{
protected:
    void SetUp() override
    {
        SmithTest::SetUp();
        // Gravity must not hang on a device's tilt, or a recorded solution could play out
        // differently.
        WithWorldGravityOrientationPolicy::setUsesDeviceAccelerometer(false);
        // The account is made first, because the next line hands items to its character.
        quelm::test::makeAccountAsTheFlowDoes();
        quelm::test::giveFirstItemOfEveryMasteryIfNone<Blueprint>(*SmithAccount::character());
    }

    onPointer<Blueprint const> blueprintNamed(std::string const& name)
    {
        // Walks the catalogue until the name matches or blueprintAt() returns null at the end, so
        // an unknown name gives null.
        for (int i = 0;; ++i) {
            onPointer<Blueprint const> b = blueprintAt(i);
            if (!b || b->getName().str() == name)
                return b;
        }
    }

    // Plays one game: the recorded moves, or (recording) the greedy player's. True on success.
    bool play(BlueprintSolution& solution, bool recording)
    {
        onPointer<Blueprint const> blueprint = blueprintNamed(solution.blueprint);
        if (!blueprint)
            return false;
        onPointer<CharacterDescriptor> character = SmithAccount::character();
        // Seeded before the state is built, so that what draws from rand() while building and
        // playing gets the same numbers in a replay as in the recording.
        std::srand(solution.seed);
        onPointer<ComponentContainer> state =
            createSmithingGameState(new SmithingStateParameters(std::vector<int>{}, blueprint));
        if (!state)
            return false;
        // Both components are taken by index while the view is still in the container, at 0 with
        // the model at 1; removing it first would leave these indices wrong.
        onPointer<IGameComponent> view = state->getAllComponents()[0];
        onPointer<BlockGameModel> model(state->getAllComponents()[1]);
        // The rules alone: without the board view in the state (kept alive, as the board data
        // still tells it of changes), popped blocks reach their orbs on the model's own clock.
        state->removeComponentsWithType(&SmithingGameView::s_RTTI);
        onPointer<ComponentContainer> rules = state;
        BlockGameData& data = *model->getBlockGameData();
        auto* turn = dynamic_cast<SmithingGameTurnPolicy*>(model->getPolicies().mTurn.get());
        std::size_t next = 0;
        // The blueprint's build time in frames plus 600 more, ten seconds, bounds a game that
        // never ends: 90 seconds would give 5400 + 600 = 6000.
        int const frames = int(blueprint->getTimeToBuild() * 60.0f) + 600;
        for (int frame = 0; frame < frames && !model->hasEnded(); ++frame) {
            if (recording) {
                Move m;
                // A swap is sought at most every fourth frame and only on a quiet board; the cheap
                // tests come first and spare the search.
                if (frame % 4 == 0 && isQuiet(data) &&
                    findMove(data, turn->getGoalResourceInventory(), turn->getScorePolicy()->getCollectedResources(),
                             m)) {
                    // findMove() leaves the frame at 0, so it is filled in here. The loop below
                    // then plays the new move in this same frame, which gives recording and replay
                    // one path for making swaps.
                    m.frame = frame;
                    solution.moves.push_back(m);
                }
            }
            while (next < solution.moves.size() && solution.moves[next].frame == frame) {
                Move const& m = solution.moves[next++];
                // A failed check is reported but does not stop the game; the swap is made
                // regardless.
                EXPECT_TRUE(canSwap(data, m)) << solution.blueprint << " frame " << frame;
                data.swapBlocks(m.x1, m.y1, m.x2, m.y2);
                model->blockSwapped();
            }
            // The tick follows the frame's swaps in both modes; changing that order would shift
            // each recorded move by a frame.
            rules->tick(1.0f / 60.0f);
        }
        // Success is read from the character, not from the game having ended: a game that ran out
        // of frames, or a blueprint without a history, gives false.
        onPointer<BlueprintWithHistory> history = character->getBlueprintHistory(blueprint);
        return history && history->hasBeenCompleted() && character->ownsItem(blueprint->getReferencedItem().get());
    }
};

} // namespace

TEST_F(BlueprintCompletionTest, TheRecordedSolutionsForgeTheFirstBlueprintOfEveryClass)
{
    std::filesystem::path const file = sourceDir() / "tests/unit/GameModes/Smith/data/blueprint_solutions.txt";
    if (char const* record = std::getenv("QUELM_RECORD_SMITH_SOLUTIONS")) {
        // Recording: every blueprint the new character owns, seeds tried in turn.
        std::ofstream out(record);
        // The leading # makes readBlueprintSolutions() skip this line.
        out << "# <blueprint>|<seed>|<frame>:<x>,<y>-<x>,<y> ...\n";
        onPointer<CharacterDescriptor> character = SmithAccount::character();
        // The blueprints are listed before any game is played, as a won game changes the character
        // whose inventory is walked here.
        std::vector<onPointer<Blueprint const>> owned;
        for (auto const& entry : character->getBlueprintInventory().getItems())
            owned.push_back(entry->getBlueprint());
        for (onPointer<Blueprint const> const& blueprint : owned)
            for (unsigned seed = 1; seed < 200; ++seed) {
                // Made anew for each seed, so the moves of a failed attempt are not carried into
                // the next. A blueprint that none of the seeds 1 to 199 wins gets no line.
                BlueprintSolution s{blueprint->getName().str(), seed, {}};
                if (!play(s, true))
                    continue;
                out << s.blueprint << '|' << s.seed << '|';
                for (Move const& m : s.moves)
                    out << m.frame << ':' << m.x1 << ',' << m.y1 << '-' << m.x2 << ',' << m.y2 << ' ';
                out << '\n';
                break;
            }
        // A recording run checks nothing; the new solutions are tested by a run without the
        // variable.
        return;
    }
    std::vector<BlueprintSolution> solutions = readBlueprintSolutions(file);
    // Without this count an empty or missing file would pass, as the loop would have nothing to
    // play.
    ASSERT_EQ(solutions.size(), 6u);
    for (BlueprintSolution& s : solutions) {
        SCOPED_TRACE(s.blueprint);
        EXPECT_TRUE(play(s, false));
    }
}
