#pragma once
// The "Search" page: a character name field and a "Search" button above the matching
// characters, 10 a page with a "View More" row; a chosen character opens its profile. The page
// stays open when a search fails.
//
// "View More" pages the query of the last new search, whatever the field holds by then, and
// the page counter moves only when a page has arrived: a failed "View More" is asked for again
// by the next one.

#include "Game/MainMenuPageController.h"
#include "Host/UIKit/TextField.h"

class CharacterSummaryViewController;
class onOCResourcePtr;

class FriendsSearchView final : public MainMenuPageController, public ui::TextFieldDelegate
{
public:
    static constexpr char const* kRemovedCharacters = "<>[]&";

    FriendsSearchView();
    ~FriendsSearchView() override;

    void loadView() override;

    // A new search starts from page 1 with the field's cleaned text; otherwise the next page of
    // the last new search.
    void searchCharacters(bool newSearch);
    void _searchCharactersSubmit(ui::Control* sender);
    bool textFieldShouldReturn(ui::TextField& textField) override;
    void onRequestMoreFriends(int sectionIndex);
    void onFriendsLoaded(ns::Object* response);
    void onLoadedMoreFriends(ns::Object* response);
    void onFriendsFailed(ns::Object*);
    void onAcceptedInvalidConnection();
    void onSelectedFriend(onOCResourcePtr* character);
    void releaseNameField();

    // Each of kRemovedCharacters replaced by one space; nothing trimmed.
    static std::string cleanedQuery(std::string text);

    ui::TextField* nameField() const { return mNameField.get(); }
    CharacterSummaryViewController* table() const { return mFriendsListTableViewController.get(); }
    int currentPage() const { return mCurrentPage; }
    std::string const& searchedQuery() const { return mSearchedQuery; }

private:
    ns::Ref<CharacterSummaryViewController> mFriendsListTableViewController;
    ns::Ref<ui::TextField> mNameField;
    // The last page shown of the current query (0 before its first page arrives).
    int mCurrentPage = 1;
    int mRequestedPage = 1;
    std::string mSearchedQuery;
};
