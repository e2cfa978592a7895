/*
 * Builds the weapon picking page and handles taps on it. loadView makes a WildBlockView for each
 * wild block in the catalogue, and the row's constructor works out its weapon, level and lock from
 * the block's unlockables group and the character. mRowViews keeps the rows in table order, so
 * onCellSelected can turn a row index back into its view. A selectable row then passes its block
 * descriptor to the tool holder, while a locked one only brings up a message. Row state is
 * computed once, so a change in ownership shows only after loadView has run again.
 */
#include "Game/InGameMenu/Smithing/ToolsSelectionView.h"

#include "Assets/AssetRepository.h"
#include "Game/Block/BlockSetRepository.h"
#include "Game/BlockGame/Smithing/SmithAccount.h"
#include "Game/InGameMenu/Smithing/EquippedToolsView.h"
#include "Game/Menus/CustomUI/UILiteImageView.h"
#include "Game/Menus/CustomUI/UILiteLabel.h"
#include "Game/Menus/CustomUI/UILiteTableViewController.h"
#include "Game/Menus/CustomUI/UISkin.h"
#include "Game/UnlockableInventoryItem.h"
#include "Game/UnlockablesGroup.h"
#include "Game/UnlockablesRepository.h"
#include "Host/UIKit/Font.h"
#include "Host/UIKit/Image.h"
#include "Host/UIKit/Screen.h"

#include <cstdio>

namespace {

// Gives null for an index outside the group, an empty slot or an entry without an item, so callers
// may pass -1. The result is the item that the entry's own item refers to, not the entry's item
// itself.
onPointer<IInventoryItem const> weaponAt(UnlockablesGroup const& group, int index)
{
    if (index < 0 || unsigned(index) >= group.getNumUnlockables())
        return nullptr;
    onPointer<UnlockableInventoryItem const> unlockable = group.getUnlockableItem(unsigned(index));
    onPointer<IInventoryItem const> item = unlockable ? unlockable->getInventoryItem() : nullptr;
    return item ? item->getReferencedItem() : nullptr;
}

} // namespace

// Tries the highest unlocked level and then the one below it, nothing further down. With
// highestUnlocked 3, owning weapon 3 gives {true, 4, 3}, owning just weapon 2 gives {true, 3, 2}
// and owning neither gives {false, 2, 2}. An unlocked row's shown level counts from 1, while
// weaponIndex counts from 0.
WildBlockView::RowState WildBlockView::levelRule(int highestUnlocked, std::function<bool(int)> const& owns)
{
    int const L = highestUnlocked;
    if (L < 0)
        return {false, 0, 0};
    if (owns(L))
        return {true, L + 1, L};
    // At L = 0 lower stays 0, so the same weapon is asked about again and an unowned one ends as
    // {false, 0, 0}.
    int const lower = L > 0 ? L - 1 : 0;
    if (owns(lower))
        return {true, lower + 1, lower};
    return {false, lower, lower};
}

// For a width of 300 the name spans 44 to 250, the level 260 to 300, and the description, placed
// at x 44, may be 256 wide, so it also ends at 300.
WildBlockView::Layout WildBlockView::layoutFor(int contentWidth)
{
    float const wc = float(contentWidth);
    Layout layout;
    layout.name = ui::Rect(44, 0, wc - 94, 18);
    layout.level = ui::Rect(float(int((wc - 94) + 10 + 44)), 0, 40, 18);
    layout.descriptionMaxWidth = (wc - 94) + 40 + 10;
    return layout;
}

WildBlockView::WildBlockView(ui::Rect const& frame, int wildBlockId) : UILiteView(frame), mBlockId(wildBlockId)
{
    // loadView passes -1 for a null block; the row then stays empty and cannot be selected.
    if (wildBlockId < 0)
        return;
    BlockSetRepository* blocks = BlockSetRepository::Instance();
    mBlockData = blocks ? blocks->getBlockWithID(unsigned(wildBlockId)) : nullptr;
    UnlockablesRepository* groups = UnlockablesRepository::Instance();
    onPointer<UnlockablesGroup const> group =
        mBlockData && groups ? groups->getGroupForBlockId(unsigned(wildBlockId)) : nullptr;
    if (!group || group->getNumUnlockables() == 0)
        return;
    onPointer<CharacterDescriptor> character = SmithAccount::character();
    // Ids start at 0, so a highest id of 4 means 5 levels.
    mNumLevels = int(group->getMaxUnlockableId()) + 1;
    int const L = character ? character->getCurrentLevelForGroup(group->getUniqueId()) : -1;
    // A missing character or an index without a weapon counts as not owned, which keeps the row
    // locked.
    RowState const state = levelRule(L, [&](int k) {
        onPointer<IInventoryItem const> weapon = weaponAt(*group, k);
        return character && weapon && character->ownsItem(weapon.get());
    });
    mIsBlockSelectable = state.unlocked;
    mShownLevel = state.shownLevel;
    // A locked row gets a weapon too, so its name and description still appear, dimmed, beside the
    // lock glyph.
    mWeapon = weaponAt(*group, state.weaponIndex);

    ns::Ref<UISkin> skin = UISkin::skinWithType(4);
    Layout const layout = layoutFor(skin->getMaxContentWidthForViewOfWidth(int(frame.width())));
    ui::Color const colour = mIsBlockSelectable ? ui::Color::whiteColor() : ui::Color::rgba(1, 1, 1, 0.6f);
    ns::Ref<UILiteImageView> icon;
    if (mIsBlockSelectable && mWeapon)
        icon = ns::make<UILiteImageView>(ui::Rect(0, 0, 34, 34),
                                         ui::Image::imageNamed(mWeapon->getIconFilenameSmall().str()), 1);
    else {
        icon = ns::make<UILiteImageView>(ui::Rect(0, 0, 34, 34), ui::Image::imageNamed("locked_glyph.png"), 1);
        icon->setAlpha(0.4f);
    }
    addChild(icon.get());
    std::string const name = mWeapon ? mWeapon->getName().str() : std::string();
    addChild(ns::make<UILiteLabel>(layout.name, name, ui::Font::systemFontOfSize(13), colour, 0).get());
    addChild(ns::make<UILiteLabel>(layout.level, levelText(), ui::Font::systemFontOfSize(13), colour, 2).get());
    std::string const description = mWeapon ? mWeapon->getDescription().str() : std::string();
    addChild(UILiteLabel::createWithMaxWidth(int(layout.descriptionMaxWidth), ui::Point{44, 18}, description,
                                             ui::Font::systemFontOfSize(12), colour)
                 .get());
}

std::string WildBlockView::levelText() const
{
    char text[32];
    std::snprintf(text, sizeof text, "%d/%d", mShownLevel, mNumLevels);
    return text;
}

UnlockableBlockDescriptor WildBlockView::getBlockDescriptor() const
{
    if (!mBlockData)
        return {-1, -1};
    return {mBlockData->getUniqueBlockTypeIdentifier(), mBlockData->getBlockLevel()};
}

// The holder is a plain pointer that the page does not own, so it must stay valid while rows can
// be tapped. With null, a tap just plays the sound.
ToolsSelectionView::ToolsSelectionView(SingleEquippedToolView* toolHolder)
    : VYUIViewController("Select Weapon", "Weapons"), mToolHolder(toolHolder)
{}

ToolsSelectionView::~ToolsSelectionView() = default;

void ToolsSelectionView::loadView()
{
    ns::Ref<UISkin> skin = UISkin::skinWithType(4);
    ui::Rect const bounds = ui::Screen::mainScreen().bounds();
    ns::Ref<ui::View> root = ui::View::create(bounds);
    root->setBackgroundColor(ui::Color::clearColor());
    root->setOpaque(false);
    ns::Ref<ui::View> header = ui::View::create(ui::Rect(0, 0, bounds.width(), 72));
    header->setBackgroundColor(ui::Color::clearColor());
    header->setOpaque(false);
    UILiteTableViewSection::Rows rows;
    // Rows left from an earlier load would shift the indexes that onCellSelected relies on.
    mRowViews.clear();
    if (BlockSetRepository* blocks = BlockSetRepository::Instance())
        for (onPointer<BlockData const> const& type : blocks->getWildBlocks()) {
            auto row = ns::make<WildBlockView>(ui::Rect(0, 0, bounds.width(), 120),
                                               type ? type->getUniqueBlockTypeIdentifier() : -1);
            // Both lists must grow together, because a tapped row's index is looked up in
            // mRowViews.
            mRowViews.push_back(row);
            rows.push_back(ns::Ref<UILiteView>(row.get()));
        }
    auto section = ns::make<UILiteTableViewSection>(rows, header.get(),
                                                    UILiteTableViewSection::defaultPaddingFooter().get(), skin.get());
    section->setupOnSelectionCallback(this, &ToolsSelectionView::onCellSelected);
    mTableViewController = ns::make<UILiteTableViewController>(bounds, UILiteTableViewController::Sections{section}, 1);
    mTableViewController->loadView();
    root->addSubview(mTableViewController->view());
    if (AssetRepository* assets = AssetRepository::Instance()) {
        mToolSelectedSound = assets->_get<SoundEffect>("sfx_tool_in_holder");
        // The blocking load runs only if the repository did not already hand out a usable sound.
        if (mToolSelectedSound.isEmpty() || !mToolSelectedSound.get())
            mToolSelectedSound = assets->_blockAndLoad<SoundEffect>("sfx_tool_in_holder", "tools_placed_in_holder");
    }
    setView(root.get());
}

void ToolsSelectionView::onCellSelected(int, int row)
{
    if (row < 0 || std::size_t(row) >= mRowViews.size())
        return;
    WildBlockView& chosen = *mRowViews[std::size_t(row)];
    // Leaves before the sound and the holder are reached, so a locked weapon never gets into the
    // slot.
    if (!chosen.canSelectBlock()) {
        showConfirmationSheet(kLockedText, "Ok", "", nullptr);
        return;
    }
    if (ns::Ref<SoundEffect> sound = mToolSelectedSound.get())
        sound->play();
    if (mToolHolder)
        mToolHolder->toolSelected(chosen.getBlockDescriptor());
}
