#pragma once
// The profile of one arena ghost: "Duel Ghost" (or "Summon Stronger Ghost" for the player's own
// ghost), "Ghost Duel History", the owner's row, the ghost's full card, and the comments on the
// ghost's wall, ten a page with "Older Comments". Duelling and summoning open the advertisement
// screens; the owner's row opens the owner's profile.

#include "Game/Arena/Ghost/ArenaGhost.h"
#include "Game/MainMenuTabbed/Wall/WallCommentViewController.h"
#include "Game/Menus/VYUIViewController.h"

class UILiteTableViewController;
class UILiteView;

namespace ui {
class Button;
}

class GhostDetailView final : public VYUIViewController
{
public:
    static constexpr int kCommentsPerPage = 10;

    // initWithGhost:
    explicit GhostDetailView(onResourcePtr<ArenaGhost> ghost);

    void loadView() override;
    bool shouldAutorotateToInterfaceOrientation(int orientation) override { return orientation == 1; }

    void onGhostLoaded(ns::Object* ghost);
    void onWallCommentsLoaded(ns::Object* page);
    void onRequestOlderComments(int section);
    void onOlderWallCommentsLoaded(ns::Object* page);
    void onMakeBetterGhostSelected(ui::Control* sender);
    void onFightGhostSelected(ui::Control* sender);
    void onDuelHistorySelected(ui::Control* sender);
    void characterProfileClicked(UILiteView* sender);
    void pushViewBasedOnCommentTableInput(VYUIViewController* page);
    void onLoadFailed(ns::Object* reply);
    void onAcceptedInvalidConnection();

    onResourcePtr<ArenaGhost> getGhost() const { return mGhost; }
    bool belongsToLocalCharacter() const { return mBelongsToLocalCharacter; }
    int currentWallPage() const { return mCurrentWallPage; }
    WallCommentViewController* commentTable() const { return mWallTableViewController.get(); }
    ui::Button* firstButton() const { return mFirstButton; }
    ui::View* header() const { return mHeader; }

private:
    bool isOwnedByLocalCharacter();
    ns::Ref<ui::View> createHeader();

    onResourcePtr<ArenaGhost> mGhost;
    ns::Ref<WallCommentViewController> mWallTableViewController;
    int mCurrentWallPage = 0;
    bool mBelongsToLocalCharacter = false;
    ui::Button* mFirstButton = nullptr;
    ui::View* mHeader = nullptr;
};
