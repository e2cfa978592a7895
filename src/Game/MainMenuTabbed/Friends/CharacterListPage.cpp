/*
 * Runs a paged list of characters from the first request to the opened profile. Loading the view
 * and returning from a profile both start at page 1, and the answer builds a new table; the "View
 * More" row asks for the next page, whose characters are appended to that table. Failures of
 * either request meet in one dialog, and accepting it pops the page. The subclasses at the end
 * supply the repository call through requestPage.
 */
#include "Game/MainMenuTabbed/Friends/CharacterListPage.h"

#include "Common/onOCDelegate.h"
#include "Game/Accounts/CharacterSummary/CharacterSummaryRepository.h"
#include "Game/MainMenuTabbed/Friends/CharacterSummaryViewController.h"
#include "Game/MainMenuTabbed/Friends/SocialPageTexts.h"
#include "Game/MainMenuTabbed/PageLinks/CommunityPageLinks.h"
#include "Game/Menus/CustomUI/UISkin.h"
#include "Game/Menus/MainMenuPageSettings.h"
#include "Game/Menus/VYUINavigationController.h"
#include "Host/UIKit/Label.h"
#include "Kernel/Resource/PaginatedResourceResponse.h"
#include "Kernel/Resource/onOCResourcePtr.h"

using namespace SocialPageTexts;

CharacterListPage::CharacterListPage(std::string const& title, std::string const& shortTitle)
    : MainMenuPageController(title, shortTitle), mTableRect(MainMenuPageSettings::fullScreenRect)
{}

CharacterListPage::~CharacterListPage() = default;

// The view and the loading screen must be in place before request, because requestPage invokes the
// failure delegate at once when there is no repository.
void CharacterListPage::loadView()
{
    setView(ns::make<ui::View>(mTableRect).get());
    showLoadingScreen();
    mCurrentPage = 1;
    request();
}

// The first appearance does nothing here, since loadView has already sent the request. After a
// profile the count goes back to 1, so pages appended earlier have to be asked for again.
void CharacterListPage::viewWillAppear(bool animated)
{
    MainMenuPageController::viewWillAppear(animated);
    if (!mOpenedProfile)
        return;
    mOpenedProfile = false;
    showLoadingScreen();
    mCurrentPage = 1;
    request();
}

void CharacterListPage::request()
{
    // onFriendsLoaded replaces the table, whereas the "View More" request names
    // onLoadedMoreFriends, which extends it.
    requestPage(mCurrentPage, onOCDelegate(this, &CharacterListPage::onFriendsLoaded),
                onOCDelegate(this, &CharacterListPage::onFriendsFailed));
}

ns::Ref<ui::View> CharacterListPage::createHeader(UISkin*)
{
    // The label starts at 72 and is 33 high, which gives the header its height of 105.
    auto header = ns::make<ui::View>(ui::Rect(0, 0, 300, 105));
    header->setBackgroundColor(ui::Color::clearColor());
    header->setOpaque(false);
    // Below the band that the title bar covers at the top of the list.
    auto label = ns::make<ui::Label>(ui::Rect(20, 72, 280, 33));
    label->setFont(ui::Font::boldSystemFontOfSize(14));
    label->setTextColor(ui::Color::whiteColor());
    label->setBackgroundColor(ui::Color::clearColor());
    // Both lists are headed so, the requests too.
    label->setText("Friends List");
    header->addSubview(label.get());
    return header;
}

void CharacterListPage::onFriendsLoaded(ns::Object* result)
{
    // The cast also yields null for a null result, so an empty or unexpected answer is handled as
    // a failed download.
    auto* response = dynamic_cast<PaginatedResourceResponse*>(result);
    if (!response) {
        onFriendsFailed(nullptr);
        return;
    }
    // On a reload the earlier table is still in the view; without this step the new one would be
    // laid over it.
    if (mTable && mTable->view())
        mTable->view()->removeFromSuperview();
    mTable = nullptr;
    hideLoadingScreen();
    ns::Ref<UISkin> skin = UISkin::skinWithActiveType();
    CharacterSummaryViewController::Series characters;
    createTypedSeriesFromPaginatedResponse<CharacterSummary>(response, characters);
    ns::Ref<ui::View> header = createHeader(skin.get());
    auto footer = ns::make<ui::View>(ui::Rect(0, 0, mTableRect.width(), kFooterHeight));
    footer->setBackgroundColor(ui::Color::clearColor());
    footer->setOpaque(false);
    mTable = ns::make<CharacterSummaryViewController>(mTableRect, characters, skin.get(), header.get(), footer.get());
    mTable->setOnSelectionCallback(this, &CharacterListPage::onSelectedFriend);
    // The cast gives the absent callback a member-function type, which a bare nullptr does not
    // carry.
    mTable->setupPagination(std::nullopt, std::string(kViewMore), this,
                            static_cast<void (CharacterListPage::*)(int)>(nullptr),
                            &CharacterListPage::onRequestMoreFriends);
    // The table's view is added last and would cover the bars, so both are brought to the front
    // afterwards.
    view()->addSubview(mTable->view());
    bringNavigationBarToFront();
    bringNavigationFooterBarToFront();
    if (response->isLastPage())
        mTable->disableMoreButton();
}

void CharacterListPage::onRequestMoreFriends(int)
{
    showLoadingScreen();
    // The count rises before the answer is known. It needs no step back on failure, because the
    // failure dialog ends by leaving the page.
    ++mCurrentPage;
    requestPage(mCurrentPage, onOCDelegate(this, &CharacterListPage::onLoadedMoreFriends),
                onOCDelegate(this, &CharacterListPage::onFriendsFailed));
}

void CharacterListPage::onLoadedMoreFriends(ns::Object* result)
{
    auto* response = dynamic_cast<PaginatedResourceResponse*>(result);
    // Appending needs the table that onFriendsLoaded built, so its absence counts as a failure
    // too.
    if (!response || !mTable) {
        onFriendsFailed(nullptr);
        return;
    }
    hideLoadingScreen();
    CharacterSummaryViewController::Series characters;
    CharacterSummaryViewController::createCharacterSummarySeriesFromPaginatedResponse(response, characters);
    mTable->appendCharacterSummaries(characters, true);
    if (response->isLastPage())
        mTable->disableMoreButton();
}

void CharacterListPage::onSelectedFriend(onOCResourcePtr* box)
{
    VYUINavigationController* navigation = getNavigationController();
    if (!navigation || !box)
        return;
    ns::Ref<VYUIViewController> profile =
        CommunityPageLinks::profileOf(box->getAs<CharacterSummary>(), true, kMainMenu, mainMenuEvent());
    // Set after the guards, so a selection that opens nothing does not cause a reload at the next
    // appearance.
    mOpenedProfile = true;
    navigation->pushViewController(profile.get(), true);
}

// Also called directly with null by the load handlers, so the argument carries nothing to read. A
// failed later page leads out of the list just as a failed first page does.
void CharacterListPage::onFriendsFailed(ns::Object*)
{
    hideLoadingScreen();
    showConfirmationActionSheet(kDownloadFailed, "", kOK, &CharacterListPage::onAcceptedInvalidConnection);
}

void CharacterListPage::onAcceptedInvalidConnection()
{
    if (VYUINavigationController* navigation = getNavigationController())
        navigation->popViewControllerAnimated(true);
}

FriendsListMenu::FriendsListMenu(onResourcePtr<CharacterSummary> character, UITargetAction<>)
    : CharacterListPage("Friends List", "Friends"), mFriendsListOwnerSummary(std::move(character))
{}

// Without a repository the failure delegate is invoked immediately; otherwise no answer would come
// and the loading screen would stay up.
void FriendsListMenu::requestPage(int page, onOCDelegate const& success, onOCDelegate const& failure)
{
    if (CharacterSummaryRepository* repository = CharacterSummaryRepository::Instance())
        repository->loadFriends(mFriendsListOwnerSummary, success, failure, page, kPerPage);
    else
        failure.invoke(nullptr);
}

FriendRequestsList::FriendRequestsList(onResourcePtr<CharacterSummary> character, UITargetAction<> mainMenuEvent)
    : CharacterListPage("Friend Requests", "Requests"), mCharacter(std::move(character))
{
    // Stored in the base so that onSelectedFriend can hand it to the profiles it opens.
    setMainMenuEvent(std::move(mainMenuEvent));
}

void FriendRequestsList::requestPage(int page, onOCDelegate const& success, onOCDelegate const& failure)
{
    if (CharacterSummaryRepository* repository = CharacterSummaryRepository::Instance())
        repository->loadIncomingFriends(mCharacter, success, failure, page, kPerPage);
    else
        failure.invoke(nullptr);
}
