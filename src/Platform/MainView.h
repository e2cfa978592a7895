#pragma once
// The root view of the window. Everything on screen is one of its children: the OpenGL view of
// the running game or the main menu, a stack of modal screens above it, at most one overlay on
// top, and the compact ticker strip above all of them.
//
// It turns touch events into touch messages, queues them under a lock on the main thread and
// hands them to the registered touch controllers on the game thread (dispatchInteractions),
// and it keeps the game-running flag that the game thread reads every pass.
//
// When a modal or an overlay covers the game while a finger is down, the touch controllers are
// told once that touches ended. That notice travels through the touch queue and is delivered
// on the game thread inside the game-ticking lock (deliverPendingDeactivation), after the
// touches queued before it, so it never runs beside a tick that is using the same controllers.

#include "Assets/Asset.h"
#include "Game/Menus/ModalScreenHost.h"
#include "Graphics/Font/QuartzFont.h"
#include "Host/Foundation/Lock.h"
#include "Host/UIKit/View.h"

#include <atomic>
#include <memory>
#include <vector>

class ActiveControllerDetails;
class InteractionMessage;
class MainView;
class TickerView;
class UINavigationObserver;
class UIOverlayController;
class VYUIViewController;

namespace ui {
class ViewController;
}

// The view that holds every child of the root view; tells the root view of each change.
class ChildViewContainer final : public ui::View
{
public:
    explicit ChildViewContainer(ui::Rect const& frame) : ui::View(frame) {}
    void didAddSubview(ui::View* subview) override;
    void willRemoveSubview(ui::View* subview) override;
};

class MainView final : public ui::View, public ModalScreenHost
{
public:
    static ns::Ref<MainView> create(ui::Rect const& frame);
    explicit MainView(ui::Rect const& frame);
    ~MainView() override;

    // --- Children and navigation (main thread) ---
    // Adds the view to the child container (not to the root view itself).
    void addSubview(ui::View* view);
    void navigateForwardTo(ui::View* newView, ui::View* oldView, bool animated);
    void navigateBackFrom(ui::View* oldView, ui::View* newView, bool animated);
    void fadeSelfIn();

    // --- Modal stack (main thread) ---
    void pushModalController(VYUIViewController* controller, bool animateIn = true);
    // The expanded ticker: no animation, back-to-game button on.
    void expandTicker(VYUIViewController* controller);
    void pushAndScaleModalController(VYUIViewController* controller, ui::Point center);
    void popModalController(bool animated = true);
    void popModalControllerLater() override;
    void popAllModalControllers();
    void removeModalController(ActiveControllerDetails* modal, bool animated);
    // The last controller of the top modal's navigation controller, or null.
    ns::Ref<ui::ViewController> getTopViewController() const;
    void setNavigationObserver(UINavigationObserver* observer);
    size_t modalControllerCount() const { return mModalControllers.size(); }

    // --- Overlay (main thread) ---
    void displayOverlayController(UIOverlayController* overlay);
    void dismissOverlayController();
    bool isDisplayingOverlayController() const;
    UIOverlayController* getOverlayController() const { return mOverlayController.get(); }

    // --- Queries ---
    bool isDisplayingAnything() const;
    bool isDisplayingGame() const;
    bool isGameRunning() const { return mIsGameRunning.load(); }
    void setIsGameRunning(bool running) { mIsGameRunning.store(running); }
    TickerView* getTickerView() const { return mTickerView.get(); }
    // The ticker strip inside the OpenGL frame (game thread).
    void renderTicker();
    ChildViewContainer* getChildViewContainer() const { return mChildViewContainer.get(); }

    // --- Touch queue ---
    void touchesBegan(ui::TouchSet const& touches, ui::Event const& event) override;
    void touchesMoved(ui::TouchSet const& touches, ui::Event const& event) override;
    void touchesEnded(ui::TouchSet const& touches, ui::Event const& event) override;
    void touchesCancelled(ui::TouchSet const& touches, ui::Event const& event) override;
    void _addInteractionMessage(std::unique_ptr<InteractionMessage> message);
    // Game thread, while the game runs: executes the queued messages (never waits for the
    // queue lock; with no touch controller registered the queue is emptied instead). True when
    // a message was executed.
    bool dispatchInteractions();
    // Game thread, inside the game-ticking lock on every pass: when a cover asked for the
    // touches-ended notice, delivers the queue up to and including it, even while paused. True
    // when a message was executed.
    bool deliverPendingDeactivation();
    bool hasPendingDeactivation() const { return mHasPendingDeactivation.load(); }
    // Main thread: waits for the queue lock and empties the queue.
    void blockToDiscardPendingInteractions();
    size_t pendingInteractionCount();
    bool areTouchesActive() const { return mAreTouchesActive; }

    // --- Used by the child container ---
    void _notifyChildViewsChanged(ui::View* leaving = nullptr);

private:
    void _replaceView(ui::View* oldView, ui::View* newView);
    void _pushModalController(VYUIViewController* controller, bool animateIn, bool useBackToGameButton);
    void _addModalController(ns::Ref<ActiveControllerDetails> modal);
    void _ensureOverlayIsOnTop();
    void _deactivateTouches();
    void _onNewViewInFront(ui::View* view);
    void _doTransitionAnimation(int type, int subtype, ui::View* view);
    bool isTickerTouch(ui::TouchSet const& touches) const;
    bool takeAndExecuteQueue();

    bool mAreTouchesActive = false;
    std::atomic<bool> mIsGameRunning{false};
    std::vector<ns::Ref<ActiveControllerDetails>> mModalControllers;
    std::vector<std::unique_ptr<InteractionMessage>> mInteractionMesssageQueue;
    ns::Lock mInteractionMesssageQueueLock;
    std::atomic<bool> mHasPendingDeactivation{false};
    ns::Ref<UIOverlayController> mOverlayController;
    ns::Ref<TickerView> mTickerView;
    ns::Ref<ChildViewContainer> mChildViewContainer;
    std::vector<ns::Ref<ActiveControllerDetails>> mControllersTransitioningOut;
    // The game's TrueType font, held for the view's whole life.
    Asset<QuartzFont> mPrettyFont;
    UINavigationObserver* mNavigationObserver = nullptr;
};
