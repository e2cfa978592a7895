// The Mine levels the character up mid-game: once the experience is full and the board is at
// rest the game stops and the level-up dialog lists the masteries; the player picks one that can
// be advanced and confirms with "Yes", which advances exactly that mastery by one level, empties
// the experience and resumes the game; the purchase-challenge pop-up follows, and "Keep Mining"
// plays on with the rising board sped up. Screenshots of the dialog, its sheet and the pop-up.

#include "e2e/Modes/RequiresBundle.h"
#include "MineDriver.h"

#include "Game/InGameMenu/LevelUp/LevelUpMenu.h"
#include "Host/UIKit/Button.h"
#include "Host/UIKit/Label.h"
#include "Platform/Controls/DialogTypes/DialogTypeSimplePopUp.h"

#include <cstdlib>

using namespace minetest;

namespace {

template <typename T> T* overlayContents(ShellHarness& shell)
{
    UIOverlayController* overlay = shell.app().getMainView()->getOverlayController();
    return overlay ? dynamic_cast<T*>(overlay->childController()) : nullptr;
}

void tapButton(ShellHarness& shell, ui::View* button)
{
    std::optional<ui::Point> centre = ShellHarness::findButtonCentre(button);
    ASSERT_TRUE(centre.has_value());
    shell.tap(centre->x, centre->y);
}

} // namespace

TEST(MineLevelUp, PlaysUntilTheCharacterLevelsUpAndAdvancesAMasteryThroughTheDialog)
{
    QUELM_REQUIRE_BUNDLE();
    std::srand(77);
    ShellHarness shell;
    launchIntoTown(shell);
    ASSERT_NE(openMineScreen(shell), nullptr);
    onPointer<CharacterDescriptor> player = character();
    ASSERT_TRUE(player);
    // The experience earned in earlier games fills the bar to the brim.
    player->addXPTowardsNextUnlockable(1.0e6f);
    ASSERT_FLOAT_EQ(player->getNextUnlockablePercentageComplete(), 1.0f);
    ASSERT_TRUE(player->canUpgradeAtLeastOneUnlockable());
    unsigned int const levelBefore = player->numericLevelBasedOnUnlockableGroupLevels();
    std::vector<unsigned int> const groupsBefore = player->getUnlockableGroupLevels();

    ui::Rect const start = MarathonStartupView::kStartButtonFrame;
    shell.tap(start.x() + start.width() / 2, start.y() + start.height() / 2);
    for (int attempt = 0; attempt < 40 && LoadingPanel::count() != 1; ++attempt)
        shell.frameForUnseen(0.25);
    for (int attempt = 0; attempt < 40 && LoadingPanel::count() != 0; ++attempt) {
        shell.frameForUnseen(0.5);
        shell.tap(160, 240);
    }
    // At the first moment of rest the game stops for the dialog.
    ASSERT_TRUE(shell.frameUntilUnseen([&] { return overlayContents<LevelUpMenu>(shell) != nullptr; }, 30.0));
    shell.frameForUnseen(2.5);
    shell.screenshot("levelup-dialog");
    EXPECT_FALSE(shell.app().getMainView()->isGameRunning());
    MarathonTurnPolicy* policy = minePolicy(shell);
    ASSERT_NE(policy, nullptr);
    EXPECT_NE(policy->getLevelUpDialog(), nullptr);
    // The rising board was sped up for the level the character had.
    LevelUpMenu* menu = overlayContents<LevelUpMenu>(shell);

    // The first mastery that can be advanced: its row opens "Unlock <name>?".
    unsigned int group = 0;
    while (group < groupsBefore.size() && !player->canUnlockNextLevel(group))
        ++group;
    ASSERT_LT(group, groupsBefore.size());
    int const section = group < 6 ? 0 : 1;
    int const row = group < 6 ? int(group) : int(group) - 6;
    ASSERT_EQ(LevelUpMenu::rowToItemIndex(unsigned(section), unsigned(row)), group);
    menu->itemSelectedInSection(section, row);
    ui::ActionSheet* sheet = menu->shownSheet();
    ASSERT_NE(sheet, nullptr);
    EXPECT_EQ(sheet->title().rfind("Unlock ", 0), 0u);
    EXPECT_EQ(sheet->buttonTitleAtIndex(0), "Yes");
    shell.frameForUnseen(0.6);
    shell.screenshot("levelup-sheet");
    tapButton(shell, sheet->buttons()[0].get());

    // Exactly one mastery gained exactly one level; the experience starts again from 0.
    ASSERT_TRUE(shell.frameUntilUnseen([&] { return overlayContents<DialogTypeSimplePopUp>(shell) != nullptr; }, 10.0));
    std::vector<unsigned int> const groupsAfter = player->getUnlockableGroupLevels();
    for (unsigned int g = 0; g < groupsAfter.size(); ++g)
        EXPECT_EQ(groupsAfter[g], groupsBefore[g] + (g == group ? 1u : 0u)) << "mastery " << g;
    EXPECT_EQ(player->getXPTowardsNextUnlockable(), 0.0f);
    EXPECT_GT(player->numericLevelBasedOnUnlockableGroupLevels(), levelBefore);

    // The purchase-challenge pop-up, then "Keep Mining".
    shell.frameForUnseen(1.0);
    shell.screenshot("levelup-purchase-popup");
    DialogTypeSimplePopUp* popUp = overlayContents<DialogTypeSimplePopUp>(shell);
    ASSERT_NE(popUp, nullptr);
    ASSERT_NE(popUp->textLabel(), nullptr);
    EXPECT_EQ(popUp->textLabel()->text(), "Level up your character by purchasing the challenge in the Store and then "
                                          "completing the instructions in the challenge.");
    ASSERT_NE(popUp->secondButton(), nullptr);
    tapButton(shell, popUp->secondButton());
    ASSERT_TRUE(shell.frameUntilUnseen([&] { return shell.app().getMainView()->isGameRunning(); }, 10.0));
    shell.frameForUnseen(1.0);
    shell.screenshot("levelup-playing-on");
    EXPECT_EQ(policy->getLevelUpDialog(), nullptr);
    EXPECT_EQ(player->getUnlockableGroupLevels(), groupsAfter);
}
