/*
 * Stacks an item's name and two descriptions in a column beside its picture. The two public
 * constructors differ only in the Geometry they hand to the protected one, which does all the
 * building. It works from top to bottom, because each text's position depends on the measured
 * height of the text above it.
 */
#include "Game/MainMenu/ItemViews/ItemDescriptionView.h"

using ItemViewParts::whole;

ItemDescriptionView::ItemDescriptionView(ItemViewParts::Text const& itemImage, ItemViewParts::Text const& typeImage,
                                         ItemViewParts::Text const& name, ItemViewParts::Text const& mainDescription,
                                         ItemViewParts::Text const& subDescription, float maxWidth)
    : ItemDescriptionView(Geometry{46, 46, 51}, itemImage, typeImage, name, mainDescription, subDescription, maxWidth)
{}

// Passes its own Geometry straight to the protected constructor, so the plain form's measures are
// never applied to a wide view.
WideDescriptionView::WideDescriptionView(ItemViewParts::Text const& itemImage, ItemViewParts::Text const& typeImage,
                                         ItemViewParts::Text const& name, ItemViewParts::Text const& mainDescription,
                                         ItemViewParts::Text const& subDescription, float maxWidth)
    : ItemDescriptionView(Geometry{100, 75, 105}, itemImage, typeImage, name, mainDescription, subDescription, maxWidth)
{}

ItemDescriptionView::ItemDescriptionView(Geometry const& g, ItemViewParts::Text const& itemImage,
                                         ItemViewParts::Text const& typeImage, ItemViewParts::Text const& name,
                                         ItemViewParts::Text const& mainDescription,
                                         ItemViewParts::Text const& subDescription, float maxWidth)
    : UILiteView(ui::Rect())
{
    ns::Ref<UILiteView> container = UILiteView::emptyView();
    double const w = maxWidth;
    if (itemImage) {
        ns::Ref<UILiteImageView> picture = ItemViewParts::icon({0, 0, g.pictureWidth, g.pictureHeight}, *itemImage);
        mPicture = picture.get();
        container->addChild(picture.get());
    }
    // The name alone moves right to make room for the type icon; the descriptions stay at the
    // column's edge.
    float nameX = g.column;
    if (typeImage) {
        ns::Ref<UILiteImageView> type = ItemViewParts::icon({g.column, 0, 20, 20}, *typeImage);
        mTypeIcon = type.get();
        container->addChild(type.get());
        nameX += 25;
    }
    int y = 0;
    if (name) {
        // The 25 points come off the width with or without a type icon. In the plain form at 300
        // the name is 224 wide: from 76 to 300 beside an icon, from 51 to 275 without one.
        ns::Ref<UILiteLabel> label = ItemViewParts::wrappedLabel(whole(w - double(g.column) - 25.0), {nameX, 0}, *name,
                                                                 ui::Font::boldSystemFontOfSize(14));
        mName = label.get();
        container->addChild(label.get());
        // Stays 0 without a name, which puts the next text at the top. A name 17 points high gives
        // 22.
        y = whole(double(label->frame().height()) + 5.0);
    }
    int const textWidth = whole(w - double(g.column));
    if (mainDescription) {
        ns::Ref<UILiteLabel> label = ItemViewParts::wrappedLabel(textWidth, {g.column, float(y)}, *mainDescription, 12);
        mMain = label.get();
        container->addChild(label.get());
        // Continuing from 22, a main description 30 points high puts the sub description at 57;
        // without a main description it takes the place at 22.
        y = whole(double(y) + double(label->frame().height()) + 5.0);
    }
    if (subDescription) {
        ns::Ref<UILiteLabel> label = ItemViewParts::wrappedLabel(textWidth, {g.column, float(y)}, *subDescription, 10);
        mSub = label.get();
        container->addChild(label.get());
    }
    mContainer = container.get();
    addChild(container.get());
}
