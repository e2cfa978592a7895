#pragma once
// STAND-IN: replaced by the accounts and first-launch screens.
// The first modal screen of the first-launch flow. (Minimal form until the accounts and
// first-launch screens exist: a title and a "Play" button that ends the flow by launching the
// game.)

#include "Game/Menus/VYUIViewController.h"

namespace ui {
class Control;
}

class StartupController final : public VYUIViewController
{
public:
    static ns::Ref<StartupController> create();
    StartupController();

    void loadView() override;
    void _onPlay(ui::Control* sender);

    static constexpr ui::Rect kPlayButtonFrame{60, 300, 200, 50};
};
