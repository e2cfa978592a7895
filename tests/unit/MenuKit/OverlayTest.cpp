// Overlays and dialogs: the behaviours' key frames and durations, the show and leave
// sequences with their animation counting and the observer told once with the dismiss state,
// orientation, the spotlight, the text pop-up's layout and the tutorial balloon.

#include "MenuKitTestSupport.h"

#include "Host/UIKit/Button.h"
#include "Host/UIKit/Device.h"
#include "Host/UIKit/ImageView.h"
#include "Host/UIKit/Label.h"
#include "Host/UIKit/Window.h"
#include "Platform/AnimationBehaviors/IAnimationBehaviorBounce.h"
#include "Platform/AnimationBehaviors/IAnimationBehaviorInterpolate.h"
#include "Platform/Controls/DialogTypes/DialogTypeAnchorPopUp.h"
#include "Platform/Controls/DialogTypes/DialogTypeSimplePopUp.h"
#include "Platform/Controls/UIDialogBoxController.h"

#include <cmath>
#include <numbers>
#include <vector>

using menukit_test::MenuKitTest;

namespace {

constexpr float kPi = std::numbers::pi_v<float>;

class Overlay : public MenuKitTest
{
protected:
    void SetUp() override
    {
        MenuKitTest::SetUp();
        mWindow = ui::Window::create({0, 0, 320, 480});
    }
    void TearDown() override
    {
        ui::Device::currentDevice().setOrientation(ui::DeviceOrientation::Portrait);
        mWindow = nullptr;
        MenuKitTest::TearDown();
    }
    ns::Ref<ui::Window> mWindow;
};

// Contents that a test can dismiss with a chosen state.
class TestContents final : public UIDialogContents
{
public:
    void loadView() override { setView(ui::View::create({60, 200, 200, 80}).get()); }
    void dismissWith(int state) { setDismissState(state); }
};

class Observer final : public IUIDialogBoxObserver
{
public:
    std::vector<int> told;
    void onExitAnimationsComplete(UIOverlayController*, int dismissState) override { told.push_back(dismissState); }
};

} // namespace

TEST_F(Overlay, BehavioursBuildTheirKeyFrames)
{
    IAnimationBehaviorBounce bounce(25, 0, 25, 0.5f, 1, "transform.translation.y");
    EXPECT_EQ(bounce.keyFrameValues(), (std::vector<float>{25, -25, 12.5f, -6.25f, 3.125f, -1.5625f}));
    IAnimationBehaviorInterpolate spin(4 * kPi, 0, 2, "transform.rotation.z", 0, 0, 0.5f);
    EXPECT_EQ(spin.keyFrameValues(), (std::vector<float>{4 * kPi, 0, 0}));
    EXPECT_FLOAT_EQ(spin.animationDuration(), 1);
    IAnimationBehaviorInterpolate scale(0, 1, 2, "transform.scale", 0.5f, 0.1f, 0.5f);
    EXPECT_EQ(scale.keyFrameValues(), (std::vector<float>{0, 1, 0.5f, 1.25f, 0.875f, 1}));
}

TEST_F(Overlay, FadeShowsAndLeavesThenTellsTheObserverOnceAndGoes)
{
    auto contents = ns::make<TestContents>();
    auto overlay = ns::make<UIOverlayController>(contents.get(), false);
    UIOverlayController::applyFadeAnimations(overlay.get(), 0.25f);
    Observer observer;
    overlay->setDialogObserver(&observer);

    mWindow->addSubview(overlay->view());
    EXPECT_TRUE(overlay->isVisible());
    EXPECT_TRUE(contents->view()->isUserInteractionEnabled());
    run(0.1);
    EXPECT_EQ(overlay->startedAnimations(), 1u);
    EXPECT_NEAR(contents->view()->layer().presentationState().opacity, 0.3f, 0.2f);
    run(0.3);
    EXPECT_EQ(overlay->finishedAnimations(), 1u);
    EXPECT_TRUE(observer.told.empty()); // the show alone never ends the overlay
    EXPECT_NE(overlay->view()->superview(), nullptr);

    contents->dismissWith(DismissStateSecondaryButton);
    overlay->executeLeaveBehaviors();
    EXPECT_FALSE(overlay->isVisible());
    EXPECT_FALSE(contents->view()->isUserInteractionEnabled());
    run(0.1);
    EXPECT_TRUE(observer.told.empty());
    run(0.3);
    EXPECT_EQ(observer.told, (std::vector<int>{DismissStateSecondaryButton}));
    EXPECT_EQ(overlay->view()->superview(), nullptr);
    run(1);
    EXPECT_EQ(observer.told.size(), 1u);
}

TEST_F(Overlay, ABounceDismissedEarlyLeavesOnlyAfterTheBounceEnds)
{
    auto contents = ns::make<TestContents>();
    auto box = ns::make<UIDialogBoxController>(contents.get(), ui::Point{160, 240}, 0.25f);
    UIOverlayController::applyBounceAnimations(box.get(), 0.25f);
    Observer observer;
    box->setDialogObserver(&observer);
    mWindow->addSubview(box->view());
    ASSERT_NE(box->spotlight(), nullptr);
    EXPECT_TRUE(box->hasOrientationTimer());
    run(0.2);
    EXPECT_EQ(box->startedAnimations(), 2u);

    // Dismissed while the 1 s bounce runs: the fade and slide end at 0.45 s, the bounce at 1 s.
    box->executeLeaveBehaviors();
    EXPECT_FALSE(box->hasOrientationTimer());
    run(0.4);
    EXPECT_EQ(box->startedAnimations(), 4u);
    EXPECT_TRUE(observer.told.empty());
    EXPECT_NE(box->view()->superview(), nullptr);
    EXPECT_FLOAT_EQ(contents->view()->frame().y(), 265); // slid to the screen centre + 25
    run(0.5);
    EXPECT_EQ(observer.told, (std::vector<int>{DismissStateNotByButton}));
    EXPECT_EQ(box->view()->superview(), nullptr);
}

TEST_F(Overlay, SpinSetLastsFourTimesTheFadeOut)
{
    auto contents = ns::make<TestContents>();
    auto overlay = ns::make<UIOverlayController>(contents.get(), false);
    UIOverlayController::applySpinAnimations(overlay.get(), 0.25f);
    mWindow->addSubview(overlay->view());
    run(0.9);
    EXPECT_EQ(overlay->startedAnimations(), 3u);
    EXPECT_EQ(overlay->finishedAnimations(), 1u); // only the 0.5 s fade
    run(0.2);
    EXPECT_EQ(overlay->finishedAnimations(), 3u);
    // The key-frame animations are gone: the layer shows its model values again.
    EXPECT_TRUE(contents->view()->transform().isIdentity());
    EXPECT_TRUE(contents->view()->layer().presentationState().transform.isIdentity());
}

TEST_F(Overlay, OrientableDialogsTurnWithTheDevice)
{
    auto contents = ns::make<TestContents>();
    auto box = ns::make<UIDialogBoxController>(contents.get(), ui::Point{160, 240}, 0.25f);
    mWindow->addSubview(box->view());
    EXPECT_TRUE(contents->view()->transform().isIdentity());
    ui::Device::currentDevice().setOrientation(ui::DeviceOrientation::LandscapeLeft);
    box->_keepDialogOriented();
    ui::TransformParts parts = ui::TransformParts::of(contents->view()->transform());
    EXPECT_NEAR(parts.rotation, kPi / 2, 1e-4);
    run(0.1);
    float midway = ui::TransformParts::of(contents->view()->layer().presentationState().transform).rotation;
    EXPECT_GT(midway, 0.05f);
    EXPECT_LT(midway, kPi / 2 - 0.05f);
    run(0.2);
    EXPECT_NEAR(ui::TransformParts::of(contents->view()->layer().presentationState().transform).rotation, kPi / 2,
                1e-3);
    ui::Device::currentDevice().setOrientation(ui::DeviceOrientation::FaceUp);
    box->_keepDialogOriented();
    EXPECT_TRUE(contents->view()->transform().isIdentity());

    // A non-orientable dialog box keeps the identity in any orientation.
    auto still = ns::make<TestContents>();
    auto fixed = ns::make<UIDialogBoxController>(still.get(), ui::Point{160, 240}, 0.25f, true, false);
    ui::Device::currentDevice().setOrientation(ui::DeviceOrientation::LandscapeRight);
    mWindow->addSubview(fixed->view());
    fixed->_reorientDialog();
    EXPECT_TRUE(still->view()->transform().isIdentity());
}

TEST_F(Overlay, SpotlightIsClearAtItsCentreAndBlackFarAway)
{
    mWindow->setBackgroundColor(ui::Color::whiteColor());
    auto spotlight = ns::make<UISpotlightBackground>(ui::Rect{0, 0, 320, 480}, ui::Point{160, 100});
    mWindow->addSubview(spotlight.get());
    EXPECT_NE(spotlight->layer().animationForKey(UISpotlightBackground::kOpacityAnimationKey), nullptr);
    // Without the pulse, to read the drawn gradient itself.
    spotlight->layer().removeAllAnimations();
    menukit_test::Snapshot shot(*mWindow);
    EXPECT_GT(shot.at(160, 100).red, 0.95f);
    EXPECT_TRUE(menukit_test::near(shot.at(160, 400), ui::Color::blackColor()));
    EXPECT_TRUE(menukit_test::near(shot.at(2, 470), ui::Color::blackColor()));
    float halfway = shot.at(260, 100).red; // 100 points out of 200
    EXPECT_GT(halfway, 0.3f);
    EXPECT_LT(halfway, 0.7f);
    spotlight->fadeOutWithDuration(0.25f);
    run(0.3);
    EXPECT_EQ(spotlight->layer().presentationState().opacity, 0);
}

TEST_F(Overlay, TextPopUpLaysOutImageTextAndButtons)
{
    menukit_test::writeSolidImage("popup_picture", 60, 50, ui::Color::greenColor());
    float const w = 242; // the heavy metal skin's content width on the 320-point screen
    ui::Font font = ui::Font::systemFontOfSize(ui::Font::labelFontSize());

    auto both = ns::make<DialogTypeSimplePopUp>("You found a blueprint!", "OK", std::string("Later"), "popup_picture");
    both->view();
    float textHeight = ui::sizeWithFont("You found a blueprint!", font, {w, 0}, ui::LineBreakMode::WordWrap).height;
    ASSERT_NE(both->imageView(), nullptr);
    EXPECT_EQ(both->imageView()->frame(), (ui::Rect{91, 20, 60, 50}));
    EXPECT_EQ(both->textLabel()->frame(), (ui::Rect{0, 90, w, textHeight}));
    float buttonY = 90 + textHeight + 20;
    EXPECT_EQ(both->button()->frame(), (ui::Rect{0, buttonY, 111, 30}));
    EXPECT_EQ(both->secondButton()->frame(), (ui::Rect{131, buttonY, 111, 30}));
    float height = 40 + 70 + textHeight + 20 + 30;
    EXPECT_EQ(both->contentView()->frame().size, (ui::Size{w, height}));

    // No text: the buttons sit right under the image; one button is centred.
    auto silent = ns::make<DialogTypeSimplePopUp>("", "OK", std::nullopt, "popup_picture");
    silent->view();
    EXPECT_EQ(silent->textLabel(), nullptr);
    EXPECT_EQ(silent->button()->frame(), (ui::Rect{65.5f, 70, 111, 30}));
    EXPECT_EQ(silent->secondButton(), nullptr);
    // No image (a name that names nothing counts as none): the text starts at 20.
    auto plain = ns::make<DialogTypeSimplePopUp>("Hello", "OK", std::nullopt, "no_such_picture");
    plain->view();
    EXPECT_EQ(plain->imageView(), nullptr);
    EXPECT_FLOAT_EQ(plain->textLabel()->frame().y(), 20);

    // The buttons record how the dialog was dismissed.
    both->onDismissViewSecondary(nullptr);
    EXPECT_EQ(both->dismissState(), DismissStateSecondaryButton);
    silent->onDismissView(nullptr);
    EXPECT_EQ(silent->dismissState(), DismissStatePrimaryButton);

    // Makers wrap the contents in a spotlit dialog box with the requested set.
    ns::Ref<UIDialogBoxController> box = DialogTypeSimplePopUp::uiDialogBoxSpinInWithText("Hi", "OK", "");
    EXPECT_FLOAT_EQ(box->fadeOutDuration(), 0.25f);
    mWindow->addSubview(box->view());
    run(0.05);
    EXPECT_EQ(box->startedAnimations(), 3u);
    // Off the window, with its animations ended, the box and its views are released.
    box->view()->removeFromSuperview();
    run(2.0);
}

TEST_F(Overlay, TutorialBalloonStaysClearOfItsPoints)
{
    ui::Rect const screen{0, 0, 320, 480};
    auto balloon = ns::make<AnchorOverlay>("Tap the mine to start digging.", "Tap to Continue", 20.0f);
    balloon->addAnchorPoint({160, 60, OverlayAnchorPoint::BalloonBelow});
    AnchorOverlay::Layout below = balloon->calcLayout(screen);
    EXPECT_FLOAT_EQ(below.balloon.y(), 85);
    EXPECT_EQ(below.topEdgePoints.size(), 1u);
    EXPECT_TRUE(below.bottomEdgePoints.empty());
    EXPECT_FLOAT_EQ(below.balloon.height(), below.contentHeight + 40);

    auto above = ns::make<AnchorOverlay>("Your crystals.", "", 20.0f);
    above->addAnchorPoint({100, 440, OverlayAnchorPoint::BalloonAbove});
    AnchorOverlay::Layout up = above->calcLayout(screen);
    EXPECT_FLOAT_EQ(up.balloon.y() + up.balloon.height(), 415);
    EXPECT_EQ(up.bottomEdgePoints.size(), 1u);

    // Either side: a point above the middle of the larger free region gets an upward pointer.
    auto either = ns::make<AnchorOverlay>("x", "", 20.0f);
    either->addAnchorPoint({100, 100, OverlayAnchorPoint::EitherSide});
    EXPECT_EQ(either->calcLayout(screen).topEdgePoints.size(), 1u);
    auto lower = ns::make<AnchorOverlay>("x", "", 20.0f);
    lower->addAnchorPoint({100, 400, OverlayAnchorPoint::EitherSide});
    EXPECT_EQ(lower->calcLayout(screen).bottomEdgePoints.size(), 1u);

    // Drawn: the balloon's fill below the point, the pointer's tip just under it, clear elsewhere.
    mWindow->setBackgroundColor(ui::Color::whiteColor());
    balloon->setBalloonBackgroundColor(ui::Color::blueColor());
    balloon->setTextColor(ui::Color::blueColor());
    mWindow->addSubview(balloon.get());
    menukit_test::Snapshot shot(*mWindow);
    EXPECT_TRUE(menukit_test::near(shot.at(60, 100), ui::Color::blueColor(), 0.05f));
    EXPECT_TRUE(menukit_test::near(shot.at(160, 75), ui::Color::blueColor(), 0.05f));
    EXPECT_TRUE(menukit_test::near(shot.at(60, 40), ui::Color::whiteColor()));
}

TEST_F(Overlay, TutorialPopUpTakesTheDismissingTapOnlyAfterASecond)
{
    ns::Ref<UIOverlayController> overlay = DialogTypeAnchorPopUp::uiPopupFadeInWithText(
        "Tilt to move the blocks.", {{160, 300, OverlayAnchorPoint::EitherSide}});
    EXPECT_FALSE(overlay->isOrientable());
    auto* contents = dynamic_cast<DialogTypeAnchorPopUp*>(overlay->childController());
    ASSERT_NE(contents, nullptr);
    mWindow->addSubview(overlay->view());
    ASSERT_NE(contents->dismissButton(), nullptr);
    EXPECT_FALSE(contents->dismissButton()->isEnabled());
    EXPECT_EQ(contents->anchorOverlay()->anchorPoints().size(), 1u);
    EXPECT_FLOAT_EQ(contents->anchorOverlay()->dismissLabel()->alpha(), 0.25f);
    // A tap in the first second reaches a disabled button: nothing happens.
    mWindow->sendTouches({{1, {160, 200}, ui::TouchPhase::Began}}, 0.1);
    mWindow->sendTouches({{1, {160, 200}, ui::TouchPhase::Ended}}, 0.2);
    EXPECT_EQ(contents->dismissState(), DismissStateNotByButton);
    contents->onDismissEnabled();
    EXPECT_TRUE(contents->dismissButton()->isEnabled());
    EXPECT_FLOAT_EQ(contents->anchorOverlay()->dismissLabel()->alpha(), 1);
    mWindow->sendTouches({{2, {160, 200}, ui::TouchPhase::Began}}, 1.5);
    mWindow->sendTouches({{2, {160, 200}, ui::TouchPhase::Ended}}, 1.6);
    EXPECT_EQ(contents->dismissState(), DismissStatePrimaryButton);
    // No application here to discard the overlay: take it off and let its animations end.
    overlay->view()->removeFromSuperview();
    run(2.0);
}
