#pragma once
// The profile page of one character: the local player's own, another player's, or the poster of
// a wall comment. Its view loads what it shows behind the loading overlay (the comment, then
// the character's summary; for another player the relationship status; beside it the active
// ghost) and then shows two sections: the summary card under a header button (the local
// player's sync button, or the friendship button), and the rows "Level Details", "Wall",
// "Current Ghost" and, for the local player, "Inventory", with the reset and set-up buttons in
// the footer. Main thread only.
//
// Each load counts as one generation: an answer of an earlier load (the view was rebuilt
// since) is dropped, as is every answer once the page has left its navigation controller.

#include "Common/onOCDelegate.h"
#include "Game/Accounts/CharacterSummary/CharacterSummary.h"
#include "Game/Arena/Ghost/ArenaGhost.h"
#include "Game/MainMenuPageController.h"
#include "Game/Menus/CustomUI/UILiteTableViewController.h"
#include "Game/WallComment/WallComment.h"
#include "Host/Foundation/Timer.h"

#include <string>
#include <vector>

class UILiteLabel;
class UISkin;

namespace ui {
class Button;
class Control;
} // namespace ui

class ProfileMenu final : public MainMenuPageController
{
public:
    // What the friendship button of another player's page does.
    enum class FriendshipAction { Delete, Add, Accept };
    struct FriendshipButton
    {
        std::string title;
        FriendshipAction action;
        bool enabled;
        bool operator==(FriendshipButton const&) const = default;
    };
    // The button for a relationship status as the server reports it: 0 friends, 1 none, 2 the
    // other player asked; anything else (-1: no answer yet) a disabled "Friendship Pending".
    static FriendshipButton friendshipButtonFor(int relationshipStatus);

    static constexpr char const* kLoadFailedText =
        "Failed to download data. Please verify your internet connection and try again.";
    // Why "Sync With Remote" failed.
    static constexpr char const* kSyncNoAnswerText =
        "Your account could not be synced: the game's service cannot be reached. Please try again later.";
    // Before what a refusal of the credentials or a busy service tells (AccountNotices).
    static constexpr char const* kSyncFailedText = "Your account could not be synced. ";
    static constexpr char const* kSyncRefusedText = "Your account could not be synced: the game's service refused it.";
    static constexpr char const* kResetQuestion =
        "Are you sure you want to reset your character levels?  They will not be recoverable.";
    // The rows of the second section, in order; other players' pages show the first three.
    static std::vector<std::string> submenuLabels(bool localCharacter);

    // initWithCharacter:hasBackButton:backButtonText:mainMenuTarget:mainMenuSelector:
    ProfileMenu(onResourcePtr<CharacterSummary> character, bool hasBackButton, std::string const& backButtonText,
                UITargetAction<> mainMenuEvent);
    // initWithCharacter:hasBackButton:backButtonText:
    ProfileMenu(onResourcePtr<CharacterSummary> character, bool hasBackButton, std::string const& backButtonText);
    // initWithCommentByOwner:hasBackButton:backButtonText:
    ProfileMenu(onResourcePtr<WallComment> comment, bool hasBackButton, std::string const& backButtonText);
    ~ProfileMenu() override;

    void loadView() override;
    void viewWillAppear(bool animated) override;

    CharacterSummary* getCharacter() const;
    ArenaGhost* getCharactersActiveGhost() const;
    onResourcePtr<CharacterSummary> const& character() const { return mCharacter; }
    bool isMainMenu() const { return mIsMainMenu; }
    // True once the loaded character is the local account's own.
    bool isShowingLocalCharacter() const;
    int relationshipStatus() const { return mRelationshipStatus; }
    UILiteTableViewController* tableController() const { return mProfileTableController.get(); }
    std::vector<UILiteLabel*> const& submenuLabelViews() const { return mSubmenuLabels; }
    ui::Button* syncButton() const { return mSyncButton; }
    ui::Button* headerButton() const { return mHeaderButton; }

    // Asynchronous answers (the second argument is the load generation that asked).
    void onCommentLoaded(ns::Object* comment, ns::Object* generation);
    void onWallOwnerLoadedForName(ns::Object* character, ns::Object* generation);
    void onCharacterLoaded(ns::Object* character, ns::Object* generation);
    void onRelationshipStatusRetrieved(ns::Object* status, ns::Object* generation);
    void onRelationshipStatusNotRetrieved(ns::Object* nothing, ns::Object* generation);
    void onGhostLoaded(ns::Object* ghost, ns::Object* generation);
    void onGhostFailedLoading(ns::Object* nothing, ns::Object* generation);
    void onLoadFailed(ns::Object* nothing, ns::Object* generation);
    void onAcceptedInvalidConnection();
    void onLocalCharacterRefreshed(ns::Object* character, ns::Object* generation);
    void onLocalCharacterNotRefreshed(ns::Object* nothing, ns::Object* generation);

    void setupViewWithInfo();
    ns::Ref<UILiteTableViewSection> createTableSection(int section, UISkin* skin);
    ns::Ref<ui::View> createHeaderForSection(int section, UISkin* skin);
    ns::Ref<ui::View> createFooterForSection(int section, UISkin* skin);
    void itemSelectedInSection(int section, int row);

    // The buttons and their completions.
    void onSync(ui::Control* sender);
    void _onFinishedTryingToSync(ns::Object* nothing);
    // A failed sync ends like a successful one and then says why.
    void _onFailedTryingToSync(ns::Object* refusal);
    void _onServiceCopyChecked(ns::Object* nothing);
    void _onServiceCopyMet(ns::Object* nothing);
    void updateSyncButtonState();
    // Asks the service whether it holds this installation's copy: when the button is built, when
    // the window regains the focus and when the page comes back to the front (the account may
    // have moved to another computer, or its password changed elsewhere, meanwhile).
    void checkServiceCopy();
    // Asked when the button was first built (a table built again asks nothing more).
    bool mServiceCopyAsked = false;
    // The window regained the focus: asked again while the page is on screen.
    void onFocusRegained();
    void onReset(ui::Control* sender);
    void onResetCharacterConfirmed();
    void _onFinishedReseting(ns::Object* nothing);
    void _onFailedReseting(ns::Object* nothing);
    void onChangeCharacter(ui::Control* sender);
    void onAdd(ui::Control* sender);
    void onAccept(ui::Control* sender);
    void onDelete(ui::Control* sender);
    void statusChangeSuccessful(ns::Object* nothing);
    void statusChangeUnsuccessful(ns::Object* nothing);
    void switchCharacterViewToLoadingView();
    void switchLoadingViewToCharacterView();

private:
    void setupCharacter(onResourcePtr<CharacterSummary> character, std::string const& backButtonText);
    bool isCurrentLoad(ns::Object* generation) const;
    // A delegate of this page carrying the current load generation.
    template <typename Method> onOCDelegate delegateOfThisLoad(Method method);
    void loadCharacter(onResourcePtr<CharacterSummary>& character,
                       void (ProfileMenu::*success)(ns::Object*, ns::Object*));
    void push(VYUIViewController* page);
    void askFriendshipChange(bool add);
    void refreshLocalCharacterCard();

    bool mIsMainMenu = false;
    onResourcePtr<CharacterSummary> mCharacter;
    ui::Rect mTableRect;
    ns::Ref<UILiteTableViewController> mProfileTableController;
    int mRelationshipStatus = -1;
    onResourcePtr<WallComment> mCommentByOwner;
    onResourcePtr<ArenaGhost> mCharactersActiveGhost;
    std::vector<UILiteLabel*> mSubmenuLabels;
    std::vector<ns::Ref<UILiteLabel>> mSubmenuLabelRefs;
    ui::Button* mSyncButton = nullptr;
    // The account is also uploaded by requests this page did not make (a game's end, the password
    // prompt's meeting of the copies): the button follows it while the page lives.
    ns::Ref<ns::Timer> mSyncStateWatch;
    ui::Button* mHeaderButton = nullptr;
    int mLoadGeneration = 0;
};
