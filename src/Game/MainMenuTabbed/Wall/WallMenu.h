#pragma once
// A character's wall ("Character Wall"): the owner's card (a tap opens the profile), an
// "Add Comment" button on another player's wall, and the comments 10 a page with an
// "Older Comments" row; a failed download leaves the page.

#include "Game/MainMenuPageController.h"
#include "Kernel/Resource/onResourcePtr.h"

class CharacterSummary;
class UISkin;
class UILiteView;
class WallCommentViewController;

class WallMenu final : public MainMenuPageController
{
public:
    static constexpr int sNumPerPage = 10;

    // The back-button flag and the main-menu event are accepted and not used.
    WallMenu(onResourcePtr<CharacterSummary> character, bool hasBackButton, std::string const& backButtonText,
             UITargetAction<> mainMenuEvent);
    ~WallMenu() override;

    void loadView() override;
    void onCommentsLoaded(ns::Object* response);
    void onCommentsFailed(ns::Object*);
    void onAcceptedInvalidConnection();
    ns::Ref<ui::View> createHeader(UISkin* skin);
    void characterProfileClicked(UILiteView*);
    void onAddComment(ui::Control* sender);
    void onRequestOlderComments(int sectionIndex);
    void onLoadedOlderComments(ns::Object* response);
    void pushViewBasedOnCommentTableInput(VYUIViewController* page);

    WallCommentViewController* table() const { return mCommentTableViewController.get(); }
    int currentPage() const { return mCurrentPage; }
    // The "Add Comment" button (null on the player's own wall) and the framed owner card.
    ui::View* addCommentButton() const { return mAddCommentButton; }
    ui::View* ownerCard() const { return mOwnerCard; }

private:
    ui::Rect mTableRect;
    ns::Ref<WallCommentViewController> mCommentTableViewController;
    onResourcePtr<CharacterSummary> mCharacterSummary;
    int mCurrentPage = 0;
    ui::View* mAddCommentButton = nullptr;
    ui::View* mOwnerCard = nullptr;
};
