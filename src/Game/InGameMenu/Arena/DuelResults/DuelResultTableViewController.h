#pragma once
// The list of duels of a ghost or of a character: one section of compact duel cards (winner
// first, "Duel Result Did Not Load" when a card cannot load), an optional bottom "more" row, a
// selection callback handing the chosen duel (boxed) to the owner, and merging of further
// duels at either end without listing a duel twice.

#include "Game/Arena/ArenaDuelResult/ArenaDuelResult.h"
#include "Game/Menus/CustomUI/UILiteTableViewController.h"
#include "Game/Menus/CustomUI/UITargetAction.h"

#include <optional>
#include <string>
#include <vector>

class DuelResultTableViewController : public UILiteTableViewController
{
public:
    using DuelResults = std::vector<onResourcePtr<ArenaDuelResult>>;
    static constexpr char const* kRowLoadFailedText = "Duel Result Did Not Load";

    // initWithFrame:andDuelResults:andSkin:andHeader:andFooter: (grouped style).
    DuelResultTableViewController(ui::Rect const& frame, DuelResults const& duelResults, UISkin* skin, ui::View* header,
                                  ui::View* footer);

    static UILiteTableViewSection::Rows createRowsFromDuelResults(DuelResults const& duelResults, float maxWidth);
    static Sections createSections(DuelResults const& duelResults, ui::Rect const& rect, UISkin* skin, ui::View* header,
                                   ui::View* footer);
    static int rowWidth(float tableWidth, UISkin const* skin);

    // The chosen duel reaches `action` boxed (onOCResourcePtr).
    template <typename T> void setOnSelectionCallback(T* target, void (T::*action)(ns::Object*))
    {
        mOnSelection.set(target, action);
        listenToSelections();
    }
    void itemSelectedInSection(int section, int row);

    template <typename T>
    void setupPaginationWithBottomMoreText(std::optional<std::string> const& text, T* target,
                                           void (T::*requestMoreBottom)(int))
    {
        setupBottomPagination(text, UITargetAction<int>(target, requestMoreBottom));
    }
    void disablePagination();

    void appendDuelResultsToBeginning(DuelResults const& duelResults);
    void appendDuelResultsToEnd(DuelResults const& duelResults);
    void filterOutExistingResults(DuelResults& duelResults) const;

    DuelResults const& duelResults() const { return mDuelResults; }
    UILiteTableViewSection* onlySection() const;

private:
    void listenToSelections();
    void setupBottomPagination(std::optional<std::string> const& text, UITargetAction<int> action);
    void appendDuelResults(DuelResults const& duelResults, bool toEnd);

    ui::Rect mTableFrame;
    DuelResults mDuelResults;
    UITargetAction<ns::Object*> mOnSelection;
};
