#pragma once
// A tutorial: a trigger (shouldExecute) and an action (execute). The only action of the game is
// the pop-up: it pauses the game and shows its text in an anchored balloon with arrows at screen
// points, and learns from the overlay's observer call whether the player dismissed it.

#include "Common/onSmartObject.h"
#include "Host/Foundation/Object.h"
#include "Platform/Controls/DialogTypes/OverlayAnchorPoint.h"
#include "Platform/Controls/IUIDialogBoxObserver.h"

#include <atomic>
#include <string>
#include <vector>

class Game;
class UIOverlayController;

class ITutorial : public onSmartObject
{
public:
    // 0 not shown yet or on screen; 1 dismissed by its button; 2 gone another way.
    enum CompletionStatus : int { NotCompleted = 0, Dismissed = 1, WentAway = 2 };

    // The trigger; true in the base. Game thread.
    virtual bool shouldExecute() const { return true; }
    // Shows the tutorial. Game thread.
    virtual void execute(Game* game) = 0;

    // Written on the main thread by the overlay's observer call, read and reset on the game thread.
    int completionStatus() const { return mCompletionStatus.load(); }
    void setCompletionStatus(int status) { mCompletionStatus.store(status); }

private:
    std::atomic<int> mCompletionStatus{NotCompleted};
};

class PopupTutorial : public ITutorial, public IUIDialogBoxObserver
{
public:
    PopupTutorial(std::string text, std::string buttonText, unsigned int anchorCapacity);
    ~PopupTutorial() override;

    void addAnchorPoint(float x, float y, OverlayAnchorPoint::OverlayArrowDirection direction);
    // Pauses the game at once and shows the pop-up on the main thread.
    void execute(Game* game) override;
    // Main thread: the overlay has finished leaving.
    void onExitAnimationsComplete(UIOverlayController* overlay, int dismissState) override;

    std::string const& text() const { return mText; }
    std::string const& buttonText() const { return mButtonText; }
    std::vector<OverlayAnchorPoint> const& anchorPoints() const { return mAnchorPoints; }
    // The overlay of the last showing (main thread).
    UIOverlayController* overlay() const { return mOverlay.get(); }

private:
    void show();

    std::string mText;
    std::string mButtonText;
    std::vector<OverlayAnchorPoint> mAnchorPoints;
    ns::Ref<UIOverlayController> mOverlay;
};
