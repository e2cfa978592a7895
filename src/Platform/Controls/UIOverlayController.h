#pragma once
// The controller of what the root view shows in its single overlay slot above every screen:
// it wraps one contents controller, optionally keeps it turned to the device orientation,
// runs show behaviours when it appears and leave behaviours when it is dismissed, counts the
// animations those start, and once every animation has ended after the leave began tells its
// observer how the contents were dismissed and takes its view off the screen. Main thread only.

#include "Common/onPointer.h"
#include "Host/Foundation/Timer.h"
#include "Host/QuartzCore/Animation.h"
#include "Platform/AnimationBehaviors/IAnimationBehavior.h"
#include "Platform/Controls/IUIDialogBoxObserver.h"
#include "Platform/Controls/UIDialogContents.h"

#include <cstdint>
#include <string>
#include <vector>

class UIOverlayController : public ui::ViewController, public ca::AnimationDelegate
{
public:
    UIOverlayController(UIDialogContents* childController, bool orientable);
    ~UIOverlayController() override;

    void addOnShowBehavior(onPointer<IAnimationBehavior> behavior);
    void addOnLeaveBehavior(onPointer<IAnimationBehavior> behavior);
    // Not owned: the caller keeps it alive until it is told or the overlay is gone.
    void setDialogObserver(IUIDialogBoxObserver* observer) { mObserver = observer; }
    bool isVisible() const { return mIsVisible; }
    UIDialogContents* childController() const { return mChildController.get(); }
    bool isOrientable() const { return mOrientable; }

    // The dismissal (the root view calls it, then lets the overlay go).
    virtual void executeLeaveBehaviors();

    // The standard sets; `duration` is the fade-out duration d.
    static void applyFadeAnimations(UIOverlayController* overlay, float duration);
    static void applySpinAnimations(UIOverlayController* overlay, float duration);
    static void applyBounceAnimations(UIOverlayController* overlay, float duration);

    void loadView() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;

    // Reports of the animations the behaviours start.
    void onStart(std::string const& animationID, void* context);
    void onFinish(std::string const& animationID, bool finished, void* context);
    void animationDidStart(ca::Animation& animation) override;
    void animationDidStop(ca::Animation& animation, bool finished) override;

    // Orientation.
    void _reorientDialog();
    void _keepDialogOriented();
    bool hasOrientationTimer() const { return mOrientationTimer != nullptr; }

    uint32_t startedAnimations() const { return mStartedAnimations; }
    uint32_t finishedAnimations() const { return mFinishedAnimations; }
    bool executedLeave() const { return mExecutedLeave; }

protected:
    void startOrientationTimer();
    void stopOrientationTimer();
    // The contents' view inside a screen-sized view; subclasses add their own layers.
    ns::Ref<ui::View> makeOverlayView();

private:
    void _countFinishedAnimation();

    ns::Ref<UIDialogContents> mChildController;
    std::vector<onPointer<IAnimationBehavior>> mOnShowBehaviors;
    std::vector<onPointer<IAnimationBehavior>> mOnLeaveBehaviors;
    bool mIsVisible = false;
    bool mOrientable;
    ns::Ref<ns::Timer> mOrientationTimer;
    bool mExecutedLeave = false;
    uint32_t mStartedAnimations = 0;
    uint32_t mFinishedAnimations = 0;
    IUIDialogBoxObserver* mObserver = nullptr;
};
