#pragma once
// The drag-and-drop design of the Smith's location screen: the player's units of each weapon
// (the amounts of the class block types in the character's resources) in a row of six, three
// holders to drag them into, the blueprint list and "Build Blueprint", which takes the
// blueprint's cost and one unit of each weapon in a holder. Nothing in the town opens it; it is
// kept as the second design of the screen. Main thread only.

#include "Common/onPointer.h"
#include "Game/Character/ResourceInventory.h"
#include "Game/IInventoryItemAttemptable.h"
#include "Game/Menus/VYUIViewController.h"
#include "Host/UIKit/ImageView.h"
#include "Host/UIKit/Label.h"

#include <array>
#include <vector>

class BlockData;
class Blueprint;
class CharacterDescriptor;
class UILiteTableViewController;
class UILiteTableViewSection;
class UISkin;

class ToolDragAndDropView : public ui::View
{
public:
    // The counts come from the given resources (whole units of each class block type).
    ToolDragAndDropView(ui::Rect const& frame, ResourceInventory const& resources);

    void touchesBegan(ui::TouchSet const& touches, ui::Event const& event) override;
    void touchesMoved(ui::TouchSet const& touches, ui::Event const& event) override;
    void touchesEnded(ui::TouchSet const& touches, ui::Event const& event) override;
    // The same on points of the view.
    void beganAt(ui::Point p);
    void movedTo(ui::Point p);
    void ended();

    // The block type ids of the weapons in holders 0, 1 and 2, empty holders left out.
    std::vector<int> getSelectedBlockIDs() const;
    std::vector<int> const& counts() const { return mWildBlockCounts; }
    std::array<int, 3> const& holders() const { return mWildBlocksChoosen; }
    int blockBeingDragged() const { return mBlockBeingDragged; }
    int blockBeingPutBack() const { return mBlockBeingPutBack; }
    static constexpr ui::Point kHolderPositions[3] = {{38, 100}, {132, 100}, {226, 100}};
    static float rowX(int weapon) { return 10.0f + 51.0f * float(weapon); }

private:
    void returnToRow(int weapon);
    void showCount(int weapon);
    void placeDragImage(ui::Point p, int weapon);

    std::vector<ns::Ref<ui::ImageView>> mWildBlockMainRowViews;
    std::vector<ns::Ref<ui::Image>> mWildBlockImages;
    std::vector<ns::Ref<ui::Label>> mWildBlockCountLabels;
    std::vector<int> mWildBlockCounts;
    int mBlockBeingDragged = -1;
    int mBlockBeingPutBack = -1;
    ns::Ref<ui::ImageView> draggingImageView;
    std::array<ns::Ref<ui::ImageView>, 3> mWildBlocksChoosenViews;
    std::array<int, 3> mWildBlocksChoosen{-1, -1, -1};
    std::vector<onPointer<BlockData const>> wildBlocks;
};

class SmithingStartupViewNew : public VYUIViewController
{
public:
    SmithingStartupViewNew();
    ~SmithingStartupViewNew() override;

    void loadView() override;
    void refreshData();
    bool shouldGetUsersAttention();
    void viewWillAppear(bool animated) override { refreshData(); }
    void viewDidAppear(bool animated) override;
    bool shouldAutorotateToInterfaceOrientation(int orientation) override { return orientation == 1; }
    ns::Ref<UILiteTableViewSection> createTableSection(int section, UISkin* skin);
    void itemSelectedInSection(int section, int row);
    void onStartGame(ui::Control* sender);

    ToolDragAndDropView* dragAndDropView() const { return mDragAndDropView.get(); }
    onPointer<Blueprint const> const& getSelectedBlueprint() const { return selectedBlueprint; }
    std::vector<onPointer<BlueprintWithHistory const>> const& blueprints() const { return mBlueprints; }

private:
    onPointer<CharacterDescriptor> mCharacter;
    std::vector<onPointer<BlueprintWithHistory const>> mBlueprints;
    std::vector<bool> mAreBlueprintsLocked;
    std::vector<onPointer<BlockData const>> mResourceBlocks;
    onPointer<Blueprint const> selectedBlueprint;
    ResourceInventory minedResources;
    ns::Ref<ToolDragAndDropView> mDragAndDropView;
    ui::Rect mTableRect;
    ns::Ref<UILiteTableViewController> mStatsTableViewController;
};
