/*
 * Sells unlocked items to the local character for crystals. setUpStore gathers the items the
 * character has unlocked but does not own, and the section builders turn those lists into table
 * rows, so it must have run before a section is built. A tap stores the chosen section and row and
 * asks through an action sheet; the sheet's answer buys the item, rebuilds the table or leads on
 * to the town. Between question and answer only the stored selection and two flags,
 * canAffordSelectedRow and mActionSheetSendToDestination, tell what the answer means.
 */
#include "Game/MainMenu/Store/StoreItemMenu.h"

#include "Audio/AQWrapper.h"
#include "Audio/SoundEffect.h"
#include "Game/Blueprint.h"
#include "Game/ItemCatalogues.h"
#include "Game/Magicbook.h"
#include "Game/MainMenu/ItemViews/ItemCostViews.h"
#include "Game/MainMenu/Shared/InventoryPageParts.h"
#include "Game/MainMenu/Shared/LocalCharacter.h"
#include "Game/MapState/MapZone.h"
#include "Game/MapState/MapZones.h"
#include "Game/MapState/TownMapLocations.h"
#include "Game/Menus/CustomUI/UISkin.h"
#include "Game/Scroll.h"
#include "Game/UnlockableInventoryItem.h"
#include "Game/UnlockablesGroup.h"
#include "Game/UnlockablesRepository.h"
#include "Host/Foundation/RunLoop.h"
#include "Host/UIKit/ActionSheet.h"
#include "Host/UIKit/Label.h"
#include "Host/UIKit/Screen.h"
#include "Host/UIKit/ScrollView.h"
#include "Platform/FrontController.h"

#include <algorithm>
#include <cstdio>

namespace {

constexpr char const* kCrystalIcon = "icon_crystals.png";

struct SectionTexts
{
    char const* title;
    char const* text;
};

SectionTexts textsOf(int section)
{
    switch (section) {
    case 1:
        return {"Weapon Blueprints", "Complete challenges at The Smith to acquire and upgrade weapon blocks."};
    case 2:
        return {"Resource Magicbooks",
                "Complete challenges at The Tower to increase how many points you get for each resource block."};
    default:
        return {"", ""};
    }
}

std::string text(onRetainedPtr<NSString> const& value) { return value.str(); }

// A file name is still returned when the repository does not exist, so a row can be built without
// the catalogue.
std::string blueprintIcon()
{
    BlueprintRepository* repository = BlueprintRepository::Instance();
    return repository ? text(repository->getGenericBlueprintIconFilenameNotSolved_20x20()) : "icon_blueprint.png";
}

std::string magicbookIcon(bool solved)
{
    MagicbookRepository* repository = MagicbookRepository::Instance();
    if (!repository)
        return "icon_magicbook.png";
    return text(solved ? repository->getGenericMagicbookIconFilenameSolved_20x20()
                       : repository->getGenericMagicbookIconFilenameNotSolved_20x20());
}

// Only the first "%@" and the first "%d" are replaced: "Purchase %@ for %d crystals?" with "Axe"
// and 5 becomes "Purchase Axe for 5 crystals?". A pattern without "%d" ignores the number, which
// is why the questions after a purchase pass 0.
std::string format(char const* pattern, std::string const& name, unsigned int number)
{
    // "%@" is the item's name, "%d" its price.
    std::string result = pattern;
    if (auto at = result.find("%@"); at != std::string::npos)
        result.replace(at, 2, name);
    if (auto at = result.find("%d"); at != std::string::npos)
        result.replace(at, 2, std::to_string(number));
    return result;
}

} // namespace

StoreItemMenu::StoreItemMenu() : VYUIViewController(kTitle, kTitle, kBackground, false)
{
    mActionSheetSendToDestination = false;
    mPurchaseSound = SoundEffect::soundEffectWithContentsOfFile(kPurchaseSound);
    numPurchasedItems = 0;
    // The table covers the whole screen; the row width and the last section's footer are derived
    // from this rectangle.
    mTableRect = ui::Screen::mainScreen().bounds();
    refreshData();
}

// The sheet holds this page as its delegate and may outlive it, so the link is cut before the page
// is gone.
StoreItemMenu::~StoreItemMenu()
{
    if (mSheet)
        mSheet->setDelegate(nullptr);
}

// The price belongs to the concrete item classes, so each is tried in turn. An item of another
// type costs 0, and no crystal count is too low for that.
unsigned int StoreItemMenu::crystalsCostOf(IInventoryItem const& item)
{
    if (auto const* blueprint = dynamic_cast<Blueprint const*>(&item))
        return blueprint->getCrystalsCost();
    if (auto const* magicbook = dynamic_cast<Magicbook const*>(&item))
        return magicbook->getCrystalsCost();
    if (auto const* scroll = dynamic_cast<Scroll const*>(&item))
        return scroll->getCrystalsCost();
    return 0;
}

// Starts from nothing each time, so it can be called again after a purchase. Without a character
// or a catalogue the lists end up empty but still exist.
void StoreItemMenu::setUpStore()
{
    canAffordSelectedRow = false;
    mCharacter = LocalCharacter::get();
    mStoreInventory.clear();
    UnlockablesRepository* groups = UnlockablesRepository::Instance();
    if (mCharacter && groups) {
        // Kept in a variable so that the hold lasts over the reading of the levels and all the
        // ownership checks, not just for this statement.
        auto hold = mCharacter->lockRecord();
        std::vector<unsigned int> const levels = mCharacter->getUnlockableGroupLevels();
        for (unsigned int g = 0; g < levels.size(); ++g) {
            // A level past the catalogue's groups or items is left out rather than looked up.
            onPointer<UnlockablesGroup const> group =
                g < groups->getNumUnlockablesGroups() ? groups->getGroupWithId(g) : nullptr;
            if (!group)
                continue;
            // A level is the number of items unlocked from the start of its group: level 2 offers
            // items 0 and 1. A level of 5 in a group of 3 is cut to 3.
            unsigned int const unlocked = std::min(levels[g], group->getNumUnlockables());
            for (unsigned int i = 0; i < unlocked; ++i) {
                onPointer<UnlockableInventoryItem const> unlockable = group->getUnlockableItem(i);
                onPointer<IInventoryItem const> item = unlockable ? unlockable->getInventoryItem() : nullptr;
                // The list is chosen by the item's runtime type, the same key by which the three
                // lists are picked out below.
                if (item && !mCharacter->ownsItem(item.get()))
                    mStoreInventory[item->GetRTTI()].push_back(item);
            }
        }
    }
    // clear() has made the earlier pointers invalid, so they are taken anew on every call. The
    // index operator creates an empty list for a type with no items, so none of the three is null
    // from here on.
    mAvailableBlueprints = &mStoreInventory[&Blueprint::s_RTTI];
    mAvailableMagicbooks = &mStoreInventory[&Magicbook::s_RTTI];
    mAvailableScrolls = &mStoreInventory[&Scroll::s_RTTI];
    mAvailBluprintsInStore = mTotalBluprintsInStore = unsigned(mAvailableBlueprints->size());
    mAvailMagicbooksInStore = mTotalMagicbooksInStore = unsigned(mAvailableMagicbooks->size());
    mAvailScrollsInStore = mTotalScrollsInStore = unsigned(mAvailableScrolls->size());
}

// One affordable item is enough, so the search stops at the first. The lists are read through the
// pointers that setUpStore sets.
bool StoreItemMenu::shouldGetUsersAttention()
{
    if (!mCharacter)
        return false;
    for (Items const* items : {mAvailableBlueprints, mAvailableMagicbooks, mAvailableScrolls})
        for (onPointer<IInventoryItem const> const& item : *items)
            if (mCharacter->hasCrystals(crystalsCostOf(*item)))
                return true;
    return false;
}

// Writes the account only if something was bought since the last exit; the count goes back to zero
// so that a second exit does not write again.
void StoreItemMenu::onScreenExiting()
{
    if (numPurchasedItems == 0)
        return;
    LocalCharacter::save();
    numPurchasedItems = 0;
}

// The visit is counted in memory each time the view is built and reaches the disk with a later
// save.
void StoreItemMenu::loadView()
{
    LocalCharacter::countStatistic(&Statistics::mStoreScreenLaunches);
    if (AQWrapper* audio = AQWrapper::Instance())
        audio->playStream(kMusic);
    ns::Ref<UISkin> skin = UISkin::skinWithActiveType();
    ns::Ref<ui::View> root = ui::View::create(mTableRect);
    root->setBackgroundColor(ui::Color::clearColor());
    root->setOpaque(false);
    setView(root.get());
    // The controller's loadView comes before its view is added to the page, and the sections read
    // the lists, which must be filled by now.
    mStoreItemTableViewController = ns::make<UILiteTableViewController>(mTableRect, createSections(skin.get()), 1);
    mStoreItemTableViewController->loadView();
    root->addSubview(mStoreItemTableViewController->view());
    setTableDrivingBackground(mStoreItemTableViewController.get());
    root->setClipsToBounds(true);
}

UILiteTableViewController::Sections StoreItemMenu::createSections(UISkin* skin)
{
    UILiteTableViewController::Sections sections;
    for (int s = 0; s < 3; ++s)
        sections.push_back(createTableSection(s, skin));
    return sections;
}

// Section 0 shows the crystals, 1 the blueprints and 2 the magicbooks. The rows stand in the order
// of the item list, so a tapped row's number is also its index there; itemSelectedInSection
// depends on that.
ns::Ref<UILiteTableViewSection> StoreItemMenu::createTableSection(int section, UISkin* skin)
{
    float const width = float(InventoryPageParts::contentWidth(*skin, mTableRect.width()));
    UILiteTableViewSection::Rows rows;
    if (section == 0) {
        // The count is unsigned and the row takes an int: 3000000000 crystals are shown as
        // 2147483647 instead of turning negative.
        int const crystals = mCharacter ? int(std::min(mCharacter->getNumCrystals(), 0x7fffffffu)) : 0;
        rows.push_back(ns::make<ItemIconNameCostView>(kCrystalIcon, "Available Crystals", crystals, width));
    } else if (section == 1 || section == 2) {
        bool const blueprints = section == 1;
        Items const& items = blueprints ? *mAvailableBlueprints : *mAvailableMagicbooks;
        unsigned int const total = blueprints ? mTotalBluprintsInStore : mTotalMagicbooksInStore;
        std::string const icon = blueprints ? blueprintIcon() : magicbookIcon(true);
        for (onPointer<IInventoryItem const> const& item : items)
            rows.push_back(ns::make<StoreItemAvailableView>(icon, text(item->getName()), text(item->getDescription()),
                                                            int(crystalsCostOf(*item)), width));
        // An empty list still gets one row, so the section says that there is nothing to buy. A
        // tap on it finds no item and a total of 0, and ends without a sheet.
        if (total == 0)
            rows.push_back(ns::make<ItemIconNameCostView>(blueprints ? blueprintIcon() : magicbookIcon(false),
                                                          kNoneToBuy, -1, width));
    }
    ns::Ref<ui::View> header = createHeaderForSection(section);
    ns::Ref<ui::View> footer = createFooterForSection(section);
    auto result = ns::make<UILiteTableViewSection>(rows, header.get(), footer.get(), skin);
    result->setupOnSelectionCallback(this, &StoreItemMenu::itemSelectedInSection);
    return result;
}

// The title covers 15 to 31 and the text 35 to 65 of the 75 points. A line count of 0 lifts the
// limit on lines, so the text wraps as far as its 30 points allow.
ns::Ref<ui::View> StoreItemMenu::createHeaderForSection(int section)
{
    SectionTexts const texts = textsOf(section);
    ns::Ref<ui::View> header = InventoryPageParts::plainView(300, 75);
    ns::Ref<ui::Label> title = ui::Label::create(ui::Rect(20, 15, 280, 16));
    title->setText(texts.title);
    title->setFont(ui::Font::boldSystemFontOfSize(14));
    title->setTextColor(ui::Color::whiteColor());
    title->setBackgroundColor(ui::Color::clearColor());
    header->addSubview(title.get());
    ns::Ref<ui::Label> body = ui::Label::create(ui::Rect(20, 35, 280, 30));
    body->setText(texts.text);
    body->setFont(ui::Font::systemFontOfSize(12));
    body->setTextColor(ui::Color::whiteColor());
    body->setBackgroundColor(ui::Color::clearColor());
    body->setNumberOfLines(0);
    body->setLineBreakMode(ui::LineBreakMode::WordWrap);
    header->addSubview(body.get());
    return header;
}

// Section 2 is the last one createSections builds; the two must change together, or the tall
// footer ends up in the middle of the list.
ns::Ref<ui::View> StoreItemMenu::createFooterForSection(int section)
{
    return InventoryPageParts::spacerFooter(section == 2, mTableRect.width());
}

// Null for the crystal row's section 0, so a tap there asks nothing.
StoreItemMenu::Items const* StoreItemMenu::itemsOfSection(int section) const
{
    switch (section) {
    case 1:
        return mAvailableBlueprints;
    case 2:
        return mAvailableMagicbooks;
    case 3:
        return mAvailableScrolls;
    default:
        return nullptr;
    }
}

// One sheet is current at a time. The one before loses its delegate first, so a late answer to it
// cannot be taken for an answer to the new question. The affirmative button is passed as the
// destructive one, which has index 0, the index actionSheet acts on.
void StoreItemMenu::showSheet(std::string const& title, std::string const& destructive, std::string const& cancel)
{
    if (mSheet)
        mSheet->setDelegate(nullptr);
    mSheet = ns::make<ui::ActionSheet>(title, this, cancel, destructive, std::vector<std::string>{});
    mSheet->setActionSheetStyle(ui::ActionSheetStyle::BlackOpaque);
    mSheet->showInView(view());
}

void StoreItemMenu::itemSelectedInSection(int section, int row)
{
    // Stored before asking because the answer comes later and brings only a button index.
    mSelectedSection = section;
    mSelectedRow = row;
    Items const* items = itemsOfSection(section);
    if (!items || !mCharacter)
        return;
    if (row >= 0 && std::size_t(row) < items->size()) {
        IInventoryItem const& item = *(*items)[std::size_t(row)];
        unsigned int const cost = crystalsCostOf(item);
        // A price equal to the count is affordable: with 30 crystals an item for 30 leads to the
        // question, one for 31 to the refusal.
        if (mCharacter->getNumCrystals() < cost) {
            canAffordSelectedRow = false;
            showSheet(kRefusalText, "OK", "");
        } else {
            canAffordSelectedRow = true;
            showSheet(format("Purchase %@ for %d crystals?", text(item.getName()), cost), "Yes", "No");
        }
        return;
    }
    unsigned int const total = section == 1 ? mTotalBluprintsInStore : section == 2 ? mTotalMagicbooksInStore : 0;
    if (total == 0)
        return;
    canAffordSelectedRow = false;
    showSheet(section == 1 ? kBlueprintsLockedText : kMagicbooksLockedText, "OK", "");
}

// Sheets this page did not open go to the base class. For its own, the flag tells whether the
// answer belongs to the question after a purchase or to a purchase or refusal.
void StoreItemMenu::actionSheet(ui::ActionSheet& sheet, int buttonIndex)
{
    if (&sheet != mSheet.get()) {
        VYUIViewController::actionSheet(sheet, buttonIndex);
        return;
    }
    if (mActionSheetSendToDestination) {
        // Cleared whichever button was pressed, or the next purchase's answer would be read as a
        // wish to travel.
        mActionSheetSendToDestination = false;
        if (buttonIndex == 0)
            sendToDestination(mSelectedSection);
        return;
    }
    // "No" leaves the table as it is. "OK" under a refusal also has index 0: it buys nothing but
    // still rebuilds the table from current data.
    if (buttonIndex != 0)
        return;
    if (canAffordSelectedRow)
        buySelectedItem();
    // Comes after the purchase, so the item now owned drops out of the list. The rebuild moves the
    // rows, so the stored row no longer has to name the same item; the travel question uses only
    // the section.
    rebuildTable();
}

// Row and section are checked again, since the lists may have been rebuilt between question and
// answer. On success the price is taken, the item added and the account saved before the next
// question is shown.
void StoreItemMenu::buySelectedItem()
{
    Items const* items = itemsOfSection(mSelectedSection);
    if (!items || !mCharacter || mSelectedRow < 0 || std::size_t(mSelectedRow) >= items->size())
        return;
    onPointer<IInventoryItem const> item = (*items)[std::size_t(mSelectedRow)];
    unsigned int const cost = crystalsCostOf(*item);
    {
        // The braces end this hold before the account is written. Check, payment and handing over
        // all happen within it.
        auto hold = mCharacter->lockRecord();
        // The crystals are counted again now: they may have changed since the row was chosen, and
        // the unsigned count must never wrap below zero. An item owned meanwhile is not sold twice.
        if (!mCharacter->hasCrystals(cost) || mCharacter->ownsItem(item.get())) {
            canAffordSelectedRow = false;
            showSheet(kRefusalText, "OK", "");
            return;
        }
        LocalCharacter::countStatistic(&Statistics::mNumItemsPurchased);
        ++numPurchasedItems;
        mCharacter->decreaseNumCrystalsBy(cost);
        mCharacter->addItemToInventory(item);
    }
    // Kept at once: a relaunch finds the purchase (the account is otherwise written only when a
    // game ends or a level is taken).
    LocalCharacter::save();
    std::string const name = text(item->getName());
    if (mSelectedSection == 1) {
        // Set together with the sheet, so that its answer goes to sendToDestination instead of
        // buying again.
        mActionSheetSendToDestination = true;
        showSheet(format("Build %@ at The Smith Now?", name, 0), "Go To The Smith", kStayText);
    } else if (mSelectedSection == 2) {
        mActionSheetSendToDestination = true;
        showSheet(format("Solve %@ at The Tower Now?", name, 0), "Go To The Tower", kStayText);
    }
    if (mPurchaseSound)
        mPurchaseSound->play();
}

// Refreshes the lists even when there is no table yet, so a table built later starts from current
// data.
void StoreItemMenu::rebuildTable()
{
    setUpStore();
    if (!mStoreItemTableViewController)
        return;
    ns::Ref<UISkin> skin = UISkin::skinWithActiveType();
    // The table controller builds a new table view for the new sections: it takes the old one's
    // place in the page, with its frame, insets and scroll position (the list is cut at the
    // navigation bar's lower edge).
    ns::Ref<ui::View> old(mStoreItemTableViewController->view());
    auto* oldTable = dynamic_cast<ui::ScrollView*>(old.get());
    mStoreItemTableViewController->replaceSections(createSections(skin.get()));
    ui::View* fresh = mStoreItemTableViewController->view();
    // The new view goes in directly above the old one before that is removed, which keeps its
    // place among the page's subviews. If the old view is not in this page, the new one is simply
    // added on top.
    if (view() && fresh != old.get()) {
        if (old && old->superview() == view())
            view()->insertSubviewAbove(fresh, old.get());
        else
            view()->addSubview(fresh);
        if (old)
            old->removeFromSuperview();
        if (auto* freshTable = dynamic_cast<ui::ScrollView*>(fresh); freshTable && oldTable) {
            freshTable->setFrame(oldTable->frame());
            freshTable->setContentInset(oldTable->contentInset());
            freshTable->setContentOffset(oldTable->contentOffset());
        }
        // The earlier call named the table view that has just been replaced, so the link is made
        // again.
        setTableDrivingBackground(mStoreItemTableViewController.get());
    }
    // A table added on top would cover both bars, so they are raised after it and before the
    // sheet.
    bringNavigationBarToFront();
    bringNavigationFooterBarToFront();
    // The question after a purchase stays above the bars.
    if (mSheet && mSheet->isVisible() && view())
        view()->bringSubviewToFront(mSheet.get());
}

// Reached only from the question after a purchase, which is asked for sections 1 and 2; anything
// but 1 leads to the second location.
void StoreItemMenu::sendToDestination(int section)
{
    onRetainedPtr<NSString> location = section == 1 ? TownMapLocations::SmithDetails : TownMapLocations::AlchemyDetails;
    // The store still covers the paused map, which opens a location only while it runs: the store
    // leaves first (a location's screens are popped, or the main menu goes), then the town opens
    // the location. Posted, so the store is not taken down inside its own sheet's answer.
    if (MapZone* zone = mapZone()) {
        zone->onActiveLocationClosing(this);
        FrontController::goToMapZone(MapZones::TownZone, location);
        return;
    }
    // The block captures the location alone and not the page, which may be gone by the time it
    // runs.
    ns::performOnMainThread(
        [location] {
            FrontController::resumeGameFromMenu();
            FrontController::goToMapZone(MapZones::TownZone, location);
        },
        false);
}
