#pragma once
// The Smith's location screen ("The Smith"): the player's mined resources, three weapon slots,
// and the owned blueprints not completed yet with their resource cost. "Attempt Blueprint"
// pays the chosen blueprint's cost (whole numbers), counts one more attempt and starts a Smith
// game with the chosen weapons. A blueprint the player cannot pay is locked. Main thread only.

#include "Common/onPointer.h"
#include "Game/Character/ResourceInventory.h"
#include "Game/IInventoryItemAttemptable.h"
#include "Game/Menus/MapLocationViewExtenstion.h"
#include "Game/Menus/VYUIViewController.h"

#include <vector>

class BlockData;
class Blueprint;
class CharacterDescriptor;
class EquippedToolsView;
class UILiteTableViewController;
class UILiteTableViewSection;
class UISkin;

class SmithingStartupView : public VYUIViewController, public MapLocationViewExtenstion
{
public:
    SmithingStartupView();
    ~SmithingStartupView() override;

    void loadView() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
    bool shouldAutorotateToInterfaceOrientation(int orientation) override { return orientation == 1; }

    // MapLocationViewExtenstion.
    void setMapZone(MapZone* zone) override { VYUIViewController::setMapZone(zone); }
    void refreshData() override;
    void onScreenExiting() override {}
    bool shouldGetUsersAttention() override;
    void _onNavBarBack(ui::Control* sender) override { VYUIViewController::_onNavBarBack(sender); }

    void rebuildTable();
    ns::Ref<UILiteTableViewSection> createTableSection(int section, UISkin* skin);
    void itemSelectedInSection(int section, int row);
    void onStartGame(ui::Control* sender);
    void onGoToStore();

    // Whether the player lacks resources for a cost: for each of the five resource types the
    // whole number held is below the whole number asked.
    static bool isLocked(ResourceInventory const& held, ResourceInventory const& cost,
                         std::vector<onPointer<BlockData const>> const& resourceBlocks);
    // The payment of a start: minus the whole-number cost of each of the five resource types.
    static ResourceInventory paymentFor(ResourceInventory const& cost,
                                        std::vector<onPointer<BlockData const>> const& resourceBlocks);

    std::vector<onPointer<BlueprintWithHistory const>> const& blueprints() const { return mBlueprints; }
    std::vector<bool> const& lockedFlags() const { return mAreBlueprintsLocked; }
    onPointer<Blueprint const> const& getSelectedBlueprint() const { return selectedBlueprint; }
    EquippedToolsView* toolsView() const { return mToolsView.get(); }
    UILiteTableViewController* table() const { return mBlueprintsTable.get(); }

    static constexpr char const* kNoResourcesText = "You don't have enough resources to attempt that Blueprint";
    static constexpr char const* kChooseText = "Choose a blueprint to build.";
    static constexpr char const* kStoreText = "You need Blueprints in order to smith. Purchase them at the store.";

private:
    onPointer<CharacterDescriptor> mCharacter;
    std::vector<onPointer<BlueprintWithHistory const>> mBlueprints;
    std::vector<bool> mAreBlueprintsLocked;
    std::vector<onPointer<BlockData const>> mResourceBlocks;
    ns::Ref<EquippedToolsView> mToolsView;
    onPointer<Blueprint const> selectedBlueprint;
    ResourceInventory minedResources;
    ns::Ref<UILiteTableViewController> mBlueprintsTable;
    ui::Rect mTableRect;
};

// Starts a Smith game: pays the whole-number cost (and the given weapon units, when
// `weaponUnitsCost`), counts the attempt, and asks the front controller for the Smith state.
void startSmithingGame(onPointer<Blueprint const> const& blueprint, std::vector<int> const& weaponIds,
                       std::vector<onPointer<BlockData const>> const& resourceBlocks, bool weaponUnitsCost);
// One pop-up with an "OK" button over the screen.
void showSmithPopUp(char const* text);
