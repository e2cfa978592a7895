/*
 * Keeps the rows of one section in step with the table view that shows them. Inserting or removing
 * rows edits mAllRows first, then reports the matching index paths to the table inside an update
 * block; insertRowsBeforeIndex and clearContent then lay the decoration again from the new row
 * rectangles. Without an owner or table the edits stop at the vector, so a section can be filled
 * before it is attached. Layout changes travel the other way, from a row through the callback set
 * in registerRow to the controller. Paging cells have to be set up before the first decorate,
 * because both add rows at the outer ends of the vector.
 */
#include "Game/Menus/CustomUI/UILiteTableViewSection.h"

#include "Game/Menus/CustomUI/UIAssert.h"
#include "Game/Menus/CustomUI/UILiteImageView.h"
#include "Game/Menus/CustomUI/UILiteTableViewCell.h"
#include "Game/Menus/CustomUI/UILiteTableViewController.h"
#include "Host/UIKit/ImageView.h"
#include "Host/UIKit/Screen.h"

#include <algorithm>

UILiteTableViewSection::UILiteTableViewSection(Rows const& rows, ui::View* header, ui::View* footer, UISkin* skin)
    : mHeader(header), mFooter(footer), mSkin(skin)
{
    for (ns::Ref<UILiteView> const& row : rows) {
        mAllRows.push_back(row);
        registerRow(row.get());
    }
    if (rows.empty())
        addNoContentCellOnInit();
    // The three backgrounds are looked up once here, and setupCellForRow then reuses them for each
    // cell it fills.
    if (mSkin) {
        mContentCellBackgroundImage = UISkin::imageNamedOrNone(mSkin->getBoxPartImageName(UISkin::MiddleBackground));
        mTopFramingBackgroundImage = UISkin::imageNamedOrNone(mSkin->getBoxPartImageName(UISkin::BackgroundTop));
        mBottomFramingBackgroundImage = UISkin::imageNamedOrNone(mSkin->getBoxPartImageName(UISkin::BackgroundBottom));
    }
}

UILiteTableViewSection::UILiteTableViewSection(Rows const& rows, UISkin* skin)
    : UILiteTableViewSection(rows, nullptr, nullptr, skin)
{}

UILiteTableViewSection::~UILiteTableViewSection()
{
    // Rows are reference counted and may outlive the section, so their callbacks must stop
    // pointing at it before it goes.
    for (ns::Ref<UILiteView> const& row : mAllRows)
        row->setOnLayoutChangedCallback({});
    for (ns::Ref<ui::View> const& view : mDecorationViews)
        view->removeFromSuperview();
}

ui::TableView* UILiteTableViewSection::tableView() const { return mOwner ? mOwner->tableView() : nullptr; }

// A row holds a single layout callback, so registering it here replaces the one it had.
void UILiteTableViewSection::registerRow(UILiteView* row)
{
    row->setOnLayoutChangedCallbackTarget(this, &UILiteTableViewSection::onCellChangedLayout);
}

void UILiteTableViewSection::deregisterRow(UILiteView* row)
{
    // The row may have been registered elsewhere since; only a callback that still points at this
    // section is cleared.
    if (row->onLayoutChangedCallback().target() == this)
        row->setOnLayoutChangedCallback({});
}

void UILiteTableViewSection::onCellChangedLayout()
{
    if (mOwner)
        mOwner->onCellRequestedReload();
}

void UILiteTableViewSection::setContentIsSelectable(bool selectable)
{
    mIsContentSelectable = selectable;
    if (!selectable && mOwner)
        mOwner->reloadTableContents();
}

void UILiteTableViewSection::setNoContentText(std::string const& text)
{
    mNoContentText = text;
    if (mNoContentCell) {
        mNoContentCell->setText(text);
        mNoContentCell->requestDraw();
    }
}

// --- Row indexes ---

int UILiteTableViewSection::contentStart() const { return (mSkinTopFramingCell ? 1 : 0) + (mTopMoreCell ? 1 : 0); }

// Counts back from the last row over the bottom framing and bottom more rows. With both framing
// rows, both more rows and three content rows there are 7 rows: contentStart() is 2 and this gives
// 7 - 1 - 1 - 1 = 4. With no content rows it gives contentStart() - 1, which is what hasContent()
// tests.
int UILiteTableViewSection::contentEnd() const
{
    return numberOfRows() - 1 - (mSkinBottomFramingCell ? 1 : 0) - (mBottomMoreCell ? 1 : 0);
}

int UILiteTableViewSection::topMoreIndex() const
{
    if (!mTopMoreCell)
        return -1;
    return mSkinTopFramingCell ? 1 : 0;
}

int UILiteTableViewSection::bottomMoreIndex() const
{
    if (!mBottomMoreCell)
        return -1;
    return hasContent() ? contentEnd() + 1 : contentStart();
}

// Framing and more rows give -1. With content starting at row 2, row 4 becomes content index 2.
// The no-content row lies in the content range, so it maps to 0.
int UILiteTableViewSection::rowIndexToContentIndex(int row) const
{
    return isContentRow(row) ? row - contentStart() : -1;
}

UILiteView* UILiteTableViewSection::liteViewForRow(int row) const
{
    return row >= 0 && row < numberOfRows() ? mAllRows[static_cast<size_t>(row)].get() : nullptr;
}

// --- Content ---

ns::Ref<UILiteLabel> UILiteTableViewSection::createDefaultMoreCell(std::string const& text) const
{
    ns::Ref<UILiteLabel> cell = ns::make<UILiteLabel>(ui::Rect{}, text);
    cell->setHorizontalAlignment(UILiteView::AlignCentre);
    cell->setVerticalAlignment(UILiteView::AlignCentre);
    UISkin::formatLabelAsTableViewMoreCell(cell.get());
    return cell;
}

// Either cell may be null, which leaves that side without a more row. The cells go to the very
// ends of mAllRows, while the index methods expect framing rows outside them, so this has to run
// before decorate adds any framing. The table is not told about the new rows here.
void UILiteTableViewSection::setupPaginationWithTopMoreCell(UILiteView* topMoreCell, UILiteView* bottomMoreCell,
                                                            UITargetAction<int> requestMoreTop,
                                                            UITargetAction<int> requestMoreBottom)
{
    mRequestMoreTopCallback = std::move(requestMoreTop);
    mRequestMoreBottomCallback = std::move(requestMoreBottom);
    if (topMoreCell) {
        mTopMoreCell = ns::Ref<UILiteView>(topMoreCell);
        mIsTopMoreEnabled = true;
        mAllRows.insert(mAllRows.begin(), mTopMoreCell);
        registerRow(topMoreCell);
    }
    if (bottomMoreCell) {
        mBottomMoreCell = ns::Ref<UILiteView>(bottomMoreCell);
        mIsBottomMoreEnabled = true;
        mAllRows.push_back(mBottomMoreCell);
        registerRow(bottomMoreCell);
    }
}

// Disabling only dims the cell and makes rowSelected ignore it. The row stays in the list, so no
// row index moves.
void UILiteTableViewSection::setTopMoreButtonEnabled(bool enabled)
{
    mIsTopMoreEnabled = enabled;
    if (mTopMoreCell) {
        mTopMoreCell->setAlpha(enabled ? 1.0f : 0.3f);
        mTopMoreCell->requestDraw();
    }
}

void UILiteTableViewSection::setBottomMoreButtonEnabled(bool enabled)
{
    mIsBottomMoreEnabled = enabled;
    if (mBottomMoreCell) {
        mBottomMoreCell->setAlpha(enabled ? 1.0f : 0.3f);
        mBottomMoreCell->requestDraw();
    }
}

void UILiteTableViewSection::appendRowsToBeginning(Rows const& rows)
{
    if (rows.empty())
        return;
    removeNoContentCell();
    insertRowsBeforeIndex(rows, 0, ui::TableViewRowAnimation::Top);
}

void UILiteTableViewSection::appendRowsToEnd(Rows const& rows)
{
    if (rows.empty())
        return;
    removeNoContentCell();
    insertRowsBeforeIndex(rows, hasContent() ? contentCount() : 0, ui::TableViewRowAnimation::Bottom);
}

// Puts the rows in front of the given content index, keeping their order. With contentStart() at 2
// and contentIndex 3, two new rows land at rows 5 and 6. Each goes in behind the one before, so
// the collected paths are already the final positions, as the table expects for insertions. The
// rows must not be empty, and the index is not range checked.
void UILiteTableViewSection::insertRowsBeforeIndex(Rows const& rows, int contentIndex,
                                                   ui::TableViewRowAnimation animation)
{
    UI_ASSERT(!rows.empty(), "rows");
    int first = contentStart() + contentIndex;
    std::vector<ui::IndexPath> paths;
    for (size_t i = 0; i < rows.size(); ++i) {
        int row = first + static_cast<int>(i);
        mAllRows.insert(mAllRows.begin() + row, rows[i]);
        registerRow(rows[i].get());
        paths.push_back({mSectionIndex, row});
    }
    if (ui::TableView* table = tableView()) {
        table->beginUpdates();
        table->insertRowsAtIndexPaths(paths, animation);
        table->endUpdates();
    }
    // The decoration is measured from row rectangles, so it is laid again only after the table has
    // taken in the new rows.
    decorate();
    if (ui::TableView* table = tableView())
        table->setNeedsLayout();
}

// Takes inclusive row indexes, not content indexes, and does not renew the decoration;
// clearContent does that itself afterwards.
void UILiteTableViewSection::removeRows(int first, int last)
{
    std::vector<ui::IndexPath> paths;
    // Going from the last row to the first keeps the lower indexes valid while erasing. Removing
    // rows 2 to 4 erases 4, 3 and 2, so each path still names the row's position before the
    // deletion, which is what the table expects. Indexes outside the list are skipped.
    for (int row = last; row >= first; --row) {
        if (row < 0 || row >= numberOfRows())
            continue;
        deregisterRow(mAllRows[static_cast<size_t>(row)].get());
        mAllRows.erase(mAllRows.begin() + row);
        paths.push_back({mSectionIndex, row});
    }
    std::reverse(paths.begin(), paths.end());
    if (ui::TableView* table = tableView(); table && !paths.empty()) {
        table->beginUpdates();
        table->deleteRowsAtIndexPaths(paths, ui::TableViewRowAnimation::Fade);
        table->endUpdates();
    }
}

void UILiteTableViewSection::clearContent()
{
    if (!mNoContentCell) {
        if (hasContent())
            removeRows(contentStart(), contentEnd());
        insertNoContentCell();
    }
    decorate();
}

ns::Ref<UILiteLabel> UILiteTableViewSection::createNoContentCell() const
{
    ns::Ref<UILiteLabel> cell = ns::make<UILiteLabel>(ui::Rect{}, mNoContentText);
    cell->setTextAlignment(1);
    cell->setHorizontalAlignment(UILiteView::AlignCentre);
    cell->setVerticalAlignment(UILiteView::AlignCentre);
    return cell;
}

void UILiteTableViewSection::insertNoContentCell()
{
    ns::Ref<UILiteLabel> cell = createNoContentCell();
    mNoContentCell = cell;
    insertRowsBeforeIndex({cell}, 0, ui::TableViewRowAnimation::Top);
}

void UILiteTableViewSection::removeNoContentCell()
{
    if (!mNoContentCell)
        return;
    auto it = std::find(mAllRows.begin(), mAllRows.end(), ns::Ref<UILiteView>(mNoContentCell));
    mNoContentCell = nullptr;
    if (it != mAllRows.end()) {
        int row = static_cast<int>(it - mAllRows.begin());
        removeRows(row, row);
    }
}

// Called from the constructor, where there is no owner and no framing or more row yet. The cell
// therefore goes straight in at row 0, without a table update or decoration.
void UILiteTableViewSection::addNoContentCellOnInit()
{
    mNoContentCell = createNoContentCell();
    mAllRows.insert(mAllRows.begin() + contentStart(), mNoContentCell);
    registerRow(mNoContentCell.get());
}

// Without a skin, or when the skin has no middle image, the view comes back unwrapped, so callers
// can use the result either way.
ns::Ref<UILiteView> UILiteTableViewSection::wrapCellInBackgroundView(UILiteView* view) const
{
    ui::Image* middle = mSkin ? mSkin->getBoxPartImage(UISkin::MiddleBackground) : nullptr;
    if (!middle)
        return ns::Ref<UILiteView>(view);
    auto wrapped = ns::make<UILiteImageView>(ui::Rect{}, ns::Ref<ui::Image>(middle), UILiteImageView::Stretched);
    wrapped->addChild(view);
    return wrapped;
}

ns::Ref<ui::View> UILiteTableViewSection::defaultPaddingHeader()
{
    ns::Ref<ui::View> view = ui::View::create({0, 0, ui::Screen::mainScreen().bounds().width(), 72});
    view->setBackgroundColor(ui::Color::clearColor());
    view->setOpaque(false);
    return view;
}

ns::Ref<ui::View> UILiteTableViewSection::defaultPaddingFooter() { return defaultPaddingHeader(); }

// --- What the controller asks ---

float UILiteTableViewSection::getRowHeight(int row) const
{
    // Framing rows exist only after decorate found a skin, so mSkin can be used here without a
    // check. They are tested first so that a fixed row height cannot change the border.
    if (row == 0 && mSkinTopFramingCell)
        return static_cast<float>(mSkin->boxBorderTop());
    if (row == numberOfRows() - 1 && mSkinBottomFramingCell)
        return static_cast<float>(mSkin->boxBorderBottom());
    // A fixed height is final: it replaces the measured height and gets no inner padding. More
    // rows are still measured.
    if (mFixedRowHeight != 0 && !isTopMoreRow(row) && !isBottomMoreRow(row))
        return mFixedRowHeight;
    UILiteView* view = liteViewForRow(row);
    if (!view)
        return 0;
    // Asking for the view only if it is loaded keeps a height query from loading it; until then
    // the width counts as 0.
    float ownerWidth = mOwner && mOwner->viewIfLoaded() ? mOwner->viewIfLoaded()->bounds().width() : 0;
    float maxWidth =
        mSkin ? static_cast<float>(mSkin->getMaxContentWidthForViewOfWidth(static_cast<int>(ownerWidth))) : ownerWidth;
    float height = mUseSmallestEncompassingCellHeights
                       ? view->calcSmallestEncompassingFrameWithMaxWidth(maxWidth).height()
                       : view->frame().height();
    // The measured height covers only the view itself. A 40 point high view with inner padding of
    // 6 above and 4 below gives a 50 point row.
    if (mSkin)
        height += static_cast<float>(mSkin->innerPaddingTop() + mSkin->innerPaddingBottom());
    return height;
}

float UILiteTableViewSection::getHeaderHeight() const
{
    if (!mHeader)
        return 0;
    return mFixedHeaderHeight > 0 ? mFixedHeaderHeight : mHeader->frame().height();
}

float UILiteTableViewSection::getFooterHeight() const
{
    if (!mFooter)
        return 0;
    return mFixedFooterHeight > 0 ? mFixedFooterHeight : mFooter->frame().height();
}

// Switching selection off also makes the more rows unselectable. A disabled more row, on the other
// hand, still counts as selectable here; rowSelected is what ignores it.
bool UILiteTableViewSection::isRowSelectable(int row) const
{
    if (!mIsContentSelectable)
        return false;
    return isContentRow(row) || isTopMoreRow(row) || isBottomMoreRow(row);
}

void UILiteTableViewSection::rowSelected(int row)
{
    // A callback may replace the sections and drop the last reference to this one, so it is held
    // until the method returns.
    ns::Ref<UILiteTableViewSection> keep(this);
    if (!isContentRow(row)) {
        if (isTopMoreRow(row) && mIsTopMoreEnabled)
            mRequestMoreTopCallback.perform(mSectionIndex);
        else if (isBottomMoreRow(row) && mIsBottomMoreEnabled)
            mRequestMoreBottomCallback.perform(mSectionIndex);
        return;
    }
    // The no-content row passes the content test above, so it is excluded here and a tap on it
    // reports nothing.
    if (hasContent() && !mNoContentCell)
        mItemSelectedCallback.perform(mSectionIndex, rowIndexToContentIndex(row));
}

void UILiteTableViewSection::setupCellForRow(UILiteTableViewCell* cell, int row) const
{
    ns::Ref<ui::Image> background;
    if (mSkin) {
        // Content and more rows are tested before the outer positions, because until decorate adds
        // framing rows, row 0 and the last row can be ordinary rows that need the middle
        // background.
        if (isContentRow(row) || isTopMoreRow(row) || isBottomMoreRow(row))
            background = mContentCellBackgroundImage;
        else if (row == 0)
            background = mTopFramingBackgroundImage;
        else if (row == numberOfRows() - 1)
            background = mBottomFramingBackgroundImage;
    }
    cell->setupCellWithView(liteViewForRow(row), background, getRowHeight(row));
    cell->setSelectable(isRowSelectable(row));
}

ui::Rect UILiteTableViewSection::getRectForRow(int row) const
{
    ui::TableView* table = tableView();
    return table ? table->rectForRowAtIndexPath({mSectionIndex, row}) : ui::Rect{};
}

void UILiteTableViewSection::removeDecoration()
{
    for (ns::Ref<ui::View> const& view : mDecorationViews)
        view->removeFromSuperview();
    mDecorationViews.clear();
}

// Rebuilds the overlay from scratch, so it can be called after each change without piling up
// views. Without a skin or a table it only removes the old overlay and returns an empty rectangle.
// It may also add the framing rows, so row indexes taken before a first call can be out of date
// after it.
ui::Rect UILiteTableViewSection::decorate()
{
    removeDecoration();
    ui::TableView* table = tableView();
    if (!mSkin || !table)
        return {};
    float const tableWidth = table->frame().width();
    bool addedFraming = false;
    // The framing cells are kept once made, so later calls do not add the rows again. A border of
    // 0 gets no row.
    if (mSkin->boxBorderTop() > 0 && !mSkinTopFramingCell) {
        ui::Rect rect{0, 0, tableWidth, static_cast<float>(mSkin->boxBorderTop())};
        if (ui::Image* image = mSkin->getBoxPartImage(UISkin::BackgroundTop))
            mSkinTopFramingCell =
                ns::make<UILiteImageView>(rect, ns::Ref<ui::Image>(image), UILiteImageView::Stretched);
        else
            mSkinTopFramingCell = ns::make<UILiteView>(rect);
        // From here on each other row sits one index further down, which contentStart() takes into
        // account through mSkinTopFramingCell.
        mAllRows.insert(mAllRows.begin(), mSkinTopFramingCell);
        registerRow(mSkinTopFramingCell.get());
        addedFraming = true;
    }
    if (mSkin->boxBorderBottom() > 0 && !mSkinBottomFramingCell) {
        ui::Rect rect{0, 0, tableWidth, static_cast<float>(mSkin->boxBorderBottom())};
        if (ui::Image* image = mSkin->getBoxPartImage(UISkin::BackgroundBottom))
            mSkinBottomFramingCell =
                ns::make<UILiteImageView>(rect, ns::Ref<ui::Image>(image), UILiteImageView::TiledVertically);
        else
            mSkinBottomFramingCell = ns::make<UILiteView>(rect);
        mAllRows.push_back(mSkinBottomFramingCell);
        registerRow(mSkinBottomFramingCell.get());
        addedFraming = true;
    }
    // The framing rows are new to the table.
    if (addedFraming)
        table->reloadData();

    // The frame runs from the top of the first row to the bottom of the last, leaving out the
    // section's header and footer. A first row at y 100 and a last row at y 400 that is 20 high
    // give a height of 320.
    ui::Rect first = getRectForRow(0);
    ui::Rect last = getRectForRow(numberOfRows() - 1);
    float const x = table->frame().x();
    // The width is limited to what is left of the screen beside the table's x: a 320 wide table at
    // x 20 on a 320 wide screen gives 300.
    ui::Rect framed{x, first.y(), std::min(tableWidth, ui::Screen::mainScreen().bounds().width() - x),
                    last.y() + last.height() - first.y()};

    // Both loops count through UISkin's part numbers, so the edges and the corners must each stay
    // consecutive in that enum. A part without an image is skipped.
    for (unsigned part = UISkin::LeftEdge; part <= UISkin::BottomEdge; ++part) {
        ui::Image* image = mSkin->getBoxPartImage(part);
        if (!image)
            continue;
        auto view = ns::make<ui::ImageView>(mSkin->getRectForBoxPart(part, framed));
        view->setImage(ns::Ref<ui::Image>(image));
        table->addSubview(view.get());
        table->bringSubviewToFront(view.get());
        mDecorationViews.emplace_back(view.get());
    }
    for (unsigned part = UISkin::TopLeftCorner; part <= UISkin::BottomRightCorner; ++part) {
        ui::Image* image = mSkin->getBoxPartImage(part);
        if (!image)
            continue;
        ui::Rect rect = mSkin->getRectForBoxPart(part, framed);
        // A corner image can be larger than its part of the box, so it sits at its own size inside
        // a view that clips it.
        ns::Ref<ui::View> clip = ui::View::create(rect);
        clip->setClipsToBounds(true);
        clip->setBackgroundColor(ui::Color::clearColor());
        clip->setOpaque(false);
        auto imageView = ns::make<ui::ImageView>(ns::Ref<ui::Image>(image));
        // Bottom corners line up with the lower end of the clip. A 32 high image in a 20 high clip
        // is placed at y -12, so its lowest 20 points show.
        if (part == UISkin::BottomLeftCorner || part == UISkin::BottomRightCorner) {
            ui::Rect f = imageView->frame();
            imageView->setFrame({0, rect.height() - f.height(), f.width(), f.height()});
        }
        clip->addSubview(imageView.get());
        table->addSubview(clip.get());
        table->bringSubviewToFront(clip.get());
        mDecorationViews.push_back(clip);
    }
    table->setNeedsLayout();
    return framed;
}
