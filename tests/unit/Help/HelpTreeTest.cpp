// The help tree: its levels and order, and the tip drawn for a game mode with a seeded draw.

#include "Game/Help/HelpRepository.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <set>
#include <string>
#include <vector>

namespace {

// Checks the help tree that createHelpScreens puts into the repository singleton, which is built
// anew before each fixture test and dropped after it. The tests walk the tree by asking for the
// children of a category, with null standing for the root, and find categories by name. Tips go
// through getHelpScreenForDraw, which turns a number into a screen, so the choice can be checked
// without real randomness.
class HelpTreeTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // createHelpScreens takes no repository and fills the singleton, so the singleton has to
        // exist first.
        HelpRepository::Initialize();
        createHelpScreens();
    }
    void TearDown() override { HelpRepository::Shutdown(); }

    static HelpRepository& help() { return *HelpRepository::Instance(); }
    static std::vector<std::string> names(std::vector<ns::Ref<HelpItem>> const& items)
    {
        std::vector<std::string> out;
        for (auto const& item : items)
            out.push_back(item->name());
        return out;
    }
    // Searches one level only. The cast matters because a screen can share a category's name, as
    // "Battlegrounds" does. A name that is not found gives null, which getHelpItems would take for
    // the root, so a wrong name lists the top level and does not fail at once.
    static HelpCategory* categoryNamed(HelpCategory const* parent, std::string const& name)
    {
        for (auto const& item : help().getHelpItems(parent))
            if (auto* category = dynamic_cast<HelpCategory*>(item.get()); category && category->name() == name)
                return category;
        return nullptr;
    }
};

TEST_F(HelpTreeTest, LevelsAndOrder)
{
    // The total covers both kinds of item: the 9 categories and 31 screens counted by the walk
    // below.
    EXPECT_EQ(help().size(), 40u);
    EXPECT_EQ(names(help().getHelpItems(nullptr)),
              (std::vector<std::string>{"Gameplay", "Game Modes", "Map Locations", "Weapons"}));
    HelpCategory* modes = categoryNamed(nullptr, "Game Modes");
    ASSERT_NE(modes, nullptr);
    EXPECT_EQ(names(help().getHelpItems(modes)),
              (std::vector<std::string>{"Mine", "Smith", "Tower", "Summoning Circle", "Battlegrounds"}));
    EXPECT_EQ(names(help().getHelpItems(categoryNamed(modes, "Battlegrounds"))),
              (std::vector<std::string>{"Battlegrounds", "Objective", "Screen"}));
    EXPECT_EQ(help().getHelpItems(categoryNamed(nullptr, "Gameplay")).size(), 11u);
    EXPECT_EQ(help().getHelpItems(categoryNamed(nullptr, "Weapons")).size(), 6u);

    int categories = 0, screens = 0;
    // A list of items still to visit replaces recursion. It is emptied from the back, so the
    // visiting order differs from the display order, which does not matter for counting.
    std::vector<ns::Ref<HelpItem>> pending = help().getHelpItems(nullptr);
    while (!pending.empty()) {
        ns::Ref<HelpItem> item = pending.back();
        pending.pop_back();
        if (auto* category = dynamic_cast<HelpCategory*>(item.get())) {
            ++categories;
            for (auto const& child : help().getHelpItems(category))
                pending.push_back(child);
        } else {
            ++screens;
        }
    }
    // Four categories at the top and five game modes make 9.
    EXPECT_EQ(categories, 9);
    EXPECT_EQ(screens, 31);
}

TEST_F(HelpTreeTest, TheUsingWeaponsTextKeepsItsTrailingBlank)
{
    HelpCategory* gameplay = categoryNamed(nullptr, "Gameplay");
    auto* using_ = dynamic_cast<HelpScreen*>(help().getHelpItems(gameplay)[5].get());
    ASSERT_NE(using_, nullptr);
    EXPECT_EQ(using_->name(), "Using Weapons");
    // The blank is part of the text, so trimming the strings when they are loaded or edited would
    // fail here.
    EXPECT_EQ(using_->text().back(), ' ');
    EXPECT_EQ(using_->imageFileName(), "help_tool_use.png");
}

TEST_F(HelpTreeTest, TipsComeFromTheModeAndFromEveryMode)
{
    struct Case
    {
        int mode;
        // Twenty screens belong to every mode. Modes 3 to 6 add two of their own and mode 7 adds
        // three, while modes 2 and 0 add none.
        size_t candidates;
    } const cases[] = {{3, 22}, {4, 22}, {5, 22}, {6, 22}, {7, 23}, {2, 20}, {0, 20}};
    for (Case const& c : cases) {
        std::set<HelpScreen*> seen;
        // With at most 23 candidates, 200 consecutive draws go round the list more than eight
        // times, so the set ends up holding every candidate once.
        for (int draw = 0; draw < 200; ++draw) {
            HelpScreen* tip = help().getHelpScreenForDraw(c.mode, draw);
            ASSERT_NE(tip, nullptr);
            EXPECT_TRUE(tip->gameMode() == 0 || tip->gameMode() == c.mode) << tip->name();
            seen.insert(tip);
        }
        EXPECT_EQ(seen.size(), c.candidates) << "mode " << c.mode;
    }
    // The draw picks in list order: the first candidate of the Mine is "Slide Blocks", the 21st
    // its own "Objective" (after the eleven Gameplay screens and before the map and weapons).
    EXPECT_EQ(help().getHelpScreenForDraw(3, 0)->name(), "Slide Blocks");
    // Draws count from 0, so 11 is the twelfth candidate, directly after the eleven Gameplay
    // screens.
    EXPECT_EQ(help().getHelpScreenForDraw(3, 11)->name(), "Objective");
    // Battlegrounds has an "Objective" too, so the name alone would not prove which one was drawn.
    EXPECT_EQ(help().getHelpScreenForDraw(3, 11)->gameMode(), 3);
    // Draws wrap round the 22 candidates: 22 % 22 = 0 gives the first one again.
    EXPECT_EQ(help().getHelpScreenForDraw(3, 22)->name(), "Slide Blocks");
}

TEST_F(HelpTreeTest, ASeededDrawRepeats)
{
    std::srand(42);
    int const draw = std::rand();
    // Seeding again makes the next rand() return the same number. The match holds only while
    // getRandomHelpScreen takes its draw from the first rand() call.
    std::srand(42);
    EXPECT_EQ(help().getRandomHelpScreen(5), help().getHelpScreenForDraw(5, draw));
}

// Uses no fixture, because the fixture would fill the tree. With no candidates the draw has to
// give null, as there is no count to wrap it by.
TEST(HelpRepositoryEmpty, NoScreenNoTip)
{
    HelpRepository::Initialize();
    EXPECT_EQ(HelpRepository::Instance()->getRandomHelpScreen(3), nullptr);
    EXPECT_TRUE(HelpRepository::Instance()->getHelpItems(nullptr).empty());
    HelpRepository::Shutdown();
    EXPECT_EQ(HelpRepository::Instance(), nullptr);
}

} // namespace
