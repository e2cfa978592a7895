#pragma once
// The "News Feed" page of a character: its news items 10 a page, newest first as the service
// sends them, with an "Older News Items" row; a chosen item opens what it names, by its
// activity type (see pageForActivity).

#include "Game/Arena/NewsItem/NewsItem.h"
#include "Game/MainMenuPageController.h"

class NewsFeedTableViewController;
class UISkin;
class onOCResourcePtr;

class NewsFeedMenu final : public MainMenuPageController
{
public:
    static constexpr int sNumPerPage = 10;

    // The flag and the main-menu event are not used: the navigation controller decides.
    NewsFeedMenu(onResourcePtr<CharacterSummary> character, bool hasBackButton, std::string const& backButtonText,
                 UITargetAction<> mainMenuEvent);
    ~NewsFeedMenu() override;

    void loadView() override;
    void onNewsItemsLoaded(ns::Object* response);
    ns::Ref<ui::View> createHeader(UISkin* skin);
    void onRequestOlderNewsItems(int sectionIndex);
    void onLoadedOlderNewsItems(ns::Object* response);
    void onSelectedNewsItem(onOCResourcePtr* item);
    void onNewsItemsFailed(ns::Object*);
    void onAcceptedInvalidConnection();

    // The page a chosen item opens, by its activity type; null for types that open nothing, and
    // for a comment on the player's own wall when there is no local account.
    static ns::Ref<VYUIViewController> pageForActivity(NewsItem& item);

    NewsFeedTableViewController* table() const { return mNewsFeedTableViewController.get(); }
    int currentPage() const { return mCurrentPage; }

private:
    ui::Rect mTableRect;
    ns::Ref<NewsFeedTableViewController> mNewsFeedTableViewController;
    onResourcePtr<CharacterSummary> mCharacterSummary;
    int mCurrentPage = 0;
};
