/*
 * Lists the magicbooks that can still be attempted, takes the player's choice and turns it into a
 * paid, saved and started game. refreshData takes a snapshot of the character, the open magicbooks
 * and their lock flags, and rebuildTable turns that snapshot into a new two-section table. They
 * must run in that order, because a tapped row is used as an index into the snapshot. A tap only
 * stores the magicbook's id; onStartGame looks the item up again by that id before it charges
 * anything.
 */
#include "Game/InGameMenu/Alchemy/AlchemyStartupView.h"
#include "Math/onMath.h"

#include "Game/Accounts/AccountRepository.h"
#include "Game/Accounts/LocalAccountSave.h"
#include "Game/Block/BlockSetRepository.h"
#include "Game/BlockGame/Alchemy/AlchemyGameState.h"
#include "Game/BlockGame/Alchemy/AlchemyStateParameters.h"
#include "Game/InGameMenu/Alchemy/TowerSalesPage.h"
#include "Game/InGameMenu/Shared/DisclosureButton.h"
#include "Game/InGameMenu/Shared/InGameMenuParts.h"
#include "Game/InventoryItemRepository.h"
#include "Game/Magicbook.h"
#include "Game/MainMenu/ItemViews/ItemCostViews.h"
#include "Game/MainMenu/ItemViews/ResourceCostViews.h"
#include "Game/MapState/MapZones.h"
#include "Game/MapState/TownMapLocations.h"
#include "Game/Menus/MainMenuPageSettings.h"
#include "Host/Foundation/Log.h"
#include "Host/UIKit/ImageView.h"
#include "Host/UIKit/Screen.h"
#include "Platform/Controls/DialogTypes/DialogTypeSimplePopUp.h"
#include "Platform/FrontController.h"

#include <array>

namespace {

// Gives an empty pointer when the repository or the local account is missing, so callers test just
// the result.
onPointer<CharacterDescriptor> localCharacter()
{
    AccountRepository* accounts = AccountRepository::Instance();
    PlayerAccount* account = accounts ? accounts->getLocalAccount() : nullptr;
    return account ? account->getCharacter() : onPointer<CharacterDescriptor>();
}

// The lock test, the displayed numbers and the payment all use this conversion, so the cost that
// is compared and shown is also the cost that is charged. The type must not be null.
int whole(ResourceInventory const& amounts, onPointer<BlockData const> const& type)
{
    return onMath::SATURATED<int>(amounts.getByIndex(type->getUniqueBlockTypeIdentifier()));
}

} // namespace

AlchemyStartupView::AlchemyStartupView() : VYUIViewController(kTitle, kShortTitle, kBackground, true)
{
    // Called from a constructor, this runs this class's own refreshData even if a subclass
    // overrides it. It lets shouldGetUsersAttention work before a view has been loaded.
    refreshData();
    mTableRect = MainMenuPageSettings::fullScreenRect;
}

AlchemyStartupView::~AlchemyStartupView()
{
    // The sheet is reference-counted and can outlive this screen, so its pointer back here is
    // cleared first.
    if (mStoreSheet)
        mStoreSheet->setDelegate(nullptr);
}

// One short resource is enough to lock. With 5 and 3 mined against costs of 5 and 4, the first
// passes and 3 < 4 locks the magicbook. Equal amounts do not lock, and an empty type list never
// does.
bool AlchemyStartupView::isLocked(ResourceInventory const& mined, ResourceInventory const& cost,
                                  std::vector<onPointer<BlockData const>> const& resourceTypes)
{
    for (onPointer<BlockData const> const& type : resourceTypes)
        if (whole(mined, type) < whole(cost, type))
            return true;
    return false;
}

void AlchemyStartupView::refreshData()
{
    mCharacter = localCharacter();
    BlockSetRepository* blocks = BlockSetRepository::Instance();
    mResourceBlocks = blocks ? blocks->getResourceBlocks() : std::vector<onPointer<BlockData const>>{};
    mMagicbooks.clear();
    mAreMagicbooksLocked.clear();
    // The old choice is dropped with the old list, so each refresh makes the player choose again.
    selectedMagicbookID_ = kNoSelection;
    if (!mCharacter)
        return;
    // Held until the function returns, so that the resources and the magicbook list are read under
    // one lock.
    auto hold = mCharacter->lockRecord();
    minedResources = mCharacter->getResourceInventory();
    for (onPointer<MagicbookWithHistory> const& entry : mCharacter->getMagicbookInventory().getItems()) {
        if (!entry || entry->hasBeenCompleted())
            continue;
        onPointer<Magicbook const> book = entry->getMagicbook();
        if (!book)
            continue; // an owned entry whose item left the catalogue cannot be attempted
        ResourceInventory const cost = book->getResourceCost();
        // The two lists are parallel: entry i and lock flag i describe the same magicbook. Add to
        // or skip both together, or a tap would test another row's flag.
        mMagicbooks.push_back(onPointer<MagicbookWithHistory const>(entry.get()));
        mAreMagicbooksLocked.push_back(isLocked(minedResources, cost, mResourceBlocks));
    }
}

// Goes through the list from the last refresh but asks the character about the resources, not the
// stored lock flags. One affordable magicbook is enough.
bool AlchemyStartupView::shouldGetUsersAttention()
{
    if (!mCharacter)
        return false;
    for (onPointer<MagicbookWithHistory const> const& entry : mMagicbooks)
        if (onPointer<Magicbook const> book = entry->getMagicbook();
            book && mCharacter->hasResources(book->getResourceCost()))
            return true;
    return false;
}

void AlchemyStartupView::loadView()
{
    refreshData();
    ns::Ref<ui::View> root = ui::View::create(ui::Screen::mainScreen().bounds());
    root->setBackgroundColor(ui::Color::clearColor());
    root->setOpaque(false);
    // The root view must be set before rebuildTable, which attaches the table only when a view
    // exists.
    setView(root.get());
    rebuildTable();
}

void AlchemyStartupView::viewWillAppear(bool animated)
{
    // Repeated on each appearance, because resources and owned magicbooks can change while another
    // screen is in front.
    refreshData();
    rebuildTable();
    VYUIViewController::viewWillAppear(animated);
}

void AlchemyStartupView::viewDidAppear(bool animated)
{
    if (mMagicbooks.empty()) {
        // A sheet left from an earlier appearance loses its delegate before it is replaced, so
        // only the newest one reports back here.
        if (mStoreSheet)
            mStoreSheet->setDelegate(nullptr);
        mStoreSheet = ns::make<ui::ActionSheet>(kStoreSheetTitle, this, kStoreSheetButton, std::string(),
                                                std::vector<std::string>{});
        mStoreSheet->setActionSheetStyle(ui::ActionSheetStyle::BlackOpaque);
        mStoreSheet->showInView(view());
    }
    VYUIViewController::viewDidAppear(animated);
}

void AlchemyStartupView::actionSheet(ui::ActionSheet& sheet, int buttonIndex)
{
    // Sheets other than the store sheet belong to the base class and are passed on.
    if (&sheet != mStoreSheet.get()) {
        VYUIViewController::actionSheet(sheet, buttonIndex);
        return;
    }
    // Whatever the button, the sheet leads to the town's store.
    FrontController::goToMapZone(MapZones::TownZone, TownMapLocations::Store);
}

void AlchemyStartupView::rebuildTable()
{
    // The old table leaves the screen before its reference is dropped; otherwise it would stay
    // visible under the new one.
    if (mMagicbooksTable) {
        if (ui::View* old = mMagicbooksTable->view())
            old->removeFromSuperview();
        mMagicbooksTable = nullptr;
    }
    ns::Ref<UISkin> skin = UISkin::skinWithActiveType();
    UILiteTableViewController::Sections sections;
    // The position in this list is the section number used elsewhere: 0 is the resources, 1 the
    // magicbooks.
    sections.push_back(createTableSection(0, skin.get()));
    sections.push_back(createTableSection(1, skin.get()));
    mMagicbooksTable = ns::make<UILiteTableViewController>(mTableRect, std::move(sections), 1);
    if (view())
        view()->addSubview(mMagicbooksTable->view());
}

ns::Ref<UILiteTableViewSection> AlchemyStartupView::createTableSection(int section, UISkin* skin)
{
    float const widthLimit = static_cast<float>(InGameMenuParts::rowWidthLimit(*skin, mTableRect));
    UILiteTableViewSection::Rows rows;
    if (section == 0) {
        // Amounts are read anew here, not from minedResources. loadView and viewWillAppear refresh
        // just before they rebuild.
        onPointer<CharacterDescriptor> character = localCharacter();
        ResourceInventory const amounts = character ? character->getResourceInventory() : ResourceInventory();
        std::array<MinedResourcesView::Resource, 5> resources{};
        // Both limits matter: with three resource blocks the last two slots keep their empty
        // defaults, and with more than five the extra blocks are not shown.
        for (std::size_t i = 0; i < resources.size() && i < mResourceBlocks.size(); ++i)
            resources[i] = {mResourceBlocks[i]->getStaticIconFilename(), whole(amounts, mResourceBlocks[i])};
        rows.push_back(ns::make<MinedResourcesView>(resources, widthLimit));
    } else {
        // Rows keep the order of mMagicbooks, so a row number is also its index there. The book is
        // used without a null test because refreshData left out entries that had none.
        for (onPointer<MagicbookWithHistory const> const& entry : mMagicbooks) {
            onPointer<Magicbook const> book = entry->getMagicbook();
            std::array<int, 5> costs{};
            // Cost i uses the same block as picture i in the resource row, which keeps the columns
            // of both sections matched.
            for (std::size_t i = 0; i < costs.size() && i < mResourceBlocks.size(); ++i)
                costs[i] = whole(book->getResourceCost(), mResourceBlocks[i]);
            rows.push_back(ns::make<ItemResourceCostView>(book->getName().str(), costs, widthLimit));
        }
    }
    ns::Ref<ui::View> header = createHeaderForSection(section, *skin);
    ns::Ref<ui::View> footer = createFooterForSection(section, *skin);
    ns::Ref<UILiteTableViewSection> result = ns::make<UILiteTableViewSection>(rows, header.get(), footer.get(), skin);
    // The resource row gets no callback, as there is nothing in it to choose.
    if (section != 0)
        result->setupOnSelectionCallback(this, &AlchemyStartupView::itemSelectedInSection);
    return result;
}

ns::Ref<ui::View> AlchemyStartupView::createHeaderForSection(int section, UISkin const&)
{
    if (section == 0) {
        ns::Ref<ui::View> header = InGameMenuParts::plainView(kBannerHeaderSize.width(), kBannerHeaderSize.height());
        ns::Ref<ui::ImageView> banner = ns::make<ui::ImageView>(kBannerFrame);
        banner->setImage(ui::Image::imageNamed("ad_tower.png"));
        header->addSubview(banner.get());
        // Added after the picture with the same frame, so the button lies on top and the whole
        // banner takes the tap.
        header->addSubview(createDisclosureButton(
                               kBannerFrame, this, [this](ui::Control* sender) { _onBuyTowerClicked(sender); },
                               "ad_tower_button.png", "ad_tower_button.png")
                               .get());
        return header;
    }
    ns::Ref<ui::View> header = InGameMenuParts::plainView(kChooseHeaderSize.width(), kChooseHeaderSize.height());
    InGameMenuParts::addCaption(*header, kChooseCaptionFrame, kChooseCaption);
    return header;
}

ns::Ref<ui::View> AlchemyStartupView::createFooterForSection(int section, UISkin const& skin)
{
    if (section != 1)
        return InGameMenuParts::emptyView();
    ns::Ref<ui::View> footer = InGameMenuParts::plainView(kStartFooterSize.width(), kStartFooterSize.height());
    InGameMenuParts::addButton(*footer, skin, kStartButtonFrame, kStartTitle, this, &AlchemyStartupView::onStartGame);
    return footer;
}

void AlchemyStartupView::showPopUp(char const* text)
{
    mLastPopUp = DialogTypeSimplePopUp::uiDialogBoxWithText(text, "OK", std::string());
    FrontController::pauseGameAndOverlay(mLastPopUp.get());
}

void AlchemyStartupView::itemSelectedInSection(int section, int row)
{
    if (section == 0 || row < 0 || static_cast<std::size_t>(row) >= mMagicbooks.size())
        return;
    // A locked row returns before the selection changes, so a magicbook chosen earlier stays
    // chosen.
    if (mAreMagicbooksLocked[std::size_t(row)]) {
        showPopUp(kLockedText);
        return;
    }
    onPointer<Magicbook const> book = mMagicbooks[std::size_t(row)]->getMagicbook();
    if (!book)
        return;
    // Stored unsigned so that UINT_MAX can mean "nothing chosen"; onStartGame casts it back to int
    // for the lookup. An id of -1 would therefore read as no choice.
    selectedMagicbookID_ = static_cast<unsigned int>(book->getUniqueId());
    // The chosen row stays lit; "Attempt Magicbook" below the list comes into sight.
    if (mMagicbooksTable)
        mMagicbooksTable->revealFooterOfSection(section);
}

void AlchemyStartupView::onStartGame(ui::Control*)
{
    if (selectedMagicbookID_ == kNoSelection) {
        showPopUp(kNothingChosenText);
        return;
    }
    InventoryItemRepository* items = InventoryItemRepository::Instance();
    // Looked up by id, not by row, so the start does not depend on the list's order.
    onPointer<Magicbook const> book =
        items ? items->findItem<Magicbook>(static_cast<int>(selectedMagicbookID_)) : onPointer<Magicbook const>();
    // This test comes before the payment, so a missing item or character costs the player nothing.
    if (!book || !mCharacter) {
        ns::logWarning("The chosen magicbook %u is gone; no game is started", selectedMagicbookID_);
        return;
    }
    ResourceInventory payment;
    // Amounts are entered as negatives: a cost of 12 becomes an adjustment of -12. Blocks outside
    // mResourceBlocks are not charged, just as the lock test does not look at them.
    for (onPointer<BlockData const> const& type : mResourceBlocks)
        payment.adjustResource(type->getUniqueBlockTypeIdentifier(),
                               -static_cast<float>(whole(book->getResourceCost(), type)));
    mCharacter->updateInventory(payment, 0);
    mCharacter->incrementMagicbookTries(book);
    // Saved now: the game that starts is saved with the program, and a relaunch must find the
    // payment and the attempt it was started with (and the magicbook it names).
    LocalAccountSave::save();
    // The game is handed just the magicbook's id, the same one that was paid for above.
    onPointer<ObjectFactory::IParameters> parameters(new AlchemyStateParameters(selectedMagicbookID_));
    FrontController::startFullScreenGameWithState(ObjectFactoryRegistrarcreateAlchemyGameState::sAutoRegistrar,
                                                  parameters, AlchemyGameState::kGameMode);
}

void AlchemyStartupView::_onBuyTowerClicked(ui::Control*) { TowerSalesPage::open(); }
