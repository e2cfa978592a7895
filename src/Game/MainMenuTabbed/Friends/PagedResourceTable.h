#pragma once
// The paged one-section table of the community lists (characters, wall comments, news items):
// the rows' resources kept in row order beside the rows, further pages merged without showing
// a resource twice, optional "more" rows at either end, and the chosen row handed to the
// owner boxed. A subclass makes the rows.

#include "Game/MainMenuTabbed/Friends/UniqueResourceSeries.h"
#include "Game/Menus/CustomUI/UIAssert.h"
#include "Game/Menus/CustomUI/UILiteTableViewController.h"
#include "Game/Menus/CustomUI/UISkin.h"
#include "Game/Menus/CustomUI/UITargetAction.h"
#include "Kernel/Resource/onOCResourcePtr.h"

#include <optional>
#include <string>
#include <vector>

template <typename T> class PagedResourceTable : public UILiteTableViewController
{
public:
    using Series = std::vector<onResourcePtr<T>>;
    using Rows = UILiteTableViewSection::Rows;

    // The row width of a table: its width, or the skin's content width for it, in whole points.
    static int rowWidth(float tableWidth, UISkin const* skin)
    {
        int const width = static_cast<int>(tableWidth);
        return skin ? skin->getMaxContentWidthForViewOfWidth(width) : width;
    }

    template <typename Owner> void setOnSelectionCallback(Owner* target, void (Owner::*selector)(onOCResourcePtr*))
    {
        mSelected.set(target, selector);
    }
    // The section's hook: hands the row's resource (boxed) to the owner.
    void itemSelectedInSection(int sectionIndex, int rowIndex)
    {
        UI_ASSERT(sectionIndex == 0, "sectionIndex == 0");
        UI_ASSERT(rowIndex >= 0 && size_t(rowIndex) < mSeries.size(), "rowIndex < series.size()");
        if (sectionIndex != 0 || rowIndex < 0 || size_t(rowIndex) >= mSeries.size() || !mSelected.isSet())
            return;
        onResourcePtr<IResource> chosen(UniqueResourceSeries::resolvedInMemory(mSeries[size_t(rowIndex)]));
        ns::Ref<onOCResourcePtr> box = onOCResourcePtr::resourcePtrWith(&chosen);
        mSelected.perform(box.get());
    }

    // No row at an end whose text is missing; a tap on an enabled row calls its selector with
    // the section index.
    template <typename Owner>
    void setupPagination(std::optional<std::string> const& topText, std::optional<std::string> const& bottomText,
                         Owner* target, void (Owner::*requestMoreTop)(int), void (Owner::*requestMoreBottom)(int))
    {
        UILiteTableViewSection* only = section();
        if (!only)
            return;
        ns::Ref<UILiteLabel> topCell = topText ? only->createDefaultMoreCell(*topText) : nullptr;
        ns::Ref<UILiteLabel> bottomCell = bottomText ? only->createDefaultMoreCell(*bottomText) : nullptr;
        only->setupPaginationWithTopMoreCell(topCell.get(), bottomCell.get(),
                                             UITargetAction<int>(target, requestMoreTop),
                                             UITargetAction<int>(target, requestMoreBottom));
    }
    void enableMoreButton()
    {
        if (UILiteTableViewSection* only = section())
            only->setBottomMoreButtonEnabled(true);
    }
    void disableMoreButton()
    {
        if (UILiteTableViewSection* only = section())
            only->setBottomMoreButtonEnabled(false);
    }
    void setNoContentText(std::string const& text)
    {
        if (UILiteTableViewSection* only = section())
            only->setNoContentText(text);
    }
    void clearContent()
    {
        if (UILiteTableViewSection* only = section())
            only->clearContent();
        mSeries.clear();
    }
    // Adds the resources not shown yet, in the page's order, at the end or the beginning.
    void appendSeries(Series const& incoming, bool appendToEnd)
    {
        Series fresh = incoming;
        filterOutExisting(fresh);
        UILiteTableViewSection* only = section();
        if (fresh.empty() || !only)
            return;
        Rows rows = createRows(fresh, float(rowWidth(mTableWidth, only->getSkin())));
        if (appendToEnd) {
            mSeries.insert(mSeries.end(), fresh.begin(), fresh.end());
            only->appendRowsToEnd(rows);
        } else {
            mSeries.insert(mSeries.begin(), fresh.begin(), fresh.end());
            only->appendRowsToBeginning(rows);
        }
    }
    void filterOutExisting(Series& incoming) const { UniqueResourceSeries::filterOutExisting(mSeries, incoming); }

    Series const& series() const { return mSeries; }
    UILiteTableViewSection* section() const
    {
        UI_ASSERT(sections().size() == 1, "[mSections count] == 1");
        return sections().empty() ? nullptr : sections().front().get();
    }

protected:
    PagedResourceTable(ui::Rect const& frame, Rows const& rows, Series const& series, UISkin* skin, ui::View* header,
                       ui::View* footer)
        : UILiteTableViewController(frame, {ns::make<UILiteTableViewSection>(rows, header, footer, skin)}, 1),
          mSeries(series), mTableWidth(frame.width())
    {}
    // Hooks the section's selection to itemSelectedInSection.
    void hookSelection()
    {
        for (auto const& each : sections())
            each->setupOnSelectionCallback(this, &PagedResourceTable::itemSelectedInSection);
    }
    virtual Rows createRows(Series const& series, float maxWidth) const = 0;

private:
    Series mSeries;
    float mTableWidth;
    UITargetAction<onOCResourcePtr*> mSelected;
};
