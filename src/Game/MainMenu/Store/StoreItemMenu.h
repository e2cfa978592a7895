#pragma once
// The town's store ("Store"): the character spends crystals on the blueprints and magicbooks
// that its masteries have unlocked and that it does not own yet. Three sections: the crystals
// the character has, the weapon blueprints on sale and the resource magicbooks on sale. A row
// asks "Purchase %@ for %d crystals?" (or refuses when the crystals are too few); after a
// purchase the store offers to go straight to the Smith or the Tower. Main thread only.

#include "Common/onPointer.h"
#include "Common/onRTTI.h"
#include "Game/Character/CharacterDescriptor.h"
#include "Game/IInventoryItem.h"
#include "Game/Menus/CustomUI/UILiteTableViewController.h"
#include "Game/Menus/MapLocationViewExtenstion.h"
#include "Game/Menus/VYUIViewController.h"

#include <map>
#include <vector>

class SoundEffect;
class UISkin;

class StoreItemMenu : public VYUIViewController, public MapLocationViewExtenstion
{
public:
    using Items = std::vector<onPointer<IInventoryItem const>>;

    static constexpr char const* kTitle = "Store";
    static constexpr char const* kBackground = "BlueForestMenuBackground.png";
    static constexpr char const* kMusic = "KX Store Music Loop";
    static constexpr char const* kPurchaseSound = "spend_resources";
    static constexpr char const* kRefusalText = "Collect more crystals by mining to purchase this item.";
    static constexpr char const* kBlueprintsLockedText = "Unlock Weapon Masteries at The Mine to purchase blueprints.";
    static constexpr char const* kMagicbooksLockedText =
        "Unlock Resource Masteries at The Mine to purchase Magicbooks.";
    static constexpr char const* kNoneToBuy = "None to Buy";
    static constexpr char const* kStayText = "Stay in the Store";

    StoreItemMenu();
    ~StoreItemMenu() override;

    // MapLocationViewExtenstion.
    void setMapZone(MapZone* zone) override { VYUIViewController::setMapZone(zone); }
    void refreshData() override { setUpStore(); }
    void onScreenExiting() override;
    bool shouldGetUsersAttention() override;
    void _onNavBarBack(ui::Control* sender) override { VYUIViewController::_onNavBarBack(sender); }

    void setUpStore();
    void loadView() override;
    bool shouldAutorotateToInterfaceOrientation(int orientation) override { return orientation == 1; }

    UILiteTableViewController::Sections createSections(UISkin* skin);
    ns::Ref<UILiteTableViewSection> createTableSection(int section, UISkin* skin);
    ns::Ref<ui::View> createHeaderForSection(int section);
    ns::Ref<ui::View> createFooterForSection(int section);

    // The purchase flow.
    void itemSelectedInSection(int section, int row);
    void actionSheet(ui::ActionSheet& sheet, int buttonIndex) override;

    // What the store shows (tests).
    Items const& availableBlueprints() const { return *mAvailableBlueprints; }
    Items const& availableMagicbooks() const { return *mAvailableMagicbooks; }
    Items const& availableScrolls() const { return *mAvailableScrolls; }
    ui::ActionSheet* currentSheet() const { return mSheet.get(); }
    UILiteTableViewController* table() const { return mStoreItemTableViewController.get(); }
    unsigned int purchasesSinceExit() const { return numPurchasedItems; }
    bool isAskingWhereToGo() const { return mActionSheetSendToDestination; }

    // The price of an item on sale (0 for an item of another kind).
    static unsigned int crystalsCostOf(IInventoryItem const& item);

private:
    void showSheet(std::string const& title, std::string const& destructive, std::string const& cancel);
    Items const* itemsOfSection(int section) const;
    void buySelectedItem();
    void sendToDestination(int section);
    void rebuildTable();

    onPointer<CharacterDescriptor> mCharacter;
    ui::Rect mTableRect;
    ns::Ref<UILiteTableViewController> mStoreItemTableViewController;
    std::map<onRTTI const*, Items> mStoreInventory;
    Items* mAvailableBlueprints = nullptr;
    Items* mAvailableScrolls = nullptr;
    Items* mAvailableMagicbooks = nullptr;
    unsigned int mTotalBluprintsInStore = 0;
    unsigned int mTotalMagicbooksInStore = 0;
    unsigned int mTotalScrollsInStore = 0;
    bool mActionSheetSendToDestination = false;
    unsigned int mAvailBluprintsInStore = 0;
    unsigned int mAvailMagicbooksInStore = 0;
    unsigned int mAvailScrollsInStore = 0;
    int mSelectedSection = -1;
    int mSelectedRow = -1;
    bool canAffordSelectedRow = false;
    ns::Ref<SoundEffect> mPurchaseSound;
    unsigned int numPurchasedItems = 0;
    ns::Ref<ui::ActionSheet> mSheet;
};
