/*
 * Fills the Tower's paused page with a header and a single row built from the saved menu state.
 * The button goes through the base page's quit action, so leaving is handled there.
 */
#include "Game/InGameMenu/Alchemy/AlchemyPausedView.h"

#include "Game/BlockGame/Alchemy/AlchemyGameTurnPolicy.h"
#include "Game/InGameMenu/Alchemy/AlchemyScreenTexts.h"
#include "Game/ItemCatalogues.h"
#include "Game/MainMenu/ItemViews/ItemDescriptionView.h"

#include <cstdio>

AlchemyPausedView::AlchemyPausedView(std::unique_ptr<SpecialGameStateForAlchemyMenu>& menuState)
    : InGameStatsScreen(menuState, kCancelText, kLeaveText)
{}

// The noun follows the turns left, not the total: 1 and 10 give "1 of 10 turn left", 0 and 10 give
// "0 of 10 turns left".
std::string AlchemyPausedView::turnsLeftText(int turnsLeft, int totalTurns)
{
    char text[64];
    std::snprintf(text, sizeof text, "%d of %d %s left", turnsLeft, totalTurns, turnsLeft == 1 ? "turn" : "turns");
    return text;
}

UILiteTableViewSection::Rows AlchemyPausedView::createRowsForSection(int section, UISkin const&, int widthLimit)
{
    UILiteTableViewSection::Rows rows;
    // Without a menu state the table stays empty, as the row below dereferences it.
    if (section != 0 || !mMenuState)
        return rows;
    rows.push_back(ns::make<WideDescriptionView>(
        AlchemyScreenTexts::defaultSkillPicture(), AlchemyScreenTexts::magicbookNotSolvedIcon(),
        AlchemyScreenTexts::magicbookName(mMenuState->mAlchemyTurnPolicy),
        turnsLeftText(mMenuState->mTurnsLeft, mMenuState->mTotalTurns), std::nullopt, static_cast<float>(widthLimit)));
    return rows;
}

ns::Ref<ui::View> AlchemyPausedView::createHeaderForSection(int section, UISkin const& skin)
{
    if (section != 0)
        return InGameMenuParts::emptyView();
    ns::Ref<ui::View> header = InGameMenuParts::plainView(kHeaderSize.width(), kHeaderSize.height());
    // The cast makes the target's class match the class that the member pointer names.
    InGameMenuParts::addButton(*header, skin, kLeaveButtonFrame, kLeaveButtonTitle, static_cast<ModePausedPage*>(this),
                               &ModePausedPage::onQuit);
    InGameMenuParts::addCaption(*header, kCaptionFrame, kCaption);
    return header;
}
