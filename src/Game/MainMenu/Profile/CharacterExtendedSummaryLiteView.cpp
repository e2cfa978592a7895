/*
 * Builds a character's summary card from top to bottom in one pass, each line's y coming from the
 * measured heights above it. The level lines come from a static function that needs no card, so
 * other views can use the same block. Parts are held by local references while the layout is
 * worked out and are then added as children; the members are plain pointers to them.
 */
#include "Game/MainMenu/Profile/CharacterExtendedSummaryLiteView.h"

#include "Game/Accounts/CharacterSummary/CharacterSummary.h"
#include "Game/Character/CharacterClassification.h"
#include "Game/Character/CharacterLevel.h"
#include "Game/MainMenu/ItemViews/ItemViewParts.h"
#include "Host/UIKit/Image.h"

namespace {

ns::Ref<UILiteLabel> text(int maxWidth, float x, int y, std::string const& value, float size)
{
    return ItemViewParts::wrappedLabel(maxWidth, {x, float(y)}, value, size);
}

// Drops any fraction of a point, so the layout goes on in whole points.
int height(UILiteLabel const& label) { return static_cast<int>(label.frame().height()); }

} // namespace

CharacterExtendedSummaryLiteView::LevelLines
CharacterExtendedSummaryLiteView::makeLevelLines(CharacterSummary const& character, float x, int y, int width)
{
    unsigned int const displayed = character.getLevelToDisplayToPlayer();
    CharacterLevelRepository* levels = CharacterLevelRepository::Instance();
    // Without a repository or a matching category the icon has no image and the title is empty,
    // but the "Level" line still shows the number.
    onPointer<CharacterLevel const> level = levels ? levels->getLevelCategoryBasedOnLevel(displayed) : nullptr;
    std::string const iconFile = level ? level->getLevelIconFilename_30x30().str() : "";
    LevelLines lines;
    lines.icon = ns::make<UILiteImageView>(ui::Rect(x, float(y + 2), 30, 30),
                                           iconFile.empty() ? nullptr : ui::Image::imageNamed(iconFile),
                                           UILiteImageView::Natural);
    lines.title = text(width - 35, x + 35, y, level ? level->getLevelCategoryName().str() : "", 14);
    // Placed by the title's measured height, so a title that wraps pushes this line down.
    lines.level = text(width - 35, x + 35, y + height(*lines.title) + 2, "Level " + std::to_string(displayed), 11);
    return lines;
}

CharacterExtendedSummaryLiteView::CharacterExtendedSummaryLiteView(CharacterSummary const& character,
                                                                   bool isLocalCharacter, int maxWidth)
    : UILiteView(ui::Rect())
{
    int const w = maxWidth;
    ns::Ref<ui::Image> separator = ui::Image::imageNamed(kSeparator);
    onPointer<CharacterClassification> const classification = character.getCharacterClassification();
    std::string const figureFile = classification ? classification->getFullBodyFilename().str() : "";
    auto figure = ns::make<UILiteImageView>(ui::Rect(0, 0, 100, 180),
                                            figureFile.empty() ? nullptr : ui::Image::imageNamed(figureFile),
                                            UILiteImageView::Natural);

    ns::Ref<UILiteLabel> name = text(w - 110, 110, 0, character.getName(), 20);
    int y = height(*name) + 2;
    if (isLocalCharacter) {
        ns::Ref<UILiteLabel> owned = text(w - 110, 110, y, "Owned by You", 10);
        mOwned = owned.get();
        addChild(owned.get());
        y = y + height(*owned) + 8;
    }
    auto first =
        ns::make<UILiteImageView>(ui::Rect(110, float(y), float(w - 110), 1), separator, UILiteImageView::Stretched);
    int const y2 = y + 1 + 8;

    LevelLines const levelLines = makeLevelLines(character, 110, y2, w - 110);
    ns::Ref<UILiteImageView> const& icon = levelLines.icon;
    ns::Ref<UILiteLabel> const& title = levelLines.title;
    ns::Ref<UILiteLabel> const& levelText = levelLines.level;
    // The same y that makeLevelLines gave the level line; the two sums must be changed together.
    int const y3 = y2 + height(*title) + 2;
    // Below the title and the level line, but never closer to y2 than the icon and 8 points.
    int y4 = y3 + height(*title) + 2;
    // The title's height counts twice in y4. At 17 points that gives y2 + 38, exactly the minimum;
    // at 34 it gives y2 + 72. The icon ends at y2 + 32, so the separator stays at least 6 points
    // below it.
    if (y4 <= y2 + 38)
        y4 = y2 + 38;
    auto second =
        ns::make<UILiteImageView>(ui::Rect(110, float(y4), float(w - 110), 1), separator, UILiteImageView::Stretched);
    int const y5 = y4 + 1 + 8;
    // At a maximum width of 300 the captions run from 110 to 265 and the values from 265 to 300.
    ns::Ref<UILiteLabel> combo = text(w - 145, 110, y5, "Largest Combo", 12);
    ns::Ref<UILiteLabel> comboValue = text(35, float(w - 35), y5, std::to_string(character.getLargestCombo()), 12);
    // wrappedLabel takes no alignment, so it is set afterwards.
    comboValue->setTextAlignment(2);
    int const y6 = y5 + height(*combo) + 2;
    ns::Ref<UILiteLabel> multiplier = text(w - 145, 110, y6, "Highest Multiplier", 12);
    // The number shown as the highest multiplier is the summary's longest chain.
    ns::Ref<UILiteLabel> multiplierValue = text(35, float(w - 35), y6, std::to_string(character.getLongestChain()), 12);
    multiplierValue->setTextAlignment(2);

    mName = name.get();
    mFirstSeparator = first.get();
    mLevelIcon = icon.get();
    mTitle = title.get();
    mLevel = levelText.get();
    mSecondSeparator = second.get();
    mComboCaption = combo.get();
    mComboValue = comboValue.get();
    mMultiplierCaption = multiplier.get();
    mMultiplierValue = multiplierValue.get();
    // The figure is added here too, but no member keeps it; the "Owned by You" label is left out
    // because it was added above.
    for (UILiteView* child : std::initializer_list<UILiteView*>{
             figure.get(), name.get(), first.get(), icon.get(), title.get(), levelText.get(), second.get(), combo.get(),
             comboValue.get(), multiplier.get(), multiplierValue.get()})
        addChild(child);
}
