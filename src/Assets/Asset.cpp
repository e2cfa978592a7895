/*
 * Stores a handle as its asset's name alone and finds the container again by that name.
 */
#include "Assets/Asset.h"

#include "Assets/AssetRepository.h"
#include "Kernel/IO/ISerializer.h"

void AssetSerialization::serialize(ISerializer* serializer)
{
    std::string name = getAssetName().str();
    serializer->io("name", name);
    if (!serializer->isReading())
        return;
    AssetRepository* repository = AssetRepository::Instance();
    // Without a repository or a name, reading clears whatever the handle held before.
    setUntypedContainer(repository && !name.empty() ? repository->__do_not_use_getContainer(name.c_str())
                                                    : onPointer<IAssetContainer>());
}
