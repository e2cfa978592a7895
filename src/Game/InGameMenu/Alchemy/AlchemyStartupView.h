#pragma once
// The Tower's location screen ("The Tower"), opened from the town map's Tower location and from
// the Tower's game-over screens: the player's mined resources under the Tower's advertisement
// banner, and the magicbooks the player owns and has not completed, each with its cost in the
// five resources. The player taps a magicbook they can afford and presses "Attempt Magicbook",
// which pays the whole-number costs, counts one more attempt and starts a Tower game for it.
// With no magicbook left to attempt a sheet offers the store. Main thread only.

#include "Common/onPointer.h"
#include "Game/Character/CharacterDescriptor.h"
#include "Game/Character/ResourceInventory.h"
#include "Game/Menus/CustomUI/UILiteTableViewController.h"
#include "Game/Menus/MapLocationViewExtenstion.h"
#include "Game/Menus/VYUIViewController.h"

#include <climits>
#include <vector>

class BlockData;
class UIDialogBoxController;

class AlchemyStartupView : public VYUIViewController, public MapLocationViewExtenstion
{
public:
    static constexpr char const* kTitle = "The Tower";
    static constexpr char const* kShortTitle = "Tower";
    static constexpr char const* kBackground = "alchemy_details_view_background.png";
    static constexpr char const* kChooseCaption = "Choose a Magicbook";
    static constexpr char const* kStartTitle = "Attempt Magicbook";
    static constexpr char const* kLockedText = "You don't have enough resources to attempt that Magicbook";
    static constexpr char const* kNothingChosenText = "Choose a magicbook to learn.";
    static constexpr char const* kStoreSheetTitle =
        "You need Magicbooks in order to craft. Purchase them at the store.";
    static constexpr char const* kStoreSheetButton = "Go To Store";
    static constexpr unsigned int kNoSelection = UINT_MAX;
    static constexpr ui::Rect kBannerHeaderSize{0, 0, 300, 167};
    static constexpr ui::Rect kBannerFrame{0, 72, 320, 80};
    static constexpr ui::Rect kChooseHeaderSize{0, 0, 300, 25};
    static constexpr ui::Rect kChooseCaptionFrame{20, 5, 280, 20};
    static constexpr ui::Rect kStartFooterSize{0, 0, 300, 105};
    static constexpr ui::Rect kStartButtonFrame{10, 15, 300, 30};

    AlchemyStartupView();
    ~AlchemyStartupView() override;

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
    ns::Ref<ui::View> createHeaderForSection(int section, UISkin const& skin);
    ns::Ref<ui::View> createFooterForSection(int section, UISkin const& skin);

    // Actions.
    void itemSelectedInSection(int section, int row);
    void onStartGame(ui::Control* sender);
    void _onBuyTowerClicked(ui::Control* sender);
    void actionSheet(ui::ActionSheet& sheet, int buttonIndex) override;

    // The lock rule: some resource's whole amount is below the whole cost (of the given types).
    static bool isLocked(ResourceInventory const& mined, ResourceInventory const& cost,
                         std::vector<onPointer<BlockData const>> const& resourceTypes);

    // What the screen shows (tests, tutorials).
    std::vector<onPointer<MagicbookWithHistory const>> const& magicbooks() const { return mMagicbooks; }
    std::vector<bool> const& areMagicbooksLocked() const { return mAreMagicbooksLocked; }
    unsigned int selectedMagicbookID() const { return selectedMagicbookID_; }
    UILiteTableViewController* table() const { return mMagicbooksTable.get(); }
    ui::ActionSheet* storeSheet() const { return mStoreSheet.get(); }
    // The pop-up last shown (kept for tests; the overlay owns it on screen).
    UIDialogBoxController* lastPopUp() const { return mLastPopUp.get(); }

private:
    void showPopUp(char const* text);

    onPointer<CharacterDescriptor> mCharacter;
    std::vector<onPointer<MagicbookWithHistory const>> mMagicbooks;
    std::vector<onPointer<BlockData const>> mResourceBlocks;
    std::vector<bool> mAreMagicbooksLocked;
    unsigned int selectedMagicbookID_ = kNoSelection;
    ResourceInventory minedResources;
    ns::Ref<UILiteTableViewController> mMagicbooksTable;
    ui::Rect mTableRect;
    ns::Ref<ui::ActionSheet> mStoreSheet;
    ns::Ref<UIDialogBoxController> mLastPopUp;
};
