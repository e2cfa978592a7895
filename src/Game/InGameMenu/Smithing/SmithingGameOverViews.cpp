#include "Game/InGameMenu/Smithing/SmithingGameOverViews.h"

#include "Game/BlockGame/Smithing/SmithAccount.h"
#include "Game/BlockGame/Smithing/SmithingGameTurnPolicy.h"
#include "Game/Blueprint.h"
#include "Game/Equipment.h"
#include "Game/InGameMenu/Smithing/SmithScreenParts.h"
#include "Game/InGameMenu/Smithing/SmithingStartupView.h"
#include "Game/InventoryItemRepository.h"
#include "Game/MapState/MapZones.h"
#include "Game/MapState/TownMapLocations.h"
#include "Game/Menus/CustomUI/UILiteTableViewController.h"
#include "Game/Menus/CustomUI/UIQuartzFontLabel.h"
#include "Game/Menus/CustomUI/UISkin.h"
#include "Game/Menus/VYUINavigationController.h"
#include "Host/UIKit/Button.h"
#include "Host/UIKit/Screen.h"
#include "Platform/FrontController.h"

SmithingGameOverView::SmithingGameOverView(std::unique_ptr<SpecialGameStateForSmithingMenu>& state,
                                           std::string const& title, std::string const& shortTitle)
    : VYUIViewController(title, shortTitle, "smithing_details_view_background.png", false),
      mMenuState(std::move(state)), mTableRect(ui::Screen::mainScreen().bounds())
{}

SmithingGameOverView::~SmithingGameOverView() = default;

void SmithingGameOverView::loadView()
{
    ns::Ref<UISkin> skin = UISkin::skinWithActiveType();
    ns::Ref<ui::View> root = SmithScreens::plainView(mTableRect);
    setView(root.get());
    mStatsTableViewController = ns::make<UILiteTableViewController>(
        mTableRect, UILiteTableViewController::Sections{createTableSection(0, skin.get())}, 1);
    mStatsTableViewController->loadView();
    root->addSubview(mStatsTableViewController->view());
    setTableDrivingBackground(mStatsTableViewController.get());
    root->setClipsToBounds(true);
}

void SmithingGameOverView::onQuit(ui::Control*) { FrontController::returnToZone(MapZones::TownZone); }

void SmithingGameOverView::onPlayAgain(ui::Control*)
{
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

bool SmithingGameOverViewPositive::hasAnotherBlueprint()
{
    onPointer<CharacterDescriptor> character = SmithAccount::character();
    if (!character)
        return false;
    auto hold = character->lockRecord();
    for (auto const& entry : character->getBlueprintInventory().getItems())
        if (entry && !entry->hasBeenCompleted())
            return true;
    return false;
}

ns::Ref<ui::View> SmithingGameOverViewPositive::createHeaderForSection(int, UISkin* skin)
{
    ns::Ref<ui::View> header = SmithScreens::plainView(ui::Rect(0, 0, 300, 280));
    header->addSubview(skin->getHugePrettyFontViewWithText("Level Up!", ui::Rect(0, 70, 320, 75)).get());
    header->addSubview(skin->skinnedButton(ui::Rect(10, 145, 300, 30), "Return to Map", this,
                                           [this](ui::Control* sender) { onQuit(sender); })
                           .get());
    mPlayAgain = skin->skinnedButton(ui::Rect(10, 190, 300, 30), "Attempt Another Blueprint", this,
                                     [this](ui::Control* sender) { onPlayAgain(sender); });
    if (!hasAnotherBlueprint()) {
        mPlayAgain->setEnabled(false);
        mPlayAgain->setAlpha(0.4f);
    }
    header->addSubview(mPlayAgain.get());
    header->addSubview(SmithScreens::caption(ui::Rect(20, 250, 355, 20), "New Ability Details").get());
    return header;
}

ns::Ref<UILiteTableViewSection> SmithingGameOverViewPositive::createTableSection(int section, UISkin* skin)
{
    float const maxWidth = float(SmithScreens::contentWidth(*skin, mTableRect.width()));
    UILiteTableViewSection::Rows rows;
    onPointer<Blueprint const> blueprint = mMenuState && mMenuState->mSmithingTurnPolicy
                                               ? mMenuState->mSmithingTurnPolicy->getBlueprintInformation()
                                               : nullptr;
    InventoryItemRepository* items = InventoryItemRepository::Instance();
    onPointer<Equipment const> weapon =
        blueprint && items ? items->findItem<Equipment>(blueprint->getDescribedEquipmentID()) : nullptr;
    if (weapon)
        rows.push_back(SmithRows::itemDescription(weapon->getIconFilenameSmall().str(), "", weapon->getName().str(),
                                                  weapon->getDescription().str(), "", maxWidth));
    return ns::make<UILiteTableViewSection>(rows, createHeaderForSection(section, skin).get(),
                                            SmithScreens::plainView(ui::Rect(0, 0, 0, 0)).get(), skin);
}

SmithingGameOverViewNegative::SmithingGameOverViewNegative(std::unique_ptr<SpecialGameStateForSmithingMenu>& state)
    : SmithingGameOverView(state, "Blueprint Not Built", "Summary")
{
    if (mMenuState)
        mProgress = SmithingProgress::scan(*mMenuState);
}

ns::Ref<SmithingGameOverViewNegative>
SmithingGameOverViewNegative::create(std::unique_ptr<SpecialGameStateForSmithingMenu>& state)
{
    return ns::make<SmithingGameOverViewNegative>(state);
}

ns::Ref<ui::View> SmithingGameOverViewNegative::createHeaderForSection(int section, UISkin* skin)
{
    if (section == 0) {
        ns::Ref<ui::View> header = SmithScreens::plainView(ui::Rect(0, 0, 300, 205));
        header->addSubview(skin->skinnedButton(ui::Rect(10, 70, 300, 30), "Return to Map", this,
                                               [this](ui::Control* sender) { onQuit(sender); })
                               .get());
        header->addSubview(skin->skinnedButton(ui::Rect(10, 115, 300, 30), "Attempt Blueprint Again", this,
                                               [this](ui::Control* sender) { onPlayAgain(sender); })
                               .get());
        header->addSubview(SmithScreens::caption(ui::Rect(20, 175, 280, 20), "Blueprint Progress").get());
        return header;
    }
    if (section == 1) {
        ns::Ref<ui::View> header = SmithScreens::plainView(ui::Rect(0, 0, 300, 45));
        header->addSubview(SmithScreens::caption(ui::Rect(20, 20, 280, 20), "Resources Melded").get());
        return header;
    }
    return SmithScreens::plainView(ui::Rect(0, 0, 0, 0));
}

ns::Ref<UILiteTableViewSection> SmithingGameOverViewNegative::createTableSection(int section, UISkin* skin)
{
    float const maxWidth = float(SmithScreens::contentWidth(*skin, mTableRect.width()));
    UILiteTableViewSection::Rows rows;
    if (mMenuState && section == 0)
        rows.push_back(SmithScreens::progressRow(*mMenuState, false, maxWidth));
    else if (mMenuState && section == 1)
        rows = SmithScreens::quotaRows(*mMenuState, maxWidth);
    return ns::make<UILiteTableViewSection>(rows, createHeaderForSection(section, skin).get(),
                                            SmithScreens::plainView(ui::Rect(0, 0, 0, 0)).get(), skin);
}
