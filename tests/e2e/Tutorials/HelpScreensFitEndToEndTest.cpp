// Every help screen of the Academy as the player opens it, on the headless application with the
// bundle's pictures and fonts: its picture is in the bundle and inside the page, and its whole
// text fits the room left under the picture (nothing is cut off at the bottom).

#include "e2e/Modes/RequiresBundle.h"
#include "support/shell/ShellHarness.h"

#include "Game/Help/HelpRepository.h"
#include "Game/Help/HelpScreenController.h"
#include "Host/UIKit/Image.h"
#include "Host/UIKit/ImageView.h"
#include "Host/UIKit/Label.h"
#include "Platform/FrontController.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>

namespace {

using quelm::test::ShellHarness;

void forEachScreen(HelpRepository const& help, HelpCategory const* parent, std::function<void(HelpScreen*)> const& f)
{
    for (ns::Ref<HelpItem> const& item : help.getHelpItems(parent)) {
        if (auto* category = dynamic_cast<HelpCategory*>(item.get()))
            forEachScreen(help, category, f);
        else if (auto* screen = dynamic_cast<HelpScreen*>(item.get()))
            f(screen);
    }
}

template <typename T> T* firstOf(ui::View* root)
{
    for (auto const& child : root->subviews())
        if (auto* found = dynamic_cast<T*>(child.get()))
            return found;
    return nullptr;
}

} // namespace

TEST(HelpScreensFitEndToEnd, EveryScreensPictureAndTextFitItsPage)
{
    QUELM_REQUIRE_BUNDLE();
    setenv("QUELM_NO_TUTORIALS", "1", 1);
    ShellHarness shell;
    shell.launch();
    shell.frameFor(0.3);
    // The help tree is filled as the game starts.
    ASSERT_TRUE(shell.frameUntil([] { return FrontController::getGameMode(false) == 2; })) << "no map";
    HelpRepository* help = HelpRepository::Instance();
    ASSERT_TRUE(help);
    int screens = 0;
    forEachScreen(*help, nullptr, [&](HelpScreen* screen) {
        SCOPED_TRACE(screen->name());
        ++screens;
        ns::Ref<HelpScreenController> page = ns::make<HelpScreenController>(screen, true, "Help");
        ui::View* view = page->view();
        ASSERT_TRUE(view);
        if (!screen->imageFileName().empty()) {
            EXPECT_TRUE(ui::Image::imageNamed(screen->imageFileName())) << screen->imageFileName();
            ui::ImageView* picture = firstOf<ui::ImageView>(view);
            ASSERT_TRUE(picture);
            EXPECT_GE(picture->frame().x(), 0.0f);
            EXPECT_LE(picture->frame().x() + picture->frame().width(), view->bounds().width());
        }
        if (screen->text().empty())
            return;
        ui::Label* text = firstOf<ui::Label>(view);
        ASSERT_TRUE(text);
        ui::Size const needed = text->sizeThatFits(ui::Size{text->frame().width(), 10000.0f});
        EXPECT_GT(needed.height, 0.0f);
        EXPECT_LE(needed.height, text->frame().height()) << "the text is cut off";
    });
    EXPECT_GT(screens, 0);
    RecordProperty("help_screens", screens);
}
