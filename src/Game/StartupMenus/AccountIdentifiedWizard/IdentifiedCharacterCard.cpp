/*
 * Lays out one character as a view 85 points high, with the portrait on the left and the name
 * above the level lines in a column that takes the remaining width. The level lines come from the
 * Profile code as UILiteView parts, so they are gathered in one lite view and wrapped before they
 * join the ordinary views.
 */
#include "Game/StartupMenus/AccountIdentifiedWizard/IdentifiedCharacterCard.h"

#include "Game/Accounts/CharacterSummary/CharacterSummary.h"
#include "Game/Character/CharacterClassification.h"
#include "Game/MainMenu/Profile/CharacterExtendedSummaryLiteView.h"
#include "Game/Menus/CustomUI/UILiteWrapperView.h"
#include "Host/UIKit/Image.h"
#include "Host/UIKit/ImageView.h"
#include "Host/UIKit/Label.h"

#include <initializer_list>
#include <string>

namespace IdentifiedCharacterCard {

namespace {

// The level's lines: the 30-point icon and the two lines beside it, 2 points below the top.
constexpr float kLevelLinesHeight = 36;

ns::Ref<ui::Label> line(ui::Rect const& frame, std::string const& text, ui::Font const& font)
{
    ns::Ref<ui::Label> label = ui::Label::create(frame);
    label->setText(text);
    label->setFont(font);
    label->setTextColor(ui::Color::whiteColor());
    label->setShadowColor(ui::Color::blackColor());
    label->setBackgroundColor(ui::Color::clearColor());
    return label;
}
} // namespace

ns::Ref<ui::View> create(CharacterSummary const& character, float width)
{
    ns::Ref<ui::View> card = ui::View::create(ui::Rect(0, 0, width, 85));
    card->setBackgroundColor(ui::Color::clearColor());
    // A missing classification or image leaves the portrait's place empty; the text column keeps
    // its position either way.
    onPointer<CharacterClassification> classification = character.getCharacterClassification();
    if (classification)
        if (ns::Ref<ui::Image> portrait = ui::Image::imageNamed(classification->getPortraitFilename().str())) {
            ns::Ref<ui::ImageView> picture = ui::ImageView::create(portrait);
            picture->setFrame(ui::Rect(5, 5, 100, 75));
            card->addSubview(picture.get());
        }
    float const x = 115;
    // The portrait ends at 5 + 100 = 105, so the column starts 10 points after it and keeps 5
    // points free at the right: a width of 300 gives 300 - 115 - 5 = 180.
    float const columnWidth = width - x - 5;
    card->addSubview(
        line(ui::Rect(x, 12, columnWidth, 20), character.getName(), ui::Font::boldSystemFontOfSize(15)).get());
    // Under the name, the level as the Profile card shows it: the title with its icon, then the level.
    CharacterExtendedSummaryLiteView::LevelLines const level =
        CharacterExtendedSummaryLiteView::makeLevelLines(character, 0, 0, static_cast<int>(columnWidth));
    // The name ends at 12 + 20 = 32 and this block runs from 34 to 70, inside the card's 85
    // points.
    ns::Ref<UILiteView> lines = ns::make<UILiteView>(ui::Rect(x, 34, columnWidth, kLevelLinesHeight));
    for (UILiteView* part : std::initializer_list<UILiteView*>{level.icon.get(), level.title.get(), level.level.get()})
        lines->addChild(part);
    card->addSubview(UILiteWrapperView::wrapLiteView(lines.get()).get());
    return card;
}

} // namespace IdentifiedCharacterCard
