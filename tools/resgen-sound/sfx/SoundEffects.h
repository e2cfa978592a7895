#pragma once

#include "sfx/Fx.h"

#include <string>
#include <vector>

namespace resgen {

struct EffectRecipe
{
    std::string name; // bundle name without ".caf"
    fx::Mono (*make)();
    float loudness; // relative loudness target (1 = standard effect level)
};

// Every sound effect of the bundle, by group.
std::vector<EffectRecipe> blockSounds();
std::vector<EffectRecipe> powerSounds();
std::vector<EffectRecipe> gameSounds();
std::vector<EffectRecipe> allSoundEffects();

} // namespace resgen
