#pragma once
// Turns the player's touches on the map into the model's highlight (a touch begins) and
// activation (it ends) requests; only the first changed touch of an event counts, and a
// moving finger changes nothing. It keeps no state; it finds the model among its siblings.

#include "Input/IInputController.h"

class MapModel;

class MapController : public IInputController
{
public:
    // The record names the game component as the parent: the controller lives in the map
    // state's container like its siblings.
    static inline onRTTI s_RTTI{"MapController", &IGameComponent::s_RTTI, nullptr};
    onRTTI const* GetRTTI() const override { return &s_RTTI; }

    void onTouchesBegan(InputMessageList const& changed, InputMessageList const& all) override;
    void onTouchesMoved(InputMessageList const&, InputMessageList const&) override {}
    void onTouchesEnded(InputMessageList const& changed, InputMessageList const& all) override;
    // Touches come from outside; ticking changes nothing.
    bool isStill() const override { return true; }

protected:
    bool nviTick(float) override { return true; }
    void initializeWithComponents() override {}

private:
    onPointer<MapModel> findModel() const;
};
