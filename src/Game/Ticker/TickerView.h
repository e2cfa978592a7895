#pragma once
// The ticker strip along the bottom edge of the screen, owned by the root view and above every
// screen but the modal ones pushed later. While a menu is in front it is an ordinary view drawn
// with Quartz on the main thread; while the OpenGL view is in front it is hidden and the game's
// frame draws it on the game thread. It owns the strip's state, both renderers and the poller,
// and a heartbeat on the main run loop that advances them. A tap opens the Tavern.
//
// The heartbeat beats every 0.05 s only while the strip moves, fades or flashes; while its
// picture is still it sleeps until the next change or poll (at most half a second), so a still
// screen is not kept awake. Heartbeat, touches and mode changes: main thread only.

#include "Common/onPointer.h"
#include "Game/Ticker/TickerItemPoller.h"
#include "Game/Ticker/TickerViewCompact.h"
#include "Host/Foundation/Lock.h"
#include "Host/Foundation/Timer.h"
#include "Host/UIKit/Touch.h"
#include "Host/UIKit/View.h"

#include <functional>

class RendererQuartz;

class TickerView final : public ui::View
{
public:
    static constexpr double kHeartbeatSeconds = 0.05;
    static constexpr double kLongestRestSeconds = 0.5;

    static ns::Ref<TickerView> create();
    TickerView();
    ~TickerView() override;

    void setEnabled(bool enabled);
    bool isEnabled() const { return mEnabled; }
    void notifyIsOpenGlActive(bool active);
    bool isOpenGlActive() const { return !mShouldDrawWithQuartz; }
    // Game thread, once per frame inside the OpenGL frame.
    void renderFromOpenGl();
    void drawRect(cg::Context& context, ui::Rect const& rect) override;
    void notifyTouchesBegan(ui::TouchSet const& touches, ui::Event const& event);
    void notifyTouchesEnded(ui::TouchSet const& touches, ui::Event const& event);
    void requestImmediatePoll();
    void showExpandedTickerView();

    // Called (main thread) when the strip changed while the game's frame draws it, so that the
    // resting game thread draws one more frame.
    void setOpenGlFrameRequest(std::function<void()> request) { mOpenGlFrameRequest = std::move(request); }

    // While shown, the strip takes its own taps.
    void touchesBegan(ui::TouchSet const& touches, ui::Event const& event) override;
    void touchesEnded(ui::TouchSet const& touches, ui::Event const& event) override;
    void touchesCancelled(ui::TouchSet const& touches, ui::Event const& event) override;

    TickerItemPoller* poller() const { return mTickerPoller.get(); }
    // The strip's state; hold compactViewLock() while reading it off the main thread.
    TickerViewCompact* compactView() const { return mCompactView.get(); }
    ns::Lock& compactViewLock() { return mCompactViewLock; }
    bool isBeating() const { return mBeatPending; }
    // Seconds until the next beat as last scheduled.
    double nextBeatSeconds() const { return mNextBeatSeconds; }
    // Advances everything by the time since the previous beat (what the heartbeat runs).
    void _pulseTicker();

private:
    struct Picture
    {
        TickerItem const* item = nullptr;
        int x = 0;
        int opacity = 0;
        int red = 0;
        bool operator==(Picture const&) const = default;
    };
    Picture picture() const;
    void _startHeartbeat();
    void _stopHeartbeat();
    void scheduleBeat(double seconds);
    void _render();
    void updateHidden();

    onPointer<TickerViewCompact> mCompactView;
    onPointer<RendererQuartz> mRendererQuartz;
    onPointer<IPlatformRenderer> mRendererOpenGL;
    ns::Ref<ns::Timer> mTickerPulse;
    ns::Ref<ns::Timer> mRetiredPulse;
    bool mBeatPending = false;
    double mNextBeatAt = 0;
    double mPreviousTime = 0;
    ns::Ref<ui::Touch> mInitialTouch;
    ns::Lock mCompactViewLock;
    ns::Ref<TickerItemPoller> mTickerPoller;
    bool mShouldDrawWithQuartz = true;
    bool mEnabled = true;
    double mNextBeatSeconds = 0;
    std::function<void()> mOpenGlFrameRequest;
};
