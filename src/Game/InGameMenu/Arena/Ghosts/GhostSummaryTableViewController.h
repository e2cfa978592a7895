#pragma once
// The scrolling list of ghosts of the leaderboards and the ghost history: one section of list
// cards with the disclosure arrow, optional "more" rows at either end, and one selection
// callback handing the chosen ghost (boxed) to the owning screen. The ghost handles are kept in
// row order beside the rows, so a selected row turns back into its ghost and a new page merges
// without showing a ghost twice.

#include "Game/Arena/Ghost/ArenaGhost.h"
#include "Game/Menus/CustomUI/UILiteTableViewController.h"
#include "Game/Menus/CustomUI/UITargetAction.h"

#include <optional>
#include <string>
#include <vector>

class PaginatedResourceResponse;

class GhostSummaryTableViewController : public UILiteTableViewController
{
public:
    using Ghosts = std::vector<onResourcePtr<ArenaGhost>>;

    // initWithFrame:andGhosts:andSkin:andHeader:andFooter: (grouped style).
    GhostSummaryTableViewController(ui::Rect const& frame, Ghosts const& ghosts, UISkin* skin, ui::View* header,
                                    ui::View* footer);
    // initWithFrame:andSkin:andHeader:andFooter: (no rows).
    GhostSummaryTableViewController(ui::Rect const& frame, UISkin* skin, ui::View* header, ui::View* footer);

    static Sections createSections(Ghosts const& ghosts, ui::Rect const& rect, UISkin* skin, ui::View* header,
                                   ui::View* footer);
    static UILiteTableViewSection::Rows createRowsFromGhosts(Ghosts const& ghosts, float maxWidth);
    // The card width for a table of this width: the skin's content width, or the whole width.
    static int cardWidth(float tableWidth, UISkin const* skin);

    // The chosen ghost reaches `action` boxed (onOCResourcePtr); no target: selecting does nothing.
    template <typename T> void setOnSelectionCallback(T* target, void (T::*action)(ns::Object*))
    {
        mGhostSelected.set(target, action);
    }
    void itemSelectedInSection(int section, int row);

    // A "more" row at each end with a text (none for no text); tapping one calls its action.
    template <typename T>
    void setupPagination(std::optional<std::string> const& topText, std::optional<std::string> const& bottomText,
                         T* target, void (T::*requestMoreTop)(int), void (T::*requestMoreBottom)(int))
    {
        setupPaginationWithTopMoreText(topText, bottomText, UITargetAction<int>(target, requestMoreTop),
                                       UITargetAction<int>(target, requestMoreBottom));
    }
    void enableBottomPagination();
    void disableBottomPagination();
    void disableTopPagination();

    void appendGhostsToEnd(Ghosts const& ghosts);
    void appendGhostsToBeginning(Ghosts const& ghosts);
    // Drops from `ghosts` every ghost already listed (equal ids); the rest keep their order.
    void filterOutExistingGhosts(Ghosts& ghosts) const;
    void clearContent();

    Ghosts const& ghosts() const { return mGhosts; }
    UILiteTableViewSection* onlySection() const;

private:
    void setupPaginationWithTopMoreText(std::optional<std::string> const& topText,
                                        std::optional<std::string> const& bottomText, UITargetAction<int> top,
                                        UITargetAction<int> bottom);
    void appendGhosts(Ghosts const& ghosts, bool toEnd);
    void listenToSelections();

    ui::Rect mTableFrame;
    Ghosts mGhosts;
    UITargetAction<ns::Object*> mGhostSelected;
};

// The same arena id on both handles (the object's when loaded, else the handle's own).
bool isSameGhost(onResourcePtr<ArenaGhost> const& a, onResourcePtr<ArenaGhost> const& b);
