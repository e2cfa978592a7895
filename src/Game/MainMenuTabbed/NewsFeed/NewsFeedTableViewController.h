#pragma once
// The paged list of the news feed: one news item row per item, an "Older News Items" row at
// the bottom, and the items kept in row order for selection and for merging older pages.

#include "Game/Arena/NewsItem/NewsItem.h"
#include "Game/MainMenuTabbed/Friends/PagedResourceTable.h"

class NewsFeedTableViewController final : public PagedResourceTable<NewsItem>
{
public:
    static constexpr char const* kLoadFailedText = "News Item Not Loaded";

    NewsFeedTableViewController(ui::Rect const& frame, Series const& items, UISkin* skin, ui::View* header,
                                ui::View* footer);

    static Rows createRowsFromNewsItems(Series const& items, float maxWidth);
    void appendNewsItems(Series const& items, bool appendToEnd) { appendSeries(items, appendToEnd); }
    void filterOutExistingNewsItems(Series& items) const { filterOutExisting(items); }
    Series const& newsItems() const { return series(); }

private:
    Rows createRows(Series const& items, float maxWidth) const override
    {
        return createRowsFromNewsItems(items, maxWidth);
    }
};
