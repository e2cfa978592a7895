/*
 * Builds the loading panel and keeps it in a map keyed by the loading screen's address, which
 * serves as a key and is never dereferenced. show, loaded and release post their work to the main
 * thread, so the map needs no lock and the calls return before the panel changes. The observer
 * travels with the button's action, and a tap reaches it only between loaded and release.
 */
#include "Platform/LoadingPanel.h"

#include "Assets/AssetRepository.h"
#include "Game/Help/HelpRepository.h"
#include "Game/LoadingState/LoadingScreenObserver.h"
#include "Game/Menus/CustomUI/UIQuartzFontLabel.h"
#include "Game/Menus/VYUIViewController.h"
#include "Host/Foundation/RunLoop.h"
#include "Host/UIKit/ActivityIndicatorView.h"
#include "Host/UIKit/Button.h"
#include "Host/UIKit/Image.h"
#include "Host/UIKit/ImageView.h"
#include "Host/UIKit/Label.h"
#include "Host/UIKit/Screen.h"
#include "Host/UIKit/ViewAnimation.h"
#include "Platform/FrontController.h"

#include <map>

namespace {

constexpr char const* cgFontName = "black_adder_font";

// The parts that loaded and release still have to change after the panel is built; the other views
// are reached only through the controller's view.
struct Panel
{
    ns::Ref<VYUIViewController> controller;
    ns::Ref<ui::ActivityIndicatorView> spinner;
    ns::Ref<UIQuartzFontLabel> tapLabel;
    ns::Ref<ui::Button> tapButton;
};

// Main thread only.
std::map<LoadingScreen const*, Panel>& panels()
{
    static std::map<LoadingScreen const*, Panel> held;
    return held;
}

void addImage(ui::View* root, std::string const& name, float x, float y)
{
    // A name with no image adds nothing.
    if (ns::Ref<ui::Image> image = ui::Image::imageNamed(name)) {
        ns::Ref<ui::ImageView> view = ui::ImageView::create(image);
        ui::Size const size = image->size();
        view->setFrame(ui::Rect(x, y, size.width, size.height));
        root->addSubview(view.get());
    }
}

Panel build(std::shared_ptr<LoadingScreenObserver> observer)
{
    ui::Rect const screen = ui::Screen::mainScreen().bounds();
    float const w = screen.width();
    float const h = screen.height();
    HelpRepository* help = HelpRepository::Instance();
    // The tip may be null; the panel then has just its background, the spinner and the tap label.
    HelpScreen const* tip = help ? help->getRandomHelpScreen(FrontController::getGameMode(false)) : nullptr;
    Asset<QuartzFont> font = AssetRepository::get<QuartzFont>(cgFontName);

    ns::Ref<ui::View> root = ui::View::create(screen);
    root->setOpaque(true);
    root->setBackgroundColor(ui::Color::blackColor());
    addImage(root.get(), "BlueForestMidground.png", 0, 0);

    // Top of the next free row. It stays at 15 without a title; with one it becomes 100.
    float y = 15;
    if (tip && !tip->name().empty()) {
        root->addSubview(
            ns::make<UIQuartzFontLabel>(ui::Rect(0, 15, w, 30), "Academy Tip", font, 20, ui::Color::whiteColor())
                .get());
        root->addSubview(
            ns::make<UIQuartzFontLabel>(ui::Rect(0, 50, w, 45), tip->name(), font, 45, ui::Color::whiteColor()).get());
        // The picture goes below the title's box, so the title's descenders stay whole.
        y = 50 + 45 + 5;
    }
    if (tip && !tip->imageFileName().empty()) {
        // A picture missing from the bundle takes no room but the gap below it still counts.
        float height = 0;
        if (ns::Ref<ui::Image> image = ui::Image::imageNamed(tip->imageFileName())) {
            ui::Size const size = image->size();
            addImage(root.get(), tip->imageFileName(), (w - size.width) * 0.5f, y);
            height = size.height;
        }
        // For a titled tip with a picture 120 high, y goes from 100 to 100 + 120 + 15 = 235.
        y += height + 15;
    }
    if (tip && !tip->text().empty()) {
        // The text box takes what is left and ends 60 above the bottom edge wherever it starts: on
        // a screen 480 high with y at 235 it is 185 high and ends at 420. The spinner and tap
        // label start at 435.
        ns::Ref<ui::Label> text = ui::Label::create(ui::Rect(20, y, w - 40, h - y - 30 - 30));
        text->setFont(ui::Font::systemFontOfSize(ui::Font::labelFontSize()));
        text->setLineBreakMode(ui::LineBreakMode::WordWrap);
        text->setNumberOfLines(0);
        text->setTextAlignment(ui::TextAlignment::Center);
        text->setTextColor(ui::Color::whiteColor());
        text->setBackgroundColor(ui::Color::clearColor());
        text->setShadowColor(ui::Color::blackColor());
        text->setText(tip->text());
        root->addSubview(text.get());
    }

    Panel panel;
    panel.spinner = ns::make<ui::ActivityIndicatorView>(ui::ActivityIndicatorViewStyle::WhiteLarge);
    panel.spinner->setFrame(ui::Rect((w - 20) * 0.5f, h - 30 - 15, 20, 20));
    panel.spinner->startAnimating();
    root->addSubview(panel.spinner.get());

    panel.tapLabel = ns::make<UIQuartzFontLabel>(ui::Rect(0, h - 30 - 15, w, 30), "Click to Continue", font,
                                                 ui::Color::whiteColor());
    // Transparent from the start, as it shares its row with the spinner; loaded fades it in.
    panel.tapLabel->setAlpha(0.0f);
    root->addSubview(panel.tapLabel.get());

    // Added last, so it lies over the other views and takes a tap anywhere on the panel.
    panel.tapButton = ns::make<ui::Button>(ui::ButtonType::Custom, root->frame());
    panel.tapButton->setOpaque(false);
    panel.tapButton->setBackgroundColor(ui::Color::clearColor());
    // The action captures the shared pointer, which keeps the observer alive as long as the button
    // can call it.
    panel.tapButton->addTarget(
        observer.get(), [observer](ui::Control*) { observer->onDismiss(); }, ui::ControlEventTouchUpInside);
    // Taps do nothing until loaded enables the button.
    panel.tapButton->setEnabled(false);
    root->addSubview(panel.tapButton.get());

    panel.controller = ns::make<VYUIViewController>("Loading", "Loading");
    panel.controller->setDontAddNavigationElements(true);
    // Stays locked until release or releaseAll unlocks it.
    panel.controller->setLockedPopping(true);
    panel.controller->setView(root.get());
    return panel;
}

} // namespace

void LoadingPanel::show(LoadingScreen const* screen, std::shared_ptr<LoadingScreenObserver> observer)
{
    ns::performOnMainThread(
        [screen, observer] {
            Panel panel = build(observer);
            // Copies references, not views: the map and the local panel name the same objects. A
            // second show for the same screen replaces the entry.
            panels()[screen] = panel;
            FrontController::displayModalControllerWithoutPausingGame(panel.controller.get());
        },
        false);
}

void LoadingPanel::loaded(LoadingScreen const* screen)
{
    ns::performOnMainThread(
        [screen] {
            // The panel may already be released when this runs. find leaves the map alone, where
            // operator[] would insert a panel of null references.
            auto found = panels().find(screen);
            if (found == panels().end())
                return;
            Panel& panel = found->second;
            ui::ViewAnimation::begin();
            ui::ViewAnimation::setDuration(1.0);
            ui::ViewAnimation::setCurve(ui::AnimationCurve::EaseInOut);
            panel.tapLabel->setAlpha(1.0f);
            ui::ViewAnimation::commit();
            // Outside the animation block: the spinner stops and taps are accepted at once,
            // without waiting for the fade.
            panel.spinner->stopAnimating();
            panel.tapButton->setEnabled(true);
        },
        false);
}

void LoadingPanel::release(LoadingScreen const* screen)
{
    ns::performOnMainThread(
        [screen] {
            auto found = panels().find(screen);
            if (found == panels().end())
                return;
            // Disabled before the panel is let go, so a further tap no longer reaches the
            // observer.
            found->second.tapButton->setEnabled(false);
            found->second.controller->setLockedPopping(false);
            panels().erase(found);
        },
        false);
}

void LoadingPanel::releaseAll()
{
    // Works at once instead of posting, so it must be called on the main thread. A loaded or
    // release that was posted earlier and runs afterwards finds no entry and returns.
    for (auto& [screen, panel] : panels()) {
        panel.tapButton->setEnabled(false);
        panel.controller->setLockedPopping(false);
    }
    panels().clear();
}

// Reads the map directly, so it belongs on the main thread too; a show still waiting in the queue
// is not counted.
size_t LoadingPanel::count() { return panels().size(); }
