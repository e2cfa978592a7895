/*
 * Builds the page of one help screen in a single pass: the picture is placed first, and the height
 * it takes decides where the text starts.
 */
#include "Game/Help/HelpScreenController.h"

#include "Host/UIKit/Image.h"
#include "Host/UIKit/ImageView.h"
#include "Host/UIKit/Label.h"
#include "Host/UIKit/Screen.h"

// The two unnamed back-button arguments are not used. A null screen gives an empty title.
HelpScreenController::HelpScreenController(HelpScreen* screen, bool, std::string const&, UITargetAction<> mainMenuEvent)
    : MainMenuPageController(screen ? screen->name() : std::string(), "Help"), mHelpScreen(screen)
{
    setMainMenuEvent(std::move(mainMenuEvent));
}

void HelpScreenController::loadView()
{
    ui::Rect const bounds = ui::Screen::mainScreen().bounds();
    ns::Ref<ui::View> view = ui::View::create(bounds);
    setView(view.get());
    // The view is already set, so a page without a screen stays blank but valid.
    if (!mHelpScreen)
        return;

    // Text starts here unless a picture loads. One 200 high moves it to 74 + 200 + 15 = 289.
    float y = kTop;
    if (!mHelpScreen->imageFileName().empty()) {
        if (ns::Ref<ui::Image> image = ui::Image::imageNamed(mHelpScreen->imageFileName())) {
            ui::Size const size = image->size();
            ns::Ref<ui::ImageView> picture = ui::ImageView::create(image);
            picture->setFrame(ui::Rect((bounds.width() - size.width) * 0.5f, kTop, size.width, size.height));
            view->addSubview(picture.get());
            y = kTop + size.height + 15;
        }
    }
    if (mHelpScreen->text().empty())
        return;
    ns::Ref<ui::Label> text = ui::Label::create(ui::Rect(20, y, bounds.width() - 40, bounds.height() - y - 45));
    text->setText(mHelpScreen->text());
    text->setTextAlignment(ui::TextAlignment::Center);
    text->setLineBreakMode(ui::LineBreakMode::WordWrap);
    // Zero lifts the line limit, as in UIKit; longer texts wrap.
    text->setNumberOfLines(0);
    text->setFont(ui::Font::systemFontOfSize(ui::Font::labelFontSize()));
    text->setTextColor(ui::Color::whiteColor());
    text->setShadowColor(ui::Color::blackColor());
    text->setBackgroundColor(ui::Color::clearColor());
    view->addSubview(text.get());
}
