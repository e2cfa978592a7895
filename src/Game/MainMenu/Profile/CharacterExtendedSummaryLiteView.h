#pragma once
// The summary card at the top of a profile: the full-body figure of the character's class on
// the left (100 x 180) and, in a column from x 110, the name, "Owned by You" for the local
// player's character, a separator, the level title with its icon and "Level %d", a second
// separator and the "Largest Combo" and "Highest Multiplier" records, their values right
// aligned in a 35-point column ending at the maximum width. Built once; it does not change.

#include "Game/Menus/CustomUI/UILiteImageView.h"
#include "Game/Menus/CustomUI/UILiteLabel.h"
#include "Game/Menus/CustomUI/UILiteView.h"

class CharacterSummary;

class CharacterExtendedSummaryLiteView : public UILiteView
{
public:
    static constexpr char const* kSeparator = "CharacterIntroCellSeparator.png";

    // initWithCharacter:andMaxWidth:, told whether the summary is the local player's character.
    CharacterExtendedSummaryLiteView(CharacterSummary const& character, bool isLocalCharacter, int maxWidth);

    // The card's lines of the character's displayed level, from (x, y) and `width` wide: the
    // level title's 30 x 30 icon at (x, y + 2) and, 35 points to its right, the title (14
    // points) over "Level %d" (11 points). The recognised-account prompt shows them too.
    struct LevelLines
    {
        ns::Ref<UILiteImageView> icon;
        ns::Ref<UILiteLabel> title;
        ns::Ref<UILiteLabel> level;
    };
    static LevelLines makeLevelLines(CharacterSummary const& character, float x, int y, int width);

    UILiteLabel* ownedLabel() const { return mOwned; }
    UILiteLabel* nameLabel() const { return mName; }
    UILiteLabel* titleLabel() const { return mTitle; }
    UILiteLabel* levelLabel() const { return mLevel; }
    UILiteImageView* firstSeparator() const { return mFirstSeparator; }
    UILiteImageView* secondSeparator() const { return mSecondSeparator; }
    UILiteImageView* levelIcon() const { return mLevelIcon; }
    UILiteLabel* comboCaption() const { return mComboCaption; }
    UILiteLabel* comboValue() const { return mComboValue; }
    UILiteLabel* multiplierCaption() const { return mMultiplierCaption; }
    UILiteLabel* multiplierValue() const { return mMultiplierValue; }

private:
    UILiteLabel* mOwned = nullptr;
    UILiteLabel* mName = nullptr;
    UILiteLabel* mTitle = nullptr;
    UILiteLabel* mLevel = nullptr;
    UILiteImageView* mFirstSeparator = nullptr;
    UILiteImageView* mSecondSeparator = nullptr;
    UILiteImageView* mLevelIcon = nullptr;
    UILiteLabel* mComboCaption = nullptr;
    UILiteLabel* mComboValue = nullptr;
    UILiteLabel* mMultiplierCaption = nullptr;
    UILiteLabel* mMultiplierValue = nullptr;
};
