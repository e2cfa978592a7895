#pragma once
// The game's fourteen popup tutorials, built once per launch into a flow, in their order of
// precedence, with their hint ids and delays.

#include "Common/onPointer.h"

class TutorialFlowController;

namespace TutorialTexts {
// The welcome on the world map: W1 for a returning player (displayed level above 1), W2 otherwise.
extern char const* const WelcomeReturning;
extern char const* const WelcomeNew;
// The welcome chosen for the local account as it is now.
char const* chooseWelcomeText();
} // namespace TutorialTexts

// Main thread, before the flow enters the world.
onPointer<TutorialFlowController> createTutorials();
