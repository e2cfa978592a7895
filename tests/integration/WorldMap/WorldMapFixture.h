#pragma once
// The map's parts on the software GL renderer with a test bundle of small pictures: locations
// that record their activations, a zone of four of them, and zone builders that count builds.

#include "integration/Media/GLSceneFixture.h"

#include "Assets/AssetRepository.h"
#include "Common/onPointer.h"
#include "Game/MapState/IMapLocation.h"
#include "Game/MapState/MapView.h"
#include "Game/MapState/MapZone.h"
#include "Graphics/OpenGL/Setup2DRenderingState.h"
#include "Graphics/OpenGL/Texture2D.h"

#include <string>
#include <vector>

namespace worldmaptest {

// A location whose attention and restoring are set by the test and which counts activations.
class RecordingLocation final : public IMapLocation
{
public:
    using IMapLocation::IMapLocation;
    void activate(onPointer<MapZone> zone) override
    {
        ++activations;
        lastZone = zone.get();
    }
    bool shouldBeRestored() override { return restorable; }
    void refreshStatus() override { ++refreshes; }
    bool shouldGetPlayersAttention() const override { return attention; }

    bool attention = true;
    bool restorable = true;
    int activations = 0;
    int refreshes = 0;
    MapZone* lastZone = nullptr;
};

class WorldMapScene : public quelm::test::GLScene
{
protected:
    static void SetUpTestSuite()
    {
        GLScene::SetUpTestSuite();
        quelm::test::writePNG("place.png", 40, 30, quelm::test::solid(40, 30, {200, 200, 200, 255}));
        quelm::test::writePNG("red.png", 40, 30, quelm::test::solid(40, 30, {255, 0, 0, 255}));
        quelm::test::writePNG("blue.png", 40, 30, quelm::test::solid(40, 30, {0, 0, 255, 255}));
    }
    void SetUp() override
    {
        GLScene::SetUp();
        AssetRepository::Initialize();
    }
    void TearDown() override { AssetRepository::Shutdown(); }

public:
    // A 40 x 30 location with its top-left corner at the position.
    static onPointer<RecordingLocation> makeLocation(unsigned int index, onVector2 position,
                                                     char const* file = "place.png")
    {
        std::string const asset = std::string("tex_") + file;
        Asset<Texture2D> image = AssetRepository::Instance()->_blockAndLoad<Texture2D>(asset.c_str(), file);
        return onPointer<RecordingLocation>(
            new RecordingLocation(index, position, image, {}, "Place" + std::to_string(index)));
    }

    // Four locations side by side in a row, named Place0 to Place3.
    static onPointer<MapZone> makeZone(std::vector<onPointer<RecordingLocation>>& locations)
    {
        locations.clear();
        for (unsigned int i = 0; i < 4; ++i)
            locations.push_back(makeLocation(i, {10.0f + 60.0f * float(i), 100.0f}));
        MapZone::LocationList list(locations.begin(), locations.end());
        return onPointer<MapZone>(new MapZone(list, {}, "TestZone", nullptr, nullptr));
    }
};

} // namespace worldmaptest
