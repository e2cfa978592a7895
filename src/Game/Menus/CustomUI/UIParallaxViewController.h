/*
 * Turns layer descriptions into entries with a remembered resting origin, and moves those entries
 * on each scroll message. The platform controller reads its descriptor only while it is built and
 * makes the entries itself; the lite view is given its entries by the caller and draws them
 * itself. Each listener follows at most one table at a time and drops its pointer when the table
 * reports its end.
 */
#pragma once
// Parallax backgrounds: picture layers behind a menu screen that slide up at their own rates
// while the screen's lite table scrolls. A descriptor names a background by type and lists
// its layers; the controller shows one image view per layer in a parent view and pans them
// when told that the table scrolled. UILiteParallaxView is the same inside a lite view tree.

#include "Game/Menus/CustomUI/ILiteTableViewScrollListener.h"
#include "Game/Menus/CustomUI/UILiteView.h"
#include "Host/UIKit/ImageView.h"

#include <string>
#include <vector>

class UILiteTableViewController;

// Plain description of one layer. The picture is looked up only when a controller is built from
// it.
class UIParallaxBackgroundLayer : public ns::Object
{
public:
    UIParallaxBackgroundLayer(std::string imageName, float scrollDistForMaxPanning, float startOffset)
        : mImageName(std::move(imageName)), mScrollDistForMaxPanning(scrollDistForMaxPanning), mStartOffset(startOffset)
    {}
    std::string const& imageName() const { return mImageName; }
    float scrollDistForMaxPanning() const { return mScrollDistForMaxPanning; }
    float startOffset() const { return mStartOffset; }

private:
    std::string mImageName;
    // Table offset at which the pan is complete, so a larger value makes a slower layer for the
    // same picture height. Zero or less leaves the layer unmoved.
    float mScrollDistForMaxPanning;
    // Added to the view's y once, when the entry is made; a negative value starts the picture
    // higher.
    float mStartOffset;
};

class UIParallaxBackgroundDescriptor : public ns::Object
{
public:
    static ns::Ref<UIParallaxBackgroundDescriptor> descriptorWithType(int type);
    explicit UIParallaxBackgroundDescriptor(int type);
    int getBackgroundType() const { return mType; }
    std::vector<ns::Ref<UIParallaxBackgroundLayer>> const& layers() const { return mLayers; }

private:
    std::vector<ns::Ref<UIParallaxBackgroundLayer>> mLayers;
    int mType;
};

// Ties a platform view to its unscrolled origin. The origin is read from the view in the
// constructor only, so setView keeps the old one until setOrigin is called.
class ParallaxViewEntry : public ns::Object
{
public:
    ParallaxViewEntry(ui::View* view, float scrollDistForMaxPanning, float startOffset);
    ~ParallaxViewEntry() override;
    ui::View* View() const { return mView.get(); }
    void setView(ui::View* view) { mView = ns::Ref<ui::View>(view); }
    ui::Point origin() const { return mOrigin; }
    void setOrigin(ui::Point origin) { mOrigin = origin; }
    float scrollDistForMaxPanning() const { return mScrollDistForMaxPanning; }
    void setScrollDistForMaxPanning(float distance) { mScrollDistForMaxPanning = distance; }

private:
    ns::Ref<ui::View> mView;
    ui::Point mOrigin;
    float mScrollDistForMaxPanning;
};

class UIParallaxViewController : public ns::Object, public ILiteTableViewScrollListener
{
public:
    UIParallaxViewController(ui::Rect const& frame, UIParallaxBackgroundDescriptor* descriptor, ui::View* parentView);
    ~UIParallaxViewController() override;

    int getBackgroundType() const { return mType; }
    std::vector<ns::Ref<ParallaxViewEntry>> const& entries() const { return mParallaxEntries; }
    void connectToTableViewController(UILiteTableViewController* table);
    UILiteTableViewController* tableViewController() const { return mTableViewController; }

    void tableViewScrolled(float offset, float totalSize) override;
    // The table is going away, so the pointer is dropped without deregistering, and the destructor
    // finds no table to call.
    void tableViewDeallocated() override { mTableViewController = nullptr; }

private:
    std::vector<ns::Ref<ParallaxViewEntry>> mParallaxEntries;
    UILiteTableViewController* mTableViewController = nullptr;
    // Not owned, and read for its height on each scroll, so it must live as long as scroll
    // messages can arrive. Null counts as height 0.
    ui::View* mParentView;
    int mType;
};

// Place the view before making its entry: the origin is copied here and has no setter.
class LiteParallaxViewEntry : public ns::Object
{
public:
    LiteParallaxViewEntry(UILiteView* view, float scrollDistForMaxPanning)
        : mLiteView(view), mOrigin(view ? view->frame().origin : ui::Point{}),
          mScrollDistForMaxPanning(scrollDistForMaxPanning)
    {}
    UILiteView* liteView() const { return mLiteView.get(); }
    ui::Point origin() const { return mOrigin; }
    float scrollDistForMaxPanning() const { return mScrollDistForMaxPanning; }

private:
    ns::Ref<UILiteView> mLiteView;
    ui::Point mOrigin;
    // How far the view rises when the offset equals the total size. This is a travel of the view,
    // whereas the field of the same name in ParallaxViewEntry is an offset of the table.
    float mScrollDistForMaxPanning;
};

class UILiteParallaxView : public UILiteView, public ILiteTableViewScrollListener
{
public:
    using UILiteView::UILiteView;
    ~UILiteParallaxView() override;

    void addParallaxEntry(LiteParallaxViewEntry* entry);
    void connectToTableView(UILiteTableViewController* table);
    void tableViewScrolled(float offset, float totalSize) override;
    void tableViewDeallocated() override { mTableViewController = nullptr; }
    void drawRect(ui::Rect const& parentRect) override;

private:
    // Drawn in list order, so a later entry covers an earlier one.
    std::vector<ns::Ref<LiteParallaxViewEntry>> mParallaxEntries;
    UILiteTableViewController* mTableViewController = nullptr;
};
