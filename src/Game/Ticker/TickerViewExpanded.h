#pragma once
// STAND-IN: replaced by the news ticker.
// The expanded ticker screen (the Tavern). (Minimal form until the ticker exists: an empty
// screen that closes itself through the screen flow.)

#include "Game/Menus/VYUIViewController.h"

class TickerView;

class TickerViewExpanded final : public VYUIViewController
{
public:
    // initWithCompactView:
    static ns::Ref<TickerViewExpanded> create(TickerView* compactView);
    explicit TickerViewExpanded(TickerView* compactView);

    // The closing animation has ended.
    void close();

private:
    ns::Ref<TickerView> mCompactView;
};
