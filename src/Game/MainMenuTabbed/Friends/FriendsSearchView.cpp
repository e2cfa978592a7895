/*
 * Searches characters by name and lists the matches in a table whose header holds the name field
 * and the button. The button, the return key and the "View More" row all lead to searchCharacters,
 * which asks the repository for one page. The answer comes back through onFriendsLoaded or
 * onFriendsFailed, and both take down the loading screen and enable the field again. The query and
 * the page numbers are kept between requests, so that a further page continues the same search.
 */
#include "Game/MainMenuTabbed/Friends/FriendsSearchView.h"

#include "Common/onOCDelegate.h"
#include "Game/Accounts/CharacterSummary/CharacterSummaryRepository.h"
#include "Game/MainMenuTabbed/Friends/CharacterSummaryViewController.h"
#include "Game/MainMenuTabbed/Friends/SocialPageTexts.h"
#include "Game/MainMenuTabbed/PageLinks/CommunityPageLinks.h"
#include "Game/Menus/CustomUI/UILayoutHelper.h"
#include "Game/Menus/CustomUI/UISkin.h"
#include "Game/Menus/VYUINavigationController.h"
#include "Host/UIKit/Button.h"
#include "Host/UIKit/Label.h"
#include "Host/UIKit/Screen.h"
#include "Kernel/Resource/PaginatedResourceResponse.h"
#include "Kernel/Resource/onOCResourcePtr.h"

using namespace SocialPageTexts;

FriendsSearchView::FriendsSearchView() : MainMenuPageController("Search", "Search") {}

FriendsSearchView::~FriendsSearchView() { releaseNameField(); }

void FriendsSearchView::releaseNameField()
{
    if (!mNameField)
        return;
    // The delegate is cleared before the reference is dropped: a field still held elsewhere, such
    // as by its header, must not call back into a page that is gone.
    mNameField->setDelegate(nullptr);
    mNameField->removeFromSuperview();
    mNameField = nullptr;
}

void FriendsSearchView::loadView()
{
    ns::Ref<UISkin> skin = UISkin::skinWithActiveType();
    auto page = ns::make<ui::View>(ui::Screen::mainScreen().bounds());
    setView(page.get());

    auto header = ns::make<ui::View>(ui::Rect(0, 0, 300, 187));
    header->setBackgroundColor(ui::Color::clearColor());
    header->setOpaque(false);
    UILayoutHelper column(72, 8, 320);
    auto title = ns::make<ui::Label>(column.nextRectCentered(10, 300, 20, true));
    title->setFont(ui::Font::boldSystemFontOfSize(15));
    title->setTextAlignment(ui::TextAlignment::Left);
    title->setTextColor(ui::Color::whiteColor());
    title->setBackgroundColor(ui::Color::clearColor());
    title->setText("Search for Friends");

    // When the view is loaded again, the previous field must let go of this page before a new one
    // takes its place.
    releaseNameField();
    mNameField = ns::make<ui::TextField>(column.nextRectCentered(10, 300, 25, true));
    mNameField->setBorderStyle(ui::TextBorderStyle::RoundedRect);
    mNameField->setPlaceholder("Character Name");
    mNameField->setKeyboardType(6);
    mNameField->setKeyboardAppearance(1);
    mNameField->setReturnKeyType(6);
    mNameField->setAutocorrectionType(1);
    mNameField->setDelegate(this);

    ns::Ref<ui::Button> search = skin->skinnedButton(column.nextRectCentered(10, 300, 30, true), "Search", this,
                                                     [this](ui::Control* sender) { _searchCharactersSubmit(sender); });
    header->addSubview(title.get());
    header->addSubview(mNameField.get());
    header->addSubview(search.get());

    auto footer = ns::make<ui::View>(ui::Rect(0, 0, page->frame().width(), kFooterHeight));
    footer->setBackgroundColor(ui::Color::clearColor());
    footer->setOpaque(false);

    // The old table's view is detached before its controller is replaced, so a reload doesn't
    // leave two lists on the page.
    if (mFriendsListTableViewController && mFriendsListTableViewController->view())
        mFriendsListTableViewController->view()->removeFromSuperview();
    mFriendsListTableViewController =
        ns::make<CharacterSummaryViewController>(page->frame(), skin.get(), header.get(), footer.get());
    mFriendsListTableViewController->setOnSelectionCallback(this, &FriendsSearchView::onSelectedFriend);
    // There is no top text, so no top row is made and its null selector has no row to serve. The
    // cast is needed because the template can't deduce a member pointer type from a bare nullptr.
    mFriendsListTableViewController->setupPagination(std::nullopt, std::string(kViewMore), this,
                                                     static_cast<void (FriendsSearchView::*)(int)>(nullptr),
                                                     &FriendsSearchView::onRequestMoreFriends);
    // Nothing has been searched yet, so there is no next page to ask for; onLoadedMoreFriends
    // turns the row on when a page that isn't the last arrives.
    mFriendsListTableViewController->disableMoreButton();
    page->addSubview(mFriendsListTableViewController->view());
    bringNavigationBarToFront();
    bringNavigationFooterBarToFront();
}

std::string FriendsSearchView::cleanedQuery(std::string text)
{
    // The length stays the same: "a<b>" becomes "a b " with the last space kept.
    for (char& c : text)
        if (std::string_view(kRemovedCharacters).find(c) != std::string_view::npos)
            c = ' ';
    return text;
}

void FriendsSearchView::searchCharacters(bool newSearch)
{
    showLoadingScreen();
    if (newSearch) {
        // Counting from 0 makes the request below ask for page 1. The old rows go now, before the
        // answer, so they are gone even if the new search fails.
        mCurrentPage = 0;
        if (mFriendsListTableViewController)
            mFriendsListTableViewController->clearContent();
        mSearchedQuery = cleanedQuery(mNameField ? mNameField->text() : std::string());
        // The field shows the cleaned text, so the player sees what was really searched for.
        if (mNameField)
            mNameField->setText(mSearchedQuery);
    }
    if (mNameField)
        mNameField->setEnabled(false);
    // With page 1 shown this asks for page 2. If that fails, mCurrentPage is still 1 and the next
    // try computes 2 again.
    mRequestedPage = mCurrentPage + 1;
    CharacterSummaryRepository* repository = CharacterSummaryRepository::Instance();
    if (!repository) {
        // A missing repository takes the normal failure path, because the loading screen is
        // already up and the field already disabled; a bare return would leave both that way.
        onFriendsFailed(nullptr);
        return;
    }
    repository->search(mSearchedQuery, onOCDelegate(this, &FriendsSearchView::onFriendsLoaded),
                       onOCDelegate(this, &FriendsSearchView::onFriendsFailed), mRequestedPage, kPerPage);
}

void FriendsSearchView::_searchCharactersSubmit(ui::Control*) { searchCharacters(true); }

bool FriendsSearchView::textFieldShouldReturn(ui::TextField&)
{
    searchCharacters(true);
    // False keeps the field from doing its own default handling of the return key; the search has
    // already been started.
    return false;
}

void FriendsSearchView::onRequestMoreFriends(int) { searchCharacters(false); }

void FriendsSearchView::onFriendsLoaded(ns::Object* response) { onLoadedMoreFriends(response); }

void FriendsSearchView::onLoadedMoreFriends(ns::Object* result)
{
    // The cast gives null for a null result as well as for one of another type. Both count as a
    // failed download, and this is checked before the page counter moves.
    auto* response = dynamic_cast<PaginatedResourceResponse*>(result);
    if (!response) {
        onFriendsFailed(nullptr);
        return;
    }
    hideLoadingScreen();
    if (mNameField)
        mNameField->setEnabled(true);
    mCurrentPage = mRequestedPage;
    if (!mFriendsListTableViewController)
        return;
    CharacterSummaryViewController::Series characters;
    createTypedSeriesFromPaginatedResponse<CharacterSummary>(response, characters);
    // Characters already in the list are dropped on the way in, so a page of 10 with 3 repeats
    // adds 7 rows.
    mFriendsListTableViewController->appendCharacterSummaries(characters, true);
    // Set again after each page, because a new search may have more pages even if the previous one
    // had ended.
    if (response->isLastPage())
        mFriendsListTableViewController->disableMoreButton();
    else
        mFriendsListTableViewController->enableMoreButton();
}

void FriendsSearchView::onFriendsFailed(ns::Object*)
{
    hideLoadingScreen();
    if (mNameField)
        mNameField->setEnabled(true);
    showConfirmationActionSheet(kDownloadFailed, "", kOK, &FriendsSearchView::onAcceptedInvalidConnection);
}

void FriendsSearchView::onAcceptedInvalidConnection() {}

void FriendsSearchView::onSelectedFriend(onOCResourcePtr* box)
{
    VYUINavigationController* navigation = getNavigationController();
    // Without a navigation controller or a boxed character the tap does nothing.
    if (!navigation || !box)
        return;
    navigation->pushViewController(
        CommunityPageLinks::profileOf(box->getAs<CharacterSummary>(), true, kMainMenu, mainMenuEvent()).get(), true);
}

namespace CommunityPageLinks {

ns::Ref<VYUIViewController> characterSearch() { return ns::make<FriendsSearchView>(); }

} // namespace CommunityPageLinks
