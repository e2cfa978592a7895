/*
 * Offers a blueprint list and a drag area where weapon units are moved from a row into three
 * holders, then starts the game with both choices. ToolDragAndDropView keeps its own counts,
 * copied from the resources when it is built, and a touch runs through beganAt, movedTo and ended,
 * which share the two "being dragged" indexes. Nothing is charged while dragging;
 * SmithingStartupViewNew reads the holders in onStartGame and hands them to startSmithingGame,
 * which does the paying. The lock rule and the messages come from SmithingStartupView.
 */
#include "Game/InGameMenu/Smithing/SmithingStartupViewNew.h"

#include <array>

#include "Game/Accounts/AccountRepository.h"
#include "Game/Block/BlockSetRepository.h"
#include "Game/BlockGame/Smithing/SmithAccount.h"
#include "Game/Blueprint.h"
#include "Game/InGameMenu/Smithing/SmithScreenParts.h"
#include "Game/InGameMenu/Smithing/SmithingStartupView.h"
#include "Game/MainMenu/ItemViews/IconWithStatsTripletView.h"
#include "Game/MainMenu/ItemViews/ItemCostViews.h"
#include "Game/MainMenu/ItemViews/ItemDescriptionView.h"
#include "Game/MainMenu/ItemViews/ResourceCostViews.h"
#include "Game/MapState/MapZones.h"
#include "Game/MapState/TownMapLocations.h"
#include "Game/Menus/CustomUI/UILiteTableViewController.h"
#include "Game/Menus/CustomUI/UISkin.h"
#include "Host/UIKit/ActionSheet.h"
#include "Host/UIKit/Button.h"
#include "Host/UIKit/Font.h"
#include "Host/UIKit/Screen.h"
#include "Host/UIKit/Touch.h"
#include "Platform/FrontController.h"

#include <cstdio>

namespace {

// The block picture is 10 smaller than its holder, which gives the margin of 5 on each side used
// when it is placed and when it is touched.
constexpr float kStartupBlock = 46.0f;
constexpr float kStartupHolder = 56.0f;

// Points exactly on an edge are outside: for a row picture spanning x from 10 to 56, both 10 and
// 56 miss.
bool strictlyInside(ui::Point p, float left, float top, float right, float bottom)
{
    return p.x > left && p.x < right && p.y > top && p.y < bottom;
}

class StoreSheet : public ui::ActionSheetDelegate
{
public:
    void actionSheet(ui::ActionSheet&, int) override
    {
        FrontController::goToMapZone(MapZones::TownZone, TownMapLocations::Store);
    }
};

} // namespace

// Later subviews lie over earlier ones, so each holder comes before its block picture and the
// dragged picture is added last of all. The row's lists are filled side by side and share one
// index, the weapon's position in wildBlocks, which is also what the holders store.
ToolDragAndDropView::ToolDragAndDropView(ui::Rect const& frame, ResourceInventory const& resources) : ui::View(frame)
{
    ns::Ref<ui::Image> holderImage = ui::Image::imageNamed("wild_block_holder.png");
    for (int i = 0; i < 3; ++i) {
        ui::Point const p = kHolderPositions[i];
        auto holder = ns::make<ui::ImageView>(ui::Rect(p.x, p.y, kStartupHolder, kStartupHolder));
        holder->setImage(holderImage);
        holder->setAlpha(0.5f);
        addSubview(holder.get());
        mWildBlocksChoosenViews[std::size_t(i)] =
            ns::make<ui::ImageView>(ui::Rect(p.x + 5, p.y + 5, kStartupBlock, kStartupBlock));
        mWildBlocksChoosenViews[std::size_t(i)]->setHidden(true);
        addSubview(mWildBlocksChoosenViews[std::size_t(i)].get());
    }
    if (BlockSetRepository* blocks = BlockSetRepository::Instance())
        wildBlocks = blocks->getWildBlocks();
    for (std::size_t j = 0; j < wildBlocks.size(); ++j) {
        // A null block still gets a count of 0 and an empty picture. Skipping it would shift every
        // later index away from wildBlocks.
        int const id = wildBlocks[j] ? wildBlocks[j]->getUniqueBlockTypeIdentifier() : -1;
        int const count = id >= 0 && unsigned(id) < resources.size() ? int(resources.getByIndex(id)) : 0;
        mWildBlockCounts.push_back(count);
        mWildBlockImages.push_back(wildBlocks[j] ? ui::Image::imageNamed(wildBlocks[j]->getStaticBlockFilename())
                                                 : ns::Ref<ui::Image>());
        // Pictures are 51 apart and 46 wide, which leaves a gap of 5: the first spans 10 to 56,
        // and the sixth would span 265 to 311.
        float const x = rowX(int(j));
        auto row = ns::make<ui::ImageView>(ui::Rect(x, 30, kStartupBlock, kStartupBlock));
        row->setImage(mWildBlockImages.back());
        row->setAlpha(count > 0 ? 1.0f : 0.5f);
        addSubview(row.get());
        mWildBlockMainRowViews.push_back(row);
        auto label = ns::make<ui::Label>(ui::Rect(x, 73, kStartupBlock, 20));
        label->setFont(ui::Font::systemFontOfSize(12));
        label->setTextColor(ui::Color::whiteColor());
        label->setShadowColor(ui::Color::blackColor());
        label->setTextAlignment(ui::TextAlignment::Center);
        label->setBackgroundColor(ui::Color::clearColor());
        addSubview(label.get());
        mWildBlockCountLabels.push_back(label);
        showCount(int(j));
    }
    draggingImageView = ns::make<ui::ImageView>(ui::Rect(0, 0, kStartupBlock, kStartupBlock));
    if (!mWildBlockImages.empty())
        draggingImageView->setImage(mWildBlockImages.front());
    draggingImageView->setHidden(true);
    addSubview(draggingImageView.get());
    // The handlers read only the first touch, and the state has room for a single drag.
    setMultipleTouchEnabled(false);
}

// The weapon must be a valid row index. Sixteen characters hold any 32-bit number with its sign
// and terminator.
void ToolDragAndDropView::showCount(int weapon)
{
    char text[16];
    std::snprintf(text, sizeof text, "%d", mWildBlockCounts[std::size_t(weapon)]);
    mWildBlockCountLabels[std::size_t(weapon)]->setText(text);
}

// Gives one unit back, whether it comes from an unfinished drag or out of a holder. The count is
// then above zero, so the picture returns to full strength without a test.
void ToolDragAndDropView::returnToRow(int weapon)
{
    ++mWildBlockCounts[std::size_t(weapon)];
    mWildBlockMainRowViews[std::size_t(weapon)]->setAlpha(1.0f);
    showCount(weapon);
}

// Centres the 46-wide picture on the finger: a touch at (100, 50) puts its corner at (77, 27). A
// weapon of -1 keeps the current picture, which is how movedTo calls it for a drag already under
// way.
void ToolDragAndDropView::placeDragImage(ui::Point p, int weapon)
{
    draggingImageView->setFrame(ui::Rect(p.x - 23, p.y - 23, kStartupBlock, kStartupBlock));
    if (weapon >= 0)
        draggingImageView->setImage(mWildBlockImages[std::size_t(weapon)]);
    draggingImageView->setHidden(false);
}

void ToolDragAndDropView::beganAt(ui::Point p)
{
    for (std::size_t j = 0; j < mWildBlockMainRowViews.size(); ++j) {
        ui::Rect const r = mWildBlockMainRowViews[j]->frame();
        // A weapon with no units left cannot be picked up, which also keeps the count from going
        // below zero.
        if (mWildBlockCounts[j] > 0 && strictlyInside(p, r.x(), r.y(), r.x() + r.width(), r.y() + r.height())) {
            mBlockBeingDragged = int(j);
            placeDragImage(p, int(j));
            // The unit leaves the row at pick-up, not at the drop, so the label shows what remains
            // while it is in the air. Either movedTo places it in a holder or ended gives it back.
            if (--mWildBlockCounts[j] == 0)
                mWildBlockMainRowViews[j]->setAlpha(0.5f);
            showCount(int(j));
            return;
        }
    }
    for (int i = 0; i < 3; ++i) {
        ui::Point const h = kHolderPositions[i];
        int const weapon = mWildBlocksChoosen[std::size_t(i)];
        // Only the block picture reacts, not the rim of the holder. For the first holder at (38,
        // 100) that is x between 43 and 89 and y between 105 and 151.
        if (weapon >= 0 && strictlyInside(p, h.x + 5, h.y + 5, h.x + 51, h.y + 51)) {
            // The holder keeps its weapon index for now and only its picture is hidden. The unit
            // goes back to the row once movedTo sees it dragged far enough away.
            mBlockBeingPutBack = i;
            placeDragImage(p, weapon);
            mWildBlocksChoosenViews[std::size_t(i)]->setHidden(true);
            return;
        }
    }
}

// Drops happen during the move, not on release: a unit settles as soon as the finger reaches the
// middle of a holder, and a weapon being taken out is released as soon as the finger is well clear
// of it.
void ToolDragAndDropView::movedTo(ui::Point p)
{
    if (mBlockBeingDragged >= 0) {
        placeDragImage(p, -1);
        for (int i = 0; i < 3; ++i) {
            ui::Point const h = kHolderPositions[i];
            // The target is the central 20 by 20 of the 56-wide holder. For the first holder that
            // is x between 56 and 76 and y between 118 and 138.
            if (!strictlyInside(p, h.x + 18, h.y + 18, h.x + 38, h.y + 38))
                continue;
            // A weapon already in the holder goes back to the row before its index is overwritten;
            // otherwise its unit would be lost. Dropping the same weapon again works too: one unit
            // returns and the dragged one takes its place.
            if (int const previous = mWildBlocksChoosen[std::size_t(i)]; previous >= 0)
                returnToRow(previous);
            mWildBlocksChoosen[std::size_t(i)] = mBlockBeingDragged;
            mWildBlocksChoosenViews[std::size_t(i)]->setImage(mWildBlockImages[std::size_t(mBlockBeingDragged)]);
            mWildBlocksChoosenViews[std::size_t(i)]->setHidden(false);
            // Ends the drag while the finger is still down, so further moves do nothing and ended
            // does not return the unit a second time.
            mBlockBeingDragged = -1;
            draggingImageView->setHidden(true);
            return;
        }
        return;
    }
    if (mBlockBeingPutBack >= 0) {
        placeDragImage(p, -1);
        ui::Point const h = kHolderPositions[mBlockBeingPutBack];
        // The finger must pass more than 10 beyond the holder on some side. For the first holder,
        // x from 28 to 104 together with y from 90 to 166 still counts as near, edges included.
        if (p.x < h.x - 10 || p.x > h.x + 66 || p.y < h.y - 10 || p.y > h.y + 66) {
            // Reads the weapon from the holder, so it has to come before the holder is set to -1,
            // which is no valid index.
            returnToRow(mWildBlocksChoosen[std::size_t(mBlockBeingPutBack)]);
            draggingImageView->setHidden(true);
            mWildBlocksChoosen[std::size_t(mBlockBeingPutBack)] = -1;
            mBlockBeingPutBack = -1;
        }
    }
}

// Settles whatever movedTo left open. A unit that reached no holder goes back to the row, while a
// weapon not pulled far enough out simply shows again in its holder, with no change to the counts.
void ToolDragAndDropView::ended()
{
    if (mBlockBeingDragged >= 0) {
        returnToRow(mBlockBeingDragged);
        draggingImageView->setHidden(true);
        mBlockBeingDragged = -1;
    }
    if (mBlockBeingPutBack >= 0) {
        draggingImageView->setHidden(true);
        mWildBlocksChoosenViews[std::size_t(mBlockBeingPutBack)]->setHidden(false);
        mBlockBeingPutBack = -1;
    }
}

void ToolDragAndDropView::touchesBegan(ui::TouchSet const& touches, ui::Event const&)
{
    // The point is converted to this view's own coordinates, the ones that the row and
    // kHolderPositions use.
    if (!touches.empty())
        beganAt(touches.front()->locationInView(this));
}

void ToolDragAndDropView::touchesMoved(ui::TouchSet const& touches, ui::Event const&)
{
    if (!touches.empty())
        movedTo(touches.front()->locationInView(this));
}

void ToolDragAndDropView::touchesEnded(ui::TouchSet const&, ui::Event const&) { ended(); }

// Repeats are kept, one id per filled holder: holders {2, -1, 2} give the id of weapon 2 twice,
// and startSmithingGame then charges two units.
std::vector<int> ToolDragAndDropView::getSelectedBlockIDs() const
{
    std::vector<int> ids;
    for (int weapon : mWildBlocksChoosen)
        if (weapon >= 0 && wildBlocks[std::size_t(weapon)])
            ids.push_back(wildBlocks[std::size_t(weapon)]->getUniqueBlockTypeIdentifier());
    return ids;
}

SmithingStartupViewNew::SmithingStartupViewNew() : VYUIViewController()
{
    setTitle("The Smith");
    refreshData();
}

SmithingStartupViewNew::~SmithingStartupViewNew() = default;

// Called on construction, from loadView and from viewWillAppear, and each call drops the selected
// blueprint. The blueprint and lock lists must stay the same length, since rows are looked up in
// both by one index.
void SmithingStartupViewNew::refreshData()
{
    mCharacter = SmithAccount::character();
    BlockSetRepository* blocks = BlockSetRepository::Instance();
    mResourceBlocks = blocks ? blocks->getResourceBlocks() : std::vector<onPointer<BlockData const>>();
    mBlueprints.clear();
    mAreBlueprintsLocked.clear();
    selectedBlueprint.reset();
    if (!mCharacter)
        return;
    auto hold = mCharacter->lockRecord();
    minedResources = mCharacter->getResourceInventory();
    for (auto const& entry : mCharacter->getBlueprintInventory().getItems()) {
        onPointer<Blueprint const> blueprint = entry ? entry->getBlueprint() : nullptr;
        // A null entry also gives a null blueprint, so testing the blueprint first keeps
        // hasBeenCompleted from being called through a null entry.
        if (!blueprint || entry->hasBeenCompleted())
            continue;
        mBlueprints.emplace_back(entry.get());
        mAreBlueprintsLocked.push_back(
            SmithingStartupView::isLocked(minedResources, blueprint->getResourceCost(), mResourceBlocks));
    }
}

// Checks the blueprints from the last refresh against the character and stops at the first one
// that can be paid for.
bool SmithingStartupViewNew::shouldGetUsersAttention()
{
    for (onPointer<BlueprintWithHistory const> const& entry : mBlueprints)
        if (onPointer<Blueprint const> blueprint = entry->getBlueprint())
            if (mCharacter && mCharacter->hasResources(blueprint->getResourceCost()))
                return true;
    return false;
}

void SmithingStartupViewNew::loadView()
{
    refreshData();
    if (PlayerAccount* account = SmithAccount::account())
        ++account->stats().mSmithDetailsLaunches;
    ns::Ref<UISkin> skin = UISkin::skinWithActiveType();
    ui::Rect const screen = ui::Screen::mainScreen().bounds();
    ns::Ref<ui::View> root = ui::View::create(mTableRect);
    setView(root.get());
    auto background = ns::make<ui::ImageView>(ui::Rect(0, 0, screen.width(), screen.height()));
    background->setImage(ui::Image::imageNamed("smithing_details_view_background.png"));
    // The column: weapon area, label, an empty slot, the table, the button.
    ui::Rect const area(0, 72, 320, 160);
    ui::Rect const label(30, 242, 260, 18);
    // Has to be set before createTableSection runs, which takes the row width from it. The table
    // covers y from 320 to 368, and the button starts 10 below it.
    mTableRect = ui::Rect(0, 320, 320, 48);
    // Centred for any screen width: at 320 the button runs from x 60 to 260.
    ui::Rect const button(screen.width() * 0.5f - 100, 378, 200, 30);
    // Added first so that it lies behind everything else.
    root->addSubview(background.get());
    root->addSubview(
        skin->skinnedButton(button, "Build Blueprint", this, [this](ui::Control* sender) { onStartGame(sender); })
            .get());
    mStatsTableViewController = ns::make<UILiteTableViewController>(
        mTableRect, UILiteTableViewController::Sections{createTableSection(0, skin.get())}, 1);
    mStatsTableViewController->loadView();
    root->addSubview(mStatsTableViewController->view());
    root->addSubview(SmithScreens::caption(label, "Choose a Blueprint to Build").get());
    // Takes its counts from the resources read by refreshData at the top of this method, so it
    // must be built after that call.
    mDragAndDropView = ns::make<ToolDragAndDropView>(area, minedResources);
    mDragAndDropView->setBackgroundColor(ui::Color::clearColor());
    root->addSubview(mDragAndDropView.get());
}

ns::Ref<UILiteTableViewSection> SmithingStartupViewNew::createTableSection(int, UISkin* skin)
{
    float const maxWidth = float(SmithScreens::contentWidth(*skin, mTableRect.width()));
    UILiteTableViewSection::Rows rows;
    for (std::size_t i = 0; i < mBlueprints.size(); ++i) {
        onPointer<Blueprint const> blueprint = mBlueprints[i]->getBlueprint();
        // Places without a matching resource type stay 0, and fractions are cut off as in the
        // payment.
        std::array<int, 5> costs{};
        for (std::size_t k = 0; k < costs.size() && k < mResourceBlocks.size(); ++k)
            costs[k] = int(blueprint->getResourceCost().getByIndex(mResourceBlocks[k]->getUniqueBlockTypeIdentifier()));
        ns::Ref<ItemResourceCostView> row = ns::make<ItemResourceCostView>(blueprint->getName().str(), costs, maxWidth);
        // A blueprint the player cannot afford yet is dimmed.
        row->setAlpha(mAreBlueprintsLocked[i] ? 0.45f : 1.0f);
        rows.push_back(row);
    }
    // Keeps the table from being empty. Tapping this placeholder does nothing, because
    // itemSelectedInSection returns while mBlueprints is empty.
    if (rows.empty())
        rows.push_back(ns::make<ItemIconNameCostView>(std::nullopt, "No Blueprints", -1, maxWidth));
    auto section = ns::make<UILiteTableViewSection>(rows, skin);
    section->setupOnSelectionCallback(this, &SmithingStartupViewNew::itemSelectedInSection);
    return section;
}

// The section number is ignored because the table has only one. Locked rows show the message and
// leave an earlier selection as it was.
void SmithingStartupViewNew::itemSelectedInSection(int, int row)
{
    if (mBlueprints.empty() || row < 0 || std::size_t(row) >= mBlueprints.size())
        return;
    if (mAreBlueprintsLocked[std::size_t(row)]) {
        showSmithPopUp(SmithingStartupView::kNoResourcesText);
        return;
    }
    selectedBlueprint = mBlueprints[std::size_t(row)]->getBlueprint();
}

void SmithingStartupViewNew::onStartGame(ui::Control*)
{
    if (!selectedBlueprint) {
        showSmithPopUp(SmithingStartupView::kChooseText);
        return;
    }
    // Empty holders are allowed, so the weapon list may be empty. The true passed on below makes
    // each listed weapon cost one unit on top of the blueprint's price.
    std::vector<int> const weapons = mDragAndDropView ? mDragAndDropView->getSelectedBlockIDs() : std::vector<int>();
    startSmithingGame(selectedBlueprint, weapons, mResourceBlocks, true);
}

void SmithingStartupViewNew::viewDidAppear(bool)
{
    if (!mBlueprints.empty())
        return;
    // Static because the sheet keeps using the delegate after this method has returned.
    static StoreSheet delegate;
    ns::Ref<ui::ActionSheet> sheet = ns::make<ui::ActionSheet>(
        SmithingStartupView::kStoreText, &delegate, "Go To Store", std::string(), std::vector<std::string>{});
    sheet->setActionSheetStyle(ui::ActionSheetStyle::BlackOpaque);
    sheet->showInView(view());
}
