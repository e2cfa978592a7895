/*
 * Shows the running game's totals in a table and lets the player abandon the game in two steps.
 * The button in section 0 leads to onQuit, which does no more than put up a confirmation sheet;
 * the answer arrives in actionSheet, where the game is ended and the town opened. The snapshot
 * supplies the numbers for the rows and also the turn policy and game data needed to end the game.
 */
#include "Game/InGameMenu/MarathonGame/MarathonPausedView.h"

#include "Game/BlockGame/Marathon/MarathonTurnPolicy.h"
#include "Game/InGameMenu/MarathonGame/MarathonScreenParts.h"
#include "Game/MapState/MapZones.h"
#include "Game/Menus/CustomUI/UILiteTableViewController.h"
#include "Game/Menus/CustomUI/UILiteTableViewSection.h"
#include "Game/Menus/CustomUI/UISkin.h"
#include "Host/UIKit/Button.h"
#include "Host/UIKit/Screen.h"
#include "Platform/FrontController.h"

// Stores the snapshot and measures the screen, leaving view building to loadView, since this may
// run off the main thread.
MarathonPausedView::MarathonPausedView(std::unique_ptr<SpecialGameStateForMarathonMenu>& menuState)
    : MainMenuPageController("Current Game", "Current Game"), mMenuState(std::move(menuState)),
      mTableRect(ui::Screen::mainScreen().bounds())
{}

MarathonPausedView::~MarathonPausedView()
{
    // A sheet still on its way in or out must not call back a page that has gone.
    if (mQuitSheet)
        mQuitSheet->setDelegate(nullptr);
}

void MarathonPausedView::loadView()
{
    ns::Ref<UISkin> skin = UISkin::skinWithActiveType();
    ns::Ref<ui::View> view = ui::View::create(mTableRect);
    setView(view.get());
    UILiteTableViewController::Sections sections;
    // The index passed here selects rows, header and footer alike: 0 for crystals and the leave
    // button, 1 for resources.
    for (int section = 0; section < kSectionCount; ++section)
        sections.push_back(createTableSection(section, skin.get()));
    mStatsTableViewController = ns::make<UILiteTableViewController>(mTableRect, sections, 1);
    mStatsTableViewController->loadView();
    view->addSubview(mStatsTableViewController->view());
    setTableDrivingBackground(mStatsTableViewController.get());
}

ns::Ref<UILiteTableViewSection> MarathonPausedView::createTableSection(int section, UISkin* skin)
{
    float const maxWidth = float(skin->getMaxContentWidthForViewOfWidth(int(mTableRect.width())));
    UILiteTableViewSection::Rows rows;
    // A null snapshot gives a section with no rows; its header, and so the way out of the game, is
    // built regardless.
    if (mMenuState && section == 0)
        rows.push_back(MarathonScreenParts::crystalRow(*mMenuState, maxWidth));
    else if (mMenuState && section == 1)
        rows = MarathonScreenParts::resourceRows(*mMenuState, maxWidth);
    ns::Ref<ui::View> header = createHeaderForSection(section, skin);
    ns::Ref<ui::View> footer = createFooterForSection(section, skin);
    return ns::make<UILiteTableViewSection>(rows, header.get(), footer.get(), skin);
}

ns::Ref<ui::View> MarathonPausedView::createHeaderForSection(int section, UISkin* skin)
{
    if (section == 0) {
        // The button ends at y 100 and the caption covers 130 to 150, so the height of 160 leaves
        // 10 points before the crystal row.
        ns::Ref<ui::View> header = MarathonScreenParts::spacer(300, 160);
        mLeaveButton = skin->skinnedButton(ui::Rect(10, 70, 300, 30), "Stop Mining and Return to Map", this,
                                           [this](ui::Control* sender) { onQuit(sender); });
        header->addSubview(mLeaveButton.get());
        header->addSubview(MarathonScreenParts::caption(ui::Rect(20, 130, 280, 20), "Crystals Collected").get());
        return header;
    }
    if (section == 1) {
        ns::Ref<ui::View> header = MarathonScreenParts::spacer(300, 45);
        header->addSubview(MarathonScreenParts::caption(ui::Rect(20, 20, 280, 20), "Resources Melded").get());
        return header;
    }
    return MarathonScreenParts::spacer(0, 0);
}

ns::Ref<ui::View> MarathonPausedView::createFooterForSection(int section, UISkin*)
{
    // Room below the last row.
    return section == 1 ? MarathonScreenParts::spacer(mTableRect.width(), 60) : MarathonScreenParts::spacer(0, 0);
}

void MarathonPausedView::onQuit(ui::Control*)
{
    // The sheet is kept in a member because its answer comes later, after this method has
    // returned, and the destructor needs it to clear the delegate.
    mQuitSheet = ns::make<ui::ActionSheet>("Really end your current game?", this, "Continue Playing", "Leave Mine",
                                           std::vector<std::string>{});
    mQuitSheet->setActionSheetStyle(ui::ActionSheetStyle::BlackTranslucent);
    mQuitSheet->showInView(view());
}

void MarathonPausedView::actionSheet(ui::ActionSheet&, int buttonIndex)
{
    // Index 0 is the answer that leaves the Mine; with another index the game stays as it was.
    if (buttonIndex != 0)
        return;
    // The policy hears of the quit before the zone changes. It needs the snapshot, the policy and
    // the game data together; if one is null this step is skipped and the player still returns to
    // town.
    if (mMenuState && mMenuState->mMarathonTurnPolicy && mMenuState->mBlockGameData)
        mMenuState->mMarathonTurnPolicy->onQuitGame(mMenuState->mBlockGameData);
    FrontController::returnToZone(MapZones::TownZone);
}
