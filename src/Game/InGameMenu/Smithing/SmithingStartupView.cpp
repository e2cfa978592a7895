/*
 * Lists the blueprints still to be completed, lets the player pick one together with weapons, and
 * turns that choice into a paid, saved game start. refreshData copies the character's resources
 * and blueprints into members, createTableSection builds the rows from those copies, and
 * itemSelectedInSection and onStartGame act on them, so the data must be refreshed before the
 * table is built. The lock check, the figures on show and the payment share one rounding, done by
 * startupWholeAt. startSmithingGame and showSmithPopUp are free functions, which
 * SmithingStartupViewNew calls as well.
 */
#include "Game/InGameMenu/Smithing/SmithingStartupView.h"

#include <array>

#include "Game/Accounts/LocalAccountSave.h"
#include "Game/Block/BlockSetRepository.h"
#include "Game/BlockGame/Smithing/SmithAccount.h"
#include "Game/BlockGame/Smithing/SmithingGameState.h"
#include "Game/BlockGame/Smithing/SmithingStateParameters.h"
#include "Game/Blueprint.h"
#include "Game/InGameMenu/Smithing/EquippedToolsView.h"
#include "Game/InGameMenu/Smithing/SmithScreenParts.h"
#include "Game/MainMenu/ItemViews/IconWithStatsTripletView.h"
#include "Game/MainMenu/ItemViews/ItemDescriptionView.h"
#include "Game/MainMenu/ItemViews/ResourceCostViews.h"
#include "Game/MapState/MapZones.h"
#include "Game/MapState/TownMapLocations.h"
#include "Game/Menus/CustomUI/UILiteTableViewController.h"
#include "Game/Menus/CustomUI/UISkin.h"
#include "Game/Menus/MainMenuPageSettings.h"
#include "Host/UIKit/ActionSheet.h"
#include "Host/UIKit/Button.h"
#include "Host/UIKit/Font.h"
#include "Platform/Controls/DialogTypes/DialogTypeSimplePopUp.h"
#include "Platform/FrontController.h"

namespace {

// The cast drops the fraction, so 2.9 counts as 2. An id that is negative or past the end of the
// inventory counts as 0 and is not looked up.
int startupWholeAt(ResourceInventory const& inventory, int id)
{
    return id >= 0 && unsigned(id) < inventory.size() ? int(inventory.getByIndex(id)) : 0;
}

// The store's sheet: its one button leads to the town's store.
class StoreSheetDelegate : public ui::ActionSheetDelegate
{
public:
    // The button index is ignored: whatever the sheet reports leads to the store.
    void actionSheet(ui::ActionSheet&, int) override
    {
        FrontController::goToMapZone(MapZones::TownZone, TownMapLocations::Store);
    }
};

StoreSheetDelegate& storeSheetDelegate()
{
    // The sheet gets a plain pointer to the delegate and is still on screen after viewDidAppear
    // returns. A static lives until the program exits, where a local object would be gone by the
    // time the button is pressed.
    static StoreSheetDelegate delegate;
    return delegate;
}

} // namespace

void showSmithPopUp(char const* text)
{
    ns::Ref<UIDialogBoxController> dialog = DialogTypeSimplePopUp::uiDialogBoxWithText(text, "OK", "");
    FrontController::pauseGameAndOverlay(dialog.get());
}

// Whether the character can pay is not checked here; the screens see to that by refusing locked
// rows on selection. Without a blueprint or a character the call ends before anything is paid or
// counted.
void startSmithingGame(onPointer<Blueprint const> const& blueprint, std::vector<int> const& weaponIds,
                       std::vector<onPointer<BlockData const>> const& resourceBlocks, bool weaponUnitsCost)
{
    onPointer<CharacterDescriptor> character = SmithAccount::character();
    if (!blueprint || !character)
        return;
    ResourceInventory payment = SmithingStartupView::paymentFor(blueprint->getResourceCost(), resourceBlocks);
    // Each occurrence of an id is charged, so the list {7, 7} lowers entry 7 by 2. Ids outside the
    // inventory are passed over.
    if (weaponUnitsCost)
        for (int id : weaponIds)
            if (id >= 0 && unsigned(id) < payment.size())
                payment.adjustResource(id, -1.0f);
    character->updateInventory(payment, 0);
    character->incrementBlueprintTries(blueprint);
    // Saved at once: a program ended during the game must not give the payment back.
    LocalAccountSave::save();
    onPointer<ObjectFactory::IParameters> parameters(new SmithingStateParameters(weaponIds, blueprint));
    FrontController::startFullScreenGameWithState(ObjectFactoryRegistrarcreateSmithingGameState::sAutoRegistrar,
                                                  parameters, kSmithingGameMode);
}

SmithingStartupView::SmithingStartupView()
    : VYUIViewController("The Smith", "Smith", "smithing_details_view_background.png", true),
      mTableRect(MainMenuPageSettings::fullScreenRect)
{
    // Filling the lists here lets shouldGetUsersAttention answer before the view has been loaded.
    refreshData();
}

// Defined in this file because the header only forward-declares several of the types that the
// members point to.
SmithingStartupView::~SmithingStartupView() = default;

// Both sides are cut to whole numbers before they are compared: 2.9 held against a cost of 3 is
// locked (2 < 3), while 2 held against 2.9 is not (2 < 2 fails). Null types are skipped, and an
// empty type list locks nothing.
bool SmithingStartupView::isLocked(ResourceInventory const& held, ResourceInventory const& cost,
                                   std::vector<onPointer<BlockData const>> const& resourceBlocks)
{
    for (onPointer<BlockData const> const& type : resourceBlocks) {
        if (!type)
            continue;
        int const id = type->getUniqueBlockTypeIdentifier();
        if (startupWholeAt(held, id) < startupWholeAt(cost, id))
            return true;
    }
    return false;
}

// The result is a set of changes to add to an inventory, not an amount: a cost of 3.7 becomes -3.
// Rounding as isLocked does keeps the charge within the whole units that the lock check compared.
ResourceInventory SmithingStartupView::paymentFor(ResourceInventory const& cost,
                                                  std::vector<onPointer<BlockData const>> const& resourceBlocks)
{
    ResourceInventory payment;
    for (onPointer<BlockData const> const& type : resourceBlocks) {
        if (!type)
            continue;
        int const id = type->getUniqueBlockTypeIdentifier();
        if (id >= 0 && unsigned(id) < payment.size())
            payment.adjustResource(id, -float(startupWholeAt(cost, id)));
    }
    return payment;
}

// Everything is cleared before the character is tested, so without a character the blueprint list
// is empty and nothing is selected. A selection does not survive a refresh; the player has to
// choose again.
void SmithingStartupView::refreshData()
{
    mCharacter = SmithAccount::character();
    BlockSetRepository* blocks = BlockSetRepository::Instance();
    mResourceBlocks = blocks ? blocks->getResourceBlocks() : std::vector<onPointer<BlockData const>>();
    mBlueprints.clear();
    mAreBlueprintsLocked.clear();
    selectedBlueprint.reset();
    if (!mCharacter)
        return;
    // Lives until the function returns, so the resources and the blueprint list are read under one
    // hold of the record.
    auto hold = mCharacter->lockRecord();
    minedResources = mCharacter->getResourceInventory();
    for (auto const& entry : mCharacter->getBlueprintInventory().getItems()) {
        if (!entry || entry->hasBeenCompleted())
            continue;
        onPointer<Blueprint const> blueprint = entry->getBlueprint();
        if (!blueprint)
            continue;
        // The two lists grow together: index i in one belongs to index i in the other, and later
        // also to table row i. Anything that skips an entry must skip it in both.
        mBlueprints.emplace_back(entry.get());
        mAreBlueprintsLocked.push_back(isLocked(minedResources, blueprint->getResourceCost(), mResourceBlocks));
    }
}

// Goes through the blueprints of the last refresh but asks the character itself about the cost,
// not the stored lock flags. One affordable blueprint is enough.
bool SmithingStartupView::shouldGetUsersAttention()
{
    if (!mCharacter)
        return false;
    for (onPointer<BlueprintWithHistory const> const& entry : mBlueprints)
        if (onPointer<Blueprint const> blueprint = entry->getBlueprint())
            if (mCharacter->hasResources(blueprint->getResourceCost()))
                return true;
    return false;
}

// The order matters: the rows come from the refreshed lists, and rebuildTable adds the table to
// the view that setView has just put in place.
void SmithingStartupView::loadView()
{
    refreshData();
    if (PlayerAccount* account = SmithAccount::account())
        ++account->stats().mSmithDetailsLaunches;
    ns::Ref<ui::View> root = SmithScreens::plainView(mTableRect);
    setView(root.get());
    rebuildTable();
}

// Builds the table anew from the current members without refreshing them. Section 0 also creates a
// new EquippedToolsView, so a pointer taken earlier from toolsView() no longer names the one in
// use.
void SmithingStartupView::rebuildTable()
{
    if (mBlueprintsTable) {
        mBlueprintsTable->view()->removeFromSuperview();
        mBlueprintsTable = nullptr;
    }
    ns::Ref<UISkin> skin = UISkin::skinWithActiveType();
    UILiteTableViewController::Sections sections{createTableSection(0, skin.get()), createTableSection(1, skin.get())};
    mBlueprintsTable = ns::make<UILiteTableViewController>(mTableRect, sections, 1);
    mBlueprintsTable->loadView();
    view()->addSubview(mBlueprintsTable->view());
    // The table was added last and would otherwise lie over the navigation elements.
    bringNavigationElementsToFront();
}

// Section 0 holds the weapon boxes in its header and the mined amounts as its single row; section
// 1 holds one row per blueprint and the start button in its footer. Other numbers give an empty
// section.
ns::Ref<UILiteTableViewSection> SmithingStartupView::createTableSection(int section, UISkin* skin)
{
    float const maxWidth = float(SmithScreens::contentWidth(*skin, mTableRect.width()));
    UILiteTableViewSection::Rows rows;
    ns::Ref<ui::View> header;
    ns::Ref<ui::View> footer;
    if (section == 0) {
        header = SmithScreens::plainView(ui::Rect(0, 0, 300, 167));
        ns::Ref<ui::Label> hint = ns::make<ui::Label>(ui::Rect(20, 72, 280, 15));
        hint->setText("Click the boxes to choose weapons");
        hint->setFont(ui::Font::systemFontOfSize(18));
        // One line between the bar and the boxes: the font shrinks as far as the whole text needs.
        hint->setAdjustsFontSizeToFitWidth(true);
        hint->setTextColor(ui::Color::whiteColor());
        hint->setBackgroundColor(ui::Color::clearColor());
        hint->setNumberOfLines(1);
        hint->setShadowColor(ui::Color::blackColor());
        hint->setShadowOffset(ui::Size{1, 1});
        hint->setTextAlignment(ui::TextAlignment::Center);
        header->addSubview(hint.get());
        mToolsView = ns::make<EquippedToolsView>(ui::Rect(0, 97, 320, 55), getNavigationController());
        mToolsView->setBackgroundColor(ui::Color::clearColor());
        mToolsView->setOpaque(false);
        header->addSubview(mToolsView.get());
        std::array<MinedResourcesView::Resource, 5> mined{};
        // Bounded by both sizes: with three resource types, the last two of the five entries keep
        // their zero values.
        for (std::size_t i = 0; i < mined.size() && i < mResourceBlocks.size(); ++i)
            mined[i] = {mResourceBlocks[i]->getStaticIconFilename(),
                        startupWholeAt(minedResources, mResourceBlocks[i]->getUniqueBlockTypeIdentifier())};
        rows.push_back(ns::make<MinedResourcesView>(mined, maxWidth));
        footer = SmithScreens::plainView(ui::Rect(0, 0, 0, 0));
    } else if (section == 1) {
        header = SmithScreens::plainView(ui::Rect(0, 0, 300, 25));
        header->addSubview(SmithScreens::caption(ui::Rect(20, 5, 280, 20), "Choose a Blueprint").get());
        // Rows are added in list order with none left out, because itemSelectedInSection uses the
        // row number as an index into mBlueprints.
        for (std::size_t i = 0; i < mBlueprints.size(); ++i) {
            onPointer<Blueprint const> blueprint = mBlueprints[i]->getBlueprint();
            // Costs are cut to whole numbers just as paymentFor does, so the row shows what a
            // start will take: 3.7 is shown and paid as 3.
            std::array<int, 5> costs{};
            for (std::size_t k = 0; k < costs.size() && k < mResourceBlocks.size(); ++k)
                costs[k] =
                    startupWholeAt(blueprint->getResourceCost(), mResourceBlocks[k]->getUniqueBlockTypeIdentifier());
            ns::Ref<ItemResourceCostView> row =
                ns::make<ItemResourceCostView>(blueprint->getName().str(), costs, maxWidth);
            // A blueprint the player cannot afford yet is dimmed.
            row->setAlpha(mAreBlueprintsLocked[i] ? 0.45f : 1.0f);
            rows.push_back(row);
        }
        footer = SmithScreens::plainView(ui::Rect(0, 0, 300, 105));
        footer->addSubview(skin->skinnedButton(ui::Rect(10, 15, 300, 30), "Attempt Blueprint", this,
                                               [this](ui::Control* sender) { onStartGame(sender); })
                               .get());
    } else {
        header = SmithScreens::plainView(ui::Rect(0, 0, 0, 0));
        footer = SmithScreens::plainView(ui::Rect(0, 0, 0, 0));
    }
    auto built = ns::make<UILiteTableViewSection>(rows, header.get(), footer.get(), skin);
    // Only blueprint rows react to selection; the row of mined resources has no callback.
    if (section == 1)
        built->setupOnSelectionCallback(this, &SmithingStartupView::itemSelectedInSection);
    return built;
}

void SmithingStartupView::itemSelectedInSection(int section, int row)
{
    if (section != 1 || row < 0 || std::size_t(row) >= mBlueprints.size())
        return;
    // A locked row only brings up the message. A blueprint chosen before it stays selected and can
    // still be started.
    if (mAreBlueprintsLocked[std::size_t(row)]) {
        showSmithPopUp(kNoResourcesText);
        return;
    }
    selectedBlueprint = mBlueprints[std::size_t(row)]->getBlueprint();
    // The chosen row stays lit; "Attempt Blueprint" below the list comes into sight.
    if (mBlueprintsTable)
        mBlueprintsTable->revealFooterOfSection(section);
}

void SmithingStartupView::onStartGame(ui::Control*)
{
    if (!selectedBlueprint) {
        showSmithPopUp(kChooseText);
        return;
    }
    // Weapons are optional: with no boxes filled the game starts with an empty list. The final
    // false means that the weapons themselves cost nothing on this screen.
    std::vector<int> const weapons = mToolsView ? mToolsView->getSelectedBlockIDs() : std::vector<int>();
    startSmithingGame(selectedBlueprint, weapons, mResourceBlocks, false);
}

// The boxes got their navigation controller when the table was built, so the current one is handed
// over on each appearance. If no weapon is selected, the table is rebuilt, which replaces the
// boxes too.
void SmithingStartupView::viewWillAppear(bool animated)
{
    if (mToolsView) {
        mToolsView->setNavigationController(getNavigationController());
        if (mToolsView->getSelectedBlockIDs().empty())
            rebuildTable();
    }
    VYUIViewController::viewWillAppear(animated);
}

// refreshData leaves out completed blueprints, so the store sheet also appears for a player who
// has finished every one owned. It comes up on each appearance while the list is empty.
void SmithingStartupView::viewDidAppear(bool animated)
{
    if (mBlueprints.empty()) {
        ns::Ref<ui::ActionSheet> sheet = ns::make<ui::ActionSheet>(kStoreText, &storeSheetDelegate(), "Go To Store",
                                                                   std::string(), std::vector<std::string>{});
        sheet->setActionSheetStyle(ui::ActionSheetStyle::BlackOpaque);
        sheet->showInView(view());
    }
    VYUIViewController::viewDidAppear(animated);
}

// Leads to the same place as the button of the store sheet.
void SmithingStartupView::onGoToStore() { FrontController::goToMapZone(MapZones::TownZone, TownMapLocations::Store); }
