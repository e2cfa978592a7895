#pragma once
// The puzzle-attack duel as a game state: createPuzzleAttackState builds the board view, the
// backdrop with the teams, the model with its two rosters of four and the touch controller,
// in that order (so they tick and draw in that order). It registers with the game-state
// factory as "createPuzzleAttackState"; no screen starts it (the command line can).

#include "Common/onPointer.h"
#include "Game/Character/CharacterTraits.h"
#include "Kernel/ObjectFactory/ObjectFactory.h"

#include <vector>

class ComponentContainer;

// The parameter pack is accepted and not read.
onPointer<ComponentContainer> createPuzzleAttackState(onPointer<ObjectFactory::IParameters> parameters);
OBJECT_FACTORY_DECLARE_REGISTRAR(createPuzzleAttackState);

namespace PuzzleAttackRosters {
// The one animation set every character shares: idle, attack, heavy attack, been hit.
onPointer<CharacterAnimationSet const> makeAnimationSet();
// Team one (index 0, played by touch) and team two (index 1, played by the program), in
// position order, each member at 100 of 100 health and 50 of 50 energy.
std::vector<CharacterTraits> makeTeamOne(onPointer<CharacterAnimationSet const> const& animations);
std::vector<CharacterTraits> makeTeamTwo(onPointer<CharacterAnimationSet const> const& animations);
} // namespace PuzzleAttackRosters
