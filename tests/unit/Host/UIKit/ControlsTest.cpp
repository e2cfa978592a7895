/*
 * Drives controls as a user would, with touches sent to a window and text inserted into fields,
 * and checks their state, the callbacks they make and the text they draw or wrap. tap() supplies a
 * complete touch, while SheetLog and local lambdas record callbacks in order. Slides and spinning
 * need run() to move time on before the result is checked. The notification centre, first
 * responder and animation engine are reached through static calls, so tests that use them also
 * have to mind what they leave behind.
 */
#include "UITestSupport.h"

#include "Host/QuartzCore/Compositor.h"
#include "Host/UIKit/ActionSheet.h"
#include "Host/UIKit/ActivityIndicatorView.h"
#include "Host/UIKit/Button.h"
#include "Host/UIKit/Keyboard.h"
#include "Host/UIKit/Label.h"
#include "Host/UIKit/NotificationCenter.h"
#include "Host/UIKit/Slider.h"
#include "Host/UIKit/TextField.h"
#include "Host/UIKit/TextView.h"

#include <string>
#include <vector>

using namespace ui;

namespace {

class UIControls : public uitest::UITest
{
};

// Both callbacks write to one list, so a comparison checks their order as well as their indexes.
struct SheetLog final : ActionSheetDelegate
{
    std::vector<std::string> log;
    void actionSheet(ActionSheet& sheet, int index) override { log.push_back("clicked " + std::to_string(index)); }
    void actionSheetDidDismiss(ActionSheet&, int index) override
    {
        log.push_back("dismissed " + std::to_string(index));
    }
};

// Began and Ended share touch id 1 and the same point, 0.05 seconds apart. Callers must space
// their times wider than that: taps at 1 and 1.1 do not overlap, as the first ends at 1.05.
void tap(Window& window, Point p, double t)
{
    window.sendTouches({{1, p, TouchPhase::Began}}, t);
    window.sendTouches({{1, p, TouchPhase::Ended}}, t + 0.05);
}

} // namespace

TEST_F(UIControls, ActionSheetIndexesFollowThePlatform)
{
    SheetLog delegate;
    // The confirmation form: destructive 0, cancel 1.
    auto confirm = ns::make<ActionSheet>("Sure?", &delegate, "Cancel", "OK", std::vector<std::string>{});
    EXPECT_EQ(confirm->destructiveButtonIndex(), 0);
    EXPECT_EQ(confirm->cancelButtonIndex(), 1);
    EXPECT_EQ(confirm->numberOfButtons(), 2);
    // The two-option form: three ordinary buttons in order.
    auto options = ns::make<ActionSheet>("", &delegate, "", "", std::vector<std::string>{"First", "Second"});
    EXPECT_EQ(options->addButtonWithTitle("Cancel"), 2);
    EXPECT_EQ(options->numberOfButtons(), 3);
    // The title "Cancel" carries no meaning by itself: a button added this way is an ordinary one,
    // and -1 says that the sheet has no cancel button.
    EXPECT_EQ(options->cancelButtonIndex(), -1);
    EXPECT_EQ(options->firstOtherButtonIndex(), 0);
    EXPECT_EQ(options->buttonTitleAtIndex(1), "Second");
    // With every kind present the order is destructive, others, cancel: D 0, x 1, y 2, C 3.
    auto all = ns::make<ActionSheet>("", nullptr, "C", "D", std::vector<std::string>{"x", "y"});
    EXPECT_EQ(all->buttonTitleAtIndex(0), "D");
    EXPECT_EQ(all->firstOtherButtonIndex(), 1);
    EXPECT_EQ(all->cancelButtonIndex(), 3);

    // Shown in a view: tapping the cancel button tells the delegate its index, then it leaves.
    auto window = Window::create({0, 0, 320, 480});
    confirm->setActionSheetStyle(ActionSheetStyle::BlackOpaque);
    confirm->showInView(window.get());
    // Lets the slide-in finish, with 0.05 seconds to spare, so the button is at its resting place
    // when its position is taken below.
    run(ActionSheet::kSlideDuration + 0.05);
    // An assertion that ends the test, since the next line indexes the second button.
    ASSERT_EQ(confirm->buttons().size(), 2u);
    Button* cancel = confirm->buttons()[1].get();
    // Touches are sent in window coordinates, so a point just inside the button is converted from
    // the button's own.
    Point p = cancel->convertPointToView({10, 10}, window.get());
    tap(*window, p, 1);
    tap(*window, p, 1.1); // a second tap while leaving changes nothing
    run(ActionSheet::kSlideDuration + 0.05);
    // One click and one dismissal, although two taps were sent; the index 1 is the cancel index
    // checked above.
    EXPECT_EQ(delegate.log, (std::vector<std::string>{"clicked 1", "dismissed 1"}));
    EXPECT_EQ(confirm->superview(), nullptr);
    EXPECT_FALSE(confirm->isVisible());
}

TEST_F(UIControls, TextFieldTakesTypingAndPostsKeyboardNotices)
{
    std::vector<std::string> notices;
    Rect bounds;
    // Only the address of this variable is used: it is the key under which both observers are
    // registered and later removed together.
    int owner = 0;
    NotificationCenter::defaultCenter().addObserver(&owner, kKeyboardWillShowNotification, [&](const Notification& n) {
        notices.push_back("show");
        // Both steps are strict: at() throws if the key is missing, and any_cast throws if the
        // value is not exactly a Rect.
        bounds = std::any_cast<Rect>(n.userInfo.at(kKeyboardBoundsUserInfoKey));
    });
    NotificationCenter::defaultCenter().addObserver(&owner, kKeyboardWillHideNotification,
                                                    [&](const Notification&) { notices.push_back("hide"); });
    struct Delegate final : TextFieldDelegate
    {
        int returns = 0;
        // Resigning here is what closes the keyboard on Return, and so produces the "hide" notice
        // expected below.
        bool textFieldShouldReturn(TextField& field) override
        {
            ++returns;
            field.resignFirstResponder();
            return true;
        }
    } delegate;
    auto window = Window::create({0, 0, 320, 480});
    auto field = ns::make<TextField>(Rect{10, 10, 200, 30});
    auto other = ns::make<TextField>(Rect{10, 50, 200, 30});
    field->setDelegate(&delegate);
    window->addSubview(field.get());
    window->addSubview(other.get());

    tap(*window, {20, 20}, 1);
    EXPECT_TRUE(field->isFirstResponder());
    // Two deletions leave "hél", with the two-byte é intact. The newline inside the longer "p\nq"
    // then becomes a space and does not count as Return.
    field->insertText("héllo");
    field->deleteBackward();
    field->deleteBackward(); // removes the two-byte character's neighbours whole
    field->insertText("p\nq");
    EXPECT_EQ(field->text(), "hélp q");
    // Moving to another field keeps the keyboard up.
    tap(*window, {20, 60}, 2);
    EXPECT_TRUE(other->isFirstResponder());
    tap(*window, {20, 20}, 3);
    // A newline inserted on its own acts as the Return key: it reaches the delegate and adds no
    // text.
    field->insertText("\n");
    EXPECT_EQ(delegate.returns, 1);
    EXPECT_EQ(Responder::firstResponder(), nullptr);
    // Focus went from field to other and back in between; closing and reopening the keyboard would
    // have added more entries.
    EXPECT_EQ(notices, (std::vector<std::string>{"show", "hide"}));
    // The posted bounds have the window's width but no height, so a layout that makes room for the
    // keyboard loses nothing.
    EXPECT_EQ(bounds, (Rect{0, 0, 320, 0}));
    // A removed field lets go of the keyboard.
    other->becomeFirstResponder();
    other->removeFromSuperview();
    EXPECT_FALSE(Keyboard::isShown());
    // The observers hold references to locals of this test, so they must be gone before it
    // returns.
    NotificationCenter::defaultCenter().removeObserver(&owner);

    auto textView = ns::make<TextView>(Rect{0, 100, 300, 100});
    window->addSubview(textView.get());
    tap(*window, {20, 120}, 5);
    textView->insertText("a");
    // Unlike the single-line field, a text view keeps a newline as text.
    textView->insertText("\n");
    textView->insertText("b");
    EXPECT_EQ(textView->text(), "a\nb");
    textView->resignFirstResponder();
}

TEST_F(UIControls, SliderFollowsTheFingerWithinItsRange)
{
    auto window = Window::create({0, 0, 320, 480});
    auto slider = ns::make<Slider>(Rect{0, 0, 223, 30});
    slider->setMinimumValue(10);
    slider->setMaximumValue(20);
    window->addSubview(slider.get());
    int changes = 0;
    slider->addTarget(
        nullptr, [&](Control*) { ++changes; }, ControlEventValueChanged);
    // 111.5 is the middle of the 223 wide slider, hence 15, the middle of 10 to 20. Touching down
    // sets the value at once, without a move.
    window->sendTouches({{1, {111.5f, 15}, TouchPhase::Began}}, 1);
    EXPECT_NEAR(slider->value(), 15, 0.01);
    // The finger is now far beyond the right edge; the slider keeps following it and stops at its
    // maximum.
    window->sendTouches({{1, {400, 15}, TouchPhase::Moved}}, 1.1);
    EXPECT_EQ(slider->value(), 20);
    window->sendTouches({{1, {400, 15}, TouchPhase::Ended}}, 1.2);
    // Began and Moved each changed the value; Ended came at the same point and reports nothing
    // new.
    EXPECT_EQ(changes, 2);
}

// A spinner turns only in a window: one animating under a view that leaves the window (a loading
// overlay under the screen pushed over it) asks the display for no more frames, and turns again
// when it comes back; it stays "animating" throughout, as its owner set it.
TEST_F(UIControls, ASpinnerTurnsOnlyWhileInAWindow)
{
    // The engine is shared, so comparing its state with the spinner's works only while nothing
    // else is animating.
    auto& engine = ca::AnimationEngine::shared();
    auto window = Window::create({0, 0, 320, 480});
    auto overlay = View::create({0, 0, 320, 480});
    auto spinner = ns::make<ActivityIndicatorView>(ActivityIndicatorViewStyle::WhiteLarge);
    overlay->addSubview(spinner.get());
    spinner->startAnimating();
    EXPECT_TRUE(spinner->isAnimating());
    EXPECT_FALSE(spinner->isHidden());
    EXPECT_EQ(spinner->layer().animationForKey("spin"), nullptr) << "built before it is shown: nothing turns yet";

    struct Step
    {
        const char* what;
        bool inWindow;
    };
    for (Step step : {Step{"shown", true}, Step{"covered", false}, Step{"shown again", true}}) {
        SCOPED_TRACE(step.what);
        if (step.inWindow)
            window->addSubview(overlay.get());
        else
            overlay->removeFromSuperview();
        run(0.5);
        // The owner's flag must hold in all three steps, while the layer animation and the
        // engine's activity come and go with the window.
        EXPECT_TRUE(spinner->isAnimating());
        EXPECT_EQ(spinner->layer().animationForKey("spin") != nullptr, step.inWindow);
        EXPECT_EQ(engine.isAnimating(), step.inWindow);
    }
    // Stopping also hides the spinner, the reverse of what starting did.
    spinner->stopAnimating();
    EXPECT_TRUE(spinner->isHidden());
    // The overlay is still in the window after the last step; taking it out and putting it back
    // repeats the entry that restarted a running spinner.
    overlay->removeFromSuperview();
    window->addSubview(overlay.get());
    EXPECT_EQ(spinner->layer().animationForKey("spin"), nullptr) << "a stopped spinner does not start in a window";
}

TEST_F(UIControls, LabelAndButtonDrawText)
{
    auto root = View::create({0, 0, 320, 480});
    root->setBackgroundColor(Color::whiteColor());
    auto label = ns::make<Label>(Rect{0, 0, 320, 40});
    label->setText("WWWWWWWWWW");
    label->setFont(Font::boldSystemFontOfSize(28));
    label->setTextColor(Color::blackColor());
    root->addSubview(label.get());
    ca::Compositor compositor(320, 480);
    compositor.composite(root->layer());
    int dark = 0;
    // Counts pixels nearer black than white. The red channel is enough, as both colours have equal
    // channels. Of 12800 pixels just over 200 must be dark, which shows that text was drawn
    // without fixing its shapes.
    for (int x = 0; x < 320; ++x)
        for (int y = 0; y < 40; ++y)
            dark += compositor.colorAt(x, y).red < 0.5f;
    EXPECT_GT(dark, 200);
    // Measuring agrees with wrapping.
    Font font = Font::systemFontOfSize(14);
    Size one = sizeWithFont("alpha beta gamma", font);
    // At 0.6 of the one-line width the three words need two lines. The height limit is far too
    // large to matter, so the width alone decides.
    Size wrapped = sizeWithFont("alpha beta gamma", font, {one.width * 0.6f, 100000}, LineBreakMode::WordWrap);
    EXPECT_EQ(wrapped.height, 2 * font.lineHeight());
    EXPECT_LE(wrapped.width, one.width * 0.6f + 0.5f);
    // Truncation keeps a single line where wrapping would add more, and marks the cut with dots.
    std::vector<std::string> cut =
        layoutLines("alpha beta gamma", font, one.width * 0.5f, LineBreakMode::TailTruncation);
    ASSERT_EQ(cut.size(), 1u);
    EXPECT_TRUE(cut[0].ends_with("...")) << cut[0];
}

// A word longer than the line is split where it has joints: a folder's path after a '/', a
// file's name after a '-'; without any, after as many characters as fit.
TEST_F(UIControls, WordWrapSplitsAnOverlongWordAtItsJoints)
{
    Font const font = Font::systemFontOfSize(15);
    struct Case
    {
        std::string word;
        // The line's width: that of this text.
        std::string widthOf;
        // Expected lines; none: split anywhere.
        std::vector<std::string> lines;
    };
    // In the first case "sh" would still fit, but the break goes back to the slash before it; in
    // the second the "1" fits and the break goes back to the hyphen. The third has no joint, so
    // its lines are left open and only the general checks apply.
    for (Case const& c : std::vector<Case>{{"/home/someone/.local/share/quelm/Documents",
                                            "/home/someone/.local/sh",
                                            {"/home/someone/.local/", "share/quelm/Documents"}},
                                           {"AccountCopyNotChosen.2026-12-18-101014.vyml",
                                            "AccountCopyNotChosen.2026-1",
                                            {"AccountCopyNotChosen.2026-", "12-18-101014.vyml"}},
                                           {"MMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMM", "MMMMMMMMMMMMM", {}}}) {
        // Measuring a sample text places the limit just past a joint without fixing a width in
        // points that would suit one font only.
        float const width = widthOfString(c.widthOf, font);
        std::vector<std::string> const lines = layoutLines(c.word, font, width, LineBreakMode::WordWrap);
        std::string joined;
        for (std::string const& line : lines) {
            // Joining the lines again shows that splitting neither drops characters nor inserts a
            // hyphen or space, while the width check keeps each piece within the limit.
            EXPECT_LE(widthOfString(line, font), width) << line;
            joined += line;
        }
        EXPECT_EQ(joined, c.word) << "characters lost or added";
        EXPECT_GT(lines.size(), 1u) << c.word;
        if (!c.lines.empty()) {
            EXPECT_EQ(lines, c.lines);
        }
    }
}
