#pragma once
// What a Smith game is started with, and saved with: the blueprint to forge and the class
// (weapon) blocks the player took into the game, in slot order.

#include "Common/onPointer.h"
#include "Kernel/ObjectFactory/ObjectFactory.h"

#include <vector>

#include "Game/Blueprint.h"

class SmithingStateParameters : public ObjectFactory::IParameters
{
public:
    ON_DECLARE_RTTI

    SmithingStateParameters() = default;
    SmithingStateParameters(std::vector<int> const& wildBlockIds, onPointer<Blueprint const> blueprint);

    // "selected_blueprint" (the blueprint's unique id), "num_choosen_wilds", then "wildblock_%d"
    // per weapon. Missing keys leave the defaults (no blueprint, no weapon); a "wildblock_%d"
    // missing inside the announced count is skipped. At most kMaxWildBlocks weapons are read.
    void serialize(ISerializer* serializer) override;

    static constexpr int kMaxWildBlocks = 16;

    std::vector<int> mWildBlockIds;
    onPointer<Blueprint const> mSelectedBlueprint;
};
