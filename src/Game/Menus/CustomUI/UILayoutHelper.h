#pragma once
// A column layout cursor: hands out the next rect for menu buttons and panels, moving down
// by each rect (grown by the skin's decoration when a skin is given).

#include "Host/UIKit/Geometry.h"

class UISkin;

class UILayoutHelper
{
public:
    UILayoutHelper(float startY, float leftX, float columnWidth)
        : mLeftX(leftX), mCurrentY(startY), mColumnWidth(columnWidth)
    {}

    ui::Rect nextRect(float xOffset, float gap, float width, float height, bool advance, UISkin const* skin = nullptr,
                      bool includeHeader = false);
    ui::Rect nextRectCentered(float gap, float width, float height, bool advance, UISkin const* skin = nullptr,
                              bool includeHeader = false);

    float leftX() const { return mLeftX; }
    float currentY() const { return mCurrentY; }
    float columnWidth() const { return mColumnWidth; }

private:
    void advanceBy(ui::Rect const& rect, bool advance, UISkin const* skin, bool includeHeader);

    float mLeftX;
    float mCurrentY;
    float mColumnWidth;
};
