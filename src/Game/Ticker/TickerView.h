#pragma once
// STAND-IN: replaced by the news ticker.
// The compact ticker strip owned by the root view. (Minimal form until the ticker exists: an
// empty strip along the bottom edge that records what the root view tells it.)

#include "Host/UIKit/View.h"

#include <atomic>

class TickerView final : public ui::View
{
public:
    static ns::Ref<TickerView> create();
    TickerView();

    // Game thread, once per frame inside the OpenGL frame.
    void renderFromOpenGl() { mFramesRendered.fetch_add(1); }
    void notifyIsOpenGlActive(bool active) { mIsOpenGlActive = active; }
    void notifyTouchesBegan(ui::TouchSet const& touches, ui::Event const& event) {}
    void notifyTouchesEnded(ui::TouchSet const& touches, ui::Event const& event) {}
    void setEnabled(bool enabled) { mEnabled = enabled; }

    bool isOpenGlActive() const { return mIsOpenGlActive; }
    bool isEnabled() const { return mEnabled; }
    int framesRendered() const { return mFramesRendered.load(); }

private:
    bool mIsOpenGlActive = false;
    bool mEnabled = true;
    std::atomic<int> mFramesRendered{0};
};
