#pragma once
// The one-line card of a player's character in every character list and in the headers of the
// wall, the ghost profile and the duel history: class portrait, name, "Owned by You" for the
// local player's own character, the level title with its 30 x 30 icon, "Level %d", and an
// optional disclosure arrow at the right edge. The row is always 110 points high and its
// width wide; it shows "Downloading..." while the summary loads and "Failed to Load Character"
// when it cannot be had. Pending loads keep the row alive, and a late answer still fills it.

#include "Game/Menus/CustomUI/UIResourceBoundLiteView.h"
#include "Kernel/Resource/onResourcePtr.h"

class CharacterSummary;
class UILiteImageView;
class UILiteLabel;
class UILiteWrapperView;

class CharacterSummaryView : public UIResourceBoundLiteView
{
public:
    static constexpr float sMaxCharacterSummaryHeight = 110.0f;
    static constexpr char const* kLoadFailedText = "Failed to Load Character";

    // initWithMaxWidth:andCharacter:andDisclosure: (the content is there on return when the
    // summary is at hand: cached, or the local player's own).
    CharacterSummaryView(int maxWidth, onResourcePtr<CharacterSummary> character, bool disclosure);

    // Shows "Downloading..." and loads the summary; the next answer rebuilds the content.
    void setCharacter(onResourcePtr<CharacterSummary> character);

    // A clear, non-opaque wrapper at the origin with the row's size; null for a null row.
    static ns::Ref<UILiteWrapperView> wrappedCharacterSummaryView(CharacterSummaryView* view, ui::Point origin);

    onResourcePtr<CharacterSummary> const& character() const { return mCharacter; }
    int maxWidth() const { return mMaxWidth; }
    bool hasDisclosureIcon() const { return mHasDisclosureIcon; }
    // The content block (null until loaded) and its parts, for layout checks.
    UILiteView* content() const { return mContent; }
    UILiteImageView* portrait() const { return mPortrait; }
    UILiteLabel* nameLabel() const { return mName; }
    UILiteLabel* ownershipLabel() const { return mOwnership; }
    UILiteImageView* levelTitleIcon() const { return mLevelTitleIcon; }
    UILiteLabel* levelTitleLabel() const { return mLevelTitle; }
    UILiteLabel* levelLabel() const { return mLevel; }
    UILiteImageView* disclosureArrow() const { return mDisclosure; }

    void onLoaded(ns::Object* boxedCharacter);
    void onFailedToLoad(ns::Object*);

private:
    void buildContent();
    void forgetContent();

    onResourcePtr<CharacterSummary> mCharacter;
    int mMaxWidth;
    bool mHasDisclosureIcon;

    UILiteView* mContent = nullptr;
    UILiteImageView* mPortrait = nullptr;
    UILiteLabel* mName = nullptr;
    UILiteLabel* mOwnership = nullptr;
    UILiteImageView* mLevelTitleIcon = nullptr;
    UILiteLabel* mLevelTitle = nullptr;
    UILiteLabel* mLevel = nullptr;
    UILiteImageView* mDisclosure = nullptr;
};
