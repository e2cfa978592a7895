// Every shipped magicbook played in the Tower with its recorded solution (one swap of
// neighbouring blocks per move, as tests/unit/Character/data/magicbook_solutions.txt lists
// them): the board clears within the magicbook's moves, the game ends completed and the
// character learns the magicbook's skill.

#include "TowerTestSupport.h"

#include "Game/Skill.h"

#include <cstdio>

using namespace towertest;

namespace {

struct Solution
{
    std::string element;
    unsigned int level = 0;
    unsigned int turns = 0;
    std::vector<std::array<int, 4>> swaps;
};

std::vector<Solution> recordedSolutions()
{
    char const* source = std::getenv("QUELM_SOURCE_DIR");
    std::ifstream in(std::filesystem::path(source ? source : QUELM_SOURCE_DIR) / "tests" / "unit" / "Character" /
                     "data" / "magicbook_solutions.txt");
    std::vector<Solution> solutions;
    for (std::string line; std::getline(in, line);) {
        std::istringstream fields(line);
        Solution s;
        fields >> s.element >> s.level >> s.turns;
        for (std::string move; fields >> move;) {
            std::array<int, 4> swap{};
            if (std::sscanf(move.c_str(), "%d,%d-%d,%d", &swap[0], &swap[1], &swap[2], &swap[3]) == 4)
                s.swaps.push_back(swap);
        }
        solutions.push_back(s);
    }
    return solutions;
}

} // namespace

TEST_F(TowerTest, EveryShippedMagicbookIsCompletedWithItsRecordedSolution)
{
    std::vector<Solution> const solutions = recordedSolutions();
    ASSERT_EQ(solutions.size(), 20u);
    for (Solution const& solution : solutions) {
        SCOPED_TRACE(solution.element + " " + std::to_string(solution.level));
        onPointer<Magicbook const> book = ownedMagicbook(solution.element, solution.level);
        ASSERT_TRUE(book);
        ASSERT_EQ(book->getNumTurns(), solution.turns);
        onPointer<Skill const> skill =
            InventoryItemRepository::Instance()->findItem<Skill>(book->getDescribedSkillID());
        ASSERT_TRUE(skill);
        TowerGame game(unsigned(book->getUniqueId()));
        ASSERT_TRUE(game.state);
        game.startPlaying();
        for (auto const& swap : solution.swaps) {
            ASSERT_TRUE(game.turn->allowInput());
            // A drag only moves resting blocks.
            ASSERT_TRUE(game.data->isBlockMovable(swap[0], swap[1]));
            ASSERT_TRUE(game.data->isBlockMovable(swap[2], swap[3]));
            game.swap(swap[0], swap[1], swap[2], swap[3]);
            game.tick();
            // The matches pop, the blocks above land and any runs they form pop in turn, until the
            // board rests (a chain's pops wait several seconds each).
            for (int frames = 0; frames < 60 * 60 && !game.data->isGridSettled(); ++frames)
                game.tick();
            ASSERT_TRUE(game.data->isGridSettled());
        }
        game.run(6.0f); // the outro, then the game over
        EXPECT_EQ(game.turn->getTurnsLeft(), int(solution.turns - solution.swaps.size()));
        EXPECT_TRUE(hero->getMagicbookHistory(book)->hasBeenCompleted());
        EXPECT_TRUE(hero->ownsItem(skill.get()));
    }
}
