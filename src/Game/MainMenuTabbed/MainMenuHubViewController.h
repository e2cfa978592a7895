#pragma once
// The main menu: a page titled "Main Menu" with one column of skinned buttons leading to the
// paused game's page ("Current Game", only while a game is paused), the news feed (with the
// ticker's unread count in its title), the player's own profile, the friendships page, the
// character search and the help root. A paused game's page is pushed over the hub as soon as
// the view is built. A new hub is made every time the main menu is shown; it keeps nothing but
// the paused page and saves nothing. Main thread only.

#include "Game/Menus/VYUIViewController.h"

#include <string>
#include <vector>

class ISerializer;

namespace ui {
class Button;
class Control;
} // namespace ui

class MainMenuHubViewController final : public VYUIViewController
{
public:
    // initWithSummaryController: (the paused game's page, or null).
    static ns::Ref<MainMenuHubViewController> create(ui::ViewController* summaryController);
    explicit MainMenuHubViewController(ui::ViewController* summaryController);
    ~MainMenuHubViewController() override;

    void loadView() override;
    // The menu save file: nothing is written or read.
    void doSerialization(ISerializer*) {}
    ui::ViewController* getSummaryController() const { return mSummaryController.get(); }

    // The button titles in column order, with or without a paused game and with the ticker's
    // unread count (read once, when the view is built).
    static std::vector<std::string> buttonTitles(bool hasSummaryController, int unreadNewsItems);
    static std::string newsFeedTitle(int unreadNewsItems);
    // The frame of the button at a column index: 300 x 30 at x 10, the first at y 87, 45 apart.
    static ui::Rect buttonFrame(int index);
    // The buttons as built, in column order (empty before the view is built).
    std::vector<ui::Button*> const& buttons() const { return mButtons; }

    void summaryButtonPressed(ui::Control* sender);
    void newsFeedButtonPressed(ui::Control* sender);
    void profileButtonPressed(ui::Control* sender);
    void communityButtonPressed(ui::Control* sender);
    void searchForFriendsPressed(ui::Control* sender);
    void helpButtonPressed(ui::Control* sender);

private:
    void push(ui::ViewController* page);

    ns::Ref<ui::ViewController> mSummaryController;
    std::vector<ui::Button*> mButtons;
};
