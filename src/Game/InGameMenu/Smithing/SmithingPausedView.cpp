#include "Game/InGameMenu/Smithing/SmithingPausedView.h"

#include "Game/BlockGame/BlockGameData.h"
#include "Game/BlockGame/Smithing/SmithingGameTurnPolicy.h"
#include "Game/InGameMenu/Smithing/SmithScreenParts.h"
#include "Game/MapState/MapZones.h"
#include "Game/MapState/TownMapLocations.h"
#include "Game/Menus/CustomUI/UILiteTableViewController.h"
#include "Game/Menus/CustomUI/UISkin.h"
#include "Host/UIKit/Button.h"
#include "Host/UIKit/Screen.h"
#include "Platform/FrontController.h"

SmithingPausedView::SmithingPausedView(std::unique_ptr<SpecialGameStateForSmithingMenu>& state)
    : MainMenuPageController("Current Game", "Current Game"), mMenuState(std::move(state)),
      mTableRect(ui::Screen::mainScreen().bounds())
{
    if (mMenuState)
        mProgress = SmithingProgress::scan(*mMenuState);
}

ns::Ref<SmithingPausedView> SmithingPausedView::create(std::unique_ptr<SpecialGameStateForSmithingMenu>& state)
{
    return ns::make<SmithingPausedView>(state);
}

SmithingPausedView::~SmithingPausedView() = default;

void SmithingPausedView::loadView()
{
    ns::Ref<UISkin> skin = UISkin::skinWithActiveType();
    ns::Ref<ui::View> root = SmithScreens::plainView(mTableRect);
    setView(root.get());
    UILiteTableViewController::Sections sections;
    for (int i = 0; i < kSections; ++i)
        sections.push_back(createTableSection(i, skin.get()));
    mStatsTableViewController = ns::make<UILiteTableViewController>(mTableRect, sections, 1);
    mStatsTableViewController->loadView();
    root->addSubview(mStatsTableViewController->view());
    setTableDrivingBackground(mStatsTableViewController.get());
    root->setClipsToBounds(true);
}

ns::Ref<ui::View> SmithingPausedView::createHeaderForSection(int section, UISkin* skin)
{
    if (section == 0) {
        ns::Ref<ui::View> header = SmithScreens::plainView(ui::Rect(0, 0, 300, 160));
        header->addSubview(skin->skinnedButton(ui::Rect(10, 70, 300, 30), "Stop Smithing and Return to Map", this,
                                               [this](ui::Control* sender) { onQuit(sender); })
                               .get());
        header->addSubview(SmithScreens::caption(ui::Rect(20, 130, 280, 20), "Blueprint Progress").get());
        return header;
    }
    if (section == 1) {
        ns::Ref<ui::View> header = SmithScreens::plainView(ui::Rect(0, 0, 300, 45));
        header->addSubview(SmithScreens::caption(ui::Rect(20, 20, 280, 20), "Resources Melded").get());
        return header;
    }
    return SmithScreens::plainView(ui::Rect(0, 0, 0, 0));
}

ns::Ref<UILiteTableViewSection> SmithingPausedView::createTableSection(int section, UISkin* skin)
{
    float const maxWidth = float(SmithScreens::contentWidth(*skin, mTableRect.width()));
    UILiteTableViewSection::Rows rows;
    if (mMenuState && section == 0)
        rows.push_back(SmithScreens::progressRow(*mMenuState, true, maxWidth));
    else if (mMenuState && section == 1)
        rows = SmithScreens::quotaRows(*mMenuState, maxWidth);
    return ns::make<UILiteTableViewSection>(rows, createHeaderForSection(section, skin).get(),
                                            SmithScreens::plainView(ui::Rect(0, 0, 0, 0)).get(), skin);
}

void SmithingPausedView::onQuit(ui::Control*)
{
    showConfirmationActionSheet("Really end your current game?", "Cancel", "Leave Smith",
                                &SmithingPausedView::onLeaveConfirmed);
}

void SmithingPausedView::onLeaveConfirmed()
{
    if (mMenuState && mMenuState->mSmithingTurnPolicy && mMenuState->mBlockGameData)
        mMenuState->mSmithingTurnPolicy->onQuitGame(mMenuState->mBlockGameData);
    FrontController::returnToZone(MapZones::TownZone);
}
