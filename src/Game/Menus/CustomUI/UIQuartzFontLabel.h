#pragma once
// A platform view that draws one line centred in its bounds in the game's TrueType font
// asset (navigation bar titles, the loading screen, large result texts).

#include "Assets/Asset.h"
#include "Graphics/Font/QuartzFont.h"
#include "Host/UIKit/Color.h"
#include "Host/UIKit/View.h"

#include <string>

class UIQuartzFontLabel : public ui::View
{
public:
    UIQuartzFontLabel(ui::Rect const& frame, std::string text, Asset<QuartzFont> font, int size,
                      ui::Color const& color);
    // 26 points.
    UIQuartzFontLabel(ui::Rect const& frame, std::string text, Asset<QuartzFont> font, ui::Color const& color);
    // 26 points in white.
    UIQuartzFontLabel(ui::Rect const& frame, std::string text, Asset<QuartzFont> font);

    // The game's TrueType font asset held by the effect factory (empty before it exists).
    static Asset<QuartzFont> gameFontAsset();

    std::string const& text() const { return mText; }
    void setText(std::string text) { mText = std::move(text); }
    ui::Color const& color() const { return mColor; }
    void setColor(ui::Color const& color) { mColor = color; }
    int fontSize() const { return mFontSize; }

    // Points at the label's left and right ends that something in front hides (the navigation
    // bar's buttons). A text too wide for the open middle at the label's centre is drawn smaller
    // there (down to kSmallestFittedSize); only when even that is too wide is it centred in the
    // open span instead (and drawn smaller as needed), so no letter goes under a button. A
    // smaller text keeps the baseline of the full size.
    void setCoveredEnds(float left, float right);
    // Small enough that every title of the game fits centred between the bar's widest buttons
    // ("Friends Leaderboard" between two 110-point buttons).
    static constexpr int kSmallestFittedSize = 10;

    // Where the text goes in bounds of that width: its centre x and its size.
    struct Placement
    {
        float centreX;
        int size;
    };
    Placement placementInWidth(float width) const;

    void drawRect(cg::Context& context, ui::Rect const& rect) override;

private:
    Asset<QuartzFont> mFont;
    std::string mText;
    ui::Color mColor;
    int mFontSize;
    float mCoveredLeft = 0;
    float mCoveredRight = 0;
};
