// STAND-IN: replaced by the puzzle engine's rule engine.
#include "Game/BlockGame/BlockGameModel.h"

#include "Host/UIKit/ViewController.h"

ON_IMPLEMENT_RTTI(BlockGameModel, IGameComponent);
