#pragma once
// "Duel History": the duels of one ghost or of one player's character, five a page, under the
// owner's card (the ghost's list card or the character's row; a tap opens its profile), with
// "Older Results" while further pages exist. A selected duel opens its result page. A history
// without duels shows a framed message instead of the table.

#include "Game/Arena/Ghost/ArenaGhost.h"
#include "Game/Menus/VYUIViewController.h"

class DuelResultTableViewController;
class UILiteView;

namespace ui {
class Label;
}

class DuelHistoryView final : public VYUIViewController
{
public:
    static constexpr int kResultsPerPage = 5;

    // initWithGhost:orCharacter: (initWithGhost: and initWithCharacter: pass an empty other).
    DuelHistoryView(onResourcePtr<ArenaGhost> ghost, onResourcePtr<CharacterSummary> character);

    void loadView() override;
    bool shouldAutorotateToInterfaceOrientation(int orientation) override { return orientation == 1; }

    void onDuelResultsLoaded(ns::Object* page);
    void onRequestOlderResults(int section);
    void onOlderResultsLoaded(ns::Object* page);
    void onLoadFailed(ns::Object* reply);
    void onAcceptedInvalidConnection();
    void onSelectedDuelResult(ns::Object* duel);
    void showGhostDetailView(UILiteView* sender);
    void characterProfileClicked(UILiteView* sender);

    bool isGhostHistory() const;
    bool isCharacterHistory() const;
    int currentPage() const { return mCurrentPage; }
    DuelResultTableViewController* table() const { return mDuelResultsTableViewController.get(); }
    ui::Label* emptyMessage() const { return mEmptyMessage; }

private:
    // Asks for a page of the owner's duels; false when the history has no owner.
    bool requestPage(int page, void (DuelHistoryView::*loaded)(ns::Object*));

    ns::Ref<DuelResultTableViewController> mDuelResultsTableViewController;
    int mCurrentPage = 0;
    onResourcePtr<ArenaGhost> mOwnerGhost;
    onResourcePtr<CharacterSummary> mOwnerCharacter;
    ui::Label* mEmptyMessage = nullptr;
};
