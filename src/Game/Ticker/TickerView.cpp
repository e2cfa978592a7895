// STAND-IN: replaced by the news ticker.
#include "Game/Ticker/TickerView.h"

ns::Ref<TickerView> TickerView::create() { return ns::Ref<TickerView>::adopt(new TickerView); }

TickerView::TickerView() : ui::View(ui::Rect(0, 480, 320, 0))
{
    setUserInteractionEnabled(false);
    setBackgroundColor(ui::Color::clearColor());
    setOpaque(false);
}
