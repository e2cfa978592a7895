#pragma once
// The full card of one arena duel on the duel result page: two columns, the duelled ghost's
// owner and the challenger, each with a win or lose icon, the name, the role, "Level %d <title>",
// "Final Score: %d" and the tool blocks used. The ghost's column is on the left when asked for
// or when the ghost won; otherwise the winner's (the challenger's) is. The two halves of the
// card are tap targets that report the ghost or the challenger (boxed). It loads the duel, the
// ghost, the ghost's owner and the challenger in turn, or shows "Failed to Load Duel Result".

#include "Game/Arena/ArenaDuelResult/ArenaDuelResult.h"
#include "Game/Menus/CustomUI/UIResourceBoundLiteView.h"

class UILiteImageView;
class WildBlockIconsView;

class DuelResultExtendedSummaryView : public UIResourceBoundLiteView
{
public:
    static constexpr char const* kLoadFailedText = "Failed to Load Duel Result";

    // initWithMaxWidth:andDuelResult:andIsGhostOnLeft:
    DuelResultExtendedSummaryView(int maxWidth, onResourcePtr<ArenaDuelResult> duelResult, bool isGhostOnLeft);

    // The halves' taps go to these (not retained); each gets the ghost or the challenger boxed.
    template <typename T>
    void setupSelectionCallbacks(T* target, void (T::*ghostSelected)(ns::Object*),
                                 void (T::*challengerSelected)(ns::Object*))
    {
        mGhostSelected.set(target, ghostSelected);
        mChallengerSelected.set(target, challengerSelected);
    }
    void setDuelResult(onResourcePtr<ArenaDuelResult> duelResult);

    // The column width: (W - 10) / 2 in whole points.
    static int columnWidth(int maxWidth) { return (maxWidth - 10) / 2; }

    struct Column
    {
        float x = 0;
        UILiteImageView* resultIcon = nullptr;
        UILiteLabel* name = nullptr;
        UILiteLabel* role = nullptr;
        UILiteLabel* level = nullptr;
        UILiteLabel* score = nullptr;
        WildBlockIconsView* tools = nullptr;
        int bottom = 0;
    };
    // Built columns (empty before): index 0 is the ghost's, 1 the challenger's.
    Column const& column(int side) const { return mColumns[side]; }
    UILiteView* leftTapTarget() const { return mLeftTap; }
    UILiteView* rightTapTarget() const { return mRightTap; }

    void onGhostSelected(UILiteView* sender = nullptr);
    void onChallengerSelected(UILiteView* sender = nullptr);

private:
    void onLoadedDuelResult(ns::Object* result);
    void onLoadedDuelGhost(ns::Object* ghost);
    void onLoadedDuelGhostCharcter(ns::Object* owner);
    void onLoadedDuelChallengerCharacter(ns::Object* challenger);
    void onLoadFailed(ns::Object* reply);
    void onEverythingLoaded();
    Column buildColumn(float x, int c, bool won, CharacterSummary* character, char const* role, int score,
                       std::vector<UnlockableBlockDescriptor> const& tools);

    int mMaxWidth = 0;
    bool mIsGhostOnLeft = false;
    onResourcePtr<ArenaDuelResult> mDuelResult;
    onResourcePtr<ArenaGhost> mGhost;
    onResourcePtr<CharacterSummary> mGhostCharacter;
    onResourcePtr<CharacterSummary> mChallengerCharacter;
    UITargetAction<ns::Object*> mGhostSelected;
    UITargetAction<ns::Object*> mChallengerSelected;
    Column mColumns[2];
    UILiteView* mLeftTap = nullptr;
    UILiteView* mRightTap = nullptr;
};
