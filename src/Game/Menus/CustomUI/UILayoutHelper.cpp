/*
 * Works out each rect from the cursor, then moves the cursor to the rect's bottom, decorated or
 * plain.
 */
#include "Game/Menus/CustomUI/UILayoutHelper.h"

#include "Game/Menus/CustomUI/UISkin.h"

#include <algorithm>

void UILayoutHelper::advanceBy(ui::Rect const& rect, bool advance, UISkin const* skin, bool includeHeader)
{
    float used = skin ? skin->calcDecoratedRectAroundRect(rect, includeHeader).height() : rect.height();
    // rect.y() already includes the gap. Without advance the cursor stays, so the next rect can
    // share the row.
    if (advance)
        mCurrentY = rect.y() + used;
}

ui::Rect UILayoutHelper::nextRect(float xOffset, float gap, float width, float height, bool advance, UISkin const* skin,
                                  bool includeHeader)
{
    float x = mLeftX + xOffset;
    // The column width acts as a right limit measured from 0: left 10, offset 5 and column 320
    // allow 305.
    ui::Rect rect{x, mCurrentY + gap, std::min(width, mColumnWidth - x), height};
    advanceBy(rect, advance, skin, includeHeader);
    return rect;
}

ui::Rect UILayoutHelper::nextRectCentered(float gap, float width, float height, bool advance, UISkin const* skin,
                                          bool includeHeader)
{
    ui::Rect rect{mColumnWidth * 0.5f - width * 0.5f, mCurrentY + gap, std::min(width, mColumnWidth), height};
    advanceBy(rect, advance, skin, includeHeader);
    return rect;
}
