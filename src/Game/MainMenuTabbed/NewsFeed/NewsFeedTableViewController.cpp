/*
 * Turns a series of news items into table rows, while the paged table base class handles paging,
 * appending and selection.
 */
#include "Game/MainMenuTabbed/NewsFeed/NewsFeedTableViewController.h"

#include "Game/MainMenuTabbed/NewsFeed/NewsItemView.h"

// The rows come from the static function because a virtual call to createRows could not reach this
// class while its base is still being constructed.
NewsFeedTableViewController::NewsFeedTableViewController(ui::Rect const& frame, Series const& items, UISkin* skin,
                                                         ui::View* header, ui::View* footer)
    : PagedResourceTable(frame, createRowsFromNewsItems(items, float(rowWidth(frame.width(), skin))), items, skin,
                         header, footer)
{
    // Until the page sets its callback, selecting a row does nothing.
    hookSelection();
}

NewsFeedTableViewController::Rows NewsFeedTableViewController::createRowsFromNewsItems(Series const& items,
                                                                                       float maxWidth)
{
    Rows rows;
    rows.reserve(items.size());
    // Each item gets a row in the same order, so a row's index is also its item's index.
    for (auto const& item : items)
        rows.push_back(ns::make<NewsItemView>(maxWidth, UniqueResourceSeries::resolvedInMemory(item), kLoadFailedText));
    return rows;
}
