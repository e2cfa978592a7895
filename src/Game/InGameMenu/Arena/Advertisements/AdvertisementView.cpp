/*
 * Stacks a full-screen picture and a button in one view, and a tap on the button opens the arena's
 * sales page.
 */
#include "Game/InGameMenu/Arena/Advertisements/AdvertisementView.h"

#include "Game/InGameMenu/Arena/Advertisements/ArenaSalesPage.h"
#include "Game/InGameMenu/Shared/DisclosureButton.h"
#include "Game/Menus/MainMenuPageSettings.h"
#include "Host/UIKit/ImageView.h"

AdvertisementView::AdvertisementView(std::string const& adImageName) : ui::View(MainMenuPageSettings::fullScreenRect)
{
    auto picture = ns::make<ui::ImageView>(ui::Image::imageNamed(adImageName));
    picture->setFrame(ui::Rect(0, 0, 320, 480));
    addSubview(picture.get());
    // Added after the picture so that it lies above it and receives the taps.
    ns::Ref<ui::Button> button = createDisclosureButton(
        buttonFrame(), this, [this](ui::Control* sender) { _onAdvertisementClicked(sender); }, kButtonImage,
        kButtonImage);
    // A plain pointer is enough for later access, since the view keeps its subview alive.
    mButton = button.get();
    addSubview(button.get());
}

void AdvertisementView::_onAdvertisementClicked(ui::Control*) { ArenaSalesPage::open(); }
