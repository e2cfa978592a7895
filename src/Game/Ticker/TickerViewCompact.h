#pragma once
// The ticker strip's state and drawing: the item being shown, how long it stays, how far its
// text has scrolled, and one bar with the message (header in its colour) drawn through a
// renderer. Measures the message once per item, with the renderer in use at that moment.
// Its owner guards it with a lock between the main thread (tick) and the game thread (render).

#include "Common/onPointer.h"
#include "Common/onSmartObject.h"
#include "Game/Ticker/TickerItem.h"
#include "Graphics/Rendering/IPlatformRenderer.h"

#include <string>

class TickerViewCompact : public onSmartObject
{
public:
    struct Frame
    {
        float x, y, width, height;
    };

    TickerViewCompact();

    void setRenderer(onPointer<IPlatformRenderer> renderer) { mRenderer = std::move(renderer); }
    IPlatformRenderer* renderer() const { return mRenderer.get(); }

    // A null item empties the bar and asks again half a second later.
    void pushItem(onPointer<TickerItem> item);
    // Advances the times and the text; asks the ticker for the next item when the time is up.
    void tick(float elapsed);
    void render();
    void renderItem(onPointer<TickerItem> const& item, float x, float alpha);

    onPointer<TickerItem> const& currentItem() const { return mCurrentItem; }
    float textPosition() const { return mTextPosition; }
    float textWidth() const { return mTextWidth; }
    float timeLeft() const { return mTimeLeft; }
    float timeShown() const { return mTimeShown; }
    Frame const& stripFrame() const { return mStripFrame; }
    // The red of the bar now (0 outside a priority item's first second).
    float barRed() const;
    // The text's opacity now.
    float textOpacity() const;
    // Seconds until the drawn strip next changes by itself (0 while it moves, fades or flashes);
    // the owner sleeps that long instead of beating while the picture is still.
    float secondsUntilNextChange() const;

private:
    float speed() const { return mStripFrame.width / mCrossingTime; }
    bool isScrolling() const { return mTextWidth > mStripFrame.width; }

    onPointer<IPlatformRenderer> mRenderer;
    onPointer<TickerItem> mCurrentItem;
    std::string mMessage;    // the current item's whole message, measured once
    std::string mHeaderText; // and its header with the colon
    float mTextPosition = 0;
    float mTextWidth = 0;
    Frame mStripFrame;
    float mTimeLeft = 0;
    float mTimeShown = 0;
    float mCrossingTime = 6;
    float mLongestShowingTime = 15;
    float mShortestShowingTime = 7;
    float mHoldTime = 2;
    float mRestTime = 3;
    float mFadeInTime = 0.1f;
    float mFadeOutTime = 1;
};
