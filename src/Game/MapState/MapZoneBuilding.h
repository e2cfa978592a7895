#pragma once
// What the three zone builders share: declaring a zone's textures, counting a visit in the
// local account's statistics, and making the locations of each kind from asset names.

#include "Common/onPointer.h"
#include "Common/onRetainedPtr.h"
#include "Game/Accounts/Statistics.h"
#include "Host/Foundation/Object.h"
#include "Math/onVector2.h"

#include <utility>
#include <vector>

class IMapLocation;
class VYUIViewController;

namespace MapZoneBuilding {

// (asset name, file name)
using TextureList = std::vector<std::pair<char const*, char const*>>;

// Forgets the assets nothing refers to any more, then declares the textures at priority 0 and
// queues them for the asset thread without waiting.
void installAssetPack(TextureList const& textures);
// One more visit in the local account's statistics entry of that name (no account: nothing).
void countVisit(unsigned int Statistics::*counter);
// Registers the zone's sound with its file and loads it at once.
void loadActivateSound(char const* assetName, char const* fileName);

onPointer<IMapLocation> launchView(ns::Ref<VYUIViewController> screen, unsigned int index, onVector2 position,
                                   char const* normal, char const* glow, onRetainedPtr<NSString> const& name);
onPointer<IMapLocation> launchMainMenu(unsigned int index, onVector2 position, char const* normal, char const* glow);
onPointer<IMapLocation> launchTicker(unsigned int index, onVector2 position, char const* normal, char const* glow,
                                     onRetainedPtr<NSString> const& name);
onPointer<IMapLocation> changeMapZone(unsigned int index, onRetainedPtr<NSString> const& targetZone, onVector2 position,
                                      char const* normal, char const* glow, onRetainedPtr<NSString> const& name);

// The music every zone brings back when a location's screen closes.
inline constexpr char const* kMapMusic = "KX On Town Map Loop";

} // namespace MapZoneBuilding
