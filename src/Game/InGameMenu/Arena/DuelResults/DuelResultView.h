#pragma once
// A wide row of one arena duel with two tappable columns, the ghost's and the challenger's,
// each reading "Winner" or "Loser", the side's name ("You" for the local player's side), its
// role and "Score: %u", with "vs" between them. The local player's side stands left when the
// player is the challenger. A tap opens the ghost's profile or the challenger's profile page on
// the navigation controller the row was given. No screen places this row.

#include "Game/Arena/ArenaDuelResult/ArenaDuelResult.h"
#include "Game/Menus/CustomUI/UIResourceBoundLiteView.h"

class UISkin;
class VYUINavigationController;

class DuelResultView : public UIResourceBoundLiteView
{
public:
    // initWithFrame:andDuelResult:andLoadFailedText:andNavigationController:
    DuelResultView(ui::Rect const& frame, onResourcePtr<ArenaDuelResult> duelResult, std::string const& loadFailedText,
                   VYUINavigationController* navigationController);

    static float getViewHeight() { return 100.0f; }

    void setDuelResult(onResourcePtr<ArenaDuelResult> duelResult);
    void onGhostSelected(UILiteView* sender = nullptr);
    void onChallengerSelected(UILiteView* sender = nullptr);

    bool playerIsChallenger() const { return mPlayerIsChallenger; }
    UILiteView* ghostColumn() const { return mGhostColumn; }
    UILiteView* challengerColumn() const { return mChallengerColumn; }
    UILiteLabel* versus() const { return mVersus; }

private:
    void onDuelResultLoaded(ns::Object* result);
    void onGhostLoaded(ns::Object* ghost);
    void onChallengerLoaded(ns::Object* challenger);
    void onLoadFailed(ns::Object* reply);
    void populateViewColumn(UILiteView* column, float columnWidth, bool victory, bool challenger,
                            std::string const& name, int score);

    onResourcePtr<ArenaDuelResult> mDuelResult;
    ns::Ref<VYUINavigationController> mNavController;
    bool mPlayerIsChallenger = false;
    UILiteView* mGhostColumn = nullptr;
    UILiteView* mChallengerColumn = nullptr;
    UILiteLabel* mVersus = nullptr;
};
