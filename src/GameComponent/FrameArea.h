#pragma once
// The part of the screen a frame has to draw again: the whole screen, nothing, or a few boxes
// (merged where they meet, see ns::PixelBoxes) in the screen's portrait points, top-left origin,
// whole points. Components report it after a tick (IGameComponent::changedArea); the game draws
// a frame clipped to it and the rest of the screen keeps the pixels of the frame before.

#include "Host/Foundation/PixelBoxes.h"

class FrameArea
{
public:
    static FrameArea whole()
    {
        FrameArea area;
        area.mWhole = true;
        return area;
    }
    static FrameArea none() { return {}; }

    bool isWhole() const { return mWhole; }
    bool isEmpty() const { return !mWhole && mBoxes.isEmpty(); }
    // The boxes (meaningless when whole).
    const ns::PixelBoxes& boxes() const { return mBoxes; }

    // Adds the points of x in [left, right), y in [top, bottom) after rounding outwards, and a
    // margin of `pad` points around them.
    void add(float left, float top, float right, float bottom, int pad)
    {
        const int l = floorOf(left) - pad, t = floorOf(top) - pad;
        add(ns::PixelBox{l, t, ceilOf(right) + pad - l, ceilOf(bottom) + pad - t});
    }
    void add(const ns::PixelBox& box)
    {
        if (!mWhole)
            mBoxes.add(box);
    }
    void add(const FrameArea& other)
    {
        if (other.mWhole) {
            mWhole = true;
            mBoxes.clear();
        } else if (!mWhole) {
            mBoxes.add(other.mBoxes);
        }
    }
    // The boxes inside a screen of `width` x `height` points; whole when one covers it all.
    FrameArea clippedTo(int width, int height) const
    {
        if (mWhole)
            return *this;
        FrameArea area;
        area.mBoxes = mBoxes.clippedTo({0, 0, width, height});
        for (const ns::PixelBox& b : area.mBoxes.boxes())
            if (b == ns::PixelBox{0, 0, width, height})
                return whole();
        return area;
    }

private:
    static int floorOf(float v) { return int(v) - (float(int(v)) > v ? 1 : 0); }
    static int ceilOf(float v) { return int(v) + (float(int(v)) < v ? 1 : 0); }

    bool mWhole = false;
    ns::PixelBoxes mBoxes;
};
