/*
 * Builds one table section from the ticker items and keeps mItems beside it, where a tapped row's
 * number is looked up. The constructor fills the section, appendItemsToEnd() extends both, and a
 * tap reaches the callback through itemSelectedInSection(). Scrolling is done with the table
 * view's content offset and does nothing while there is no table view.
 */
#include "Game/Ticker/TickerItemTableViewController.h"

#include "Game/Menus/CustomUI/UIAssert.h"
#include "Game/Menus/CustomUI/UILiteLabel.h"
#include "Game/Menus/CustomUI/UISkin.h"
#include "Host/UIKit/Color.h"

#include <algorithm>

UILiteTickerItemView::UILiteTickerItemView(onPointer<TickerItem> const& item) : UILiteView(ui::Rect(0, 0, 0, 0))
{
    auto message = ns::make<UILiteLabel>(ui::Rect(0, 0, 0, 0), item->getConcatenatedMessage());
    auto header = ns::make<UILiteLabel>(ui::Rect(0, 0, 0, 0), item->getHeaderText());
    onColor const& color = item->getHeaderColor();
    header->setColor(ui::Color::rgba(color.r, color.g, color.b, color.a));
    // The message goes in before the header, which is to lie over its start.
    addChild(message.get());
    addChild(header.get());
}

// The base class is built before mItems exists, so createSections() is static and works from the
// constructor's argument, not from the member.
TickerItemTableViewController::TickerItemTableViewController(ui::Rect const& frame, Items const& items)
    : UILiteTableViewController(frame, createSections(items, frame, UISkin::skinWithType(5).get()), 1), mItems(items)
{
    if (UILiteTableViewSection* section = getSection(0))
        section->setupOnSelectionCallback(this, &TickerItemTableViewController::itemSelectedInSection);
}

UILiteTableViewController::Sections TickerItemTableViewController::createSections(Items const& items,
                                                                                  ui::Rect const& rect, UISkin* skin)
{
    float const maxWidth = skin ? float(skin->getMaxContentWidthForViewOfWidth(int(rect.width()))) : rect.width();
    Sections sections;
    sections.push_back(ns::make<UILiteTableViewSection>(createRowsFromItems(items, maxWidth), nullptr, nullptr, skin));
    return sections;
}

UILiteTableViewSection::Rows TickerItemTableViewController::createRowsFromItems(Items const& items, float)
{
    UILiteTableViewSection::Rows rows;
    for (onPointer<TickerItem> const& item : items)
        if (item)
            rows.push_back(createViewForItem(item));
    return rows;
}

ns::Ref<UILiteView> TickerItemTableViewController::createViewForItem(onPointer<TickerItem> const& item)
{
    return ns::make<UILiteTickerItemView>(item);
}

void TickerItemTableViewController::itemSelectedInSection(int sectionIndex, int rowIndex)
{
    UI_ASSERT(sectionIndex == 0, "sectionIndex == 0");
    UI_ASSERT(rowIndex >= 0 && static_cast<size_t>(rowIndex) < mItems.size(), "rowIndex < mItems.size()");
    // Calling an empty std::function throws, so a tap without a callback set is ignored.
    if (mTickerItemSelectedCallback)
        mTickerItemSelectedCallback(mItems[static_cast<size_t>(rowIndex)]);
}

void TickerItemTableViewController::setContentSelectable(bool selectable)
{
    if (UILiteTableViewSection* section = getSection(0))
        section->setContentIsSelectable(selectable);
}

void TickerItemTableViewController::scrollToEnd(bool animated)
{
    if (!tableView())
        return;
    // For 900 points of content in a 400 point view this gives 510: the end at 500 plus the
    // padding.
    float const end = getDecoratedHeight() - tableView()->bounds().height() + kArbitraryScrollPadding;
    tableView()->setContentOffset(ui::Point{0, end}, animated);
}

void TickerItemTableViewController::appendItemsToEnd(Items const& items, bool forceScrollToEnd)
{
    UILiteTableViewSection* section = getSection(0);
    if (!section)
        return;
    // The position is judged before the new rows add height. With 900 points in a 400 point view,
    // an offset of 490 or more counts as the end.
    bool atEnd = false;
    if (tableView()) {
        float const endOffset = getDecoratedHeight() - tableView()->bounds().height();
        atEnd = tableView()->contentOffset().y >= endOffset - kArbitraryScrollPadding;
    }
    int const rowsBefore = section->hasContent() ? section->contentCount() : 0;
    UILiteTableViewSection::Rows rows;
    for (onPointer<TickerItem> const& item : items) {
        if (!item)
            continue;
        // Taps index mItems by row number, so an item and its row are added as a pair and a null
        // adds neither.
        mItems.push_back(item);
        rows.push_back(createViewForItem(item));
    }
    section->appendRowsToEnd(rows);
    // Five rows or fewer are not followed unless forced. redecorate() runs first because
    // scrollToEnd() computes its target from the decorated height.
    if ((rowsBefore > 5 && atEnd) || forceScrollToEnd) {
        redecorate();
        scrollToEnd(true);
    }
}

void TickerItemTableViewController::scrollToItem(onPointer<TickerItem> const& item, bool animated)
{
    UILiteTableViewSection* section = getSection(0);
    auto found = std::find(mItems.begin(), mItems.end(), item);
    if (!section || !tableView() || found == mItems.end()) {
        scrollToEnd(animated);
        return;
    }
    // The place in mItems is a content index; the section converts it, since its row numbering
    // need not be the same.
    int const row = section->contentIndexToRowIndex(static_cast<int>(found - mItems.begin()));
    tableView()->setContentOffset(ui::Point{0, section->getRectForRow(row).y()}, animated);
}
