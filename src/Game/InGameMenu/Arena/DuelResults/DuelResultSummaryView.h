#pragma once
// The compact card of one arena duel: the two sides' names with "vs" between them, their roles
// ("Challenger", "Ghost") and their final scores, between a win icon and a lose icon. Handed
// only a duel result handle, it loads the duel result, the duelled ghost and the challenger's
// summary in turn and builds itself once all three exist, or shows its creator's load-failed
// text. The ghost and the challenger are fetched only so the card is built when both exist.

#include "Game/Arena/ArenaDuelResult/ArenaDuelResult.h"
#include "Game/Menus/CustomUI/UIResourceBoundLiteView.h"

#include <string>

class UILiteImageView;

class DuelResultSummaryView : public UIResourceBoundLiteView
{
public:
    static constexpr char const* kWinIcon = "icon_win.png";
    static constexpr char const* kLoseIcon = "icon_lose.png";

    // initWithMaxWidth:andDuelResult:andLoadFailedText:andPrioritizeWinner:. The card keeps the
    // zero rect until its content is built; a card whose loads are all at hand is built before
    // the constructor returns.
    DuelResultSummaryView(int maxWidth, onResourcePtr<ArenaDuelResult> duelResult, std::string const& loadFailedText,
                          bool prioritizeWinner);

    void setDuelResult(onResourcePtr<ArenaDuelResult> duelResult);

    onResourcePtr<ArenaDuelResult> const& duelResult() const { return mDuelResult; }
    // The column width: whole points of (W - 80) / 2 (two 30-point gutters and the "vs" slot).
    static int columnWidth(int maxWidth);

    // The parts of a built card (null before), for whoever lays it out or checks it.
    struct Parts
    {
        UILiteImageView* winIcon = nullptr;
        UILiteImageView* loseIcon = nullptr;
        UILiteLabel* firstName = nullptr;
        UILiteLabel* versus = nullptr;
        UILiteLabel* secondName = nullptr;
        UILiteLabel* firstRole = nullptr;
        UILiteLabel* secondRole = nullptr;
        UILiteLabel* firstScore = nullptr;
        UILiteLabel* secondScore = nullptr;
    };
    Parts const& parts() const { return mParts; }

private:
    void onDuelResultLoaded(ns::Object* result);
    void onGhostLoaded(ns::Object* ghost);
    void onChallengerLoaded(ns::Object* challenger);
    void onLoadFailed(ns::Object* reply);
    void buildContent();

    onResourcePtr<ArenaDuelResult> mDuelResult;
    int mMaxWidth = 0;
    bool mPrioritizeByWinner = false;
    Parts mParts;
};
