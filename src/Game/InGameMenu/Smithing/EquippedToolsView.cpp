/*
 * Runs a row of three slots that each remember one chosen block and show its picture. A tap pushes
 * a selection page built with the slot itself. The choice comes back through toolSelected, which
 * stores it, redraws the picture and pops the page. The row keeps no selection of its own and
 * reads the slots whenever it is asked for ids.
 */
#include "Game/InGameMenu/Smithing/EquippedToolsView.h"

#include "Game/Block/BlockSetRepository.h"
#include "Game/InGameMenu/Smithing/ToolsSelectionView.h"
#include "Game/Menus/VYUINavigationController.h"
#include "Host/UIKit/Button.h"
#include "Host/UIKit/Image.h"

SingleEquippedToolView::SingleEquippedToolView(ui::Rect const& frame, VYUINavigationController* navController)
    : ui::View(frame), mNavController(navController)
{
    float const side = holderImageSize();
    mHolder = ns::make<ui::Button>(ui::ButtonType::Custom, ui::Rect(0, 0, side, side));
    mHolder->setBackgroundImage(ui::Image::imageNamed("wild_block_holder.png"), ui::ControlStateNormal);
    mHolder->addTarget(this, &SingleEquippedToolView::onHolderClicked, ui::ControlEventTouchUpInside);
    addSubview(mHolder.get());
    // Lies over the holder with a 5-point margin, 46 by 46 for a side of 56; interaction is off so
    // that taps reach the button beneath.
    mChosenToolView = ns::make<ui::ImageView>(ui::Rect(5, 5, side - 10, side - 10));
    mChosenToolView->setUserInteractionEnabled(false);
    addSubview(mChosenToolView.get());
}

void SingleEquippedToolView::onHolderClicked(ui::Control*)
{
    if (!mNavController)
        return;
    ns::Ref<ToolsSelectionView> page = ns::make<ToolsSelectionView>(this);
    mNavController->pushViewController(page.get(), true);
}

void SingleEquippedToolView::toolSelected(UnlockableBlockDescriptor descriptor)
{
    // Returning here also skips the pop, so the page stays open.
    if (descriptor.blockLevel < 0)
        return;
    mChosenBlock = descriptor;
    ns::Ref<ui::Image> picture;
    BlockSetRepository* blocks = BlockSetRepository::Instance();
    // A negative type id, an unknown block or the empty block leaves the picture null, which
    // clears the slot's image.
    if (descriptor.blockTypeID >= 0 && blocks) {
        onPointer<BlockData const> type = blocks->getBlockWithID(unsigned(descriptor.blockTypeID));
        if (type && type != blocks->getEmptyBlock())
            picture = ui::Image::imageNamed(type->getStaticBlockFilename());
    }
    mChosenToolView->setImage(picture);
    mChosenToolView->setNeedsDisplay();
    if (mNavController)
        mNavController->popViewControllerAnimated(true);
}

EquippedToolsView::EquippedToolsView(ui::Rect const& frame, VYUINavigationController* navController) : ui::View(frame)
{
    float const side = SingleEquippedToolView::holderImageSize();
    // Centres the row: a frame at x 0 and 320 wide gives 160 - 104 = 56, so the slots start at 56,
    // 132 and 208.
    float const x0 = frame.x() + frame.width() * 0.5f - requiredSize().width * 0.5f;
    for (int i = 0; i < 3; ++i) {
        auto slot =
            ns::make<SingleEquippedToolView>(ui::Rect(x0 + float(i) * (side + 20.0f), 0, side, side), navController);
        addSubview(slot.get());
        mSingleEquippedToolViews.push_back(slot);
    }
}

void EquippedToolsView::setNavigationController(VYUINavigationController* navController)
{
    for (ns::Ref<SingleEquippedToolView> const& slot : mSingleEquippedToolViews)
        slot->setNavigationController(navController);
}

std::vector<int> EquippedToolsView::getSelectedBlockIDs() const
{
    std::vector<int> ids;
    for (ns::Ref<SingleEquippedToolView> const& slot : mSingleEquippedToolViews)
        if (slot->getSelectedToolId() != -1)
            ids.push_back(slot->getSelectedToolId());
    return ids;
}
