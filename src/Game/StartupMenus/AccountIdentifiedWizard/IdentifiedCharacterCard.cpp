#include "Game/StartupMenus/AccountIdentifiedWizard/IdentifiedCharacterCard.h"

#include "Game/Accounts/CharacterSummary/CharacterSummary.h"
#include "Game/Character/CharacterClassification.h"
#include "Host/UIKit/Image.h"
#include "Host/UIKit/ImageView.h"
#include "Host/UIKit/Label.h"

#include <string>

namespace IdentifiedCharacterCard {

namespace {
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
    onPointer<CharacterClassification> classification = character.getCharacterClassification();
    if (classification)
        if (ns::Ref<ui::Image> portrait = ui::Image::imageNamed(classification->getPortraitFilename().str())) {
            ns::Ref<ui::ImageView> picture = ui::ImageView::create(portrait);
            picture->setFrame(ui::Rect(5, 5, 100, 75));
            card->addSubview(picture.get());
        }
    float const x = 115;
    card->addSubview(
        line(ui::Rect(x, 12, width - x - 5, 20), character.getName(), ui::Font::boldSystemFontOfSize(15)).get());
    if (classification)
        card->addSubview(
            line(ui::Rect(x, 34, width - x - 5, 18), classification->getName().str(), ui::Font::systemFontOfSize(13))
                .get());
    card->addSubview(line(ui::Rect(x, 54, width - x - 5, 18),
                          "Level " + std::to_string(character.getLevelToDisplayToPlayer()),
                          ui::Font::systemFontOfSize(13))
                         .get());
    return card;
}

} // namespace IdentifiedCharacterCard
