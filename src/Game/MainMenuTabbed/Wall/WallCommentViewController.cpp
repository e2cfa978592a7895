/*
 * Turns a series of comment handles into rows and turns row taps into pages. Both the constructor
 * and the row-creating methods go through rowsFor, so every row reports to commentSelected on this
 * table. That method asks pageForPart for the matching page and hands it to the owner's click
 * action, leaving navigation to the owner.
 */
#include "Game/MainMenuTabbed/Wall/WallCommentViewController.h"

#include "Game/MainMenuTabbed/PageLinks/CommunityPageLinks.h"
#include "Game/MainMenuTabbed/Wall/WallCommentView.h"
#include "Game/Menus/VYUIViewController.h"

namespace {

// Rows call back through this: the table is the rows' click target, so the rows are made by an
// object that knows it.
UILiteTableViewSection::Rows rowsFor(WallCommentViewController const* table,
                                     WallCommentViewController::Series const& comments, float maxWidth)
{
    UILiteTableViewSection::Rows rows;
    rows.reserve(comments.size());
    // createRows is const, but a click target must be mutable, so the const is cast away here; the
    // table itself is not changed while rows are made.
    auto* target = const_cast<WallCommentViewController*>(table);
    for (auto const& comment : comments)
        rows.push_back(ns::make<WallCommentView>(
            maxWidth, UniqueResourceSeries::resolvedInMemory(comment), WallCommentViewController::kLoadFailedText,
            WallCommentView::ClickAction(target, &WallCommentViewController::commentSelected)));
    return rows;
}

} // namespace

// The rows are an argument to the base constructor, so they are made before the base or any member
// exists. That is why a free function makes them: it only stores the table's address in the click
// actions, and must not read the table's state.
WallCommentViewController::WallCommentViewController(ui::Rect const& frame, Series const& comments, UISkin* skin,
                                                     ui::View* header, ui::View* footer, bool newViewsToHaveBackButton,
                                                     std::string newViewsToHaveBackButtonText,
                                                     UITargetAction<> newViewToHaveMainMenuEvent, ClickAction clicked)
    : PagedResourceTable(frame, rowsFor(this, comments, float(rowWidth(frame.width(), skin))), comments, skin, header,
                         footer),
      mToHaveBackButton(newViewsToHaveBackButton), mToHaveBackButtonText(std::move(newViewsToHaveBackButtonText)),
      mToHaveMainMenuEvent(std::move(newViewToHaveMainMenuEvent)), mClicked(std::move(clicked))
{}

WallCommentViewController::Rows WallCommentViewController::createRowsFromComments(Series const& comments,
                                                                                  float maxWidth)
{
    return rowsFor(this, comments, maxWidth);
}

WallCommentViewController::Rows WallCommentViewController::createRows(Series const& comments, float maxWidth) const
{
    return rowsFor(this, comments, maxWidth);
}

ns::Ref<VYUIViewController> WallCommentViewController::pageForPart(onResourcePtr<WallComment> handle, int part) const
{
    WallComment* comment = handle.getOrLoadFromInMemoryCache();
    // The page is built from the comment's own handles, so a comment missing from the memory cache
    // opens nothing.
    if (!comment)
        return nullptr;
    switch (part) {
    case WallCommentView::CommentSection:
        return CommunityPageLinks::wallOf(comment->getPosterCharacter(), mToHaveBackButton, mToHaveBackButtonText,
                                          mToHaveMainMenuEvent);
    case WallCommentView::ChallengeSection:
        return CommunityPageLinks::ghostProfile(comment->getChallengeGhost());
    case WallCommentView::DuelSection:
        return CommunityPageLinks::duelResult(comment->getDuelResult(), false, "Duel Result", "Duel");
    default:
        return nullptr;
    }
}

void WallCommentViewController::commentSelected(onOCResourcePtr* box, int part)
{
    if (!box)
        return;
    // The reference keeps the new page alive during the click action; a receiver that wants it
    // longer must retain it.
    if (ns::Ref<VYUIViewController> page = pageForPart(box->getAs<WallComment>(), part))
        mClicked.perform(page.get());
}
