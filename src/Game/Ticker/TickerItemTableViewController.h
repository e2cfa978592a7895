#pragma once
// The Tavern's table: one row per ticker item in the ticker's list order, each row the item's
// whole message with its header drawn over the start in the header colour, as on the strip. It
// scrolls to its end when built and follows new rows while the reader is at the end (or when
// told to); a tap on a row hands the row's item to the callback. Main thread only.

#include "Common/onPointer.h"
#include "Game/Menus/CustomUI/UILiteTableViewController.h"
#include "Game/Menus/CustomUI/UILiteView.h"
#include "Game/Ticker/TickerItem.h"

#include <functional>
#include <vector>

class UILiteTickerItemView final : public UILiteView
{
public:
    explicit UILiteTickerItemView(onPointer<TickerItem> const& item);
};

class TickerItemTableViewController final : public UILiteTableViewController
{
public:
    using Items = std::vector<onPointer<TickerItem>>;
    using Callback = std::function<void(onPointer<TickerItem> const&)>;
    // Within this many points of the end the reader counts as at the end.
    static constexpr float kArbitraryScrollPadding = 10;

    TickerItemTableViewController(ui::Rect const& frame, Items const& items);

    static Sections createSections(Items const& items, ui::Rect const& rect, UISkin* skin);
    static UILiteTableViewSection::Rows createRowsFromItems(Items const& items, float maxWidth);
    static ns::Ref<UILiteView> createViewForItem(onPointer<TickerItem> const& item);

    void setCallback(Callback callback) { mTickerItemSelectedCallback = std::move(callback); }
    void itemSelectedInSection(int sectionIndex, int rowIndex);
    void setContentSelectable(bool selectable);
    void scrollToEnd(bool animated);
    void appendItemsToEnd(Items const& items, bool forceScrollToEnd);
    void scrollToItem(onPointer<TickerItem> const& item, bool animated);

    Items const& items() const { return mItems; }

private:
    Items mItems;
    Callback mTickerItemSelectedCallback;
};
