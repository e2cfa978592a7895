/*
 * Pans background layers against the scroll offset of a lite table, once with platform image views
 * and once with lite views. Both listeners compute each position from the entry's stored origin,
 * so repeated calls do not add up. The table is held by a plain pointer: a listener deregisters
 * before it changes tables or dies.
 */
#include "Game/Menus/CustomUI/UIParallaxViewController.h"

#include "Game/Menus/CustomUI/UILiteTableViewController.h"
#include "Math/onMath.h"

#include <algorithm>

ns::Ref<UIParallaxBackgroundDescriptor> UIParallaxBackgroundDescriptor::descriptorWithType(int type)
{
    return ns::make<UIParallaxBackgroundDescriptor>(type);
}

// A type other than 1 keeps its number but gets no layers, so a controller built from it shows no
// pictures.
UIParallaxBackgroundDescriptor::UIParallaxBackgroundDescriptor(int type) : mType(type)
{
    if (type == 1) {
        // Blue forest.
        mLayers.push_back(ns::make<UIParallaxBackgroundLayer>("BlueForestForeground.png", 500.0f, -300.0f));
        mLayers.push_back(ns::make<UIParallaxBackgroundLayer>("BlueForestMidground.png", 1000.0f, -250.0f));
        mLayers.push_back(ns::make<UIParallaxBackgroundLayer>("BlueForestBackground.png", 5000.0f, -200.0f));
    }
}

ParallaxViewEntry::ParallaxViewEntry(ui::View* view, float scrollDistForMaxPanning, float startOffset)
    : mView(view), mScrollDistForMaxPanning(scrollDistForMaxPanning)
{
    // This is the unscrolled position: a view at y 0 with a start offset of -300 pans from -300.
    if (mView)
        mOrigin = {mView->frame().x(), mView->frame().y() + startOffset};
}

ParallaxViewEntry::~ParallaxViewEntry()
{
    // The superview holds the picture too, so dropping the entry has to take it off the screen.
    if (mView)
        mView->removeFromSuperview();
}

UIParallaxViewController::UIParallaxViewController(ui::Rect const&, UIParallaxBackgroundDescriptor* descriptor,
                                                   ui::View* parentView)
    : mParentView(parentView), mType(descriptor ? descriptor->getBackgroundType() : 0)
{
    if (parentView && descriptor) {
        for (ns::Ref<UIParallaxBackgroundLayer> const& layer : descriptor->layers()) {
            auto image = ns::make<ui::ImageView>(ui::Image::imageNamed(layer->imageName()));
            mParallaxEntries.push_back(
                ns::make<ParallaxViewEntry>(image.get(), layer->scrollDistForMaxPanning(), layer->startOffset()));
            parentView->addSubview(image.get());
            // Each layer goes behind the ones before it, so the descriptor lists them front to
            // back.
            parentView->sendSubviewToBack(image.get());
        }
    }
    // Puts the layers in their start positions before a table is connected. The 1000 only has to
    // pass the size check.
    tableViewScrolled(0, 1000);
}

UIParallaxViewController::~UIParallaxViewController()
{
    if (mTableViewController)
        mTableViewController->deregisterLiteTableViewScrollListener(this);
}

void UIParallaxViewController::connectToTableViewController(UILiteTableViewController* table)
{
    if (mTableViewController)
        mTableViewController->deregisterLiteTableViewScrollListener(this);
    mTableViewController = table;
    if (table)
        table->registerLiteTableViewScrollListener(this);
}

void UIParallaxViewController::tableViewScrolled(float offset, float totalSize)
{
    if (totalSize < onMath::EPSILON)
        return;
    float parentHeight = mParentView ? mParentView->frame().height() : 0;
    for (ns::Ref<ParallaxViewEntry> const& entry : mParallaxEntries) {
        float s = entry->scrollDistForMaxPanning();
        ui::View* view = entry->View();
        if (s <= 0 || !view)
            continue;
        // p is the finished share of the pan. With s 500, offset 250 gives 0.5; a picture 780 high
        // in a parent of 480 has a range of 300, so an origin y of 0 becomes -150.
        float p = std::min(offset / s, 1.0f);
        ui::Rect f = view->frame();
        float range = f.height() - parentHeight;
        float y = entry->origin().y - p * range;
        // The limits keep a tall picture covering the parent from top to bottom. Their order
        // matters for a picture lower than the parent: the range is negative then, and the second
        // limit settles y at 0.
        y = std::max(y, -range);
        y = std::min(y, 0.0f);
        view->setFrame({entry->origin().x, y, f.width(), f.height()});
    }
}

UILiteParallaxView::~UILiteParallaxView()
{
    if (mTableViewController)
        mTableViewController->deregisterLiteTableViewScrollListener(this);
}

void UILiteParallaxView::addParallaxEntry(LiteParallaxViewEntry* entry)
{
    if (entry)
        mParallaxEntries.emplace_back(entry);
}

void UILiteParallaxView::connectToTableView(UILiteTableViewController* table)
{
    if (mTableViewController)
        mTableViewController->deregisterLiteTableViewScrollListener(this);
    mTableViewController = table;
    if (table)
        table->registerLiteTableViewScrollListener(this);
}

void UILiteParallaxView::tableViewScrolled(float offset, float totalSize)
{
    if (totalSize < onMath::EPSILON)
        return;
    for (ns::Ref<LiteParallaxViewEntry> const& entry : mParallaxEntries) {
        UILiteView* view = entry->liteView();
        if (!view)
            continue;
        ui::Rect stored = view->frame();
        // The travel is a share of the whole table: offset 200 of 1000 with a distance of 50
        // raises the view by 10.
        view->setFrame({entry->origin().x, entry->origin().y - (offset / totalSize) * entry->scrollDistForMaxPanning(),
                        stored.width(), stored.height()});
    }
    requestDraw();
}

void UILiteParallaxView::drawRect(ui::Rect const& parentRect)
{
    if (mParallaxEntries.empty()) {
        UILiteView::drawRect(parentRect);
        return;
    }
    ui::Rect frame = calcFrame(parentRect);
    // Entry views get the same parent rect as the children and are drawn first, so they lie behind
    // them.
    for (ns::Ref<LiteParallaxViewEntry> const& entry : mParallaxEntries)
        if (entry->liteView())
            entry->liteView()->drawRect(frame);
    drawChildren(frame);
}
