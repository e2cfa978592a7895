/*
 * Saves and restores a Smith game's start parameters, with one serialize method for both
 * directions. The blueprint travels as its id and is looked up again on reading; if that finds
 * nothing the pointer is null, and createSmithingGameState refuses the pack.
 */
#include "Game/BlockGame/Smithing/SmithingStateParameters.h"

#include "Game/Blueprint.h"
#include "Game/InventoryItemRepository.h"
#include "Kernel/IO/ISerializer.h"

#include <climits>
#include <cstdio>

ON_IMPLEMENT_RTTI(SmithingStateParameters, ObjectFactory::IParameters);

SmithingStateParameters::SmithingStateParameters(std::vector<int> const& wildBlockIds,
                                                 onPointer<Blueprint const> blueprint)
    : mWildBlockIds(wildBlockIds), mSelectedBlueprint(std::move(blueprint))
{}

void SmithingStateParameters::serialize(ISerializer* serializer)
{
    bool const reading = serializer->isReading();
    int blueprintId = 0;
    if (!reading && mSelectedBlueprint)
        blueprintId = mSelectedBlueprint->getUniqueId();
    serializer->io("selected_blueprint", blueprintId);
    if (reading) {
        InventoryItemRepository* items = InventoryItemRepository::Instance();
        mSelectedBlueprint = items ? items->findItem<Blueprint>(blueprintId) : onPointer<Blueprint const>();
    }

    int count = reading ? 0 : int(mWildBlockIds.size());
    serializer->io("num_choosen_wilds", count);
    if (reading) {
        mWildBlockIds.clear();
        // The count comes from saved data, so it is brought into 0 to 16 before it drives the
        // loop: -3 reads none, 200 reads 16.
        if (count < 0)
            count = 0;
        if (count > kMaxWildBlocks)
            count = kMaxWildBlocks;
    }
    char key[32];
    for (int i = 0; i < count; ++i) {
        std::snprintf(key, sizeof key, "wildblock_%d", i);
        if (!reading) {
            serializer->io(key, mWildBlockIds[std::size_t(i)]);
            continue;
        }
        // Marks a missing key: if the read leaves it untouched, the entry is skipped and later
        // weapons move up.
        int id = INT_MIN;
        serializer->io(key, id);
        if (id != INT_MIN)
            mWildBlockIds.push_back(id);
    }
}
