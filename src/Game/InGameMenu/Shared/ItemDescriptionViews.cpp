// STAND-IN: replaced by the main menu's ItemDescriptionView and WideDescriptionView.
#include "Game/InGameMenu/Shared/ItemDescriptionViews.h"

#include "Game/InGameMenu/Shared/LiteRowParts.h"

#include <algorithm>

namespace {

// Space between the picture and the texts, so the texts start at x = 100 + 10 = 110.
constexpr float cgGap = 10;

} // namespace

ItemDescriptionView::ItemDescriptionView(std::string const& itemImage, std::optional<std::string> const& typeImage,
                                         std::string const& name, std::string const& mainDescription,
                                         std::optional<std::string> const& subDescription, float maxWidth)
{
    // The picture's place is kept even for an empty image name, so names line up down a list of
    // rows.
    addChild(LiteRowParts::image({0, 0, kImageWidth, kImageHeight}, itemImage).get());
    if (typeImage && !typeImage->empty()) {
        mHasTypeImage = true;
        // The badge keeps 2 points from the picture's edges: x = 100 - 20 - 2 = 78, y = 75 - 20 -
        // 2 = 53. It is added after the picture.
        addChild(LiteRowParts::image({kImageWidth - kTypeImageSize - 2, kImageHeight - kTypeImageSize - 2,
                                      kTypeImageSize, kTypeImageSize},
                                     *typeImage)
                     .get());
    }
    float const textX = kImageWidth + cgGap;
    // A limit of 300 leaves 190 points for the texts; below 150 the minimum of 40 takes over.
    float const textWidth = std::max(40.0f, maxWidth - textX);
    mName = LiteRowParts::wrappedLabel({textX, 0}, textWidth, name, 16, true);
    addChild(mName.get());
    // Each text starts 4 points below the measured height of the one before, so a name that wraps
    // pushes the others down.
    float y = mName->frame().height() + 4;
    mMain = LiteRowParts::wrappedLabel({textX, y}, textWidth, mainDescription, 13, false);
    addChild(mMain.get());
    y += mMain->frame().height() + 4;
    if (subDescription) {
        mSub = LiteRowParts::wrappedLabel({textX, y}, textWidth, *subDescription, 13, false,
                                          ui::Color::rgba(1.0f, 0.85f, 0.45f));
        addChild(mSub.get());
        y += mSub->frame().height();
    }
    // The row is never lower than the picture: texts ending at y = 60 still give 75, texts ending
    // at 92 give 92.
    setFrame({0, 0, maxWidth, std::max(kImageHeight, y)});
}
