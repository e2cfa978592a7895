#pragma once
// The full-screen advertisement of the arena screens: the picture over the whole screen and,
// over its middle (0, 118, 320 x 298), the pulsing "ad_button.png" button that opens the sales
// page in the browser.

#include "Host/UIKit/View.h"

#include <string>

namespace ui {
class Button;
class Control;
} // namespace ui

class AdvertisementView : public ui::View
{
public:
    static constexpr char const* kButtonImage = "ad_button.png";
    static ui::Rect buttonFrame() { return ui::Rect(0, 118, 320, 298); }

    // initWithAdImageNamed:
    explicit AdvertisementView(std::string const& adImageName);

    ui::Button* button() const { return mButton; }

private:
    void _onAdvertisementClicked(ui::Control* sender);

    ui::Button* mButton = nullptr;
};
