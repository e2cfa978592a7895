/*
 * Takes one item at a time through hold, scroll, rest and fade-out, all derived from two time
 * counters and a text position. tick() moves these and, when the time is up, calls pushItem(),
 * which measures the next text and sets its time; render() only reads them. The renderer has to be
 * set before an item is pushed, or its text width counts as 0.
 */
#include "Game/Ticker/TickerViewCompact.h"

#include "Game/Ticker/Ticker.h"
#include "Host/UIKit/Screen.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <numbers>

namespace {

// The end of a long text stops this far from the strip's right edge.
constexpr float kEndMargin = 20;
// A priority item flashes the bar red during its first second.
constexpr float kFlashSeconds = 1;
constexpr float kBarHeight = 15;

} // namespace

TickerViewCompact::TickerViewCompact()
{
    ui::Rect const screen = ui::Screen::mainScreen().bounds();
    mStripFrame = {0, screen.height() - kBarHeight, screen.width(), kBarHeight};
}

void TickerViewCompact::pushItem(onPointer<TickerItem> item)
{
    mTimeShown = 0;
    if (!item) {
        mCurrentItem = onPointer<TickerItem>();
        mMessage.clear();
        mHeaderText.clear();
        mTextPosition = 0;
        mTextWidth = 0;
        mTimeLeft = 0.5f;
        return;
    }
    mMessage = item->getConcatenatedMessage();
    mHeaderText = item->getHeaderText();
    // The item is moved last, because both texts are read through it first.
    mCurrentItem = std::move(item);
    mTextWidth = mRenderer ? mRenderer->getStringSizeWithActiveFont(mMessage.c_str()).x : 0.0f;
    // The position starts short of the strip's width by the hold. On a 480 wide strip the speed is
    // 80, so it starts at 320 and the text stands still for 2 s; a 700 wide text then scrolls 240
    // in 3 s and rests 3 s, 8 s in all. A 300 wide text comes to 0 s and is raised to 7.
    mTextPosition = mStripFrame.width - speed() * mHoldTime;
    float showingTime = (mTextWidth + kEndMargin - mStripFrame.width) / speed() + mHoldTime;
    if (mTextWidth >= mStripFrame.width)
        showingTime += mRestTime;
    mTimeLeft = std::clamp(showingTime, mShortestShowingTime, mLongestShowingTime);
}

void TickerViewCompact::tick(float elapsed)
{
    mTimeLeft -= elapsed;
    mTimeShown += elapsed;
    if (isScrolling())
        mTextPosition = std::min(mTextPosition + elapsed * speed(), mTextWidth + kEndMargin);
    // mTimeLeft starts at 0, so the first tick already asks for an item.
    if (mTimeLeft <= 0) {
        Ticker* ticker = Ticker::Instance();
        pushItem(ticker ? ticker->getNextItem() : onPointer<TickerItem>());
    }
}

float TickerViewCompact::barRed() const
{
    if (!mCurrentItem || mCurrentItem->getPriority() == 0 || mTimeShown >= kFlashSeconds)
        return 0;
    // Two swings a second: 0.4 at 0 s, 0 at 0.125 s, a negative cosine cut to 0 at 0.25 s, and 0.4
    // again at 0.5 s.
    return std::max(0.0f, 0.4f * std::cos(mTimeShown * 2.0f * 2.0f * std::numbers::pi_v<float>));
}

float TickerViewCompact::textOpacity() const
{
    if (mTimeLeft < mFadeOutTime)
        return std::max(0.0f, mTimeLeft / mFadeOutTime);
    if (mTimeShown < mFadeInTime)
        return mTimeShown / mFadeInTime;
    return 1;
}

float TickerViewCompact::secondsUntilNextChange() const
{
    if (!mCurrentItem)
        return std::max(0.0f, mTimeLeft);
    bool const flashing = mCurrentItem->getPriority() != 0 && mTimeShown < kFlashSeconds;
    bool const moving = isScrolling() && mTextPosition >= mStripFrame.width && mTextPosition < mTextWidth + kEndMargin;
    if (flashing || moving || mTimeShown < mFadeInTime || mTimeLeft < mFadeOutTime)
        return 0;
    // A text that fits stays still until its fade-out: with 6 s left that is 5 s away.
    float until = mTimeLeft - mFadeOutTime;
    if (isScrolling())
        // Still during the hold: the text starts to move once its position passes the width.
        until = std::min(until, (mStripFrame.width - mTextPosition) / speed());
    return std::max(0.0f, until);
}

void TickerViewCompact::render()
{
    if (!mRenderer)
        return;
    mRenderer->setCurrentTextureId(0);
    mRenderer->setCurrentColor(barRed(), 0, 0, 1);
    mRenderer->renderRect(mStripFrame.x, mStripFrame.y, mStripFrame.width, mStripFrame.height);
    // The bar is already drawn by now, so without an item it stays as an empty black strip.
    if (!mCurrentItem)
        return;
    // A position of 560 on a 480 wide strip draws the text at -80.
    float const x = mTextPosition <= mStripFrame.width ? 0.0f : -(mTextPosition - mStripFrame.width);
    renderItem(mCurrentItem, x, textOpacity());
}

void TickerViewCompact::renderItem(onPointer<TickerItem> const& item, float x, float alpha)
{
    assert(item && "item");
    if (!item || !mRenderer)
        return;
    // The current item's texts were made once when it was pushed; another item makes its own.
    std::string const message = item == mCurrentItem ? mMessage : item->getConcatenatedMessage();
    std::string const header = item == mCurrentItem ? mHeaderText : item->getHeaderText();
    mRenderer->pushMatrix();
    mRenderer->applyTranslation(x + mStripFrame.x, mStripFrame.y, 0);
    mRenderer->setCurrentColor(1, 1, 1, alpha);
    mRenderer->renderString(message.c_str());
    onColor const& color = item->getHeaderColor();
    // The header's own alpha is scaled as well, so it fades together with the message it is drawn
    // over.
    mRenderer->setCurrentColor(color.r, color.g, color.b, color.a * alpha);
    mRenderer->renderString(header.c_str());
    mRenderer->popMatrix();
}
