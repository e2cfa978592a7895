/*
 * Shows one duel as a table with a single section and a single row, the extended duel card.
 * loadView builds the section, wraps it in a table controller and puts that controller's view into
 * the page. The card reports taps back as boxed handles, which the two selection handlers unbox
 * and turn into profile pages pushed on the navigation stack. The factory at the end lets other
 * pages open this one without knowing its class.
 */
#include "Game/InGameMenu/Arena/DuelResults/ArenaDuelResultsView.h"

#include "Game/InGameMenu/Arena/DuelResults/DuelResultExtendedSummaryView.h"
#include "Game/MainMenuTabbed/PageLinks/CommunityPageLinks.h"
#include "Game/Menus/CustomUI/UILiteTableViewController.h"
#include "Game/Menus/CustomUI/UISkin.h"
#include "Game/Menus/MainMenuPageSettings.h"
#include "Game/Menus/VYUINavigationController.h"
#include "Kernel/Resource/onOCResourcePtr.h"

ArenaDuelResultsView::ArenaDuelResultsView(onResourcePtr<ArenaDuelResult> duelResult, bool isGhostOnLeft,
                                           std::string const& title, std::string const& shortTitle)
    : VYUIViewController(title, shortTitle), mDuelResult(std::move(duelResult)),
      mTableRect(MainMenuPageSettings::fullScreenRect), mIsGhostOnLeft(isGhostOnLeft)
{}

void ArenaDuelResultsView::loadView()
{
    ns::Ref<UISkin> skin = UISkin::skinWithActiveType();
    ns::Ref<ui::View> view = ui::View::create(mTableRect);
    setView(view.get());
    UILiteTableViewController::Sections sections;
    sections.push_back(createTableSectionWithSkin(skin.get()));
    mTableController = ns::make<UILiteTableViewController>(mTableRect, sections, 1);
    mTableController->loadView();
    setTableDrivingBackground(mTableController.get());
    view->addSubview(mTableController->view());
}

ns::Ref<UILiteTableViewSection> ArenaDuelResultsView::createTableSectionWithSkin(UISkin* skin)
{
    // The card lays itself out for a fixed width, so it gets the content width the skin allows
    // inside the table and not the table's full width.
    int const width = skin->getMaxContentWidthForViewOfWidth(static_cast<int>(mTableRect.width()));
    auto card = ns::make<DuelResultExtendedSummaryView>(width, mDuelResult, mIsGhostOnLeft);
    card->setupSelectionCallbacks(this, &ArenaDuelResultsView::onGhostSelected,
                                  &ArenaDuelResultsView::onChallengerSelected);
    // A plain pointer that holds no reference; it is valid as long as the table's rows keep the
    // card alive.
    mCard = card.get();
    UILiteTableViewSection::Rows rows{card};
    return ns::make<UILiteTableViewSection>(rows, UILiteTableViewSection::defaultPaddingHeader().get(),
                                            UILiteTableViewSection::defaultPaddingFooter().get(), skin);
}

void ArenaDuelResultsView::onGhostSelected(ns::Object* result)
{
    auto* box = dynamic_cast<onOCResourcePtr*>(result);
    VYUINavigationController* navigation = getNavigationController();
    // A null or differently typed argument makes the cast give null, and the tap is then ignored,
    // as it is when the page is in no navigation controller.
    if (!box || !navigation)
        return;
    navigation->pushViewController(CommunityPageLinks::ghostProfile(box->getAs<ArenaGhost>()).get(), true);
}

void ArenaDuelResultsView::onChallengerSelected(ns::Object* result)
{
    auto* box = dynamic_cast<onOCResourcePtr*>(result);
    VYUINavigationController* navigation = getNavigationController();
    if (!box || !navigation)
        return;
    // The box carries no static type, so getAs must name the type the card put in:
    // CharacterSummary here, ArenaGhost in onGhostSelected.
    navigation->pushViewController(CommunityPageLinks::profileOf(box->getAs<CharacterSummary>(), true, "").get(), true);
}

namespace CommunityPageLinks {

ns::Ref<VYUIViewController> duelResult(onResourcePtr<ArenaDuelResult> duelResult, bool ghostOnLeft,
                                       std::string const& title, std::string const& shortTitle)
{
    return ns::make<ArenaDuelResultsView>(std::move(duelResult), ghostOnLeft, title, shortTitle);
}

} // namespace CommunityPageLinks
