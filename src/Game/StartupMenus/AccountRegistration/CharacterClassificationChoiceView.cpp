/*
 * Lays out the class portraits, each over a hidden holder picture, and turns a touch into one
 * chosen index. The constructor fills three lists that share their indexes (classes, holder views,
 * portraits), and both the touch handler and the id getter rely on that match. The choice starts
 * as kNothingSelected; once made, a later touch can move it but not clear it.
 */
#include "Game/StartupMenus/AccountRegistration/CharacterClassificationChoiceView.h"

#include "Game/Character/CharacterClassification.h"
#include "Host/UIKit/Image.h"
#include "Host/UIKit/Touch.h"

CharacterClassificationChoiceView::CharacterClassificationChoiceView(ui::Rect const& frame) : ui::View(frame)
{
    ns::Ref<ui::Image> holder = ui::Image::imageNamed("character_holder.png");
    if (CharacterClassificationRepository* classes = CharacterClassificationRepository::Instance()) {
        mCharacterClassifications.push_back(classes->getCraftingMaleCharacterClassification());
        mCharacterClassifications.push_back(classes->getCraftingFemaleCharacterClassification());
    }
    // In a frame 320 wide, quarter is 80: the centres are 80 and 240, and the holders span 25 to
    // 135 and 185 to 295.
    float const quarter = frame.width() / 4;
    for (size_t index = 0; index < mCharacterClassifications.size(); ++index) {
        float const centre = index == 0 ? quarter : 3 * quarter;
        ns::Ref<ui::ImageView> chosen = ui::ImageView::create(holder);
        chosen->setFrame(ui::Rect(centre - 55, 0, 110, 85));
        chosen->setAlpha(1.0f);
        chosen->setHidden(true);
        mCharacterClassificationChoosenViews.push_back(chosen);
        ns::Ref<ui::Image> portraitImage;
        // A null class still gets both views, its portrait without an image, so the three lists
        // keep equal lengths.
        if (mCharacterClassifications[index])
            portraitImage = ui::Image::imageNamed(mCharacterClassifications[index]->getPortraitFilename().str());
        ns::Ref<ui::ImageView> portrait = ui::ImageView::create(portraitImage);
        portrait->setFrame(ui::Rect(centre - 50, 5, 100, 75));
        // The holder goes in before the portrait, so it lies behind it and shows as a border of 5
        // on each side.
        addSubview(chosen.get());
        addSubview(portrait.get());
        mPortraitViews.push_back(portrait);
    }
    setMultipleTouchEnabled(false);
}

void CharacterClassificationChoiceView::touchesBegan(ui::TouchSet const& touches, ui::Event const&)
{
    if (touches.empty())
        return;
    ui::Point const at = touches.front()->locationInView(this);
    for (unsigned int index = 0; index < mCharacterClassificationChoosenViews.size(); ++index) {
        // Shrinking the holder by 5 gives the portrait's own frame: 25 to 135 across becomes 30 to
        // 130, so a touch at x 30 misses and one at 31 counts.
        ui::Rect const inner = mCharacterClassificationChoosenViews[index]->frame().insetBy(5, 5);
        // Strictly inside: the shrunk frame's edges do not count.
        if (at.x > inner.minX() && at.x < inner.maxX() && at.y > inner.minY() && at.y < inner.maxY()) {
            // The old holder is hidden before the new one is shown; in the other order, touching
            // the chosen portrait again would hide its holder.
            if (selectedCharacterIndex_ != kNothingSelected)
                mCharacterClassificationChoosenViews[selectedCharacterIndex_]->setHidden(true);
            selectedCharacterIndex_ = index;
            mCharacterClassificationChoosenViews[index]->setHidden(false);
            for (unsigned int other = 0; other < mPortraitViews.size(); ++other)
                mPortraitViews[other]->setAlpha(other == index ? 1.0f : kUnchosenAlpha);
            return;
        }
    }
}

unsigned int CharacterClassificationChoiceView::getSelectedCharacterClassificationID() const
{
    // kNothingSelected is the largest unsigned value, so it must be ruled out before it is used as
    // an index. A chosen but null class also answers kNothingSelected.
    if (selectedCharacterIndex_ == kNothingSelected || !mCharacterClassifications[selectedCharacterIndex_])
        return kNothingSelected;
    return static_cast<unsigned int>(mCharacterClassifications[selectedCharacterIndex_]->getUniqueID());
}
