#include "Game/Ticker/TickerView.h"

#include "Game/Ticker/Ticker.h"
#include "Graphics/Rendering/RendererQuartz.h"
#include "Graphics/Rendering/vygl.h"
#include "Host/CoreGraphics/Context.h"
#include "Host/Foundation/Log.h"
#include "Host/Foundation/RunLoop.h"
#include "Host/QuartzCore/AnimationEngine.h"
#include "Host/UIKit/Screen.h"
#include "Platform/FrontController.h"

#include <algorithm>
#include <cmath>
#include <mutex>

namespace {

constexpr float kViewHeight = 20;

// The strip's clock: the animation clock, which a fixed-step run moves frame by frame.
double now() { return ca::AnimationEngine::shared().now(); }

} // namespace

ns::Ref<TickerView> TickerView::create() { return ns::Ref<TickerView>::adopt(new TickerView); }

TickerView::TickerView()
    : mCompactView(new TickerViewCompact()), mRendererQuartz(new RendererQuartz()),
      mTickerPoller(ns::make<TickerItemPoller>())
{
    // The game's own OpenGL renderer, which holds the bitmapped "ticker_font" and the scene's
    // transforms: the strip is part of the game's frame (its texture lives on the game thread).
    if (VyglData::s_UniqueInstance)
        mRendererOpenGL = VyglData::s_UniqueInstance->mRenderer;
    notifyIsOpenGlActive(false);
    ui::Rect const screen = ui::Screen::mainScreen().bounds();
    setFrame(ui::Rect(0, screen.height() - kViewHeight, screen.width(), kViewHeight));
    setClipsToBounds(false);
    setOpaque(false);
    setBackgroundColor(ui::Color::clearColor());
    _startHeartbeat();
}

TickerView::~TickerView()
{
    _stopHeartbeat();
    std::lock_guard guard(mCompactViewLock);
    mCompactView->setRenderer(onPointer<IPlatformRenderer>());
}

void TickerView::updateHidden() { setHidden(!(mEnabled && mShouldDrawWithQuartz)); }

void TickerView::setEnabled(bool enabled)
{
    mEnabled = enabled;
    updateHidden();
    if (enabled)
        scheduleBeat(kHeartbeatSeconds);
}

void TickerView::notifyIsOpenGlActive(bool active)
{
    bool movedIntoGameFrame = false;
    {
        std::lock_guard guard(mCompactViewLock);
        movedIntoGameFrame = active && mShouldDrawWithQuartz && mRendererOpenGL;
        mShouldDrawWithQuartz = !active;
        if (mShouldDrawWithQuartz || !mRendererOpenGL)
            mCompactView->setRenderer(mRendererQuartz.get());
        else
            mCompactView->setRenderer(mRendererOpenGL.get());
    }
    updateHidden();
    if (mShouldDrawWithQuartz)
        setNeedsDisplay();
    // The game's frames held no strip while a view covered them: the next one is drawn whole,
    // not only where the game itself changed, or the strip's place keeps what lay under it.
    else if (movedIntoGameFrame && mOpenGlFrameRequest)
        mOpenGlFrameRequest();
}

// --- Heartbeat ---

void TickerView::_startHeartbeat()
{
    mPreviousTime = now();
    scheduleBeat(kHeartbeatSeconds);
}

void TickerView::_stopHeartbeat()
{
    if (mTickerPulse)
        mTickerPulse->invalidate();
    mBeatPending = false;
}

void TickerView::scheduleBeat(double seconds)
{
    // The strip's timers live on the main run loop only, whoever asks.
    if (!ns::isMainThread()) {
        ns::Ref<TickerView> self(this);
        ns::performOnMainThread([self, seconds] { self->scheduleBeat(seconds); }, false);
        return;
    }
    if (!Ticker::Instance()) {
        _stopHeartbeat();
        return;
    }
    double const due = now() + seconds;
    if (mBeatPending && mNextBeatAt <= due)
        return;
    // A timer replaced from inside its own callback is kept until the next change.
    mRetiredPulse = mTickerPulse;
    if (mRetiredPulse)
        mRetiredPulse->invalidate();
    mNextBeatSeconds = seconds;
    mNextBeatAt = due;
    mBeatPending = true;
    mTickerPulse = ns::Timer::create(seconds, ns::Repeat::No, [this](ns::Timer&) { _pulseTicker(); });
    ns::RunLoop::main().addTimer(mTickerPulse);
}

TickerView::Picture TickerView::picture() const
{
    Picture shown;
    shown.item = mCompactView->currentItem().get();
    if (!shown.item)
        return shown;
    TickerViewCompact::Frame const& strip = mCompactView->stripFrame();
    float const position = mCompactView->textPosition();
    shown.x = static_cast<int>(std::lround((position <= strip.width ? 0.0f : position - strip.width) * 4));
    shown.opacity = static_cast<int>(std::lround(mCompactView->textOpacity() * 255));
    shown.red = static_cast<int>(std::lround(mCompactView->barRed() * 255));
    return shown;
}

void TickerView::_pulseTicker()
{
    mBeatPending = false;
    if (!Ticker::Instance())
        return;
    double const time = now();
    float const elapsed = static_cast<float>(time - mPreviousTime);
    mPreviousTime = time;
    // The poller keeps polling while the strip is disabled (the Tavern is open).
    mTickerPoller->tick(elapsed);
    double next = std::min<double>(kLongestRestSeconds, mTickerPoller->secondsUntilNextPoll());
    if (mEnabled) {
        bool locked = mShouldDrawWithQuartz ? mCompactViewLock.tryLock() : (mCompactViewLock.lock(), true);
        if (locked) {
            Picture const before = picture();
            mCompactView->tick(elapsed);
            bool const changed = !(picture() == before);
            next = std::min<double>(next, mCompactView->secondsUntilNextChange());
            mCompactViewLock.unlock();
            if (changed) {
                if (mShouldDrawWithQuartz)
                    setNeedsDisplay();
                else if (mOpenGlFrameRequest)
                    mOpenGlFrameRequest();
            }
        } else {
            next = 0;
        }
    }
    scheduleBeat(std::max(kHeartbeatSeconds, next));
}

// --- Drawing ---

void TickerView::renderFromOpenGl()
{
    if (mShouldDrawWithQuartz)
        return;
    // The portrait 2D space of the screen, set up by hand: a Setup2DRenderingState scope would
    // also record portrait as the space the game last drew in, and touches on a landscape game
    // would then be mapped the wrong way round.
    vyglColor4f(1, 1, 1, 1);
    vyglPushMatrix();
    vyglLoadIdentity();
    vyglTranslatef(0, ui::Screen::mainScreen().bounds().height(), 0);
    vyglScalef(1, -1, 1);
    _render();
    vyglPopMatrix();
}

void TickerView::drawRect(cg::Context& context, ui::Rect const&)
{
    if (!mShouldDrawWithQuartz)
        return;
    cg::pushContext(&context);
    mRendererQuartz->pushMatrix();
    mRendererQuartz->applyTranslation(0, -frame().y(), 0);
    _render();
    mRendererQuartz->popMatrix();
    cg::popContext();
}

void TickerView::_render()
{
    if (mShouldDrawWithQuartz) {
        if (!mCompactViewLock.tryLock()) {
            setNeedsDisplay();
            return;
        }
        mCompactView->render();
        mCompactViewLock.unlock();
        return;
    }
    std::lock_guard guard(mCompactViewLock);
    mCompactView->render();
}

// --- Touches ---

void TickerView::notifyTouchesBegan(ui::TouchSet const& touches, ui::Event const&)
{
    mInitialTouch = touches.empty() ? ns::Ref<ui::Touch>() : ns::Ref<ui::Touch>(touches.front());
}

void TickerView::notifyTouchesEnded(ui::TouchSet const& touches, ui::Event const&)
{
    if (touches.empty() || !mInitialTouch || touches.front() != mInitialTouch.get())
        return;
    ns::logInfo("Ticker Pressed");
    mInitialTouch = nullptr;
    Ticker* ticker = Ticker::Instance();
    if (mEnabled && ticker && ticker->isEnabled())
        showExpandedTickerView();
}

void TickerView::touchesBegan(ui::TouchSet const& touches, ui::Event const& event)
{
    notifyTouchesBegan(touches, event);
}

void TickerView::touchesEnded(ui::TouchSet const& touches, ui::Event const& event)
{
    // A touch that began here but ends outside the strip opens nothing.
    for (ui::Touch* touch : touches) {
        ui::Point const p = touch->locationInView(this);
        if (p.x < 0 || p.y < 0 || p.x >= bounds().width() || p.y >= bounds().height()) {
            mInitialTouch = nullptr;
            return;
        }
    }
    notifyTouchesEnded(touches, event);
}

void TickerView::touchesCancelled(ui::TouchSet const&, ui::Event const&) { mInitialTouch = nullptr; }

void TickerView::requestImmediatePoll()
{
    mTickerPoller->requestImmediatePoll();
    scheduleBeat(kHeartbeatSeconds);
}

void TickerView::showExpandedTickerView() { FrontController::expandTicker(); }
