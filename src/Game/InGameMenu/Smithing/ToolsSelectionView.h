#pragma once
// The "Select Weapon" page: every class block with the player's level of it and its lock
// state; tapping an unlocked one puts it into the slot that opened the page. A row's weapon and
// lock come from the class block's mastery group and what the character owns (levelRule).

#include "Assets/Asset.h"
#include "Audio/SoundEffect.h"
#include "Common/onPointer.h"
#include "Game/Block/UnlockableBlockDescriptor.h"
#include "Game/Menus/CustomUI/UILiteView.h"
#include "Game/Menus/VYUIViewController.h"

#include <functional>
#include <string>
#include <vector>

class BlockData;
class IInventoryItem;
class SingleEquippedToolView;
class UILiteTableViewController;

class WildBlockView : public UILiteView
{
public:
    WildBlockView(ui::Rect const& frame, int wildBlockId);

    bool canSelectBlock() const { return mIsBlockSelectable; }
    UnlockableBlockDescriptor getBlockDescriptor() const;
    int getShownLevel() const { return mShownLevel; }
    int getNumLevels() const { return mNumLevels; }
    onPointer<IInventoryItem const> const& getShownWeapon() const { return mWeapon; }
    std::string levelText() const;

    struct RowState
    {
        bool unlocked = false;
        int shownLevel = 0;
        int weaponIndex = 0;
    };
    // L: the index of the highest unlocked level (-1 when none); owns(k): whether the
    // character owns the weapon of level index k.
    static RowState levelRule(int highestUnlocked, std::function<bool(int)> const& owns);
    // Name, level and description positions for a content width Wc.
    struct Layout
    {
        ui::Rect name, level;
        float descriptionMaxWidth = 0;
    };
    static Layout layoutFor(int contentWidth);

private:
    int mBlockId;
    onPointer<BlockData const> mBlockData;
    bool mIsBlockSelectable = false;
    int mShownLevel = 0;
    int mNumLevels = 0;
    onPointer<IInventoryItem const> mWeapon;
};

class ToolsSelectionView : public VYUIViewController
{
public:
    explicit ToolsSelectionView(SingleEquippedToolView* toolHolder);
    ~ToolsSelectionView() override;

    void loadView() override;
    void onCellSelected(int section, int row);
    std::vector<ns::Ref<WildBlockView>> const& rows() const { return mRowViews; }

    static constexpr char const* kLockedText =
        "To unlock this weapon, acquire its challenge from the Mine and then complete it in the Smith.";

private:
    ns::Ref<UILiteTableViewController> mTableViewController;
    SingleEquippedToolView* mToolHolder;
    std::vector<ns::Ref<WildBlockView>> mRowViews;
    Asset<SoundEffect> mToolSelectedSound;
};
