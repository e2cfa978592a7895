/*
 * Turns block descriptors into a row of icon images. The constructor stores the blocks and then
 * runs createViews, which asks iconFileFor for each file name and adds an image for those that
 * have one.
 */
#include "Game/InGameMenu/Arena/Ghosts/WildBlockIconsView.h"

#include "Game/Block/BlockSetRepository.h"
#include "Game/Menus/CustomUI/UILiteImageView.h"
#include "Host/UIKit/Image.h"

WildBlockIconsView::WildBlockIconsView(std::vector<UnlockableBlockDescriptor> blocks, ui::Rect const& frame,
                                       int alignment)
    : UILiteView(frame), mBlocks(std::move(blocks)), mIconsAlignment(alignment)
{
    createViews();
}

std::string WildBlockIconsView::iconFileFor(UnlockableBlockDescriptor const& block)
{
    BlockSetRepository* catalogue = BlockSetRepository::Instance();
    // The sign is checked before the cast below, which would turn -1 into a very large id.
    if (block.blockTypeID < 0 || !catalogue)
        return {};
    onPointer<BlockData const> type = catalogue->getBlockWithID(static_cast<unsigned int>(block.blockTypeID));
    if (!type || !type->getAnimationSet())
        return {};
    std::vector<std::string> const& icons = type->getAnimationSet()->iconFilenamePerLevel;
    // Levels count from 0, so a type with three icons accepts 0 to 2.
    if (block.blockLevel < 0 || static_cast<std::size_t>(block.blockLevel) >= icons.size())
        return {};
    return icons[static_cast<std::size_t>(block.blockLevel)];
}

void WildBlockIconsView::createViews()
{
    for (std::size_t i = 0; i < mBlocks.size(); ++i) {
        std::string const file = iconFileFor(mBlocks[i]);
        if (file.empty())
            continue;
        // The offset comes from the block's index, not from the number of icons drawn: if block 1
        // has no file, blocks 0 and 2 sit at 0 and 60.
        auto icon = ns::make<UILiteImageView>(ui::Rect(float(kSlotWidth * int(i)), 0, 0, 0),
                                              ui::Image::imageNamed(file), UILiteImageView::Natural);
        icon->setHorizontalAlignment(mIconsAlignment);
        addChild(icon.get());
    }
}
