#include "Game/BlockGame/BlockGameModel.h"

#include "Host/UIKit/ViewController.h"

ON_IMPLEMENT_RTTI(BlockGameModel, IGameComponent);
