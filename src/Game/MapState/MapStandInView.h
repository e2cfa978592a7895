#pragma once
// STAND-IN: replaced by the world map.
// The stand-in map's view and touch controller. In the world zone it fills the screen with the
// zone's colour and draws the menu and dialog places (a tap on the left one opens the main
// menu, on the right one a dialog) and the crafting town, which leads into the town zone. The
// town zone shows the town with its places drawn from the bundle's map art; the
// Mine, the Smith and the Tower open their location screens (one instance each for the life of
// the map state, scaled in from the place's centre), the sign leads back to the world and the
// menu button opens the main menu. A screen hands the town back through its back button: the
// town zone it was given pops the screens and unpauses the map. A location activated by name
// (a map started at a location, or asked for one while it runs) has its screen opened on the
// next tick.

#include "Game/MapState/MapZone.h"
#include "Host/Foundation/Object.h"
#include "Input/IInputController.h"

#include <string>

class MapModel;
class Texture2D;
class VYUIViewController;

class MapStandInView final : public IInputController
{
public:
    ON_DECLARE_RTTI

    struct Box
    {
        float x, y, width, height;
        bool contains(float px, float py) const { return px >= x && px < x + width && py >= y && py < y + height; }
        float centreX() const { return x + width / 2; }
        float centreY() const { return y + height / 2; }
    };
    static constexpr Box kMenuLocation{20, 380, 130, 80};
    static constexpr Box kDialogLocation{170, 380, 130, 80};
    static constexpr Box kTownLocation{100, 190, 120, 100};
    // The town zone's places.
    static constexpr Box kMineLocation{60, 43, 130, 100};
    static constexpr Box kSmithLocation{25, 200, 120, 100};
    static constexpr Box kTowerLocation{208, 312, 100, 150};
    static constexpr Box kWorldSignLocation{5, 361, 90, 100};
    static constexpr Box kTownMenuButton{170, 4, 140, 40};

    explicit MapStandInView(MapModel* model);
    ~MapStandInView() override;

    bool nviTick(float dt) override;
    void render() override;
    // The map changes only when touched or sent to another zone; its pictures load in its
    // first frame.
    bool isStill() const override { return mArtLoaded; }
    void onTouchesBegan(InputMessageList const& changed, InputMessageList const& all) override {}
    void onTouchesMoved(InputMessageList const& changed, InputMessageList const& all) override {}
    void onTouchesEnded(InputMessageList const& changed, InputMessageList const& all) override;

    // The location screens of this map state (null where the screen is not built yet).
    VYUIViewController* mineScreen() const { return mMineScreen.get(); }
    VYUIViewController* smithScreen() const { return mSmithScreen.get(); }
    VYUIViewController* towerScreen() const { return mTowerScreen.get(); }

    // Number of frames drawn (end-to-end checks).
    static int framesDrawn();

private:
    struct Art
    {
        ns::Ref<Texture2D> background, mine, smith, tower, sign, town, button;
    };
    void loadArt();
    void renderTown();
    void openLocationScreen(VYUIViewController* screen, Box const& place);
    void openLocationNamed(onRetainedPtr<NSString> const& location);

    MapModel* mModel;
    Art mArt;
    bool mArtLoaded = false;
    ns::Ref<VYUIViewController> mMineScreen;
    ns::Ref<VYUIViewController> mSmithScreen;
    ns::Ref<VYUIViewController> mTowerScreen;
    // The zone the location screens hand the town back to; it outlives them on screen only
    // while this view lives, so the destructor takes it back from them.
    MapZone mTownZone;
};
