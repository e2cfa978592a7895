/*
 * Builds a two-image button and sets it pulsing before handing it to the caller, who decides
 * through target and action what a tap does.
 */
#include "Game/InGameMenu/Shared/DisclosureButton.h"

#include "Host/QuartzCore/Animation.h"
#include "Host/UIKit/Image.h"

ns::Ref<ui::Button> createDisclosureButton(ui::Rect const& frame, void const* target, ui::Control::Action action,
                                           std::string const& normalImage, std::string const& highlightedImage)
{
    ns::Ref<ui::Button> button = ns::make<ui::Button>(ui::ButtonType::Custom, frame);
    button->setBackgroundImage(ui::Image::imageNamed(normalImage), ui::ControlStateNormal);
    button->setBackgroundImage(ui::Image::imageNamed(highlightedImage), ui::ControlStateHighlighted);
    button->setTitleColor(ui::Color::whiteColor(), ui::ControlStateNormal);
    button->titleLabel().setFont(ui::Font::systemFontOfSize(ui::Font::buttonFontSize() - 3));
    button->addTarget(target, std::move(action), ui::ControlEventTouchUpInside);
    // One pulse lasts two seconds, one up and one back, so 100000 repeats run for about 55 hours:
    // in practice as long as the button is shown.
    ns::Ref<ca::BasicAnimation> pulse = ca::BasicAnimation::create("opacity");
    pulse->fromValue = 0.0f;
    pulse->toValue = 1.0f;
    pulse->setDuration(1.0);
    pulse->setAutoreverses(true);
    pulse->setRepeatCount(100000);
    button->layer().addAnimation(pulse, "pulse");
    return button;
}
