/*
 * Finds a class block type by name and has it queue its popping assets, doing nothing without a
 * catalogue or a match.
 */
#include "Game/Block/CustomBlockEffects/ClassPowerAssets.h"

#include "Game/Block/BlockData.h"
#include "Game/Block/BlockSetRepository.h"

void classpowers::queuePoppingAssetsOf(char const* uniqueName)
{
    BlockSetRepository* catalogue = BlockSetRepository::Instance();
    if (!catalogue)
        return;
    if (onPointer<BlockData const> type = catalogue->getBlockWithName(uniqueName))
        type->queueLoadPoppingAssets(false);
}
