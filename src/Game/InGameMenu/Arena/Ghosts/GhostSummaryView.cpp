/*
 * Shows a ghost's figures on a card whose layout can only be made once the ghost has been loaded.
 * A card enters its loading state, asks the repository for a summary and gets its answer in
 * onGhostLoaded or onLoadFailed; without a repository the failure handler is invoked at once. A
 * loaded ghost goes to buildContent, which places the rows from top to bottom, each starting 3
 * points below the taller cell of the row above. Only then does the card know its real height.
 */
#include "Game/InGameMenu/Arena/Ghosts/GhostSummaryView.h"

#include "Game/Arena/Ghost/ArenaGhostRepository.h"
#include "Game/InGameMenu/Arena/Ghosts/WildBlockIconsView.h"
#include "Game/MainMenu/ItemViews/ItemViewParts.h"
#include "Game/Menus/CustomUI/UILiteImageView.h"
#include "Game/Menus/CustomUI/UILiteWrapperView.h"
#include "Game/Menus/CustomUI/UISkin.h"
#include "Host/UIKit/Image.h"
#include "Kernel/Resource/onOCResourcePtr.h"
#include "Network/Reachability/Reachability.h"

#include <algorithm>

namespace {

int ghostLabelHeight(UILiteLabel const& label) { return static_cast<int>(label.frame().height()); }

// The text may wrap at maxWidth, so callers read the finished label's height before they place the
// next row.
ns::Ref<UILiteLabel> ghostCardLabel(int maxWidth, int x, int y, std::string const& text, bool bold, int alignment = 0)
{
    ui::Font const font = bold ? ui::Font::boldSystemFontOfSize(12) : ui::Font::systemFontOfSize(12);
    ns::Ref<UILiteLabel> label = ItemViewParts::wrappedLabel(maxWidth, {float(x), float(y)}, text, font);
    label->setTextAlignment(alignment);
    return label;
}

std::string counted(char const* caption, unsigned int value) { return std::string(caption) + std::to_string(value); }

} // namespace

GhostSummaryView::GhostSummaryView(int maxWidth, onResourcePtr<ArenaGhost> ghost, bool isListView,
                                   bool hasDisclosureIcon)
    : UIResourceBoundLiteView(ui::Rect(), std::string(kLoadFailedText)), mMaxWidth(maxWidth), mIsListView(isListView),
      mHasDisclosureIcon(hasDisclosureIcon)
{
    // The height of 20 is provisional until buildContent sets the measured one. It is set before
    // setGhost, so an answer arriving during that call would not have its frame overwritten.
    setFrame(ui::Rect(0, 0, float(maxWidth), 20));
    setGhost(std::move(ghost));
}

// Starts no load itself; createForActiveLocalGhost does that once a reference holds the card.
GhostSummaryView::GhostSummaryView(LocalGhostTag, int maxWidth, bool hasDisclosureIcon,
                                   std::string const& loadFailedText)
    : UIResourceBoundLiteView(ui::Rect(), loadFailedText), mMaxWidth(maxWidth), mIsListView(false),
      mHasDisclosureIcon(hasDisclosureIcon)
{
    setFrame(ui::Rect(0, 0, float(maxWidth), 20));
}

ns::Ref<GhostSummaryView> GhostSummaryView::createForActiveLocalGhost(int maxWidth, bool hasDisclosureIcon)
{
    Reachability* reachability = Reachability::Instance();
    // Read once, before the load, to choose the failure text. A missing Reachability instance
    // counts as offline.
    bool const online = reachability && reachability->isGameServerReachable();
    ns::Ref<GhostSummaryView> card = ns::Ref<GhostSummaryView>::adopt(new GhostSummaryView(
        LocalGhostTag{}, maxWidth, hasDisclosureIcon, online ? "You have not posted a ghost yet." : "You are offline"));
    card->onLoadingResources();
    onOCDelegate failed(card.get(), &GhostSummaryView::onLoadFailed);
    if (ArenaGhostRepository* ghosts = ArenaGhostRepository::Instance())
        ghosts->loadActiveGhostSummaryForLocalCharacter(onOCDelegate(card.get(), &GhostSummaryView::onGhostLoaded),
                                                        failed);
    else
        failed.invoke(nullptr);
    return card;
}

// The handle is only passed on to the repository, not stored; the figures are read from the object
// that comes back.
void GhostSummaryView::setGhost(onResourcePtr<ArenaGhost> ghost)
{
    onLoadingResources();
    onOCDelegate failed(this, &GhostSummaryView::onLoadFailed);
    if (ArenaGhostRepository* ghosts = ArenaGhostRepository::Instance())
        ghosts->loadGhostSummary(ghost, onOCDelegate(this, &GhostSummaryView::onGhostLoaded), failed);
    else
        failed.invoke(nullptr);
}

void GhostSummaryView::onLoadFailed(ns::Object*) { onFailedToLoadResource(); }

void GhostSummaryView::onGhostLoaded(ns::Object* result)
{
    auto* box = dynamic_cast<onOCResourcePtr*>(result);
    // A null result or one of another type is ignored and leaves the card as it was.
    if (!box)
        return;
    onResourcePtr<ArenaGhost> handle = box->getAs<ArenaGhost>();
    // Gone from memory by the time it arrived: the card keeps its downloading text.
    if (ArenaGhost* ghost = handle.getOrLoadFromInMemoryCache())
        buildContent(*ghost);
}

void GhostSummaryView::buildContent(ArenaGhost& ghost)
{
    // Keeps the card alive to the end of the layout, even if finishing the load makes its owner
    // let go of it.
    ns::Ref<GhostSummaryView> keep(this);
    ns::Ref<UISkin> skin = UISkin::skinWithActiveType();
    int const w = mMaxWidth;
    // For a 300-point card with the arrow, wPrime is 272 and h is 136: the columns cover 0 to 136
    // and 136 to 272, and the arrow takes 277 to 300, leaving a gap of 5.
    int const wPrime = contentWidth(w, mHasDisclosureIcon);
    int const h = wPrime / 2;
    Parts parts;

    // The first row starts at the top unless a name is drawn. A name 20 points high moves it down
    // to 23; a list card whose ghost has a nil name has no gap there.
    int y0 = 0;
    if (mIsListView && !ghost.getCharacterName().isNil()) {
        ns::Ref<UILiteLabel> name = ItemViewParts::wrappedLabel(wPrime, {0, 0}, ghost.getCharacterName().str(),
                                                                ui::Font::boldSystemFontOfSize(16));
        addChild(name.get());
        // The parts are bare pointers, so they rely on the card keeping its children after the
        // local references end.
        parts.ownerName = name.get();
        y0 = ghostLabelHeight(*name) + 3;
    }

    auto container = ns::make<UILiteView>(ui::Rect(float(h), float(y0), float(h), 20));
    auto icons = ns::make<WildBlockIconsView>(ghost.getToolBlocks(), ui::Rect(0, 0, float(h), 20),
                                              UILiteView::AlignRightOrBottom);
    // The zero rect lets the row fill its container.
    icons->setFrame(ui::Rect());
    container->addChild(icons.get());
    addChild(container.get());
    parts.iconsContainer = container.get();
    parts.icons = icons.get();

    ns::Ref<UILiteLabel> strength = ghostCardLabel(h, 0, y0, counted("Strength: ", ghost.getTotalRating()), true);
    addChild(strength.get());
    int const strengthHeight = ghostLabelHeight(*strength);
    // Centres a short label against the 20-point icon row. At a height of 15 it moves down by 5 /
    // 2, which is 2 in whole numbers; a label of 20 or more stays at y0.
    if (strengthHeight < 20) {
        ui::Rect frame = strength->frame();
        frame.origin.y += float((20 - strengthHeight) / 2);
        strength->setFrame(frame);
    }
    // The row is at least 20 high to make room for the icons. With y0 at 23 and a 15-point label,
    // y1 is 23 + 20 + 3 = 46.
    int const y1 = y0 + std::max(20, strengthHeight) + 3;

    ns::Ref<UILiteLabel> score = ghostCardLabel(h, 0, y1, counted("Score: ", ghost.getFinalScore()), false);
    ns::Ref<UILiteLabel> hostility =
        ghostCardLabel(h, h, y1, counted("Hostility: ", ghost.getOffensiveRating()), false, 2);
    addChild(score.get());
    addChild(hostility.get());
    int const y2 = y1 + std::max(ghostLabelHeight(*score), ghostLabelHeight(*hostility)) + 3;
    parts.strength = strength.get();
    parts.score = score.get();
    parts.hostility = hostility.get();

    // A list card ends here, after score and hostility; the full card moves the bottom down by two
    // more rows. Either way the bottom includes the 3-point gap after the last row.
    int bottom = y2;
    if (!mIsListView) {
        ns::Ref<UILiteLabel> multiplier =
            ghostCardLabel(h, 0, y2, counted("Max Multiplier: ", ghost.getGameStats().mHighestMultiplier), false);
        ns::Ref<UILiteLabel> orbs =
            ghostCardLabel(h, h, y2, counted("Orb Attacks: ", ghost.getNumberIronMeterAttacks()), false, 2);
        addChild(multiplier.get());
        addChild(orbs.get());
        int const y3 = y2 + std::max(ghostLabelHeight(*multiplier), ghostLabelHeight(*orbs)) + 3;
        ns::Ref<UILiteLabel> wins = ghostCardLabel(h, 0, y3, counted("Wins: ", ghost.getNumberWins()), false);
        ns::Ref<UILiteLabel> losses = ghostCardLabel(h, h, y3, counted("Losses: ", ghost.getNumberLosses()), false, 2);
        addChild(wins.get());
        addChild(losses.get());
        bottom = y3 + std::max(ghostLabelHeight(*wins), ghostLabelHeight(*losses)) + 3;
        parts.maxMultiplier = multiplier.get();
        parts.orbAttacks = orbs.get();
        parts.wins = wins.get();
        parts.losses = losses.get();
    }

    if (mHasDisclosureIcon) {
        // Drawn last because its vertical centre depends on the final bottom: at 63 the arrow
        // starts at (63 - 23) * 0.5 = 20 and ends at 43.
        auto arrow =
            ns::make<UILiteImageView>(ui::Rect(float(w - 23), float((bottom - 23) * 0.5f), 23, 23),
                                      ui::Image::imageNamed(skin->getDisclosureIconName()), UILiteImageView::Natural);
        addChild(arrow.get());
        parts.disclosure = arrow.get();
    }

    // Published in one go, so parts() shows either no views or the complete layout. The frame gets
    // its final height before the load is reported as finished.
    mParts = parts;
    setFrame(ui::Rect(0, 0, float(w), float(bottom)));
    onAllResourcesLoaded();
}

ns::Ref<UILiteWrapperView> GhostSummaryView::wrappedGhostSummaryView(GhostSummaryView* card, ui::Point origin)
{
    if (!card)
        return nullptr;
    ns::Ref<UILiteWrapperView> wrapper = UILiteWrapperView::wrapLiteView(card);
    wrapper->setFrame(ui::Rect(origin, wrapper->frame().size));
    return wrapper;
}
