#pragma once
// The "Friendships" page of the main menu: two buttons that open the local player's friends
// list and friend requests, each time as a fresh page from its first page.

#include "Game/MainMenuPageController.h"
#include "Host/UIKit/Label.h"
#include "Kernel/Resource/onResourcePtr.h"

class CharacterSummary;

class CommunityMenu final : public MainMenuPageController
{
public:
    // The back-button flag is the navigation controller's to decide; it is not consulted.
    CommunityMenu(bool hasBackButton, std::string const& backButtonText, UITargetAction<> mainMenuEvent);
    ~CommunityMenu() override;

    void loadView() override;
    void loadCommunityView();
    void friendsButtonPressed(ui::Control* sender);
    void pendingFriendsButtonPressed(ui::Control* sender);

    ui::View* communityHubView() const { return mCommunityHubView.get(); }
    onResourcePtr<CharacterSummary> const& localPlayerCharacterSummary() const { return mLocalPlayerCharacterSummary; }

private:
    onResourcePtr<CharacterSummary> mLocalPlayerCharacterSummary;
    ns::Ref<ui::View> mCommunityHubView;
};

// A plain page with one centred message under the navigation bar.
class GenericExplainationView final : public ui::ViewController
{
public:
    void loadView() override;
    void setMessage(std::string const& message);
    ui::Label* messageLabel() const { return mMessage.get(); }

private:
    ns::Ref<ui::Label> mMessage;
};
