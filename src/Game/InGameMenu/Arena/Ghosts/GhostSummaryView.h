#pragma once
// The card of one arena ghost. The list card shows the owner's name in bold, then strength
// beside the tool block icons, then score and hostility; the full card leaves out the name and
// adds max multiplier with orb attacks and wins with losses. Columns are H = W' / 2 wide, W'
// being the card's width less 28 points when the disclosure arrow is drawn. Handed only a
// ghost handle, the card shows "Downloading..." until the ghost is loaded, then lays itself
// out; it keeps no reference to the ghost.

#include "Game/Arena/Ghost/ArenaGhost.h"
#include "Game/Menus/CustomUI/UIResourceBoundLiteView.h"

class UILiteImageView;
class UILiteWrapperView;
class WildBlockIconsView;

class GhostSummaryView : public UIResourceBoundLiteView
{
public:
    static constexpr char const* kLoadFailedText = "Ghost could not be downloaded. Verify your internet connection";

    // initWithMaxWidth:andGhost:andIsListView:andWithDisclosureIcon:
    GhostSummaryView(int maxWidth, onResourcePtr<ArenaGhost> ghost, bool isListView, bool hasDisclosureIcon);
    // initWithActiveLocalGhostAndMaxWidth:andWithDisclosureIcon: (the local player's active
    // ghost, as a full card; its failure text says whether the service could be reached).
    static ns::Ref<GhostSummaryView> createForActiveLocalGhost(int maxWidth, bool hasDisclosureIcon);

    void setGhost(onResourcePtr<ArenaGhost> ghost);

    // The card hosted by a platform view at `origin`, as large as the card; null for null.
    static ns::Ref<UILiteWrapperView> wrappedGhostSummaryView(GhostSummaryView* card, ui::Point origin);

    // W' and H of a card of this width.
    static int contentWidth(int maxWidth, bool hasDisclosureIcon)
    {
        return hasDisclosureIcon ? maxWidth - 28 : maxWidth;
    }
    static int columnWidth(int maxWidth, bool hasDisclosureIcon)
    {
        return contentWidth(maxWidth, hasDisclosureIcon) / 2;
    }

    bool isListView() const { return mIsListView; }

    // The parts of a built card (null before, and null for the parts its layout has not).
    struct Parts
    {
        UILiteLabel* ownerName = nullptr;
        UILiteView* iconsContainer = nullptr;
        WildBlockIconsView* icons = nullptr;
        UILiteLabel* strength = nullptr;
        UILiteLabel* score = nullptr;
        UILiteLabel* hostility = nullptr;
        UILiteLabel* maxMultiplier = nullptr;
        UILiteLabel* orbAttacks = nullptr;
        UILiteLabel* wins = nullptr;
        UILiteLabel* losses = nullptr;
        UILiteImageView* disclosure = nullptr;
    };
    Parts const& parts() const { return mParts; }

private:
    struct LocalGhostTag
    {
    };
    GhostSummaryView(LocalGhostTag, int maxWidth, bool hasDisclosureIcon, std::string const& loadFailedText);

    void onGhostLoaded(ns::Object* result);
    void onLoadFailed(ns::Object* reply);
    void buildContent(ArenaGhost& ghost);

    int mMaxWidth = 0;
    bool mIsListView = false;
    bool mHasDisclosureIcon = false;
    Parts mParts;
};
