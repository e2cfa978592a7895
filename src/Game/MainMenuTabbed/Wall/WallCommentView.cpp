/*
 * Builds one comment row in stages: the comment's handle is loaded first, then the poster's
 * summary, then the duel result if the comment has one, each request being made from the callback
 * of the one before. A stage that fails ends in onFailed, which drops the section pointers and
 * switches the row to its failure state. Once everything needed is there, setUpView creates the
 * sections and layoutSections gives them their frames, a step that runs again when the duel card
 * finishes loading later. Taps go through report, which boxes the comment's handle and passes it
 * on with the part number.
 */
#include "Game/MainMenuTabbed/Wall/WallCommentView.h"

#include "Common/onOCDelegate.h"
#include "Game/Accounts/CharacterSummary/CharacterSummaryRepository.h"
#include "Game/Arena/ArenaDuelResult/ArenaDuelResultRepository.h"
#include "Game/InGameMenu/Arena/DuelResults/DuelResultSummaryView.h"
#include "Game/MainMenu/ItemViews/ItemViewParts.h"
#include "Game/Menus/CustomUI/UILiteImageView.h"
#include "Game/WallComment/WallCommentRepository.h"
#include "Kernel/Resource/onOCResourcePtr.h"

namespace {

using ItemViewParts::whole;

// A section: a zero-rect container whose height is its children's extent, at full width.
void closeSection(UILiteView& section, float y, float width)
{
    // The height is measured from the children as they are now, so they must be added and sized
    // first; a child that grows later needs another call.
    float const height = section.calcSmallestEncompassingFrame().height();
    section.setFrame(ui::Rect(0, y, width, height));
}

} // namespace

WallCommentView::WallCommentView(float maxWidth, onResourcePtr<WallComment> comment, std::string const& loadFailedText,
                                 ClickAction clicked)
    : UIResourceBoundLiteView(ui::Rect(), loadFailedText), mMaxWidth(maxWidth), mClicked(std::move(clicked))
{
    // Loading starts during construction, so the width and click action have to be initialised
    // before this point.
    setComment(std::move(comment));
}

std::string WallCommentView::challengeText(std::string const& posterName)
{
    return "Challenge " + posterName + "'s ghost!";
}

void WallCommentView::setComment(onResourcePtr<WallComment> comment)
{
    // The loading state is set before the request, so an answer that comes back within the call is
    // not overwritten by it.
    onLoadingResources();
    WallCommentRepository* repository = WallCommentRepository::Instance();
    if (!repository)
        return onFailed(nullptr);
    // The delegates retain the row until the repository answers.
    repository->loadWallComment(comment, onOCDelegate(this, &WallCommentView::onCommentLoaded),
                                onOCDelegate(this, &WallCommentView::onFailed));
}

void WallCommentView::onCommentLoaded(ns::Object* box)
{
    mComment = unboxed<WallComment>(box);
    WallComment* comment = mComment.getOrLoadFromInMemoryCache();
    CharacterSummaryRepository* summaries = CharacterSummaryRepository::Instance();
    // A handle alone is not enough: if the comment is not in the memory cache, the row counts as
    // failed.
    if (!comment || !summaries)
        return onFailed(nullptr);
    // The name in the summary is needed for the heading and for the challenge line, so nothing is
    // built before it arrives.
    summaries->loadCharacterSummary(comment->getPosterCharacter(),
                                    onOCDelegate(this, &WallCommentView::onPosterCharacterSummaryLoaded),
                                    onOCDelegate(this, &WallCommentView::onFailed));
}

void WallCommentView::onPosterCharacterSummaryLoaded(ns::Object* box)
{
    mPosterSummary = unboxed<CharacterSummary>(box);
    WallComment* comment = mComment.getOrLoadFromInMemoryCache();
    if (!comment || !mPosterSummary.getOrLoadFromInMemoryCache())
        return onFailed(nullptr);
    // Without a duel result there is no third request, and the row is built straight away.
    if (!comment->hasDuelResult())
        return setUpView();
    ArenaDuelResultRepository* duels = ArenaDuelResultRepository::Instance();
    if (!duels)
        return onFailed(nullptr);
    duels->loadDuelResult(comment->getDuelResult(), onOCDelegate(this, &WallCommentView::onDuelResultLoaded),
                          onOCDelegate(this, &WallCommentView::onFailed));
}

void WallCommentView::onDuelResultLoaded(ns::Object* box)
{
    mDuelResult = unboxed<ArenaDuelResult>(box);
    setUpView();
}

void WallCommentView::onFailed(ns::Object*)
{
    // Clearing comes first, so a duel card that reports later finds no comment section and
    // onDuelCardBuilt returns early.
    forgetSections();
    onFailedToLoadResource();
}

void WallCommentView::forgetSections()
{
    // These are plain pointers to views held by the child lists, so setting them to null releases
    // nothing.
    mCommentSection = nullptr;
    mDuelSection = nullptr;
    mDuelCard = nullptr;
    mChallengeSection = nullptr;
    mPosterName = nullptr;
    mBody = nullptr;
    mCommentArrow = nullptr;
    mChallengeLabel = nullptr;
}

void WallCommentView::setUpView()
{
    // Holds the row for the whole build, so a callback fired along the way cannot release the last
    // reference while members are still being used.
    ns::Ref<WallCommentView> keep(this);
    WallComment* comment = mComment.getOrLoadFromInMemoryCache();
    CharacterSummary* poster = mPosterSummary.getOrLoadFromInMemoryCache();
    if (!comment || !poster)
        return onFailed(nullptr);
    forgetSections();
    float const w = mMaxWidth;
    ui::Font const bold16 = ui::Font::boldSystemFontOfSize(16);
    ui::Font const bold12 = ui::Font::boldSystemFontOfSize(12);

    // The comment: the poster's name, then the icon beside the text and an arrow at the right.
    ns::Ref<UILiteView> commentSection = ns::make<UILiteView>(ui::Rect());
    ns::Ref<UILiteLabel> name = ItemViewParts::wrappedLabel(int(w), {0, 0}, poster->getName(), bold16);
    int const y1 = whole(name->frame().height() + 1);
    ns::Ref<UILiteImageView> icon = ItemViewParts::icon(ui::Rect(5, float(y1), 20, 20), kCommentIcon);
    // The text starts at x = 35, clear of the icon, and leaves room for the arrow: in a row 300
    // wide it wraps at 252 and ends at 287, and the arrow starts at 292.
    ns::Ref<UILiteLabel> body =
        ItemViewParts::wrappedLabel(whole(w - 48), {35, float(y1 + 3)}, comment->getBodyText().str(), 12);
    // Subtracting 4, half the arrow's size, centres it on y1 plus half the text height: with y1 =
    // 20 and text 30 high, its top is at 31 and its centre at 35.
    ns::Ref<UILiteImageView> arrow =
        ItemViewParts::icon(ui::Rect(w - 8, y1 + body->frame().height() * 0.5f - 4, 8, 8), kArrow);
    for (UILiteView* child : std::initializer_list<UILiteView*>{icon.get(), name.get(), arrow.get(), body.get()})
        commentSection->addChild(child);
    commentSection->setTouchedCallbackTarget(this, &WallCommentView::theCommentSectionWasPressed);
    addChild(commentSection.get());
    // The local references end with this function; the child lists keep the views alive behind the
    // plain pointers stored here.
    mCommentSection = commentSection.get();
    mPosterName = name.get();
    mBody = body.get();
    mCommentArrow = arrow.get();

    if (comment->hasDuelResult()) {
        // With w = 300 the card is 277 wide and its arrow sits at 277 + 15 = 292, in line with the
        // comment's arrow at w - 8.
        int const cardWidth = whole(w - 23);
        ns::Ref<UILiteView> duelSection = ns::make<UILiteView>(ui::Rect());
        auto card = ns::make<DuelResultSummaryView>(cardWidth, mDuelResult, kDuelLoadFailedText, true);
        // The card may finish loading after the row is built: it then takes its size again.
        card->setupLoadSuccessCallback(this, &WallCommentView::onDuelCardBuilt);
        ns::Ref<UILiteImageView> duelArrow = ItemViewParts::icon(ui::Rect(float(cardWidth + 15), 6, 8, 8), kArrow);
        duelSection->addChild(card.get());
        duelSection->addChild(duelArrow.get());
        duelSection->setTouchedCallbackTarget(this, &WallCommentView::theDuelSectionWasPressed);
        addChild(duelSection.get());
        mDuelSection = duelSection.get();
        mDuelCard = card.get();
    }

    if (comment->hasChallengeGhost()) {
        ns::Ref<UILiteView> challengeSection = ns::make<UILiteView>(ui::Rect());
        // The same column again: with w = 300 the text is 247 wide and the arrow is at 247 + 45 =
        // 292.
        int const textWidth = whole(w - 53);
        ns::Ref<UILiteImageView> challengeArrow = ItemViewParts::icon(ui::Rect(float(textWidth + 45), 6, 8, 8), kArrow);
        ns::Ref<UILiteImageView> challengeIcon = ItemViewParts::icon(ui::Rect(5, 0, 20, 20), kChallengeIcon);
        ns::Ref<UILiteLabel> text =
            ItemViewParts::wrappedLabel(textWidth, {35, 3}, challengeText(poster->getName()), bold12);
        for (UILiteView* child :
             std::initializer_list<UILiteView*>{challengeArrow.get(), challengeIcon.get(), text.get()})
            challengeSection->addChild(child);
        challengeSection->setTouchedCallbackTarget(this, &WallCommentView::theChallengeSectionWasPressed);
        addChild(challengeSection.get());
        mChallengeSection = challengeSection.get();
        mChallengeLabel = text.get();
    }
    // The sections still have zero rects here, so they get their frames before the row is declared
    // loaded.
    layoutSections();
    onAllResourcesLoaded();
}

void WallCommentView::layoutSections()
{
    float const w = mMaxWidth;
    closeSection(*mCommentSection, 0, w);
    // A comment section 60 high puts the next section at 65; a duel section 80 high then moves the
    // challenge line to 65 + 80 + 5 = 150.
    int y = whole(mCommentSection->frame().height() + 5);
    if (mDuelSection) {
        if (mDuelCard) {
            ui::Rect const card = mDuelCard->frame();
            // Only the position is set and the card keeps its current size; this must precede
            // closeSection, which measures the card.
            mDuelCard->setFrame(ui::Rect(5, 0, card.width(), card.height()));
        }
        closeSection(*mDuelSection, float(y), w);
        y = whole(y + mDuelSection->frame().height() + 5);
    }
    if (mChallengeSection)
        closeSection(*mChallengeSection, float(y), w);
}

void WallCommentView::onDuelCardBuilt()
{
    // layoutSections uses the comment section without checking it, so a card that reports after a
    // failure must stop here.
    if (!mCommentSection)
        return;
    layoutSections();
    // Sent after the new layout, because the sections may now have other heights and positions.
    onViewChanged();
}

void WallCommentView::report(int part)
{
    // Boxing takes a handle to the base resource type, hence the converted copy; the receiver gets
    // the typed handle back with getAs. The box is held here until the click action returns.
    onResourcePtr<IResource> comment(mComment);
    ns::Ref<onOCResourcePtr> box = onOCResourcePtr::resourcePtrWith(&comment);
    mClicked.perform(box.get(), part);
}

void WallCommentView::theCommentSectionWasPressed(UILiteView*) { report(CommentSection); }
void WallCommentView::theChallengeSectionWasPressed(UILiteView*) { report(ChallengeSection); }
void WallCommentView::theDuelSectionWasPressed(UILiteView*) { report(DuelSection); }
