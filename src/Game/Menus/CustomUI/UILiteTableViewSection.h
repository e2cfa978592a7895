/*
 * Holds the rows of one table section in a single vector and answers for their number, heights,
 * selection and framing. The positions of the special rows are computed from which special cells
 * exist, so no stored index has to be updated when rows come or go. Once setOwner and
 * setSectionIndex have been called, row changes also reach the controller's table. A selected row
 * comes in through rowSelected and leaves through a target-action callback that carries the
 * section index.
 */
#pragma once
// One section of a lite table: the ordered rows (lite views) it shows, with bookkeeping rows
// around the content: framing rows as high as the skin's top and bottom borders, optional
// "more" rows for paging above and below, and a no-content row standing in while there is no
// content. It also frames itself with the skin's edge and corner images laid over the table.

#include "Game/Menus/CustomUI/UILiteLabel.h"
#include "Game/Menus/CustomUI/UISkin.h"
#include "Game/Menus/CustomUI/UITargetAction.h"
#include "Host/UIKit/TableView.h"

#include <string>
#include <vector>

class UILiteTableViewCell;
class UILiteTableViewController;

class UILiteTableViewSection : public ns::Object
{
public:
    using Rows = std::vector<ns::Ref<UILiteView>>;

    // A null header or footer has height 0. A null skin means no framing rows, no cell backgrounds
    // and no inner padding.
    UILiteTableViewSection(Rows const& rows, ui::View* header, ui::View* footer, UISkin* skin);
    UILiteTableViewSection(Rows const& rows, UISkin* skin);
    ~UILiteTableViewSection() override;

    // Selection of content rows: (section index, content index).
    template <typename T> void setupOnSelectionCallback(T* target, void (T::*action)(int, int))
    {
        // Setting the callback also turns selection on, so a call to setContentIsSelectable(false)
        // has to come after it to last.
        mItemSelectedCallback.set(target, action);
        mIsContentSelectable = true;
    }
    void setContentIsSelectable(bool selectable);
    bool isContentSelectable() const { return mIsContentSelectable; }

    void setNoContentText(std::string const& text);
    std::string const& noContentText() const { return mNoContentText; }
    UILiteLabel* noContentCell() const { return mNoContentCell.get(); }

    // Paging.
    ns::Ref<UILiteLabel> createDefaultMoreCell(std::string const& text) const;
    // The target's methods receive the section index, so one target can serve several sections.
    template <typename T>
    void setupPagination(UILiteView* topMoreCell, UILiteView* bottomMoreCell, T* target, void (T::*requestMoreTop)(int),
                         void (T::*requestMoreBottom)(int))
    {
        UITargetAction<int> top(target, requestMoreTop);
        UITargetAction<int> bottom(target, requestMoreBottom);
        setupPaginationWithTopMoreCell(topMoreCell, bottomMoreCell, std::move(top), std::move(bottom));
    }
    void setupPaginationWithTopMoreCell(UILiteView* topMoreCell, UILiteView* bottomMoreCell,
                                        UITargetAction<int> requestMoreTop, UITargetAction<int> requestMoreBottom);
    void setTopMoreButtonEnabled(bool enabled);
    void setBottomMoreButtonEnabled(bool enabled);
    bool isTopMoreEnabled() const { return mIsTopMoreEnabled; }
    bool isBottomMoreEnabled() const { return mIsBottomMoreEnabled; }

    // Content changes.
    void appendRowsToBeginning(Rows const& rows);
    void appendRowsToEnd(Rows const& rows);
    // contentIndex runs from 0 to contentCount(), where the latter adds behind the last content
    // row.
    void insertRowsBeforeIndex(Rows const& rows, int contentIndex, ui::TableViewRowAnimation animation);
    void clearContent();
    void removeRows(int first, int last);

    // Row indexes.
    int numberOfRows() const { return static_cast<int>(mAllRows.size()); }
    int contentStart() const;
    int contentEnd() const;
    int contentCount() const { return contentEnd() - contentStart() + 1; }
    // Also true while the no-content row is the only one; noContentCell() tells the two cases
    // apart.
    bool hasContent() const { return contentEnd() >= contentStart(); }
    int topMoreIndex() const;
    int bottomMoreIndex() const;
    int rowIndexToContentIndex(int row) const;
    // Does no range check. With a top framing row and a top more row, content index 2 becomes row
    // 4.
    int contentIndexToRowIndex(int contentIndex) const { return contentIndex + contentStart(); }
    UILiteView* liteViewForRow(int row) const;

    // What the controller asks.
    float getRowHeight(int row) const;
    float getHeaderHeight() const;
    float getFooterHeight() const;
    bool isRowSelectable(int row) const;
    void rowSelected(int row);
    void setupCellForRow(UILiteTableViewCell* cell, int row) const;
    ui::Rect decorate();
    void removeDecoration();
    ui::Rect getRectForRow(int row) const;

    ui::View* header() const { return mHeader.get(); }
    ui::View* footer() const { return mFooter.get(); }
    UILiteView* topMoreCell() const { return mTopMoreCell.get(); }
    UILiteView* bottomMoreCell() const { return mBottomMoreCell.get(); }
    UILiteView* skinTopFramingCell() const { return mSkinTopFramingCell.get(); }
    UILiteView* skinBottomFramingCell() const { return mSkinBottomFramingCell.get(); }
    std::vector<ns::Ref<ui::View>> const& decorationViews() const { return mDecorationViews; }
    UISkin* getSkin() const { return mSkin.get(); }
    float fixedRowHeight() const { return mFixedRowHeight; }
    // 0 means that rows are measured one by one.
    void setFixedRowHeight(float height) { mFixedRowHeight = height; }
    float fixedHeaderHeight() const { return mFixedHeaderHeight; }
    // Used only when above 0 and when there is a header; the footer height works the same way.
    void setFixedHeaderHeight(float height) { mFixedHeaderHeight = height; }
    float fixedFooterHeight() const { return mFixedFooterHeight; }
    void setFixedFooterHeight(float height) { mFixedFooterHeight = height; }
    bool useSmallestEncompassingCellHeights() const { return mUseSmallestEncompassingCellHeights; }
    void setUseSmallestEncompassingCellHeights(bool on) { mUseSmallestEncompassingCellHeights = on; }
    int sectionIndex() const { return mSectionIndex; }
    // Has to match the section's place in the table, since index paths and callbacks are built
    // from it.
    void setSectionIndex(int index) { mSectionIndex = index; }
    // The owner is a plain pointer, so it must be reset if the section outlives the controller.
    void setOwner(UILiteTableViewController* owner) { mOwner = owner; }
    UILiteTableViewController* owner() const { return mOwner; }

    // A clear view of (0, 0, screen width, 72) for empty space above or below a section.
    static ns::Ref<ui::View> defaultPaddingHeader();
    static ns::Ref<ui::View> defaultPaddingFooter();
    // The view in a stretched image view of the skin's middle image, when it has one.
    ns::Ref<UILiteView> wrapCellInBackgroundView(UILiteView* view) const;

    // A row asked for a new layout.
    void onCellChangedLayout();

private:
    void registerRow(UILiteView* row);
    void deregisterRow(UILiteView* row);
    ns::Ref<UILiteLabel> createNoContentCell() const;
    void insertNoContentCell();
    void removeNoContentCell();
    void addNoContentCellOnInit();
    ui::TableView* tableView() const;
    // The check for the cell matters because topMoreIndex() is -1 without one, and a row of -1
    // would otherwise match.
    bool isTopMoreRow(int row) const { return mTopMoreCell && row == topMoreIndex(); }
    bool isBottomMoreRow(int row) const { return mBottomMoreCell && row == bottomMoreIndex(); }
    bool isContentRow(int row) const { return row >= contentStart() && row <= contentEnd(); }

    ns::Ref<ui::View> mHeader;
    ns::Ref<ui::View> mFooter;
    std::string mNoContentText = "No items";
    ns::Ref<UILiteLabel> mNoContentCell;
    ns::Ref<UILiteView> mTopMoreCell;
    ns::Ref<UILiteView> mBottomMoreCell;
    bool mIsTopMoreEnabled = false;
    bool mIsBottomMoreEnabled = false;
    bool mUseSmallestEncompassingCellHeights = true;
    // Both framing cells stay null until decorate runs with a table and a skin that has borders.
    ns::Ref<UILiteView> mSkinTopFramingCell;
    ns::Ref<UILiteView> mSkinBottomFramingCell;
    // Order: top framing, top more, content, bottom more, bottom framing. The index methods depend
    // on it.
    Rows mAllRows;
    float mFixedRowHeight = 0;
    float mFixedHeaderHeight = 0;
    float mFixedFooterHeight = 0;
    ns::Ref<UISkin> mSkin;
    UITargetAction<int, int> mItemSelectedCallback;
    UITargetAction<int> mRequestMoreTopCallback;
    UITargetAction<int> mRequestMoreBottomCallback;
    // Subviews of the table rather than rows, so they do not move with the rows and have to be
    // rebuilt by decorate.
    std::vector<ns::Ref<ui::View>> mDecorationViews;
    UILiteTableViewController* mOwner = nullptr;
    bool mIsContentSelectable = false;
    int mSectionIndex = 0;
    ns::Ref<ui::Image> mContentCellBackgroundImage;
    ns::Ref<ui::Image> mTopFramingBackgroundImage;
    ns::Ref<ui::Image> mBottomFramingBackgroundImage;
};
