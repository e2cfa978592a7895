/*
 * Holds the text, colours and anchor points that the balloon is laid out and drawn from. The
 * setters only store their values; calcLayout reads the text, font and points when drawRect runs,
 * so set them before the view is drawn. The dismiss label is a real subview, while the balloon,
 * its pointers and the text are painted by the view itself.
 */
#pragma once
// The tutorial balloon: a rounded text box placed clear of the points it talks about, with a
// triangular pointer to each of them and an optional dismiss line at its bottom.

#include "Host/UIKit/Font.h"
#include "Host/UIKit/Label.h"
#include "Host/UIKit/View.h"
#include "Platform/Controls/DialogTypes/OverlayAnchorPoint.h"

#include <string>
#include <vector>

class AnchorOverlay : public ui::View
{
public:
    // An empty dismissText creates no dismiss label, and the layout then reserves no room for one.
    AnchorOverlay(std::string text, std::string const& dismissText, float anchorSize = 15);

    // Order matters: calcLayout splits the regions point by point, and the pointers are traced in
    // the order of the list.
    void addAnchorPoint(OverlayAnchorPoint const& point) { mAnchorPoints.push_back(point); }
    std::vector<OverlayAnchorPoint> const& anchorPoints() const { return mAnchorPoints; }

    std::string const& text() const { return mText; }
    void setText(std::string text) { mText = std::move(text); }
    ui::Color const& textColor() const { return mTextColor; }
    void setTextColor(ui::Color const& color) { mTextColor = color; }
    // 1 is centred and 2 is right; other values draw as left.
    int textAlignment() const { return mTextAlignment; }
    void setTextAlignment(int alignment) { mTextAlignment = alignment; }
    ui::Font const& font() const { return mFont; }
    void setFont(ui::Font const& font) { mFont = font; }
    // Null when the overlay was made with an empty dismiss text.
    ui::Label* dismissLabel() const { return mDismissLabel.get(); }
    ui::Color const& balloonBackgroundColor() const { return mBackgroundColor; }
    void setBalloonBackgroundColor(ui::Color const& color) { mBackgroundColor = color; }
    ui::Color const& borderColor() const { return mBorderColor; }
    void setBorderColor(ui::Color const& color) { mBorderColor = color; }
    float borderWidth() const { return mBorderWidth; }
    void setBorderWidth(float width) { mBorderWidth = width; }

    // The balloon's placement for the current points in a frame (what drawRect draws).
    struct Layout
    {
        ui::Rect balloon;
        // Height of the wrapped text plus, when there is a dismiss label, its height and a gap of
        // 10; the balloon's own padding is not included.
        float contentHeight = 0;
        // Points above the balloon, whose pointers leave from its top edge.
        std::vector<OverlayAnchorPoint> topEdgePoints;
        std::vector<OverlayAnchorPoint> bottomEdgePoints;
    };
    // Changes nothing in the view; the label is moved only by drawRect.
    Layout calcLayout(ui::Rect const& frame) const;

    void drawRect(cg::Context& context, ui::Rect const& rect) override;

private:
    std::string mText;
    ui::Color mTextColor = ui::Color::blackColor();
    int mTextAlignment = 0;
    ui::Font mFont = ui::Font::systemFontOfSize(12);
    ns::Ref<ui::Label> mDismissLabel;
    ui::Color mBackgroundColor = ui::Color::rgba(0, 0, 1, 0.3f);
    ui::Color mBorderColor = ui::Color::white(1, 0.5f);
    float mBorderWidth = 3;
    float mRoundEdgeSize = 5;
    float mHeighOfDismissArea = 22;
    std::vector<OverlayAnchorPoint> mAnchorPoints;
};
