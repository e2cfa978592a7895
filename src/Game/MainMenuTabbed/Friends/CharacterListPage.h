#pragma once
// What the friends list and the friend requests share: a page that asks for its characters 10
// at a time behind the loading overlay, lists them with a "View More" row, opens the profile
// of a chosen character and leaves after a failed download. The two pages differ only in their
// titles, the request they make and whether they hold the main-menu event they are given.

#include "Game/MainMenuPageController.h"
#include "Kernel/Resource/onResourcePtr.h"

class CharacterSummary;
class CharacterSummaryViewController;
class UISkin;
class onOCDelegate;
class onOCResourcePtr;

class CharacterListPage : public MainMenuPageController
{
public:
    ~CharacterListPage() override;

    void loadView() override;
    // Back from a profile it opened, the page lists its characters afresh: a friendship accepted
    // or ended there changes the list.
    void viewWillAppear(bool animated) override;

    // Delegates and actions.
    void onFriendsLoaded(ns::Object* response);
    void onRequestMoreFriends(int sectionIndex);
    void onLoadedMoreFriends(ns::Object* response);
    void onSelectedFriend(onOCResourcePtr* character);
    void onFriendsFailed(ns::Object*);
    void onAcceptedInvalidConnection();

    ns::Ref<ui::View> createHeader(UISkin* skin);
    CharacterSummaryViewController* table() const { return mTable.get(); }
    int currentPage() const { return mCurrentPage; }
    ui::Rect const& tableRect() const { return mTableRect; }

protected:
    CharacterListPage(std::string const& title, std::string const& shortTitle);
    // Asks the repository for one page of characters.
    virtual void requestPage(int page, onOCDelegate const& success, onOCDelegate const& failure) = 0;

private:
    void request();

    ui::Rect mTableRect;
    ns::Ref<CharacterSummaryViewController> mTable;
    int mCurrentPage = 1;
    bool mOpenedProfile = false;
};

// The friends of a character (the signed-in player's: the service answers for the credentials).
class FriendsListMenu final : public CharacterListPage
{
public:
    // The main-menu event is not held: the profiles it opens get the page's own, which is unset.
    FriendsListMenu(onResourcePtr<CharacterSummary> character, UITargetAction<> mainMenuEvent);

private:
    void requestPage(int page, onOCDelegate const& success, onOCDelegate const& failure) override;

    onResourcePtr<CharacterSummary> mFriendsListOwnerSummary;
};

// The friend requests a character has received.
class FriendRequestsList final : public CharacterListPage
{
public:
    FriendRequestsList(onResourcePtr<CharacterSummary> character, UITargetAction<> mainMenuEvent);

private:
    void requestPage(int page, onOCDelegate const& success, onOCDelegate const& failure) override;

    onResourcePtr<CharacterSummary> mCharacter;
};
