#pragma once
// A row of tool (class) block icons side by side, 30 points apart, counted from the left edge
// or, with alignment 1, from the right edge (the first block then rightmost). Block i keeps the
// slot 30 x i even when an earlier block draws nothing, so a gap shows where it was.

#include "Game/Block/UnlockableBlockDescriptor.h"
#include "Game/Menus/CustomUI/UILiteView.h"

#include <string>
#include <vector>

class WildBlockIconsView : public UILiteView
{
public:
    static constexpr int kSlotWidth = 30;

    // initWithBlocks:andFrame:andHorizontalAlignment:
    WildBlockIconsView(std::vector<UnlockableBlockDescriptor> blocks, ui::Rect const& frame, int alignment);

    // The icon file of a block, or "" when it draws none: a negative type id, a type the block
    // catalogue does not hold, or a level outside the type's per-level icons (the levels come
    // from the service, so any number can arrive).
    static std::string iconFileFor(UnlockableBlockDescriptor const& block);

    std::vector<UnlockableBlockDescriptor> const& blocks() const { return mBlocks; }
    int iconsAlignment() const { return mIconsAlignment; }

private:
    void createViews();

    std::vector<UnlockableBlockDescriptor> mBlocks;
    int mIconsAlignment = 0;
};
