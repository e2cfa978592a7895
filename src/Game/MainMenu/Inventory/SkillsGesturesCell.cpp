/*
 * Lays out a table cell with a "Gestures" label and three image slots, and fills the slots by
 * image name. The constructor creates the views once, and the longer setGestures overloads call
 * the shorter ones. Selection is handled by the cell itself, not by the base class.
 */
#include "Game/MainMenu/Inventory/SkillsGesturesCell.h"

#include "Game/MainMenu/Store/StoreCells.h"
#include "Host/UIKit/Image.h"
#include "Host/UIKit/ImageView.h"
#include "Host/UIKit/Label.h"

#include <utility>

SkillsGesturesCell::SkillsGesturesCell(ui::Rect const& frame, std::string reuseIdentifier)
    : ui::TableViewCell(frame, std::move(reuseIdentifier))
{
    ns::Ref<ui::Label> label = StoreCellParts::label({10, 10, 140, 18}, 14);
    label->setText("Gestures");
    contentView()->addSubview(label.get());
    mGestureLabel = label.get();
    ui::ImageView** slots[] = {&mGestureOne, &mGestureTwo, &mGestureThree};
    // The slots run from right to left in steps of 40: the first gesture is at x 260, the second
    // at 220, the third at 180.
    ui::Rect const frames[] = {{260, 5, 30, 30}, {220, 5, 30, 30}, {180, 5, 30, 30}};
    for (int i = 0; i < 3; ++i) {
        auto view = ns::make<ui::ImageView>(frames[i]);
        // The member stores only a plain pointer, so the content view has to keep the image view
        // alive.
        contentView()->addSubview(view.get());
        *slots[i] = view.get();
    }
    StoreCellParts::dressAsMenuTableRow(*this);
}

// Leaves slots two and three as they are.
void SkillsGesturesCell::setGestures(std::string const& one) { mGestureOne->setImage(ui::Image::imageNamed(one)); }

void SkillsGesturesCell::setGestures(std::string const& one, std::string const& two)
{
    setGestures(one);
    mGestureTwo->setImage(ui::Image::imageNamed(two));
}

void SkillsGesturesCell::setGestures(std::string const& one, std::string const& two, std::string const& three)
{
    setGestures(one, two);
    mGestureThree->setImage(ui::Image::imageNamed(three));
}

void SkillsGesturesCell::setSelected(bool selected, bool)
{
    // Without the base behaviour: only the clear selected background comes and goes.
    ui::View* background = selectedBackgroundView();
    if (!background)
        return;
    // Index 0 puts the background beneath the cell's other subviews.
    if (selected)
        insertSubview(background, 0);
    else
        background->removeFromSuperview();
}
