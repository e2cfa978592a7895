// STAND-IN: replaced by the arena pages (see the header).
#include "Game/MapState/MapLocationStandInPage.h"

#include "Host/UIKit/ImageView.h"
#include "Host/UIKit/Label.h"

MapLocationStandInPage::MapLocationStandInPage(std::string const& title, std::string const& shortTitle,
                                               std::string const& background, std::string const& notice)
    : VYUIViewController(title, shortTitle, background, true), mNotice(notice)
{}

// Builds the page from back to front: black fill, background picture, then the notice, since later
// subviews cover earlier ones. The finished view is handed over with setView at the end.
void MapLocationStandInPage::loadView()
{
    ns::Ref<ui::View> view = ui::View::create(ui::Rect(0, 0, 320, 480));
    view->setBackgroundColor(ui::Color::blackColor());
    // If the picture cannot be found, the page stays black and the white notice is still readable.
    if (ns::Ref<ui::Image> image = ui::Image::imageNamed(backgroundImageName())) {
        ns::Ref<ui::ImageView> background = ns::make<ui::ImageView>(image);
        background->setFrame(ui::Rect(0, 0, 320, 480));
        view->addSubview(background.get());
    }
    // Centred on the 320 x 480 page: 30 points are left on either side of the 260 wide label, and
    // its middle is at 180 + 120 / 2 = 240.
    ns::Ref<ui::Label> label = ui::Label::create(ui::Rect(30, 180, 260, 120));
    label->setText(mNotice);
    label->setFont(ui::Font::boldSystemFontOfSize(16));
    label->setTextColor(ui::Color::whiteColor());
    label->setShadowColor(ui::Color::blackColor());
    label->setBackgroundColor(ui::Color::clearColor());
    label->setTextAlignment(ui::TextAlignment::Center);
    // Zero lifts the line limit, so a longer notice wraps instead of being cut to one line.
    label->setNumberOfLines(0);
    view->addSubview(label.get());
    setView(view.get());
}

namespace {

// Returns the page as the base type that MapLocationLaunchView takes; that class finds the
// MapLocationViewExtenstion side again with a dynamic_cast.
ns::Ref<VYUIViewController> page(char const* title, char const* shortTitle, char const* background, char const* notice)
{
    return ns::make<MapLocationStandInPage>(title, shortTitle, background, notice);
}

} // namespace

// Every call makes a new page, so two locations never share one.
ns::Ref<VYUIViewController> makeCreateGhostScreen()
{
    return page("Create Ghosts!", "Ghosts", "records_hall_background.png", "Ghosts come soon.");
}

ns::Ref<VYUIViewController> makeDuelScreen()
{
    return page("Duel Friends!", "Duel", "records_hall_background.png", "Duels come soon.");
}

ns::Ref<VYUIViewController> makeRecordsHallScreen()
{
    return page("Records Hall", "Records", "records_hall_background.png", "Records come soon.");
}
