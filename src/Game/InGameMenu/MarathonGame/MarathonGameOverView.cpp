/*
 * Builds the end-of-game page from a snapshot of the finished game taken over at construction.
 * loadView makes one table section per index, and the section number alone decides what goes in
 * it: 0 has the two buttons and the crystal row, 1 the resource rows. Both buttons leave through
 * FrontController and read nothing from the snapshot, so they work without one.
 */
#include "Game/InGameMenu/MarathonGame/MarathonGameOverView.h"

#include "Game/InGameMenu/MarathonGame/MarathonScreenParts.h"
#include "Game/MapState/MapZones.h"
#include "Game/MapState/TownMapLocations.h"
#include "Game/Menus/CustomUI/UILiteTableViewController.h"
#include "Game/Menus/CustomUI/UILiteTableViewSection.h"
#include "Game/Menus/CustomUI/UISkin.h"
#include "Host/UIKit/Button.h"
#include "Host/UIKit/Screen.h"
#include "Platform/FrontController.h"

// The unique_ptr comes in by reference and is moved from, so the caller's holder is empty
// afterwards. The table's size is fixed here too, from the screen bounds at construction, not when
// the view loads.
MarathonGameOverView::MarathonGameOverView(std::unique_ptr<SpecialGameStateForMarathonMenu>& menuState)
    : VYUIViewController("Game Over", "Game Over", "BlueForestMenuBackground.png", false),
      mMenuState(std::move(menuState)), mTableRect(ui::Screen::mainScreen().bounds())
{}

MarathonGameOverView::~MarathonGameOverView() = default;

void MarathonGameOverView::loadView()
{
    ns::Ref<UISkin> skin = UISkin::skinWithActiveType();
    ns::Ref<ui::View> view = ui::View::create(mTableRect);
    setView(view.get());
    UILiteTableViewController::Sections sections;
    // Sections are pushed in index order because the row, header and footer builders pick their
    // content by that same index; a new section needs a higher kSectionCount and a case in each of
    // them.
    for (int section = 0; section < kSectionCount; ++section)
        sections.push_back(createTableSection(section, skin.get()));
    mStatsTableViewController = ns::make<UILiteTableViewController>(mTableRect, sections, 1);
    mStatsTableViewController->loadView();
    view->addSubview(mStatsTableViewController->view());
    setTableDrivingBackground(mStatsTableViewController.get());
    view->setClipsToBounds(true);
}

// Joins the rows of one section with its header and footer. Without a snapshot the rows stay empty
// but the header is still built, so the buttons and captions appear all the same.
ns::Ref<UILiteTableViewSection> MarathonGameOverView::createTableSection(int section, UISkin* skin)
{
    float const maxWidth = float(skin->getMaxContentWidthForViewOfWidth(int(mTableRect.width())));
    UILiteTableViewSection::Rows rows;
    if (mMenuState && section == 0)
        rows.push_back(MarathonScreenParts::crystalRow(*mMenuState, maxWidth));
    else if (mMenuState && section == 1)
        rows = MarathonScreenParts::resourceRows(*mMenuState, maxWidth);
    ns::Ref<ui::View> header = createHeaderForSection(section, skin);
    ns::Ref<ui::View> footer = createFooterForSection(section, skin);
    return ns::make<UILiteTableViewSection>(rows, header.get(), footer.get(), skin);
}

ns::Ref<ui::View> MarathonGameOverView::createHeaderForSection(int section, UISkin* skin)
{
    if (section == 0) {
        // The 205 points of height hold the buttons at y 70 to 100 and 115 to 145 and the caption
        // at 175 to 195, which leaves 10 above the first row. Moving one of them means adjusting
        // this height.
        ns::Ref<ui::View> header = MarathonScreenParts::spacer(300, 205);
        // The handler captures this controller by plain pointer, so the button must not fire after
        // the controller is gone.
        mReturnButton = skin->skinnedButton(ui::Rect(10, 70, 300, 30), "Return to Map", this,
                                            [this](ui::Control* sender) { onQuit(sender); });
        mPlayAgainButton = skin->skinnedButton(ui::Rect(10, 115, 300, 30), "Mine More", this,
                                               [this](ui::Control* sender) { onPlayAgain(sender); });
        header->addSubview(mReturnButton.get());
        header->addSubview(mPlayAgainButton.get());
        header->addSubview(MarathonScreenParts::caption(ui::Rect(20, 175, 280, 20), "Crystals Collected").get());
        return header;
    }
    if (section == 1) {
        ns::Ref<ui::View> header = MarathonScreenParts::spacer(300, 45);
        header->addSubview(MarathonScreenParts::caption(ui::Rect(20, 20, 280, 20), "Resources Collected").get());
        return header;
    }
    return MarathonScreenParts::spacer(0, 0);
}

ns::Ref<ui::View> MarathonGameOverView::createFooterForSection(int section, UISkin*)
{
    return section == 1 ? MarathonScreenParts::spacer(mTableRect.width(), 60) : MarathonScreenParts::spacer(0, 0);
}

void MarathonGameOverView::onQuit(ui::Control*) { FrontController::returnToZone(MapZones::TownZone); }

// The town comes back with its Mine screen opening over it: that screen is the town's own, so
// its "Map" button leads back to the town. (A Mine screen shown over the finished game had no
// map under it and so no way back but another game.)
void MarathonGameOverView::onPlayAgain(ui::Control*)
{
    FrontController::goToMapZone(MapZones::TownZone, TownMapLocations::MiningDetails);
}
