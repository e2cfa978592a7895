/*
 * Shows how a finished smithing game went and offers the way on from it. Both outcomes hand the
 * game's state to the shared stats screen, which keeps it as mMenuState; headers and rows are then
 * built per section, the rows from that state. The success screen looks up the equipment its
 * blueprint describes, while the failure screen borrows the progress row of SmithScreens. The
 * button handlers are bound through the base class, and playing again leads to a new startup
 * screen.
 */
#include "Game/InGameMenu/Smithing/SmithingGameOverViews.h"

#include "Game/BlockGame/Smithing/SmithAccount.h"
#include "Game/BlockGame/Smithing/SmithingGameTurnPolicy.h"
#include "Game/Blueprint.h"
#include "Game/Equipment.h"
#include "Game/InGameMenu/Smithing/SmithScreenParts.h"
#include "Game/InGameMenu/Smithing/SmithingStartupView.h"
#include "Game/InventoryItemRepository.h"
#include "Game/MainMenu/ItemViews/ItemDescriptionView.h"
#include "Game/Menus/CustomUI/UIQuartzFontLabel.h"
#include "Game/Menus/VYUINavigationController.h"

SmithingGameOverView::SmithingGameOverView(std::unique_ptr<SpecialGameStateForSmithingMenu>& state,
                                           std::string const& title, std::string const& shortTitle)
    : InGameStatsScreen(state, title, shortTitle, "smithing_details_view_background.png")
{}

void SmithingGameOverView::onPlayAgain(ui::Control*)
{
    // The local reference holds the screen until it has been pushed; without a navigation
    // controller it is released on return and nothing is shown.
    ns::Ref<SmithingStartupView> screen = ns::make<SmithingStartupView>();
    if (VYUINavigationController* nav = getNavigationController())
        nav->pushViewController(screen.get(), true);
}

SmithingGameOverViewPositive::SmithingGameOverViewPositive(std::unique_ptr<SpecialGameStateForSmithingMenu>& state)
    : SmithingGameOverView(state, "Blueprint Built", "Blueprint")
{}

ns::Ref<SmithingGameOverViewPositive>
SmithingGameOverViewPositive::create(std::unique_ptr<SpecialGameStateForSmithingMenu>& state)
{
    return ns::make<SmithingGameOverViewPositive>(state);
}

// Walks the character's blueprint inventory and stops at the first entry not completed. Null
// entries are skipped, so an inventory of only null or completed entries gives false, as does a
// missing character.
bool SmithingGameOverViewPositive::hasAnotherBlueprint()
{
    onPointer<CharacterDescriptor> character = SmithAccount::character();
    if (!character)
        return false;
    // Must stay in scope for the whole loop: it holds the record lock while the inventory is read
    // and lets go on either return.
    auto hold = character->lockRecord();
    for (auto const& entry : character->getBlueprintInventory().getItems())
        if (entry && !entry->hasBeenCompleted())
            return true;
    return false;
}

ns::Ref<ui::View> SmithingGameOverViewPositive::createHeaderForSection(int, UISkin const& skin)
{
    ns::Ref<ui::View> header = InGameMenuParts::plainView(300, 280);
    header->addSubview(skin.getHugePrettyFontViewWithText("Level Up!", ui::Rect(0, 70, 320, 75)).get());
    // The cast makes the target's type match the class of the handler. onPlayAgain is virtual, so
    // the call through the base pointer below still reaches SmithingGameOverView's override.
    InGameMenuParts::addButton(*header, skin, ui::Rect(10, 145, 300, 30), "Return to Map",
                               static_cast<ModeGameOverScreen*>(this), &ModeGameOverScreen::onQuit);
    // Kept as a plain pointer without ownership. It is null until this header is first built, and
    // a rebuilt header replaces it, so playAgainButton() should not be held across a rebuild.
    mPlayAgain = InGameMenuParts::addButton(*header, skin, ui::Rect(10, 190, 300, 30), "Attempt Another Blueprint",
                                            static_cast<ModeGameOverScreen*>(this), &ModeGameOverScreen::onPlayAgain);
    // Checked only while the header is being built; a later change to the inventory does not
    // update the button.
    if (!hasAnotherBlueprint()) {
        mPlayAgain->setEnabled(false);
        mPlayAgain->setAlpha(0.4f);
    }
    InGameMenuParts::addCaption(*header, ui::Rect(20, 250, 355, 20), "New Ability Details");
    return header;
}

UILiteTableViewSection::Rows SmithingGameOverViewPositive::createRowsForSection(int, UISkin const&, int widthLimit)
{
    UILiteTableViewSection::Rows rows;
    // Each link may be null: the snapshot, its turn policy, the blueprint, the item repository and
    // the equipment found. A break anywhere leaves the table without a row instead of showing a
    // blank one.
    onPointer<Blueprint const> blueprint = mMenuState && mMenuState->mSmithingTurnPolicy
                                               ? mMenuState->mSmithingTurnPolicy->getBlueprintInformation()
                                               : nullptr;
    InventoryItemRepository* items = InventoryItemRepository::Instance();
    onPointer<Equipment const> weapon =
        blueprint && items ? items->findItem<Equipment>(blueprint->getDescribedEquipmentID()) : nullptr;
    if (weapon)
        rows.push_back(ns::make<ItemDescriptionView>(weapon->getIconFilenameSmall().str(), std::nullopt,
                                                     weapon->getName().str(), weapon->getDescription().str(),
                                                     std::string(), float(widthLimit)));
    return rows;
}

SmithingGameOverViewNegative::SmithingGameOverViewNegative(std::unique_ptr<SpecialGameStateForSmithingMenu>& state)
    : SmithingGameOverView(state, "Blueprint Not Built", "Summary")
{
    // Reads mMenuState and not the constructor's argument, because the base class has already
    // taken the snapshot over. Without a snapshot mProgress keeps its default value.
    if (mMenuState)
        mProgress = SmithingProgress::scan(*mMenuState);
}

ns::Ref<SmithingGameOverViewNegative>
SmithingGameOverViewNegative::create(std::unique_ptr<SpecialGameStateForSmithingMenu>& state)
{
    return ns::make<SmithingGameOverViewNegative>(state);
}

ns::Ref<ui::View> SmithingGameOverViewNegative::createHeaderForSection(int section, UISkin const& skin)
{
    if (section == 0) {
        ns::Ref<ui::View> header = InGameMenuParts::plainView(300, 205);
        InGameMenuParts::addButton(*header, skin, ui::Rect(10, 70, 300, 30), "Return to Map",
                                   static_cast<ModeGameOverScreen*>(this), &ModeGameOverScreen::onQuit);
        InGameMenuParts::addButton(*header, skin, ui::Rect(10, 115, 300, 30), "Attempt Blueprint Again",
                                   static_cast<ModeGameOverScreen*>(this), &ModeGameOverScreen::onPlayAgain);
        InGameMenuParts::addCaption(*header, ui::Rect(20, 175, 280, 20), "Blueprint Progress");
        return header;
    }
    if (section == 1) {
        ns::Ref<ui::View> header = InGameMenuParts::plainView(300, 45);
        InGameMenuParts::addCaption(*header, ui::Rect(20, 20, 280, 20), "Resources Melded");
        return header;
    }
    return InGameMenuParts::emptyView();
}

UILiteTableViewSection::Rows SmithingGameOverViewNegative::createRowsForSection(int section, UISkin const&,
                                                                                int widthLimit)
{
    UILiteTableViewSection::Rows rows;
    // The false leaves out the blueprint type icon, which the paused page does show. The row scans
    // the snapshot again and does not use mProgress.
    if (mMenuState && section == 0)
        rows.push_back(SmithScreens::progressRow(*mMenuState, false, float(widthLimit)));
    else if (mMenuState && section == 1)
        rows = SmithScreens::quotaRows(*mMenuState, float(widthLimit));
    return rows;
}
