/*
 * Builds platform cells for currency and item rows. The constructors create the subviews once at
 * fixed frames, and the setters only change their content, so one cell can be filled repeatedly.
 * The item cells share a base that places icon, name, cost and crystal; each subclass adds what it
 * needs and then dresses the row, which has to come last so that the border lies over everything
 * else.
 */
#include "Game/MainMenu/Store/StoreCells.h"

#include "Game/Menus/CustomUI/UITiledImageView.h"
#include "Host/UIKit/Image.h"
#include "Host/UIKit/ImageView.h"
#include "Host/UIKit/Label.h"

#include <utility>

namespace {

// How far a disabled row's icon, name and cost fade.
constexpr float kDisabledAlpha = 0.5f;

ns::Ref<ui::ImageView> imageView(ui::View& parent, ui::Rect const& frame)
{
    auto view = ns::make<ui::ImageView>(frame);
    parent.addSubview(view.get());
    return view;
}

// The local reference ends on return, so the raw pointer stays valid only because the parent holds
// its subview. The cells keep such pointers as members and must not take these views out of the
// content view.
ui::Label* addLabel(ui::View& parent, ui::Rect const& frame, float size)
{
    ns::Ref<ui::Label> label = StoreCellParts::label(frame, size);
    parent.addSubview(label.get());
    return label.get();
}

} // namespace

namespace StoreCellParts {

// Call it once per cell, after the other subviews are in place: each call adds another border, and
// views added later would lie above it.
void dressAsMenuTableRow(ui::TableViewCell& cell)
{
    cell.contentView()->setBackgroundColor(ui::Color::clearColor());
    ns::Ref<ui::View> background = ui::View::create(ui::Rect());
    background->insertSubview(
        ns::make<UITiledImageView>(ui::Rect(1, 0, 300, 34), "menu_table_middle.png", ui::Size{300, 1}).get(), 0);
    cell.setBackgroundView(background.get());
    // The border spans the whole 300 x 34 row in front of the content, so it must not be opaque,
    // or the icon and texts beneath could be lost.
    auto border = ns::make<UITiledImageView>(ui::Rect(0, 0, 300, 34), "menu_border_middle.png", ui::Size{300, 1});
    border->setOpaque(false);
    cell.contentView()->addSubview(border.get());
    cell.contentView()->bringSubviewToFront(border.get());
    // A clear view takes the place of the platform's own selection background, so a tapped row
    // keeps its look.
    ns::Ref<ui::View> selected = ui::View::create(ui::Rect());
    selected->setBackgroundColor(ui::Color::clearColor());
    cell.setSelectedBackgroundView(selected.get());
}

ns::Ref<ui::Label> label(ui::Rect const& frame, float size)
{
    auto label = ns::make<ui::Label>(frame);
    label->setFont(ui::Font::systemFontOfSize(size));
    label->setTextColor(ui::Color::whiteColor());
    label->setBackgroundColor(ui::Color::clearColor());
    return label;
}

} // namespace StoreCellParts

// The frames of name and amount overlap from x 140 to 180. Aligning the amount to the right,
// ending at 280, keeps the two apart as long as both are short.
StoreCurrencyCell::StoreCurrencyCell(ui::Rect const& frame, std::string reuseIdentifier)
    : ui::TableViewCell(frame, std::move(reuseIdentifier))
{
    mIcon = imageView(*contentView(), {15, 7, 20, 20}).get();
    mName = addLabel(*contentView(), {40, 7, 140, 18}, 14);
    mAmount = addLabel(*contentView(), {140, 7, 140, 18}, 14);
    mAmount->setTextAlignment(ui::TextAlignment::Right);
    StoreCellParts::dressAsMenuTableRow(*this);
}

void StoreCurrencyCell::setCurrencyIcon(std::string const& iconName, std::string const& type, int amount)
{
    mIcon->setImage(ui::Image::imageNamed(iconName));
    mName->setText(type);
    mAmount->setText(std::to_string(amount));
}

// Leaves the dressing to the subclasses, whose own labels must be added before the border. The
// name shrinks to fit its 140 points, and the cost ends at 255, five points before the crystal at
// 260.
StoreItemCell::StoreItemCell(ui::Rect const& frame, std::string reuseIdentifier)
    : ui::TableViewCell(frame, std::move(reuseIdentifier))
{
    mIcon = imageView(*contentView(), {15, 7, 20, 20}).get();
    mName = addLabel(*contentView(), {40, 7, 140, 18}, 10);
    mName->setAdjustsFontSizeToFitWidth(true);
    mCost = addLabel(*contentView(), {175, 7, 80, 18}, 14);
    mCost->setTextAlignment(ui::TextAlignment::Right);
    mCrystal = imageView(*contentView(), {260, 7, 20, 20}).get();
    mCrystal->setImage(ui::Image::imageNamed("icon_crystals.png"));
}

void StoreItemCell::setItemIcon(std::string const& iconName, std::string const& name, int cost)
{
    mIcon->setImage(ui::Image::imageNamed(iconName));
    mName->setText(name);
    mCost->setText(std::to_string(cost));
}

// The crystal icon and a subclass's own labels keep their alpha.
void StoreItemCell::setDisabled()
{
    mIcon->setAlpha(kDisabledAlpha);
    mName->setAlpha(kDisabledAlpha);
    mCost->setAlpha(kDisabledAlpha);
}

StoreItemCellAvailable::StoreItemCellAvailable(ui::Rect const& frame, std::string reuseIdentifier)
    : StoreItemCell(frame, std::move(reuseIdentifier))
{
    mDescription = addLabel(*contentView(), {40, 22, 200, 34}, 10);
    mDescription->setNumberOfLines(2);
    mDescription->setLineBreakMode(ui::LineBreakMode::WordWrap);
    StoreCellParts::dressAsMenuTableRow(*this);
}

// The base fills the shared views. The three-argument form stays callable through the
// using-declaration in the header and leaves the description as it was.
void StoreItemCellAvailable::setItemIcon(std::string const& iconName, std::string const& name, int cost,
                                         std::string const& description)
{
    StoreItemCell::setItemIcon(iconName, name, cost);
    mDescription->setText(description);
}

StoreItemCellLocked::StoreItemCellLocked(ui::Rect const& frame, std::string reuseIdentifier)
    : StoreItemCell(frame, std::move(reuseIdentifier))
{
    StoreCellParts::dressAsMenuTableRow(*this);
}
