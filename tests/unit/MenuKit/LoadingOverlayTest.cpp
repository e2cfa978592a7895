// The loading overlay that a menu screen lays over itself: the dimmed screen with the spinner
// and the message, made once per screen, and a new message shown only by a rebuilt view.

#include "MenuKitTestSupport.h"

#include "Game/LoadingMenu/LoadingViewController.h"
#include "Host/UIKit/ActivityIndicatorView.h"
#include "Host/UIKit/Label.h"

using menukit_test::MenuKitTest;

namespace {

// A plain white page to lay the overlay on, so that the dimming can be checked as an exact grey.
class Page final : public VYUIViewController
{
public:
    Page() : VYUIViewController("Page", "Page") {}
    void loadView() override
    {
        ns::Ref<ui::View> view = ui::View::create({0, 0, 320, 480});
        view->setBackgroundColor(ui::Color::whiteColor());
        setView(view.get());
    }
};

// Looks at direct subviews only, in their order, and returns the first whose dynamic type fits, or
// null when none does.
template <typename T> T* findSubview(ui::View* root)
{
    for (auto const& sub : root->subviews())
        if (auto* found = dynamic_cast<T*>(sub.get()))
            return found;
    return nullptr;
}

} // namespace

using LoadingOverlay = MenuKitTest;

TEST_F(LoadingOverlay, DimsTheScreenUnderASpinnerAndTheFirstMessage)
{
    ns::Ref<Page> page = ns::make<Page>();
    page->showLoadingScreenWithMessage("Uploading");
    // The overlay already exists here, so this text is dropped; the label check below still
    // expects the first one.
    page->showLoadingScreenWithMessage("Other");
    auto* overlay = dynamic_cast<LoadingViewController*>(page->loadingViewController());
    ASSERT_NE(overlay, nullptr);
    EXPECT_TRUE(overlay->dontAddNavigationElements());
    // Bars are built on appearance, so the null check on the bar only means something after this
    // call.
    overlay->viewWillAppear(false);
    EXPECT_EQ(overlay->navigationBar(), nullptr);

    ui::View* root = overlay->view();
    EXPECT_EQ(root->superview(), page->view());
    EXPECT_EQ(root->frame(), ui::Rect(0, 0, 320, 480));
    EXPECT_TRUE(root->clipsToBounds());
    auto* spinner = findSubview<ui::ActivityIndicatorView>(root);
    ASSERT_NE(spinner, nullptr);
    EXPECT_EQ(spinner->style(), ui::ActivityIndicatorViewStyle::WhiteLarge);
    EXPECT_TRUE(spinner->isAnimating());
    // The centre is at x 160, y 230: midway across the screen and 10 above its middle.
    EXPECT_EQ(spinner->frame(), ui::Rect(150, 220, 20, 20));
    auto* label = findSubview<ui::Label>(root);
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->text(), "Uploading");
    EXPECT_EQ(label->frame(), ui::Rect(0, 235, 320, 50));

    // Black at 0.6 over the white page.
    menukit_test::Snapshot shot(*page->view());
    // Black adds nothing and white shows through at 1 - 0.6 = 0.4. The point lies clear of the
    // spinner and the label.
    EXPECT_TRUE(menukit_test::near(shot.at(10, 10), ui::Color::white(0.4f), 0.03f)) << shot.at(10, 10).red;
    spinner->stopAnimating();
}

TEST_F(LoadingOverlay, ANewMessageShowsOnceTheViewIsBuiltAgain)
{
    ns::Ref<LoadingViewController> overlay = ns::make<LoadingViewController>("Downloading");
    // This reference keeps the first view and its label alive after the controller lets go of the
    // view, because its spinner is still to be stopped at the end.
    ns::Ref<ui::View> first(overlay->view());
    ui::Label* label = findSubview<ui::Label>(first.get());
    ASSERT_NE(label, nullptr);
    overlay->setMessage("Almost there");
    EXPECT_EQ(label->text(), "Downloading");
    // With no view set, the next call to view() builds a new one, which takes up the stored
    // message.
    overlay->setView(nullptr);
    label = findSubview<ui::Label>(overlay->view());
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->text(), "Almost there");
    // Each build made its own spinner, so both have to be stopped.
    for (ui::View* view : {first.get(), overlay->view()})
        findSubview<ui::ActivityIndicatorView>(view)->stopAnimating();
}
