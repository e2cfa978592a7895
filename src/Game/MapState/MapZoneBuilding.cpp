/*
 * Supplies the shared steps a zone builder goes through to assemble one zone. The textures are
 * declared and queued first, so that the location makers can then ask the repository for them by
 * asset name. Textures load in the background, while the activate sound is loaded before its call
 * returns. The names given to the makers have to match those declared in the texture list.
 */
#include "Game/MapState/MapZoneBuilding.h"

#include "Assets/AssetPack.h"
#include "Assets/AssetRepository.h"
#include "Audio/SoundEffect.h"
#include "Game/Accounts/AccountRepository.h"
#include "Game/MapState/MapLocationChangeMapZone.h"
#include "Game/MapState/MapLocationLaunchMainMenu.h"
#include "Game/MapState/MapLocationLaunchTicker.h"
#include "Game/MapState/MapLocationLaunchView.h"
#include "Game/Menus/VYUIViewController.h"
#include "Graphics/OpenGL/Texture2D.h"

namespace MapZoneBuilding {

namespace {

Asset<Texture2D> texture(char const* assetName) { return AssetRepository::get<Texture2D>(assetName); }

} // namespace

void installAssetPack(TextureList const& textures)
{
    // The sweep runs before the new textures are declared, so it deals only with what earlier
    // zones and screens left behind.
    if (AssetRepository* assets = AssetRepository::Instance())
        assets->unloadUnusedAssets();
    onPointer<AssetPack> pack(new AssetPack(0));
    // Every texture is added before the single queueing call below, which therefore covers the
    // whole list.
    for (auto const& [assetName, fileName] : textures)
        pack->add<Texture2D>(assetName, fileName, kAssetPriorityHigh);
    pack->queueLoadingAll();
}

void countVisit(unsigned int Statistics::*counter)
{
    AccountRepository* accounts = AccountRepository::Instance();
    // A missing repository and a missing local account both end here with nothing counted. The
    // member pointer selects the field: given &Statistics::mTownMapLaunches, only that counter
    // goes up by one.
    if (PlayerAccount* account = accounts ? accounts->getLocalAccount() : nullptr)
        ++(account->stats().*counter);
}

void loadActivateSound(char const* assetName, char const* fileName)
{
    if (AssetRepository* assets = AssetRepository::Instance())
        assets->_blockAndLoad<SoundEffect>(assetName, fileName);
}

onPointer<IMapLocation> launchView(ns::Ref<VYUIViewController> screen, unsigned int index, onVector2 position,
                                   char const* normal, char const* glow, onRetainedPtr<NSString> const& name)
{
    // The screen reference is moved into the location, so the parameter must not be used after
    // this.
    return onPointer<IMapLocation>(
        new MapLocationLaunchView(std::move(screen), index, position, texture(normal), texture(glow), name));
}

onPointer<IMapLocation> launchMainMenu(unsigned int index, onVector2 position, char const* normal, char const* glow)
{
    return onPointer<IMapLocation>(new MapLocationLaunchMainMenu(index, position, texture(normal), texture(glow)));
}

onPointer<IMapLocation> launchTicker(unsigned int index, onVector2 position, char const* normal, char const* glow,
                                     onRetainedPtr<NSString> const& name)
{
    return onPointer<IMapLocation>(new MapLocationLaunchTicker(index, position, texture(normal), texture(glow), name));
}

onPointer<IMapLocation> changeMapZone(unsigned int index, onRetainedPtr<NSString> const& targetZone, onVector2 position,
                                      char const* normal, char const* glow, onRetainedPtr<NSString> const& name)
{
    return onPointer<IMapLocation>(
        new MapLocationChangeMapZone(index, targetZone, position, texture(normal), texture(glow), name));
}

} // namespace MapZoneBuilding
