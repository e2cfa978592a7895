// A map zone's locations on the GL renderer: the hit test's edges, the attention glow, and how
// touches highlight and activate (a touch on empty ground reads as location 0).

#include "WorldMapFixture.h"

#include "Game/MapState/MapZone.h"

using worldmaptest::RecordingLocation;
using worldmaptest::WorldMapScene;

TEST_F(WorldMapScene, HitTestCountsTheLeftAndTopEdgesInAndTheRightAndBottomEdgesOut)
{
    onPointer<RecordingLocation> location = makeLocation(0, {10, 20}); // 40 x 30
    struct Case
    {
        onVector2 point;
        bool inside;
    } const cases[] = {
        {{10, 20}, true},  {{49.9f, 49.9f}, true}, {{30, 35}, true},     {{50, 20}, false},
        {{10, 50}, false}, {{9.9f, 25}, false},    {{30, 19.9f}, false}, {{50, 50}, false},
    };
    for (Case const& c : cases)
        EXPECT_EQ(location->respondsToPoint(c.point), c.inside) << c.point.x << ", " << c.point.y;
    location->setIsEnabled(false);
    EXPECT_FALSE(location->respondsToPoint({30, 35}));
    EXPECT_NEAR(location->getCenterPoint().x, 30.0f, 1e-5);
    EXPECT_NEAR(location->getCenterPoint().y, 35.0f, 1e-5);
}

TEST_F(WorldMapScene, GlowRisesAndFallsOneUnitASecondWhileAttentionIsWanted)
{
    onPointer<RecordingLocation> location = makeLocation(0, {0, 0});
    for (float want : {0.25f, 0.5f, 0.75f, 1.0f, 0.75f, 0.5f, 0.25f, 0.0f, 0.25f}) {
        location->tick(0.25f);
        EXPECT_NEAR(location->getGlowLevel(), want, 1e-5);
    }
    location->tick(0.35f); // 0.6 and rising
    location->attention = false;
    for (float want : {0.35f, 0.1f, 0.0f, 0.0f}) {
        location->tick(0.25f);
        EXPECT_NEAR(location->getGlowLevel(), want, 1e-5);
    }
    EXPECT_TRUE(location->isStill());
    // A disabled location finishes its fall and then stays, even if attention comes back.
    location->attention = true;
    location->tick(0.5f);
    location->setIsEnabled(false);
    location->tick(0.25f);
    location->tick(0.25f);
    location->tick(0.25f);
    EXPECT_EQ(location->getGlowLevel(), 0.0f);
    EXPECT_TRUE(location->isStill());
}

TEST_F(WorldMapScene, ATouchActivatesOnlyWhereItBeganAndEmptyGroundReadsAsLocationZero)
{
    std::vector<onPointer<RecordingLocation>> l;
    onPointer<MapZone> zone = makeZone(l);
    onVector2 const on2 = l[2]->getCenterPoint(), on3 = l[3]->getCenterPoint(), empty{300, 470};
    ASSERT_FALSE(zone->getLocationUnderPoint(empty));
    EXPECT_EQ(zone->getIndexOfLocation(nullptr), 0);

    // Down on 2, up on 3 (or on empty ground): nothing opens and 2 stays highlighted.
    zone->highlightLocationUnderPoint(on2, nullptr);
    EXPECT_EQ(zone->getHighlightedLocation().get(), l[2].get());
    zone->activateLocationUnderPointIfAlreadyHighlighted(on3, nullptr);
    zone->activateLocationUnderPointIfAlreadyHighlighted(empty, nullptr);
    EXPECT_EQ(l[2]->activations + l[3]->activations, 0);
    EXPECT_EQ(zone->getHighlightedLocation().get(), l[2].get());

    // Down and up on 2: it opens once, is the active location, and the highlight is gone.
    zone->highlightLocationUnderPoint(on2, nullptr);
    zone->activateLocationUnderPointIfAlreadyHighlighted(on2, nullptr);
    EXPECT_EQ(l[2]->activations, 1);
    EXPECT_EQ(zone->getActiveLocationIndex(), 2);
    EXPECT_FALSE(zone->getHighlightedLocation());

    // A location not to be restored leaves no active location behind.
    l[1]->restorable = false;
    zone->highlightLocationUnderPoint(l[1]->getCenterPoint(), nullptr);
    zone->activateLocationUnderPointIfAlreadyHighlighted(l[1]->getCenterPoint(), nullptr);
    EXPECT_EQ(l[1]->activations, 1);
    EXPECT_EQ(zone->getActiveLocationIndex(), -1);

    // Empty ground clears the highlight while location 0 is enabled...
    zone->highlightLocationUnderPoint(on3, nullptr);
    zone->highlightLocationUnderPoint(empty, nullptr);
    EXPECT_FALSE(zone->getHighlightedLocation());
    // ...and with the locations off no touch changes it, nor activates anything.
    zone->highlightLocationUnderPoint(on3, nullptr);
    zone->enableAllLocations(false);
    zone->highlightLocationUnderPoint(empty, nullptr);
    zone->highlightLocationUnderPoint(on2, nullptr);
    EXPECT_EQ(zone->getHighlightedLocation().get(), l[3].get());
    zone->enableAllLocations(true);
    zone->activateLocationUnderPointIfAlreadyHighlighted(on2, nullptr);
    EXPECT_EQ(l[2]->activations, 1);
}

TEST_F(WorldMapScene, OverlappingLocationsDrawTheLaterOneOnTopButTheEarlierOneWinsTheTouch)
{
    std::vector<onPointer<RecordingLocation>> l;
    l.push_back(makeLocation(0, {100, 100}, "red.png"));
    l.push_back(makeLocation(1, {120, 110}, "blue.png"));
    MapZone::LocationList list(l.begin(), l.end());
    onPointer<MapZone> zone(new MapZone(list, {}, "TestZone", nullptr, nullptr));
    EXPECT_EQ(zone->getLocationUnderPoint({130, 120}).get(), l[0].get());
    {
        Setup2DRenderingState portrait(false);
        for (auto const& location : zone->getLocations())
            location->render();
    }
    EXPECT_TRUE(quelm::test::near(pixel(130, 120), {0, 0, 255, 255}));
    EXPECT_TRUE(quelm::test::near(pixel(105, 105), {255, 0, 0, 255}));
}

TEST_F(WorldMapScene, NamesAreComparedAsTextAndNilMatchesNothing)
{
    std::vector<onPointer<RecordingLocation>> l;
    onPointer<MapZone> zone = makeZone(l);
    std::string const copy = "TestZone";
    EXPECT_TRUE(zone->isMapZone(onRetainedPtr<NSString>(copy)));
    EXPECT_FALSE(zone->isMapZone(nullptr));
    EXPECT_EQ(zone->getIndexOfLocationNamed(std::string("Place2")), 2);
    EXPECT_EQ(zone->getIndexOfLocationNamed(nullptr), -1);
    EXPECT_EQ(zone->getIndexOfLocationNamed("Nowhere"), -1);
    zone->activateLocationNamed("Nowhere");
    zone->activateLocationNamed(nullptr);
    for (auto const& location : l)
        EXPECT_EQ(location->activations, 0);
    EXPECT_FALSE(l[0]->isMapLocation(nullptr));
}
