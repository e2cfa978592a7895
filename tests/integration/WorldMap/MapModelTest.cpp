// The map model over zones that count their builds: changing zone by name and by index, the
// locations switch, unknown names and damaged saved indexes, what is saved and what a restore
// reopens, the parameters' keys, and the zone change behind its fade.

#include "WorldMapFixture.h"

#include "Game/MapState/MapLocationChangeMapZone.h"
#include "Game/MapState/MapModel.h"
#include "Game/MapState/MapParameters.h"
#include "Game/MapState/MapZoneFactoryWrapper.h"
#include "Game/MapState/MapZoneTransition.h"
#include "Game/MapState/MapZones.h"
#include "Game/World/World.h"
#include "GameComponent/ComponentContainer.h"
#include "Graphics/CurrentGame.h"
#include "Graphics/FadeFromBlack.h"
#include "Graphics/FadeToBlack.h"
#include "Graphics/TransitionController.h"
#include "Kernel/Game.h"
#include "Kernel/IO/HttpQueryStringWriter.h"
#include "Kernel/ObjectFactory/ObjectFactory.h"
#include "Kernel/Xml/XmlReader.h"
#include "Kernel/Xml/XmlWriter.h"

using worldmaptest::RecordingLocation;
using worldmaptest::WorldMapScene;

namespace {

// Builds per zone, indexed by buildTestZone's template argument: 0 town, 1 arena, 2 world. Tests
// read it to tell a zone that was kept from one that was built again.
int gBuilds[3] = {};
// Locations of the zone built last, whichever zone that was. A zone change that builds replaces
// what the tests see here, so a location of the earlier zone has to be reached before the change.
std::vector<onPointer<RecordingLocation>> gLastBuilt;

// The zone number is a template argument, so each instance is a plain function that a wrapper can
// point to and that still knows its own counter and name. makeZone is called for the locations it
// puts in gLastBuilt; the zone returned is a new one holding the same locations under the name for
// that number.
template <int Zone> onPointer<MapZone> buildTestZone()
{
    ++gBuilds[Zone];
    onPointer<MapZone> zone = WorldMapScene::makeZone(gLastBuilt);
    char const* const names[] = {"TownZone", "ArenaZone", "WorldZone"};
    MapZone::LocationList list(gLastBuilt.begin(), gLastBuilt.end());
    return onPointer<MapZone>(new MapZone(list, {}, names[Zone], nullptr, nullptr));
}

// The position in this list is the zone index used by changeZone(int) and written to the save, so
// the order has to agree with the names array and the gBuilds slots. Reordering it would make a
// saved 0 reopen something other than the town.
MapModel::ZoneList testZones()
{
    return {onPointer<MapZoneFactoryWrapper>(new MapZoneFactoryWrapper(&buildTestZone<0>, MapZones::TownZone)),
            onPointer<MapZoneFactoryWrapper>(new MapZoneFactoryWrapper(&buildTestZone<1>, MapZones::ArenaZone)),
            onPointer<MapZoneFactoryWrapper>(new MapZoneFactoryWrapper(&buildTestZone<2>, MapZones::WorldZone))};
}

class MapModelScene : public WorldMapScene
{
protected:
    void SetUp() override
    {
        // The base scene is set up first. The counters are globals that outlive a test, so without
        // the reset the exact build counts below would depend on which tests ran earlier.
        WorldMapScene::SetUp();
        std::fill(std::begin(gBuilds), std::end(gBuilds), 0);
    }
};

// Writes the model under a root named "map", the same root that restore() opens.
std::string saved(MapModel& model)
{
    XmlWriter writer("map");
    model.serialize(&writer);
    return writer.buildAndGetDocument();
}

void restore(MapModel& model, std::string const& document)
{
    // The reader gets only a span, so these bytes must stay alive until serialize has finished.
    std::vector<uint8_t> const bytes(document.begin(), document.end());
    XmlReader reader(std::span<uint8_t const>(bytes), nullptr);
    // Enters the root element first, so that the model's keys are looked up inside "map". The same
    // serialize method both saves and loads; the serializer passed in decides the direction.
    ISerializer::Scope root(&reader, "map", false);
    model.serialize(&reader);
}

} // namespace

TEST_F(MapModelScene, TheZoneOrderIsTownArenaWorldAndAnUnknownNameStartsInTheWorld)
{
    MapModel town(testZones(), std::string("TownZone"));
    EXPECT_EQ(town.getActiveZoneIndex(), 0);
    EXPECT_EQ(town.getIndexOfZoneNamed(MapZones::ArenaZone), 1);
    EXPECT_EQ(town.getIndexOfZoneNamed(MapZones::WorldZone), 2);
    EXPECT_EQ(town.getIndexOfZoneNamed(nullptr), -1);

    MapModel lost(testZones(), "Atlantis");
    ASSERT_TRUE(lost.getCurrentZone());
    EXPECT_TRUE(lost.getCurrentZone()->isMapZone(MapZones::WorldZone));
    EXPECT_EQ(lost.getActiveZoneIndex(), 2);
}

TEST_F(MapModelScene, ByNameTheShownZoneStaysByIndexItIsBuiltAfreshAndBadIndexesChangeNothing)
{
    MapModel model(testZones(), MapZones::WorldZone);
    // Keeping this pointer holds the first zone alive, so its address cannot be reused by the
    // rebuilt zone and the pointer comparisons below stay meaningful.
    onPointer<MapZone> const world = model.getCurrentZone();
    // Leaves a mark on the zone: a highlight that is gone after changeZone(2) shows that no state
    // was carried over from the old object.
    world->highlightLocationUnderPoint(gLastBuilt[1]->getCenterPoint(), nullptr);

    // The name is made as a separate string, so staying in the zone has to come from comparing
    // text, not pointers.
    model.changeZone(onRetainedPtr<NSString>(std::string("WorldZone")));
    EXPECT_EQ(model.getCurrentZone().get(), world.get());
    EXPECT_EQ(gBuilds[2], 1);

    // Index 2 is the zone already shown, yet going by index builds it again: the world's count
    // goes from 1 to 2.
    model.changeZone(2);
    EXPECT_NE(model.getCurrentZone().get(), world.get());
    EXPECT_FALSE(model.getCurrentZone()->getHighlightedLocation());
    EXPECT_EQ(gBuilds[2], 2);

    onPointer<MapZone> const rebuilt = model.getCurrentZone();
    // Valid indexes are 0 to 2, so -1 and 3 are the nearest values outside on either side.
    for (int bad : {-1, 3, 1000})
        model.changeZone(bad);
    model.changeZone("Atlantis");
    EXPECT_EQ(model.getCurrentZone().get(), rebuilt.get());
    EXPECT_EQ(model.getActiveZoneIndex(), 2);
}

TEST_F(MapModelScene, EveryZoneBuiltTakesTheLocationsSwitchInForce)
{
    // The switch is set while the world is shown and checked on the town's locations, which are
    // built only by the change. The model therefore has to remember the setting and pass it on to
    // the new zone.
    MapModel model(testZones(), MapZones::WorldZone);
    model.enableAllLocations(false);
    model.changeZone(MapZones::TownZone);
    for (auto const& location : gLastBuilt)
        EXPECT_FALSE(location->isEnabled());
    // A disabled location is not found even at its own centre.
    EXPECT_FALSE(model.getCurrentZone()->getLocationUnderPoint(gLastBuilt[0]->getCenterPoint()));
    model.enableAllLocations(true);
    model.changeZone(MapZones::ArenaZone);
    for (auto const& location : gLastBuilt)
        EXPECT_TRUE(location->isEnabled());
}

TEST_F(MapModelScene, ANamedLocationOpensInItsZoneAtOnce)
{
    MapModel model(testZones(), MapZones::WorldZone);
    model.activateZoneLocationNamed(MapZones::TownZone, "Place2", false);
    EXPECT_TRUE(model.getCurrentZone()->isMapZone(MapZones::TownZone));
    EXPECT_EQ(gLastBuilt[2]->activations, 1);
    EXPECT_EQ(model.getCurrentZone()->getActiveLocationIndex(), 2);

    // The zone still changes when the location name is unknown; only the location part is dropped,
    // leaving the active index at -1.
    model.activateZoneLocationNamed(MapZones::ArenaZone, "Nowhere", true);
    EXPECT_TRUE(model.getCurrentZone()->isMapZone(MapZones::ArenaZone));
    EXPECT_EQ(model.getCurrentZone()->getActiveLocationIndex(), -1);
}

TEST_F(MapModelScene, TheSavedZoneAndLocationComeBackAndTheLocationOpensAgain)
{
    MapModel model(testZones(), MapZones::WorldZone);
    model.activateZoneLocationNamed(MapZones::TownZone, "Place3", false);
    std::string const document = saved(model);
    EXPECT_NE(document.find("<index_of_active_zone>0</index_of_active_zone>"), std::string::npos) << document;
    EXPECT_NE(document.find("<index_of_active_location>3</index_of_active_location>"), std::string::npos) << document;

    // Starts in the world, so arriving in the town can only come from the document.
    MapModel restored(testZones(), MapZones::WorldZone);
    restore(restored, document);
    EXPECT_TRUE(restored.getCurrentZone()->isMapZone(MapZones::TownZone));
    EXPECT_EQ(restored.getCurrentZone()->getActiveLocationIndex(), 3);
    // This location belongs to the zone built by the restore, so its count of 1 is the reopening
    // and not the activation made before saving.
    EXPECT_EQ(gLastBuilt[3]->activations, 1);
}

TEST_F(MapModelScene, DamagedOrEmptySavedIndexesLeaveAUsableMapThatReopensNothing)
{
    // Each document is paired with the zone expected after the restore. Zone 7 is out of range, so
    // the model stays in the world, and the location 1 saved with it is not opened there either.
    // With zone 1 and location 9 the arena is accepted and only the location is ignored.
    struct Case
    {
        char const* document;
        char const* zone;
    } const cases[] = {
        {"<map><index_of_active_zone>-1</index_of_active_zone></map>", "WorldZone"},
        {"<map><index_of_active_zone>7</index_of_active_zone><index_of_active_location>1</index_of_active_location></"
         "map>",
         "WorldZone"},
        {"<map><index_of_active_zone>-5</index_of_active_zone></map>", "WorldZone"},
        {"<map><index_of_active_zone>1</index_of_active_zone><index_of_active_location>9</index_of_active_location></"
         "map>",
         "ArenaZone"},
        {"<map><index_of_active_zone>0</index_of_active_zone><index_of_active_location>-4</index_of_active_location></"
         "map>",
         "TownZone"},
        {"<map><index_of_active_zone>0</index_of_active_zone></map>", "TownZone"},
    };
    for (Case const& c : cases) {
        MapModel model(testZones(), MapZones::WorldZone);
        restore(model, c.document);
        ASSERT_TRUE(model.getCurrentZone()) << c.document;
        EXPECT_TRUE(model.getCurrentZone()->isMapZone(c.zone)) << c.document;
        EXPECT_EQ(model.getCurrentZone()->getActiveLocationIndex(), -1) << c.document;
        for (auto const& location : gLastBuilt)
            EXPECT_EQ(location->activations, 0) << c.document;
        // Still usable: a touch opens a location.
        onVector2 const at = gLastBuilt[1]->getCenterPoint();
        // A touch takes two steps: the press highlights, and the release activates only if the
        // same location is already highlighted.
        model.highlightLocationUnderPoint(at);
        model.activateLocationUnderPointIfAlreadyHighlighted(at);
        EXPECT_EQ(gLastBuilt[1]->activations, 1) << c.document;
    }
}

TEST(MapParameters, TheLocationIsAlwaysSavedAndTheBackButtonOnlyWhereKeysAre)
{
    MapParameters empty;
    EXPECT_FALSE(empty.mZoneName);
    EXPECT_FALSE(empty.mLocationName);
    EXPECT_TRUE(empty.mEnableBackButton);
    EXPECT_TRUE(empty.mEnableAllLocations);

    // All values differ from the defaults checked above, so what is read back cannot be mistaken
    // for a default.
    MapParameters parameters(MapZones::TownZone, "SmithDetails", false, false);
    XmlWriter keyed("parameters");
    parameters.serialize(&keyed);
    std::string const document = keyed.buildAndGetDocument();
    EXPECT_NE(document.find("<location_to_activate>SmithDetails</location_to_activate>"), std::string::npos);
    EXPECT_NE(document.find("<enable_back_button>"), std::string::npos);
    EXPECT_EQ(document.find("TownZone"), std::string::npos);

    HttpQueryStringWriter flat;
    parameters.serialize(&flat);
    std::vector<uint8_t> const data = flat.getQueryStringAsData();
    // The comparison covers the whole string, so it also shows that the back button is left out
    // for this writer.
    EXPECT_EQ(std::string(data.begin(), data.end()), "location_to_activate=SmithDetails");

    MapParameters read;
    std::vector<uint8_t> const bytes(document.begin(), document.end());
    XmlReader reader(std::span<uint8_t const>(bytes), nullptr);
    ISerializer::Scope root(&reader, "parameters", false);
    read.serialize(&reader);
    EXPECT_EQ(read.mLocationName.str(), "SmithDetails");
    EXPECT_FALSE(read.mEnableBackButton);
    // Neither the zone nor the switch is saved: a restored map starts in the world, enabled.
    EXPECT_FALSE(read.mZoneName);
    EXPECT_TRUE(read.mEnableAllLocations);
}

namespace {

// Builds a game state whose only component is the map model, starting in the world. The parameters
// are required by the factory's signature and ignored.
onPointer<ComponentContainer> createZoneChangeProbeState(onPointer<ObjectFactory::IParameters>)
{
    onPointer<ComponentContainer> state(new ComponentContainer());
    state->addComponent(onPointer<IGameComponent>(new MapModel(testZones(), MapZones::WorldZone)));
    return state;
}

onPointer<ObjectFactory::IParameters> noParameters()
{
    return onPointer<ObjectFactory::IParameters>(new ObjectFactory::NoParameters());
}

} // namespace

TEST_F(MapModelScene, AZoneChangeDarkensSwitchesWhileBlackLiftsAndOnlyThenEnablesTheLocations)
{
    onSdbmHashedString const id = ObjectFactory::Instance().registerFunction(&createZoneChangeProbeState, &noParameters,
                                                                             "createZoneChangeProbeState");
    onPointer<World> world(new World());
    Game game(world, id, noParameters());
    // CurrentGame is given the address of a local, so it is cleared at the end of the test, before
    // the game is destroyed.
    CurrentGame::set(&game);
    onPointer<MapModel> model = game.findComponentByType<MapModel>();
    ASSERT_TRUE(model);
    onPointer<MapZone> const world0 = model->getCurrentZone();

    MapZoneChangeFunctor const change{model, MapZones::TownZone};
    // Each fade lasts 0.5 seconds and the loop steps by 0.125, which makes four steps per fade.
    // Both values are exact in binary floating point, so the tick numbers checked below do not
    // drift by rounding.
    onPointer<MapZoneTransition> transition(
        new MapZoneTransition(onPointer<ITransitionBehavior>(new FadeToBlack(0.5f)),
                              onPointer<ITransitionBehavior>(new FadeFromBlack(0.5f)), change));
    onPointer<TransitionController> controller(new TransitionController(onPointer<ITransition>(transition)));
    // The locations are already off before the first tick, so a touch cannot slip in ahead of the
    // fade.
    EXPECT_FALSE(model->areAllLocationsEnabled());

    // Counted from the activation's frame: 1 to 4 darken, 5 switches, 6 to 8 lift, 9 completes,
    // 10 enables the locations and leaves.
    int tick = 0;
    int switchedAt = 0;
    // The tenth call returns false and skips the body. That is why tick ends at 9, and why the
    // locations may be off in each pass yet on right after the loop.
    while (controller->tick(0.125f)) {
        ++tick;
        // Stops the test if the transition never finishes, instead of looping forever.
        ASSERT_LT(tick, 20);
        if (!switchedAt && model->getCurrentZone().get() != world0.get())
            switchedAt = tick;
        EXPECT_FALSE(model->areAllLocationsEnabled()) << tick;
        // Touches during the change highlight nothing, in either zone.
        model->highlightLocationUnderPoint(gLastBuilt[1]->getCenterPoint());
        EXPECT_FALSE(model->getCurrentZone()->getHighlightedLocation()) << tick;
    }
    EXPECT_EQ(switchedAt, 5);
    EXPECT_EQ(tick, 9);
    EXPECT_EQ(transition->getPhase(), MapZoneTransition::kComplete);
    EXPECT_TRUE(model->getCurrentZone()->isMapZone(MapZones::TownZone));
    EXPECT_TRUE(model->areAllLocationsEnabled());
    for (auto const& location : gLastBuilt)
        EXPECT_TRUE(location->isEnabled());
    // One build of the town means the change ran once, not on each black frame.
    EXPECT_EQ(gBuilds[0], 1);
    CurrentGame::set(nullptr);
}

TEST_F(MapModelScene, AChangeZoneLocationDoesNothingWithoutARunningMap)
{
    // Checks the precondition: a game left set by an earlier test would make this one exercise a
    // different path.
    ASSERT_EQ(CurrentGame::get(), nullptr);
    MapLocationChangeMapZone way(1, MapZones::TownZone, {0, 0}, {}, {}, "Way");
    way.activate(nullptr);
    EXPECT_TRUE(way.shouldBeRestored());
    EXPECT_TRUE(way.shouldGetPlayersAttention());
}
