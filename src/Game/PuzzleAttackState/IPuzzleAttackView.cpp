/*
 * Defines the type record that places the view interface under IGameComponent.
 */
#include "Game/PuzzleAttackState/IPuzzleAttackView.h"

ON_IMPLEMENT_RTTI(IPuzzleAttackView, IGameComponent);
