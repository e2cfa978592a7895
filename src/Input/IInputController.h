#pragma once
// A touch controller: a game component that is registered, from its construction to its
// destruction, in a process-wide list, and receives every batch of touches the root view
// queues, through the three broadcasts, in order of construction. It receives touches even
// before it joins a tree and while its state is not ticking.
//
// No locking: controllers are built and destroyed with their game state, and the broadcasts
// run on the game thread, which the game-ticking and touch-queue locks keep apart from that.

#include "GameComponent/IGameComponent.h"
#include "Input/InputMessage.h"
#include "Math/onVector2.h"

#include <vector>

class IInputController : public IGameComponent
{
public:
    ON_DECLARE_RTTI

    IInputController();
    ~IInputController() override;

    virtual void onTouchesBegan(InputMessageList const& changed, InputMessageList const& all) = 0;
    virtual void onTouchesMoved(InputMessageList const& changed, InputMessageList const& all) = 0;
    virtual void onTouchesEnded(InputMessageList const& changed, InputMessageList const& all) = 0;

    static void broadcastTouchesBegan(InputMessageList const& changed, InputMessageList const& all);
    static void broadcastTouchesMoved(InputMessageList const& changed, InputMessageList const& all);
    static void broadcastTouchesEnded(InputMessageList const& changed, InputMessageList const& all);
    static bool areAnyActive();

    // The touch in the game's 2D drawing space (320 x 480 points, origin top left), following
    // the orientation of the current 2D rendering state.
    onVector2 get2DSpaceInput(InputMessage const& message) const;
    // The same for a given orientation: unchanged in portrait; in landscape
    // x' = 480 - (H - y), y' = 320 - x with H the view's height.
    static onVector2 get2DSpaceInput(InputMessage const& message, bool landscape);

    // Where the orientation of the current 2D rendering state is read (the media engine sets
    // it to its Setup2DRenderingState::isLandscape); none means portrait.
    using LandscapeQuery = bool (*)();
    static void setLandscapeQuery(LandscapeQuery query);

private:
    static std::vector<IInputController*>& activeControllers();
};
