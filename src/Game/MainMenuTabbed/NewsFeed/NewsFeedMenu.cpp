/*
 * Loads a character's news one page at a time and shows it in a table, with a loading screen up
 * while a request is out. loadView asks for page 1 and onNewsItemsLoaded builds a fresh table from
 * the answer; the older-items row then asks for the page after mCurrentPage, and
 * onLoadedOlderNewsItems appends the result to that same table. mCurrentPage moves when an answer
 * arrives, not when a request is sent. Failures of either request end in one sheet whose OK pops
 * the page. A selected row is turned into a page by pageForActivity and pushed on the navigation
 * controller.
 */
#include "Game/MainMenuTabbed/NewsFeed/NewsFeedMenu.h"

#include "Common/onOCDelegate.h"
#include "Game/Accounts/AccountRepository.h"
#include "Game/Accounts/PlayerAccount.h"
#include "Game/Arena/NewsItem/NewsItemRepository.h"
#include "Game/MainMenuTabbed/Friends/SocialPageTexts.h"
#include "Game/MainMenuTabbed/NewsFeed/NewsFeedTableViewController.h"
#include "Game/MainMenuTabbed/PageLinks/CommunityPageLinks.h"
#include "Game/Menus/VYUINavigationController.h"
#include "Host/UIKit/Screen.h"
#include "Kernel/Resource/PaginatedResourceResponse.h"

using namespace SocialPageTexts;

namespace {

// An empty transparent strip that serves as both the header and the footer of the table, so the
// two have the same height.
ns::Ref<ui::View> clearBand(float width)
{
    auto band = ns::make<ui::View>(ui::Rect(0, 0, width, kFooterHeight));
    band->setBackgroundColor(ui::Color::clearColor());
    band->setOpaque(false);
    return band;
}

} // namespace

NewsFeedMenu::NewsFeedMenu(onResourcePtr<CharacterSummary> character, bool, std::string const& backButtonText,
                           UITargetAction<>)
    : MainMenuPageController("News Feed", "News"), mTableRect(ui::Screen::mainScreen().bounds()),
      mCharacterSummary(std::move(character))
{
    // An inherited member, so it is assigned here and not in the initializer list.
    mBackButtonText = backButtonText;
}

NewsFeedMenu::~NewsFeedMenu() = default;

void NewsFeedMenu::loadView()
{
    // The view comes before the request because onNewsItemsLoaded adds the table to view().
    setView(ns::make<ui::View>(mTableRect).get());
    showLoadingScreen();
    NewsItemRepository* repository = NewsItemRepository::Instance();
    if (!repository) {
        // Goes the same way as a failed download, so the loading screen comes down and the player
        // gets the sheet.
        onNewsItemsFailed(nullptr);
        return;
    }
    // Pages count from 1, which is why the older-items request can use mCurrentPage + 1.
    repository->loadNewsItemsForCharacter(mCharacterSummary, onOCDelegate(this, &NewsFeedMenu::onNewsItemsLoaded),
                                          onOCDelegate(this, &NewsFeedMenu::onNewsItemsFailed), 1, sNumPerPage);
}

ns::Ref<ui::View> NewsFeedMenu::createHeader(UISkin*) { return clearBand(mTableRect.width()); }

void NewsFeedMenu::onNewsItemsLoaded(ns::Object* result)
{
    // The cast gives null for a null result as well as for an object of another type; both count
    // as a failed load.
    auto* response = dynamic_cast<PaginatedResourceResponse*>(result);
    if (!response) {
        onNewsItemsFailed(nullptr);
        return;
    }
    // The old table leaves the page before its Ref is dropped, so a repeated first load replaces
    // the list and does not lay a second one over it.
    if (mNewsFeedTableViewController && mNewsFeedTableViewController->view())
        mNewsFeedTableViewController->view()->removeFromSuperview();
    mNewsFeedTableViewController = nullptr;
    hideLoadingScreen();
    ns::Ref<UISkin> skin = UISkin::skinWithActiveType();
    NewsFeedTableViewController::Series items;
    createTypedSeriesFromPaginatedResponse<NewsItem>(response, items);
    ns::Ref<ui::View> header = createHeader(skin.get());
    ns::Ref<ui::View> footer = clearBand(mTableRect.width());
    mNewsFeedTableViewController =
        ns::make<NewsFeedTableViewController>(mTableRect, items, skin.get(), header.get(), footer.get());
    mNewsFeedTableViewController->setOnSelectionCallback(this, &NewsFeedMenu::onSelectedNewsItem);
    // The first title and handler are empty, so there is no counterpart for newer items. The cast
    // gives the null handler the member function type that a bare nullptr lacks.
    mNewsFeedTableViewController->setupPagination(std::nullopt, std::string("Older News Items"), this,
                                                  static_cast<void (NewsFeedMenu::*)(int)>(nullptr),
                                                  &NewsFeedMenu::onRequestOlderNewsItems);
    // Taken from the answer, not from the number asked for, so the next request follows the page
    // really received.
    mCurrentPage = int(response->currentPage());
    if (response->isLastPage())
        mNewsFeedTableViewController->disableMoreButton();
    else
        mNewsFeedTableViewController->enableMoreButton();
    // The table covers the whole screen and a new subview lands on top, so both bars must be
    // brought forward after it is added.
    view()->addSubview(mNewsFeedTableViewController->view());
    bringNavigationBarToFront();
    bringNavigationFooterBarToFront();
}

// Asks for the next page without touching mCurrentPage: after page 1 it requests page 2, which at
// 10 a page holds items 11 to 20. Until that answer arrives the table and the page number stay as
// they were.
void NewsFeedMenu::onRequestOlderNewsItems(int)
{
    showLoadingScreen();
    NewsItemRepository* repository = NewsItemRepository::Instance();
    if (!repository) {
        onNewsItemsFailed(nullptr);
        return;
    }
    repository->loadNewsItemsForCharacter(mCharacterSummary, onOCDelegate(this, &NewsFeedMenu::onLoadedOlderNewsItems),
                                          onOCDelegate(this, &NewsFeedMenu::onNewsItemsFailed), mCurrentPage + 1,
                                          sNumPerPage);
}

void NewsFeedMenu::onLoadedOlderNewsItems(ns::Object* result)
{
    auto* response = dynamic_cast<PaginatedResourceResponse*>(result);
    // The rows are appended to the table of the first page, so without one there is nothing to add
    // to.
    if (!response || !mNewsFeedTableViewController) {
        onNewsItemsFailed(nullptr);
        return;
    }
    hideLoadingScreen();
    NewsFeedTableViewController::Series items;
    createTypedSeriesFromPaginatedResponse<NewsItem>(response, items);
    mCurrentPage = int(response->currentPage());
    // The row was enabled when it was tapped, so it needs a change here just when the last page
    // has been reached.
    if (response->isLastPage())
        mNewsFeedTableViewController->disableMoreButton();
    mNewsFeedTableViewController->appendNewsItems(items, true);
}

// Tests the activity types in turn and takes the first that matches. Both friendship types lead to
// the profile of the character the item names.
ns::Ref<VYUIViewController> NewsFeedMenu::pageForActivity(NewsItem& item)
{
    if (item.isOfType(NewsItem::smDuelResultType))
        return CommunityPageLinks::duelResult(item.getDuelResult(), false, "Duel Result", "Duel");
    if (item.isOfType(NewsItem::smPostedGhostType))
        return CommunityPageLinks::ghostProfile(item.getGhost());
    if (item.isOfType(NewsItem::smWallCommentType)) {
        // The player's own wall, whichever character the item names.
        AccountRepository* accounts = AccountRepository::Instance();
        // The repository is checked first and the account is fetched only once it is known to
        // exist.
        PlayerAccount* account = accounts && accounts->doesLocalAccountExist() ? accounts->getLocalAccount() : nullptr;
        if (!account)
            return nullptr;
        return CommunityPageLinks::wallOf(account->getCharacterSummary(), true, "Profile");
    }
    if (item.isOfType(NewsItem::smFriendshipAcceptedType) || item.isOfType(NewsItem::smFriendshipRequestedType))
        return CommunityPageLinks::profileOf(item.getCharacter(), true, "News Feed");
    return nullptr;
}

void NewsFeedMenu::onSelectedNewsItem(onOCResourcePtr* box)
{
    VYUINavigationController* navigation = getNavigationController();
    if (!navigation || !box)
        return;
    onResourcePtr<NewsItem> chosen = box->getAs<NewsItem>();
    // The item must already be in memory. If it is not, the tap does nothing, and no load is
    // started from here.
    NewsItem* item = chosen.getOrLoadFromInMemoryCache();
    if (!item)
        return;
    if (ns::Ref<VYUIViewController> page = pageForActivity(*item))
        navigation->pushViewController(page.get(), true);
}

// Shared by the first page and the older ones: if page 3 fails, OK leaves the news feed even
// though pages 1 and 2 are on show.
void NewsFeedMenu::onNewsItemsFailed(ns::Object*)
{
    hideLoadingScreen();
    showConfirmationActionSheet(kDownloadFailed, "", kOK, &NewsFeedMenu::onAcceptedInvalidConnection);
}

void NewsFeedMenu::onAcceptedInvalidConnection()
{
    if (VYUINavigationController* navigation = getNavigationController())
        navigation->popViewControllerAnimated(true);
}

namespace CommunityPageLinks {

ns::Ref<VYUIViewController> newsFeedOf(onResourcePtr<CharacterSummary> character, bool hasBackButton,
                                       std::string const& backButtonText, UITargetAction<> mainMenuEvent)
{
    return ns::make<NewsFeedMenu>(std::move(character), hasBackButton, backButtonText, std::move(mainMenuEvent));
}

} // namespace CommunityPageLinks
