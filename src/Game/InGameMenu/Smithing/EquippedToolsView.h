#pragma once
// The three weapon slots of the Smith's screen. A slot is a holder button with the chosen
// weapon's picture; tapping it opens the "Select Weapon" page on the menu navigation
// controller. The row reports the chosen class block ids, left to right, empty slots left out.

#include "Game/Block/UnlockableBlockDescriptor.h"
#include "Host/UIKit/ImageView.h"
#include "Host/UIKit/View.h"

#include <vector>

class VYUINavigationController;
namespace ui {
class Button;
class Control;
} // namespace ui

class SingleEquippedToolView : public ui::View
{
public:
    SingleEquippedToolView(ui::Rect const& frame, VYUINavigationController* navController);

    void setNavigationController(VYUINavigationController* navController) { mNavController = navController; }
    void onHolderClicked(ui::Control* sender);
    // Puts a weapon into the slot (a negative level changes nothing) and pops the page.
    void toolSelected(UnlockableBlockDescriptor descriptor);
    int getSelectedToolId() const { return mChosenBlock.blockTypeID; }
    ui::ImageView* chosenToolView() const { return mChosenToolView.get(); }
    ui::Button* holderButton() const { return mHolder.get(); }
    static float holderImageSize() { return 56.0f; }

private:
    ns::Ref<ui::ImageView> mChosenToolView;
    ns::Ref<ui::Button> mHolder;
    VYUINavigationController* mNavController;
    UnlockableBlockDescriptor mChosenBlock{-1, -1};
};

class EquippedToolsView : public ui::View
{
public:
    EquippedToolsView(ui::Rect const& frame, VYUINavigationController* navController);

    void setNavigationController(VYUINavigationController* navController);
    std::vector<int> getSelectedBlockIDs() const;
    std::vector<ns::Ref<SingleEquippedToolView>> const& slots() const { return mSingleEquippedToolViews; }
    // 40 + 3 x 56 by 56.
    static ui::Size requiredSize() { return {40.0f + 3.0f * SingleEquippedToolView::holderImageSize(), 56.0f}; }

private:
    std::vector<ns::Ref<SingleEquippedToolView>> mSingleEquippedToolViews;
};
