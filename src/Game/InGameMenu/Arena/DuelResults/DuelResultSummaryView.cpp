/*
 * Draws the compact card of one duel: two sides with "vs" between them, each with a name, role,
 * score and a win or lose icon. Setting a duel starts three loads in a row, the duel, its ghost
 * and its challenger, and buildContent runs after the last. Just the duel's handle is kept, as
 * names, scores and the winner are all read from it. A failure at any step replaces the content
 * with the failure text given at construction.
 */
#include "Game/InGameMenu/Arena/DuelResults/DuelResultSummaryView.h"

#include "Game/Accounts/CharacterSummary/CharacterSummaryRepository.h"
#include "Game/Arena/ArenaDuelResult/ArenaDuelResultRepository.h"
#include "Game/Arena/Ghost/ArenaGhostRepository.h"
#include "Game/MainMenu/ItemViews/ItemViewParts.h"
#include "Kernel/Resource/onOCResourcePtr.h"

#include <algorithm>

namespace {

// One side's texts and score, gathered so that the layout can work with first and second without
// asking which is the ghost.
struct Side
{
    std::string name;
    char const* role;
    float score;
};

// Cuts the fraction off and does not round: 99.7 becomes 99.
int wholePoints(float value) { return static_cast<int>(value); }
int summaryLabelHeight(UILiteLabel const& label) { return static_cast<int>(label.frame().height()); }

ns::Ref<UILiteLabel> resultCardLabel(int maxWidth, float x, int y, std::string const& text, bool bold, int alignment)
{
    ui::Font const font = bold ? ui::Font::boldSystemFontOfSize(12) : ui::Font::systemFontOfSize(12);
    ns::Ref<UILiteLabel> label = ItemViewParts::wrappedLabel(maxWidth, {x, float(y)}, text, font);
    label->setTextAlignment(alignment);
    return label;
}

} // namespace

DuelResultSummaryView::DuelResultSummaryView(int maxWidth, onResourcePtr<ArenaDuelResult> duelResult,
                                             std::string const& loadFailedText, bool prioritizeWinner)
    : UIResourceBoundLiteView(ui::Rect(), loadFailedText), mMaxWidth(maxWidth), mPrioritizeByWinner(prioritizeWinner)
{
    setDuelResult(std::move(duelResult));
}

// The 80 points taken off are two icons of 20, two gaps of 10 beside them and 20 for "vs". A width
// of 290 gives 105 for each name; 291 gives 105.5, cut to 105, which leaves a spare point at the
// right.
int DuelResultSummaryView::columnWidth(int maxWidth) { return wholePoints(float(maxWidth - 80) * 0.5f); }

void DuelResultSummaryView::setDuelResult(onResourcePtr<ArenaDuelResult> duelResult)
{
    onLoadingResources();
    ArenaDuelResultRepository* repository = ArenaDuelResultRepository::Instance();
    onOCDelegate failed(this, &DuelResultSummaryView::onLoadFailed);
    if (!repository) {
        // Goes through the delegate, so a missing repository ends in onLoadFailed like any failed
        // load.
        failed.invoke(nullptr);
        return;
    }
    repository->loadDuelResult(duelResult, onOCDelegate(this, &DuelResultSummaryView::onDuelResultLoaded), failed);
}

void DuelResultSummaryView::onDuelResultLoaded(ns::Object* result)
{
    auto* box = dynamic_cast<onOCResourcePtr*>(result);
    // A reply that is not a box leaves an empty handle, which the null check below turns into a
    // failure.
    mDuelResult = box ? box->getAs<ArenaDuelResult>() : onResourcePtr<ArenaDuelResult>();
    ArenaDuelResult* duel = mDuelResult.getOrLoadFromInMemoryCache();
    ArenaGhostRepository* ghosts = ArenaGhostRepository::Instance();
    if (!duel || !ghosts) {
        onFailedToLoadResource();
        return;
    }
    ghosts->loadGhostSummary(duel->getDueledGhost(), onOCDelegate(this, &DuelResultSummaryView::onGhostLoaded),
                             onOCDelegate(this, &DuelResultSummaryView::onLoadFailed));
}

// The ghost in the reply is not stored. The load still acts as a gate: if it fails, the card shows
// the failure text even though the duel itself was loaded.
void DuelResultSummaryView::onGhostLoaded(ns::Object*)
{
    ArenaDuelResult* duel = mDuelResult.getOrLoadFromInMemoryCache();
    CharacterSummaryRepository* characters = CharacterSummaryRepository::Instance();
    if (!duel || !characters) {
        onFailedToLoadResource();
        return;
    }
    characters->loadCharacterSummary(duel->getChallenger(),
                                     onOCDelegate(this, &DuelResultSummaryView::onChallengerLoaded),
                                     onOCDelegate(this, &DuelResultSummaryView::onLoadFailed));
}

void DuelResultSummaryView::onChallengerLoaded(ns::Object*) { buildContent(); }

void DuelResultSummaryView::onLoadFailed(ns::Object*) { onFailedToLoadResource(); }

void DuelResultSummaryView::buildContent()
{
    ArenaDuelResult* duel = mDuelResult.getOrLoadFromInMemoryCache();
    if (!duel) {
        onFailedToLoadResource();
        return;
    }
    // Keeps the card alive to the end of the method, whatever the calls below set off.
    ns::Ref<DuelResultSummaryView> keep(this);
    int const w = mMaxWidth;
    int const c = columnWidth(w);
    Side const challenger{duel->getChallengerName().str(), "Challenger", duel->getFinalChallengerScore()};
    Side const ghost{duel->getDueledGhostName().str(), "Ghost", duel->getFinalGhostScore()};
    bool const challengerWon = duel->didChallengerWin();
    // The winner stands first when asked for; otherwise the ghost does.
    bool const challengerFirst = mPrioritizeByWinner && challengerWon;
    Side const& first = challengerFirst ? challenger : ghost;
    Side const& second = challengerFirst ? ghost : challenger;
    // When the challenger is first it has won by definition, so the first side loses in one case:
    // the ghost is first and the challenger won.
    bool const firstWon = challengerFirst ? challengerWon : !challengerWon;
    ui::Rect const leftIcon(0, 0, 20, 20);
    // For a width of 290, with columns of 105, this icon starts at 270 and ends at the card's
    // right edge. The first name runs from 30 to 135, "vs" to 155 and the second name to 260.
    ui::Rect const rightIcon(float(2 * c + 60), 0, 20, 20);

    // The win icon goes to the winner's side and the lose icon to the other, so mParts names them
    // by result and not by position.
    ns::Ref<UILiteImageView> win = ItemViewParts::icon(firstWon ? leftIcon : rightIcon, kWinIcon);
    ns::Ref<UILiteLabel> firstName = resultCardLabel(c, 30, 3, first.name, true, 0);
    ns::Ref<UILiteLabel> versus = resultCardLabel(20, float(c + 30), 3, "vs", true, 0);
    ns::Ref<UILiteLabel> secondName = resultCardLabel(c, float(c + 50), 3, second.name, true, 2);
    ns::Ref<UILiteImageView> lose = ItemViewParts::icon(firstWon ? rightIcon : leftIcon, kLoseIcon);
    for (UILiteView* child :
         std::initializer_list<UILiteView*>{win.get(), firstName.get(), versus.get(), secondName.get(), lose.get()})
        addChild(child);

    // Each line starts below the taller of the two labels above it, which keeps both sides level
    // when one name wraps. Name heights of 15 and 30 put the roles at 33; roles 15 high put the
    // scores at 48.
    int const y2 = std::max(summaryLabelHeight(*firstName), summaryLabelHeight(*secondName)) + 3;
    ns::Ref<UILiteLabel> firstRole = resultCardLabel(c, 30, y2, first.role, false, 0);
    ns::Ref<UILiteLabel> secondRole = resultCardLabel(c, float(c + 50), y2, second.role, false, 2);
    addChild(firstRole.get());
    addChild(secondRole.get());

    int const y3 = std::max(summaryLabelHeight(*firstRole), summaryLabelHeight(*secondRole)) + y2;
    ns::Ref<UILiteLabel> firstScore =
        resultCardLabel(c, 30, y3, ItemViewParts::number(wholePoints(first.score)), false, 0);
    ns::Ref<UILiteLabel> secondScore =
        resultCardLabel(c, float(c + 50), y3, ItemViewParts::number(wholePoints(second.score)), false, 2);
    addChild(firstScore.get());
    addChild(secondScore.get());

    // Adds 10 points below the scores: with scores 15 high starting at 48, the card is 73 high.
    int const h = std::max(summaryLabelHeight(*firstScore), summaryLabelHeight(*secondScore)) + 10 + y3;
    // The values are matched to the fields by position, so this order must follow the declaration
    // of Parts. They are plain pointers to views added as children above.
    mParts = Parts{win.get(),       lose.get(),       firstName.get(),  versus.get(),     secondName.get(),
                   firstRole.get(), secondRole.get(), firstScore.get(), secondScore.get()};
    setFrame(ui::Rect(0, 0, float(w), float(h)));
    onAllResourcesLoaded();
}
