#pragma once
// STAND-IN: replaced by the world map.
// The stand-in map's view and touch controller: fills the screen with the zone's colour and
// draws two locations; a tap on the left one opens the main menu, on the right one a dialog.

#include "Input/IInputController.h"

class MapModel;

class MapStandInView final : public IInputController
{
public:
    ON_DECLARE_RTTI

    struct Box
    {
        float x, y, width, height;
        bool contains(float px, float py) const { return px >= x && px < x + width && py >= y && py < y + height; }
    };
    static constexpr Box kMenuLocation{20, 380, 130, 80};
    static constexpr Box kDialogLocation{170, 380, 130, 80};

    explicit MapStandInView(MapModel* model) : mModel(model) {}

    void render() override;
    void onTouchesBegan(InputMessageList const& changed, InputMessageList const& all) override {}
    void onTouchesMoved(InputMessageList const& changed, InputMessageList const& all) override {}
    void onTouchesEnded(InputMessageList const& changed, InputMessageList const& all) override;

    // Number of frames drawn (end-to-end checks).
    static int framesDrawn();

private:
    MapModel* mModel;
};
