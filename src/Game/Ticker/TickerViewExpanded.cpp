// STAND-IN: replaced by the news ticker.
#include "Game/Ticker/TickerViewExpanded.h"

#include "Game/Ticker/TickerView.h"
#include "Platform/FrontController.h"

ns::Ref<TickerViewExpanded> TickerViewExpanded::create(TickerView* compactView)
{
    return ns::make<TickerViewExpanded>(compactView);
}

TickerViewExpanded::TickerViewExpanded(TickerView* compactView)
    : VYUIViewController("Tavern", "Tavern"), mCompactView(compactView)
{}

void TickerViewExpanded::close()
{
    if (mCompactView)
        mCompactView->setEnabled(true);
    FrontController::closeExpandedTicker();
}
