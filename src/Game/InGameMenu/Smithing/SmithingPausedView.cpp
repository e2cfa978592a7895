/*
 * Presents a running smithing game in two sections, progress first and melded resources second,
 * and lets the player end it. Headers and rows are chosen by the same section number, so the two
 * functions must change together, along with sectionCount(). The rows come from the snapshot held
 * by the base class, which leaving also uses to reach the turn policy.
 */
#include "Game/InGameMenu/Smithing/SmithingPausedView.h"

#include "Game/BlockGame/BlockGameData.h"
#include "Game/BlockGame/Smithing/SmithingGameTurnPolicy.h"
#include "Game/InGameMenu/Smithing/SmithScreenParts.h"

SmithingPausedView::SmithingPausedView(std::unique_ptr<SpecialGameStateForSmithingMenu>& state)
    : InGameStatsScreen(state, "Cancel", "Leave Smith")
{
    // The base class has emptied the state argument by now, so the scan has to use mMenuState.
    if (mMenuState)
        mProgress = SmithingProgress::scan(*mMenuState);
}

ns::Ref<SmithingPausedView> SmithingPausedView::create(std::unique_ptr<SpecialGameStateForSmithingMenu>& state)
{
    return ns::make<SmithingPausedView>(state);
}

ns::Ref<ui::View> SmithingPausedView::createHeaderForSection(int section, UISkin const& skin)
{
    if (section == 0) {
        ns::Ref<ui::View> header = InGameMenuParts::plainView(300, 160);
        InGameMenuParts::addButton(*header, skin, ui::Rect(10, 70, 300, 30), "Stop Smithing and Return to Map",
                                   static_cast<ModePausedPage*>(this), &ModePausedPage::onQuit);
        InGameMenuParts::addCaption(*header, ui::Rect(20, 130, 280, 20), "Blueprint Progress");
        return header;
    }
    if (section == 1) {
        ns::Ref<ui::View> header = InGameMenuParts::plainView(300, 45);
        InGameMenuParts::addCaption(*header, ui::Rect(20, 20, 280, 20), "Resources Melded");
        return header;
    }
    return InGameMenuParts::emptyView();
}

UILiteTableViewSection::Rows SmithingPausedView::createRowsForSection(int section, UISkin const&, int widthLimit)
{
    UILiteTableViewSection::Rows rows;
    if (mMenuState && section == 0)
        rows.push_back(SmithScreens::progressRow(*mMenuState, true, float(widthLimit)));
    else if (mMenuState && section == 1)
        rows = SmithScreens::quotaRows(*mMenuState, float(widthLimit));
    return rows;
}

void SmithingPausedView::onLeaveConfirmed()
{
    // Quitting needs the snapshot, its turn policy and the game data; if one is missing, the call
    // does nothing.
    if (mMenuState && mMenuState->mSmithingTurnPolicy && mMenuState->mBlockGameData)
        mMenuState->mSmithingTurnPolicy->onQuitGame(mMenuState->mBlockGameData);
}
