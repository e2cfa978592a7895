#pragma once
// Base of the board's touch controllers: finds the sibling model and view, and tests the pause
// button. Controllers answer the input-controller type record, which the model removes by type
// when the state changes.

#include "Common/onPointer.h"
#include "Input/IInputController.h"
#include "Math/onVector2.h"

class BlockGameModel;
class BlockGameView;

class IBlockGameController : public IInputController
{
public:
    onPointer<BlockGameModel> getModel();
    onPointer<BlockGameView> getView();
    bool hasValidViewAndModel(onPointer<BlockGameModel> const& model, onPointer<BlockGameView> const& view) const
    {
        return model && view;
    }
    bool isPointOnPauseButton(onVector2 const& point);

    virtual void tick(float) {}
};
