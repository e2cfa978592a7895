#pragma once
// A light-weight view: a node of a tree that one hosting platform view (UILiteWrapperView)
// lays out, draws with Quartz and hit-tests. A node has a stored rect inside its parent whose
// meaning depends on the alignment codes, an alpha that multiplies down the tree, children
// drawn first to last, and an optional touch callback. Layout is not cached: every draw and
// every touch resolves the frames again from the stored rects. Main thread only.

#include "Common/Callbackable.h"
#include "Game/Menus/CustomUI/UITargetAction.h"
#include "Host/Foundation/Object.h"
#include "Host/UIKit/Geometry.h"

#include <vector>

class UILiteWrapperView;

class UILiteView : public ns::Object, public Callbackable
{
public:
    // Alignment codes.
    enum { AlignLeftOrTop = 0, AlignRightOrBottom = 1, AlignCentre = 2 };

    // A container of the zero rect: it sizes to its children when centred or right/bottom aligned.
    static ns::Ref<UILiteView> emptyView();

    UILiteView();
    explicit UILiteView(ui::Rect const& frame);
    // Adopts the list as the child list; every child's parent becomes this view.
    UILiteView(ui::Rect const& frame, std::vector<ns::Ref<UILiteView>> children);
    ~UILiteView() override;

    // Children.
    void addChild(UILiteView* child);
    void addChildInBack(UILiteView* child);
    void removeChild(UILiteView* child);
    void removeAllChildren();
    void removeFromParent();
    unsigned numChildren() const { return static_cast<unsigned>(mChildren.size()); }
    std::vector<ns::Ref<UILiteView>> const& children() const { return mChildren; }
    UILiteView* parent() const { return mParent; }
    // A view has at most one parent (failed assertion otherwise).
    void _setParent(UILiteView* newParent);

    // Plain accessors: none of them asks for a redraw or a layout.
    ui::Rect const& frame() const { return mRect; }
    void setFrame(ui::Rect const& rect) { mRect = rect; }
    float alpha() const { return mAlpha; }
    void setAlpha(float alpha) { mAlpha = alpha; }
    int horizontalAlignment() const { return mHorizontalAlignment; }
    void setHorizontalAlignment(int alignment) { mHorizontalAlignment = alignment; }
    int verticalAlignment() const { return mVerticalAlignment; }
    void setVerticalAlignment(int alignment) { mVerticalAlignment = alignment; }
    bool hasFrame() const;

    float calcAccumulatedAlpha() const;
    // The resolved frame inside the parent rect.
    ui::Rect calcFrame(ui::Rect const& parentRect) const;
    // The view's own content rect (the zero rect for a plain view); max width -1: no limit.
    virtual ui::Rect calcSmallestIndividualFrame(float maxWidth) const;
    ui::Rect calcSmallestIndividualFrame() const { return calcSmallestIndividualFrame(-1.0f); }
    // The content extent of the subtree.
    ui::Rect calcSmallestEncompassingFrame() const;
    ui::Rect calcSmallestEncompassingFrameWithMaxWidth(float maxWidth) const;
    ui::Rect calcSmallestEncompassingFrameInternal(ui::Point accumulatedOrigin, float maxWidth) const;
    // NO only when the rect lies wholly outside the 320 x 480 screen.
    static bool isOnScreen(ui::Rect const& rect);

    // Draws the subtree into the calling thread's current Quartz context.
    virtual void drawRect(ui::Rect const& parentRect);
    // YES when the touch was taken by this view or one of its children.
    virtual bool touchBeganAtPoint(ui::Point point, ui::Rect const& parentRect);

    template <typename T> void setTouchedCallbackTarget(T* target, void (T::*action)(UILiteView*))
    {
        mTouchedCallback.set(target, action);
    }
    template <typename T> void setOnLayoutChangedCallbackTarget(T* target, void (T::*action)())
    {
        mOnLayoutChangedCallback.set(target, action);
    }
    void setTouchedCallback(UITargetAction<UILiteView*> callback) { mTouchedCallback = std::move(callback); }
    void setOnLayoutChangedCallback(UITargetAction<> callback) { mOnLayoutChangedCallback = std::move(callback); }
    UITargetAction<> const& onLayoutChangedCallback() const { return mOnLayoutChangedCallback; }

    // The hosting view: set only on the root of a hosted tree.
    void setWrapper(UILiteWrapperView* wrapper) { mWrapper = wrapper; }
    UILiteWrapperView* getWrapper() const;
    void requestDraw();
    void requestLayout();
    void onViewChanged();

    bool canReceiveCallbacksNow() override { return true; }

protected:
    // Draws the view's own content into its resolved frame (labels, images).
    virtual void drawContent(ui::Rect const& frame) {}
    // Draws the children with the frame as their parent rect.
    void drawChildren(ui::Rect const& frame);

private:
    UILiteWrapperView* mWrapper = nullptr;
    ui::Rect mRect;
    std::vector<ns::Ref<UILiteView>> mChildren;
    UILiteView* mParent = nullptr;
    int mHorizontalAlignment = 0;
    int mVerticalAlignment = 0;
    float mAlpha = 1.0f;
    UITargetAction<UILiteView*> mTouchedCallback;
    UITargetAction<> mOnLayoutChangedCallback;
};
