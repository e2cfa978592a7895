/*
 * Places and draws a text balloon that keeps clear of its anchor points. calcLayout cuts the frame
 * into free regions around the points, picks the tallest and decides which balloon edge each
 * pointer leaves from. drawRect runs that layout afresh on each draw, traces balloon and pointers
 * as one closed path, then draws the text and moves the dismiss label into place. Changed text,
 * font or points therefore count from the next draw on.
 */
#include "Platform/Controls/DialogTypes/AnchorOverlay.h"

#include "Host/CoreGraphics/Context.h"
#include "Host/UIKit/Screen.h"

#include <algorithm>

namespace {

// Distance between the balloon and the edge of its region when all pointers leave from one side;
// it gives those pointers their room.
constexpr float cgBalloonGap = 25;
constexpr float cgPointerHalfWidth = 12.5f;

// The right and bottom edges are excluded, so a point on the border shared by two neighbouring
// regions belongs to just one of them.
bool containsPoint(ui::Rect const& r, float x, float y)
{
    return x >= r.x() && x < r.x() + r.width() && y >= r.y() && y < r.y() + r.height();
}

} // namespace

AnchorOverlay::AnchorOverlay(std::string text, std::string const& dismissText, float)
    : ui::View(ui::Screen::mainScreen().bounds()), mText(std::move(text))
{
    setOpaque(false);
    setBackgroundColor(ui::Color::clearColor());
    if (!dismissText.empty()) {
        // The y of 200 is provisional: drawRect sets the real frame once the balloon's place is
        // known.
        mDismissLabel = ns::make<ui::Label>(ui::Rect{0, 200, bounds().width(), mHeighOfDismissArea});
        mDismissLabel->setText(dismissText);
        mDismissLabel->setFont(ui::Font::systemFontOfSize(11));
        mDismissLabel->setTextAlignment(ui::TextAlignment::Left);
        mDismissLabel->setTextColor(ui::Color::whiteColor());
        mDismissLabel->setBackgroundColor(ui::Color::clearColor());
        mDismissLabel->setShadowColor(ui::Color::blackColor());
        // Starts faint; DialogTypeAnchorPopUp raises it to 1 when a tap can dismiss the balloon.
        mDismissLabel->setAlpha(0.25f);
        addSubview(mDismissLabel.get());
    }
}

AnchorOverlay::Layout AnchorOverlay::calcLayout(ui::Rect const& f) const
{
    Layout layout;
    // The wrap width leaves 10 outside the balloon and 20 inside it on both sides: a frame 320
    // wide gives a balloon of 300 and text of 260. drawRect must use the same width, or the lines
    // would break differently from what was measured.
    float c =
        mText.empty() ? 0 : ui::sizeWithFont(mText, mFont, {f.width() - 60, 0}, ui::LineBreakMode::WordWrap).height;
    if (mDismissLabel)
        c += mHeighOfDismissArea + 10;
    layout.contentHeight = c;
    float balloonHeight = c + 40;

    // Free regions: each point keeps the part of its region on the balloon's side of it.
    std::vector<ui::Rect> regions{f};
    for (OverlayAnchorPoint const& p : mAnchorPoints) {
        auto it = std::find_if(regions.begin(), regions.end(),
                               [&p](ui::Rect const& r) { return containsPoint(r, p.x, p.y); });
        // A point outside the frame, or in a part already cut away, splits nothing, yet it still
        // gets a pointer below.
        if (it == regions.end())
            continue;
        ui::Rect r = *it;
        regions.erase(it);
        // The region is cut at the point's height and split left and right at its x. In a 320 by
        // 480 frame, BalloonBelow at (100, 120) leaves {0, 120, 100, 360} and {100, 120, 220,
        // 360}; EitherSide adds the two parts above as well.
        if (p.direction == OverlayAnchorPoint::BalloonBelow || p.direction == OverlayAnchorPoint::EitherSide) {
            regions.push_back({r.x(), p.y, p.x - r.x(), r.maxY() - p.y});
            regions.push_back({p.x, p.y, r.maxX() - p.x, r.maxY() - p.y});
        }
        if (p.direction == OverlayAnchorPoint::BalloonAbove || p.direction == OverlayAnchorPoint::EitherSide) {
            regions.push_back({r.x(), r.y(), p.x - r.x(), p.y - r.y()});
            regions.push_back({p.x, r.y(), r.maxX() - p.x, p.y - r.y()});
        }
    }
    ui::Rect chosen;
    // Only height counts, since the balloon spans the frame's width whichever region wins; among
    // equal heights the first is kept.
    for (ui::Rect const& r : regions)
        if (r.height() > chosen.height())
            chosen = r;
    float yc = chosen.y() + chosen.height() / 2;

    for (OverlayAnchorPoint const& p : mAnchorPoints) {
        // A balloon below its point reaches up to it from the top edge. An EitherSide point goes
        // by whether it lies above the middle of the chosen region.
        bool top = p.direction == OverlayAnchorPoint::BalloonBelow ||
                   (p.direction == OverlayAnchorPoint::EitherSide && p.y < yc);
        (top ? layout.topEdgePoints : layout.bottomEdgePoints).push_back(p);
    }
    // For a region from y 120 to 480 and a balloon 100 high, top pointers alone give 145, bottom
    // pointers alone give 355, and both or none centre it at 250.
    float balloonTop;
    if (!layout.topEdgePoints.empty() && layout.bottomEdgePoints.empty())
        balloonTop = chosen.y() + cgBalloonGap;
    else if (layout.topEdgePoints.empty() && !layout.bottomEdgePoints.empty())
        balloonTop = chosen.y() + chosen.height() - cgBalloonGap - balloonHeight;
    else
        balloonTop = yc - balloonHeight / 2;
    layout.balloon = {10, balloonTop, f.width() - 20, balloonHeight};
    return layout;
}

void AnchorOverlay::drawRect(cg::Context& context, ui::Rect const&)
{
    ui::Rect const f = frame();
    Layout layout = calcLayout(f);
    ui::Rect const& b = layout.balloon;
    float const r = mRoundEdgeSize;
    float const minX = b.minX(), maxX = b.maxX(), minY = b.minY(), maxY = b.maxY();

    context.beginPath();
    // The outline starts above the bottom right corner and runs along the bottom to the left, up
    // the left side and back along the top. That is why bottom pointers start with their right
    // base corner and top pointers with their left one.
    context.moveToPoint(maxX, maxY - r);
    context.addArcToPoint(maxX, maxY, maxX - r, maxY, r);
    for (OverlayAnchorPoint const& q : layout.bottomEdgePoints) {
        context.addLineToPoint(q.x + cgPointerHalfWidth, maxY);
        context.addLineToPoint(q.x, q.y);
        context.addLineToPoint(q.x - cgPointerHalfWidth, maxY);
    }
    context.addLineToPoint(minX + r, maxY);
    context.addArcToPoint(minX, maxY, minX, maxY - r, r);
    context.addLineToPoint(minX, minY + r);
    context.addArcToPoint(minX, minY, minX + r, minY, r);
    for (OverlayAnchorPoint const& q : layout.topEdgePoints) {
        context.addLineToPoint(q.x - cgPointerHalfWidth, minY);
        context.addLineToPoint(q.x, q.y);
        context.addLineToPoint(q.x + cgPointerHalfWidth, minY);
    }
    context.addLineToPoint(maxX - r, minY);
    context.addArcToPoint(maxX, minY, maxX, minY + r, r);
    context.closePath();
    context.setFillColor(mBackgroundColor.cgColor());
    context.setStrokeColor(mBorderColor.cgColor());
    context.setLineWidth(mBorderWidth);
    context.setLineJoin(cg::kLineJoinRound);
    context.drawPath(cg::kPathFillStroke);

    context.setFillColor(mTextColor.cgColor());
    ui::TextAlignment alignment = mTextAlignment == 1   ? ui::TextAlignment::Center
                                  : mTextAlignment == 2 ? ui::TextAlignment::Right
                                                        : ui::TextAlignment::Left;
    ui::drawInRect(mText, {b.x() + 20, b.y() + 20, f.width() - 60, layout.contentHeight}, mFont,
                   ui::LineBreakMode::WordWrap, alignment);
    // contentHeight already includes the label and the 10 above it. With text 40 high it is 72, so
    // the label starts 70 below the balloon's top and ends 20 above its bottom.
    if (mDismissLabel)
        mDismissLabel->setFrame(
            {b.x() + 20, b.y() + 20 + layout.contentHeight - mHeighOfDismissArea, f.width() - 60, mHeighOfDismissArea});
}
