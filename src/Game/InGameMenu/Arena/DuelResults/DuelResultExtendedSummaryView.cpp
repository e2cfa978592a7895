/*
 * Loads everything one duel card needs and then lays it out as two columns under two tap areas.
 * The loads form a chain, because each reply supplies a handle a later step needs: the duel gives
 * the ghost, the ghost gives its owner, and the duel again gives the challenger. Any failed step
 * shows the failure text and ends the chain. onEverythingLoaded runs last, measures both columns
 * and fixes the card's height. The handles kept in members carry the data from one callback to the
 * next and into the tap reports.
 */
#include "Game/InGameMenu/Arena/DuelResults/DuelResultExtendedSummaryView.h"

#include "Game/Accounts/CharacterSummary/CharacterSummaryRepository.h"
#include "Game/Arena/ArenaDuelResult/ArenaDuelResultRepository.h"
#include "Game/Arena/Ghost/ArenaGhostRepository.h"
#include "Game/Character/CharacterLevel.h"
#include "Game/InGameMenu/Arena/DuelResults/DuelResultSummaryView.h"
#include "Game/InGameMenu/Arena/Ghosts/WildBlockIconsView.h"
#include "Game/MainMenu/ItemViews/ItemViewParts.h"
#include "Kernel/Resource/onOCResourcePtr.h"

#include <algorithm>

namespace {

char const* const kRoles[2] = {"Ghost", "Challenger"};

int extendedLabelHeight(UILiteLabel const& label) { return static_cast<int>(label.frame().height()); }

// A missing character counts as level 0, and a level without a category leaves the title empty.
// Level 12 in a category called "Miner" reads "Level 12 Miner".
std::string levelText(CharacterSummary const* character)
{
    unsigned int const level = character ? character->getLevelToDisplayToPlayer() : 0;
    CharacterLevelRepository* levels = CharacterLevelRepository::Instance();
    onPointer<CharacterLevel const> title = levels ? levels->getLevelCategoryBasedOnLevel(level) : nullptr;
    return "Level " + std::to_string(level) + " " + (title ? title->getLevelCategoryName().str() : std::string());
}

} // namespace

DuelResultExtendedSummaryView::DuelResultExtendedSummaryView(int maxWidth, onResourcePtr<ArenaDuelResult> duelResult,
                                                             bool isGhostOnLeft)
    : UIResourceBoundLiteView(ui::Rect(), std::string(kLoadFailedText)), mMaxWidth(maxWidth),
      mIsGhostOnLeft(isGhostOnLeft)
{
    // The width is final, but the height of 20 is provisional: onEverythingLoaded replaces it once
    // the columns have been measured.
    setFrame(ui::Rect(0, 0, float(maxWidth), 20));
    setDuelResult(std::move(duelResult));
}

// Starts the chain, and also runs from the constructor. Without a repository it invokes the
// failure delegate itself, so that case ends in the same handler as a failed load.
void DuelResultExtendedSummaryView::setDuelResult(onResourcePtr<ArenaDuelResult> duelResult)
{
    onLoadingResources();
    onOCDelegate failed(this, &DuelResultExtendedSummaryView::onLoadFailed);
    if (ArenaDuelResultRepository* duels = ArenaDuelResultRepository::Instance())
        duels->loadDuelResult(duelResult, onOCDelegate(this, &DuelResultExtendedSummaryView::onLoadedDuelResult),
                              failed);
    else
        failed.invoke(nullptr);
}

void DuelResultExtendedSummaryView::onLoadFailed(ns::Object*) { onFailedToLoadResource(); }

void DuelResultExtendedSummaryView::onLoadedDuelResult(ns::Object* result)
{
    mDuelResult = unboxed<ArenaDuelResult>(result);
    ArenaDuelResult* duel = mDuelResult.getOrLoadFromInMemoryCache();
    ArenaGhostRepository* ghosts = ArenaGhostRepository::Instance();
    // The duel must be in memory here, because the next request takes the ghost's handle from it.
    if (!duel || !ghosts) {
        onFailedToLoadResource();
        return;
    }
    ghosts->loadGhostSummary(duel->getDueledGhost(),
                             onOCDelegate(this, &DuelResultExtendedSummaryView::onLoadedDuelGhost),
                             onOCDelegate(this, &DuelResultExtendedSummaryView::onLoadFailed));
}

void DuelResultExtendedSummaryView::onLoadedDuelGhost(ns::Object* result)
{
    mGhost = unboxed<ArenaGhost>(result);
    ArenaGhost* ghost = mGhost.getOrLoadFromInMemoryCache();
    CharacterSummaryRepository* characters = CharacterSummaryRepository::Instance();
    if (!ghost || !characters) {
        onFailedToLoadResource();
        return;
    }
    // The owner's handle comes from the ghost, so this load cannot start alongside the ghost's.
    characters->loadCharacterSummary(ghost->getOwningCharacter(),
                                     onOCDelegate(this, &DuelResultExtendedSummaryView::onLoadedDuelGhostCharcter),
                                     onOCDelegate(this, &DuelResultExtendedSummaryView::onLoadFailed));
}

void DuelResultExtendedSummaryView::onLoadedDuelGhostCharcter(ns::Object* result)
{
    mGhostCharacter = unboxed<CharacterSummary>(result);
    // The duel is looked up again through its handle instead of keeping a raw pointer between
    // callbacks.
    ArenaDuelResult* duel = mDuelResult.getOrLoadFromInMemoryCache();
    CharacterSummaryRepository* characters = CharacterSummaryRepository::Instance();
    if (!duel || !characters) {
        onFailedToLoadResource();
        return;
    }
    characters->loadCharacterSummary(
        duel->getChallenger(), onOCDelegate(this, &DuelResultExtendedSummaryView::onLoadedDuelChallengerCharacter),
        onOCDelegate(this, &DuelResultExtendedSummaryView::onLoadFailed));
}

void DuelResultExtendedSummaryView::onLoadedDuelChallengerCharacter(ns::Object* result)
{
    mChallengerCharacter = unboxed<CharacterSummary>(result);
    // The two characters are not checked for null here or later; a missing one gives a column with
    // an empty name and level 0.
    onEverythingLoaded();
}

DuelResultExtendedSummaryView::Column
DuelResultExtendedSummaryView::buildColumn(float x, int c, bool won, CharacterSummary* character, char const* role,
                                           int score, std::vector<UnlockableBlockDescriptor> const& tools)
{
    Column column;
    column.x = x;
    ns::Ref<UILiteImageView> icon = ItemViewParts::icon(ui::Rect(x, 0, 20, 20), won ? DuelResultSummaryView::kWinIcon
                                                                                    : DuelResultSummaryView::kLoseIcon);
    addChild(icon.get());
    // The name begins 25 points in, past the 20-point icon and a gap of 5, and loses the same 25
    // from its width so that it ends at the column's edge.
    ns::Ref<UILiteLabel> name =
        ItemViewParts::wrappedLabel(c - 25, {x + 25, 0}, character ? character->getName() : std::string(), 18);
    addChild(name.get());
    // A one-line name can be lower than the icon, so the icon's 20 points are the least height of
    // this first line.
    int const y1 = std::max(extendedLabelHeight(*name), 20) + 3;
    ns::Ref<UILiteLabel> roleLabel = ItemViewParts::wrappedLabel(c, {x, float(y1)}, role, 12);
    addChild(roleLabel.get());
    int const y2 = y1 + extendedLabelHeight(*roleLabel) + 1;
    ns::Ref<UILiteLabel> level = ItemViewParts::wrappedLabel(c, {x, float(y2)}, levelText(character), 12);
    addChild(level.get());
    int const y3 = y2 + extendedLabelHeight(*level) + 1;
    ns::Ref<UILiteLabel> scoreLabel =
        ItemViewParts::wrappedLabel(c, {x, float(y3)}, "Final Score: " + std::to_string(score), 12);
    addChild(scoreLabel.get());
    int const y4 = y3 + extendedLabelHeight(*scoreLabel) + 3;
    auto row = ns::make<WildBlockIconsView>(tools, ui::Rect(), UILiteView::AlignLeftOrTop);
    row->setFrame(ui::Rect(x, float(y4), 0, 0));
    addChild(row.get());
    column.resultIcon = icon.get();
    column.name = name.get();
    column.role = roleLabel.get();
    column.level = level.get();
    column.score = scoreLabel.get();
    column.tools = row.get();
    // 23 points for the icon row.
    column.bottom = y4 + 23;
    return column;
}

void DuelResultExtendedSummaryView::onEverythingLoaded()
{
    ArenaDuelResult* duel = mDuelResult.getOrLoadFromInMemoryCache();
    ArenaGhost* ghost = mGhost.getOrLoadFromInMemoryCache();
    if (!duel || !ghost) {
        onFailedToLoadResource();
        return;
    }
    // Holds a reference until the method returns, so the card survives if a call below makes its
    // last other owner let go.
    ns::Ref<DuelResultExtendedSummaryView> keep(this);
    int const w = mMaxWidth;
    int const c = columnWidth(w);
    bool const challengerWon = duel->didChallengerWin();
    // The challenger stands on the left in just one case: the ghost's side was not requested and
    // the challenger won.
    bool const ghostLeft = mIsGhostOnLeft || !challengerWon;
    // The right column starts after the left one and a gap of 10. For a width of 290 each column
    // is 140 wide and the right one runs from 150 to 290.
    float const ghostX = ghostLeft ? 0.0f : float(c + 10);
    float const challengerX = ghostLeft ? float(c + 10) : 0.0f;
    // The slots follow the role and not the side: 0 is the ghost's even when it is drawn on the
    // right. Scores lose their fraction in the cast.
    mColumns[0] = buildColumn(ghostX, c, !challengerWon, mGhostCharacter.getOrLoadFromInMemoryCache(), kRoles[0],
                              static_cast<int>(duel->getFinalGhostScore()), ghost->getToolBlocks());
    mColumns[1] =
        buildColumn(challengerX, c, challengerWon, mChallengerCharacter.getOrLoadFromInMemoryCache(), kRoles[1],
                    static_cast<int>(duel->getFinalChallengerScore()), duel->getChallengerToolBlocks());
    // The taller column decides, since wrapped names can make the two differ.
    int const h = std::max(mColumns[0].bottom, mColumns[1].bottom);
    setFrame(ui::Rect(0, 0, float(w), float(h)));

    // The areas meet at half the width, so the gap between the columns is covered too: at 290 they
    // meet at 145, in the middle of the gap from 140 to 150.
    auto left = ns::make<UILiteView>(ui::Rect(0, 0, float(w) * 0.5f, float(h)));
    auto right = ns::make<UILiteView>(ui::Rect(float(w) * 0.5f, 0, float(w) * 0.5f, float(h)));
    // The handlers must be swapped along with the columns, or a tap would report the other side.
    if (ghostLeft) {
        left->setTouchedCallbackTarget(this, &DuelResultExtendedSummaryView::onGhostSelected);
        right->setTouchedCallbackTarget(this, &DuelResultExtendedSummaryView::onChallengerSelected);
    } else {
        left->setTouchedCallbackTarget(this, &DuelResultExtendedSummaryView::onChallengerSelected);
        right->setTouchedCallbackTarget(this, &DuelResultExtendedSummaryView::onGhostSelected);
    }
    addChild(left.get());
    addChild(right.get());
    mLeftTap = left.get();
    mRightTap = right.get();
    onAllResourcesLoaded();
}

void DuelResultExtendedSummaryView::onGhostSelected(UILiteView*)
{
    if (!mGhostSelected.isSet())
        return;
    // The box takes an untyped resource handle, so the receiver has to ask for ArenaGhost when it
    // unboxes.
    onResourcePtr<IResource> untyped(mGhost);
    ns::Ref<onOCResourcePtr> box = onOCResourcePtr::resourcePtrWith(&untyped);
    // The action may change pages and release this card, so a reference is held until it returns.
    ns::Ref<DuelResultExtendedSummaryView> keep(this);
    mGhostSelected.perform(box.get());
}

void DuelResultExtendedSummaryView::onChallengerSelected(UILiteView*)
{
    if (!mChallengerSelected.isSet())
        return;
    onResourcePtr<IResource> untyped(mChallengerCharacter);
    ns::Ref<onOCResourcePtr> box = onOCResourcePtr::resourcePtrWith(&untyped);
    ns::Ref<DuelResultExtendedSummaryView> keep(this);
    mChallengerSelected.perform(box.get());
}
