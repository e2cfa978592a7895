#pragma once
// The paged table of a wall's comments (a character's or a ghost's): one comment row per
// comment, comments already shown skipped whenever comments are added, and a tap on a part of
// a row turned into the page to open (the poster's wall, the challenge ghost's profile or the
// duel result), which goes to the owner's click action to push.

#include "Game/MainMenuTabbed/Friends/PagedResourceTable.h"
#include "Game/WallComment/WallComment.h"

class VYUIViewController;

class WallCommentViewController final : public PagedResourceTable<WallComment>
{
public:
    static constexpr char const* kLoadFailedText = "Comment Not Loaded";
    using ClickAction = UITargetAction<VYUIViewController*>;

    // The back-button flag, text and main-menu event go to the walls opened for posters.
    WallCommentViewController(ui::Rect const& frame, Series const& comments, UISkin* skin, ui::View* header,
                              ui::View* footer, bool newViewsToHaveBackButton, std::string newViewsToHaveBackButtonText,
                              UITargetAction<> newViewToHaveMainMenuEvent, ClickAction clicked);

    Rows createRowsFromComments(Series const& comments, float maxWidth);
    void appendWallComments(Series const& comments, bool appendToEnd) { appendSeries(comments, appendToEnd); }
    void filterOutExistingWallComments(Series& comments) const { filterOutExisting(comments); }
    Series const& comments() const { return series(); }

    // A row's tap: the page for the part, handed to the click action; other parts open nothing.
    void commentSelected(onOCResourcePtr* comment, int part);
    ns::Ref<VYUIViewController> pageForPart(onResourcePtr<WallComment> comment, int part) const;

private:
    Rows createRows(Series const& comments, float maxWidth) const override;

    bool mToHaveBackButton;
    std::string mToHaveBackButtonText;
    UITargetAction<> mToHaveMainMenuEvent;
    ClickAction mClicked;
};
