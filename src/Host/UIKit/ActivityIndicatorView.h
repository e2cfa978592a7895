#pragma once
// The spinning activity indicator: twelve spokes turning while animating; stopping hides it
// (hidesWhenStopped, on by default). The spokes turn only while the indicator is in a window:
// out of every window (a loading overlay left under the screen pushed over it) they would show
// nowhere and still keep the display ticking.

#include "Host/UIKit/View.h"

namespace ui {

enum class ActivityIndicatorViewStyle { WhiteLarge = 0, White = 1, Gray = 2 };

class ActivityIndicatorView : public View
{
public:
    explicit ActivityIndicatorView(ActivityIndicatorViewStyle style = ActivityIndicatorViewStyle::White);

    ActivityIndicatorViewStyle style() const { return m_style; }
    void setActivityIndicatorViewStyle(ActivityIndicatorViewStyle style);
    bool hidesWhenStopped() const { return m_hidesWhenStopped; }
    void setHidesWhenStopped(bool on);
    void startAnimating();
    void stopAnimating();
    bool isAnimating() const { return m_animating; }

    void drawRect(cg::Context& context, const Rect& rect) override;
    void didMoveToWindow() override;

private:
    void spin();

    ActivityIndicatorViewStyle m_style;
    bool m_hidesWhenStopped = true;
    bool m_animating = false;
};

} // namespace ui
