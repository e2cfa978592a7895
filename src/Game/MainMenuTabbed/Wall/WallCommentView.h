#pragma once
// The row of one wall comment: the poster's name above the text, an optional compact duel card
// and an optional "Challenge %s's ghost!" line, each a tap target that reports the comment and
// its part number (CommentSection, ChallengeSection, DuelSection) to the row's owner. Given
// only the comment's handle, it loads the comment, the poster's summary and the duel result
// if any, then builds; a failed load shows the load-failed text and reports no taps.

#include "Game/Menus/CustomUI/UIResourceBoundLiteView.h"
#include "Kernel/Resource/onResourcePtr.h"

#include <string>

class ArenaDuelResult;
class CharacterSummary;
class UILiteImageView;
class DuelResultSummaryView;
class WallComment;
class onOCResourcePtr;

class WallCommentView final : public UIResourceBoundLiteView
{
public:
    enum Part { CommentSection = 0, ChallengeSection = 1, DuelSection = 2 };
    static constexpr char const* kCommentIcon = "icon_comment.png";
    static constexpr char const* kChallengeIcon = "icon_accessories.png";
    static constexpr char const* kArrow = "littleArrowRight.png";
    static constexpr char const* kDuelLoadFailedText = "Duel Not Loaded";

    using ClickAction = UITargetAction<onOCResourcePtr*, int>;

    WallCommentView(float maxWidth, onResourcePtr<WallComment> comment, std::string const& loadFailedText,
                    ClickAction clicked);

    void setComment(onResourcePtr<WallComment> comment);
    void onCommentLoaded(ns::Object* box);
    void onPosterCharacterSummaryLoaded(ns::Object* box);
    void onDuelResultLoaded(ns::Object* box);
    void onFailed(ns::Object*);
    void setUpView();

    void theCommentSectionWasPressed(UILiteView*);
    void theChallengeSectionWasPressed(UILiteView*);
    void theDuelSectionWasPressed(UILiteView*);

    // "Challenge %s's ghost!" with the poster's name.
    static std::string challengeText(std::string const& posterName);

    onResourcePtr<WallComment> const& comment() const { return mComment; }
    // The built sections (null before, and the optional ones when absent).
    UILiteView* commentSection() const { return mCommentSection; }
    UILiteView* duelSection() const { return mDuelSection; }
    UILiteView* challengeSection() const { return mChallengeSection; }
    UILiteLabel* posterNameLabel() const { return mPosterName; }
    UILiteLabel* bodyLabel() const { return mBody; }
    UILiteImageView* commentArrow() const { return mCommentArrow; }
    UILiteLabel* challengeLabel() const { return mChallengeLabel; }

private:
    void report(int part);
    // Stacks the sections: comment at 0, then duel and challenge each 5 points below the last.
    void layoutSections();
    void onDuelCardBuilt();
    void forgetSections();

    onResourcePtr<WallComment> mComment;
    onResourcePtr<CharacterSummary> mPosterSummary;
    onResourcePtr<ArenaDuelResult> mDuelResult;
    float mMaxWidth;
    ClickAction mClicked;

    UILiteView* mCommentSection = nullptr;
    UILiteView* mDuelSection = nullptr;
    UILiteView* mDuelCard = nullptr;
    UILiteView* mChallengeSection = nullptr;
    UILiteLabel* mPosterName = nullptr;
    UILiteLabel* mBody = nullptr;
    UILiteImageView* mCommentArrow = nullptr;
    UILiteLabel* mChallengeLabel = nullptr;
};
