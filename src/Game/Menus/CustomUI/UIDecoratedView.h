#pragma once
// Frames a platform view with the skin's box (middle, backgrounds, edges, corners) and an
// optional header text. The box is rebuilt whenever layout finds that the framed view's size
// or the box origin changed.

#include "Game/Menus/CustomUI/UISkin.h"
#include "Host/UIKit/View.h"

#include <optional>
#include <string>
#include <vector>

class UIDecoratedView : public ui::View
{
public:
    static ns::Ref<UIDecoratedView> decorationViewAroundView(ui::View* view, UISkin* skin,
                                                             std::optional<std::string> headerText,
                                                             bool wantOpaque = false);
    UIDecoratedView(ui::View* viewToDecorate, UISkin* skin, std::optional<std::string> headerText, bool wantOpaque);

    void redecorate();
    void removeDecoration();
    void addDecorationView(ui::View* view);
    ns::Ref<ui::View> conditionallyCreateOpaqueImageView(ui::Rect const& rect, unsigned boxPart) const;
    void layoutSubviews() override;

    ui::View* decoratedView() const { return mDecoratedView.get(); }
    std::vector<ns::Ref<ui::View>> const& decorationViews() const { return mDecorationViews; }
    ui::Rect const& contentArea() const { return mContentArea; }

private:
    // A clipping view at the corner's rect holding the image at its natural size; the bottom
    // corners keep the image's bottom edge on the view's bottom.
    ns::Ref<ui::View> cornerView(unsigned part, ui::Rect const& rect) const;

    ns::Ref<UISkin> mSkin;
    std::optional<std::string> mHeaderText;
    std::vector<ns::Ref<ui::View>> mDecorationViews;
    ns::Ref<ui::View> mDecoratedView;
    ui::Point mOrigin;
    bool mWantOpaque;
    ui::Rect mContentArea;
};
