#pragma once
// The platform view that hosts a lite view tree: it draws the tree in its drawRect and
// hit-tests it when a touch begins (moved, ended and cancelled touches are not handled).

#include "Game/Menus/CustomUI/UILiteView.h"
#include "Host/UIKit/View.h"

class UILiteWrapperView : public ui::View
{
public:
    UILiteWrapperView(ui::Rect const& frame, UILiteView* liteView);
    ~UILiteWrapperView() override;

    // A wrapper whose frame is the root's stored rect; the root then moves to (0, 0).
    static ns::Ref<UILiteWrapperView> wrapLiteView(UILiteView* root);

    UILiteView* getLiteView() const { return mLiteView.get(); }
    void setLiteView(UILiteView* liteView);
    // The root asked for a new layout: take its stored size.
    void onWrappedViewChangedLayout();

    void drawRect(cg::Context& context, ui::Rect const& rect) override;
    void touchesBegan(ui::TouchSet const& touches, ui::Event const& event) override;

private:
    ns::Ref<UILiteView> mLiteView;
};
