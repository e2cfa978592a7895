#pragma once
// A block game for watching one class power in the whole program: a registered state with the
// real board view (the Mine's display pictures) and a model whose board is laid out from a
// picture, on a nine-row board that neither rises nor refills, with the class powers wired as
// the Mine wires them. Tests pick the picture, start the state, tap through the loading panel
// and look at the running game on the game thread.

#include "support/shell/ShellHarness.h"
#include "unit/BlockGameView/BoardViewHarness.h"

#include "Assets/AssetPack.h"
#include "Assets/AssetRepository.h"
#include "Audio/SoundEffect.h"
#include "Game/Block/BlockSetRepository.h"
#include "Game/BlockGame/Policies/GridSetupPolicies.h"
#include "Game/MapState/MapView.h"
#include "Game/MapState/MapZones.h"
#include "support/MapPlaces.h"
#include "Game/StartupMenus/StartupController.h"
#include "Kernel/Game.h"
#include "Kernel/ObjectFactory/ObjectFactory.h"
#include "Platform/FrontController.h"
#include "Platform/LoadingPanel.h"
#include "Platform/MainApplication.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace cptrial {

using quelm::test::ShellHarness;

// Picture letters: F W E N S resource blocks, '.' empty, and the class blocks o sorcerer,
// t strategist, i illusionist, d dreameater, a alchemist, z timestopper.
inline int typeIdFor(char c)
{
    switch (c) {
    case 'F':
        return 0;
    case 'W':
        return 1;
    case 'E':
        return 2;
    case 'N':
        return 3;
    case 'S':
        return 4;
    case 'o':
        return 6;
    case 't':
        return 7;
    case 'i':
        return 8;
    case 'd':
        return 9;
    case 'a':
        return 10;
    case 'z':
        return 11;
    default:
        return 5;
    }
}

// The board the next trial state starts with (rows top to bottom).
inline std::vector<std::string>& nextBoard()
{
    static std::vector<std::string> rows;
    return rows;
}

Game* game(ShellHarness& shell);
onPointer<BlockGameModel> model(ShellHarness& shell);
BlockGameBoardView* view(ShellHarness& shell);
// The running board as a picture (same letters; '?' for anything else).
std::vector<std::string> board(ShellHarness& shell);
// Launches, taps "Play", starts the trial state with the picture and taps through the loading
// panel; the board is on screen when it returns.
void startTrial(ShellHarness& shell, std::vector<std::string> const& rows);

} // namespace cptrial
