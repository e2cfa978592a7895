#include "Kernel/Game.h"
#include "Game/World/World.h"
#include "Kernel/Clock/Clock.h"
#include "Kernel/GameServices.h"
#include "Kernel/ObjectFactory/ObjectFactory.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

std::vector<std::string>& events()
{
    // Shared by every test in the process, so the fixture clears it on construction and a test
    // clears it again before the part it wants to compare.
    static std::vector<std::string> log;
    return log;
}

class ProbeParameters : public ObjectFactory::IParameters
{
public:
    ON_DECLARE_RTTI
    void serialize(ISerializer*) override {}
    int level = 0;
};
ON_IMPLEMENT_RTTI(ProbeParameters, ObjectFactory::IParameters);

class StateModel : public IGameComponent
{
public:
    ON_DECLARE_RTTI
    explicit StateModel(int level) : mLevel(level) {}
    void render() override { events().push_back("render model"); }
    int mLevel;
    // Counts calls, not time, which lets a test tell two ticks apart from one even when the clock
    // has not moved between them.
    int ticks = 0;

protected:
    bool nviTick(float) override
    {
        ++ticks;
        events().push_back("tick model");
        return true;
    }
};
ON_IMPLEMENT_RTTI(StateModel, IGameComponent);

// Adds no behaviour. It exists so that a search for StateModel has to accept a derived class,
// since the factory function creates this type.
class SpecialModel : public StateModel
{
public:
    ON_DECLARE_RTTI
    using StateModel::StateModel;
};
ON_IMPLEMENT_RTTI(SpecialModel, StateModel);

onPointer<ComponentContainer> createEngineProbeState(onPointer<ObjectFactory::IParameters> parameters)
{
    onPointer<ProbeParameters> probe(parameters);
    onPointer<ComponentContainer> state(new ComponentContainer);
    // A null pack gives level -1, which can't be confused with the default level 0 or the 7 used
    // below.
    state->addComponent(onPointer<IGameComponent>(new SpecialModel(probe ? probe->level : -1)));
    return state;
}

// Has no registrar of its own. It serves as the rival function for a name that is already taken.
onPointer<ComponentContainer> createEngineOtherState(onPointer<ObjectFactory::IParameters>)
{
    return onPointer<ComponentContainer>(new ComponentContainer);
}

OBJECT_FACTORY_DECLARE_REGISTRAR(createEngineProbeState);
OBJECT_FACTORY_IMPLEMENT_REGISTRAR(createEngineProbeState, ProbeParameters);

// Records what the game asks of the subsystems above the engine.
class RecordingServices : public GameServices
{
public:
    // The services stay installed until the destructor runs, so they are declared ahead of any
    // Game that reports to them.
    RecordingServices() { install(this); }
    ~RecordingServices() override { install(nullptr); }
    void unloadUnusedAssets() override { events().push_back("unloadUnused"); }
    void beginScene() override { events().push_back("begin"); }
    void endScene() override { events().push_back("end"); }
    void renderTicker() override { events().push_back("ticker"); }
    void tryToUnloadOldAssets(double seconds) override
    {
        // Counted instead of logged as an event, because the timer test needs the number of calls
        // and the age passed, not their place in a frame.
        ++unloads;
        unloadAge = seconds;
    }
    int unloads = 0;
    double unloadAge = 0.0;
};

class World_ : public IGameComponent
{
public:
    ON_DECLARE_RTTI
    void render() override { events().push_back("render world"); }
};
ON_IMPLEMENT_RTTI(World_, IGameComponent);

class GameTest : public ::testing::Test
{
protected:
    // The body runs after mNow is initialised, so the clock can read it at once. The lambda keeps
    // a pointer to the fixture, which is why the destructor shuts the clock down before the
    // fixture's members go.
    GameTest()
    {
        events().clear();
        Clock::Initialize([this] { return mNow; });
    }
    ~GameTest() override { Clock::Shutdown(); }

    // Advances the fake time by `seconds` and ticks the clock.
    void step(double seconds)
    {
        mNow += seconds;
        Clock::Instance()->tick();
    }

    double mNow = 1000.0;
};

TEST(ObjectFactory, FirstRegistrationWins)
{
    ObjectFactory& factory = ObjectFactory::Instance();
    EXPECT_EQ(ObjectFactoryRegistrarcreateEngineProbeState::sAutoRegistrar,
              onSdbmHashedString("createEngineProbeState"));
    // A second registration under a taken name returns the existing id and discards the new
    // function. The checks below show that the first function and its parameter type are still in
    // place.
    onSdbmHashedString const again =
        factory.registerFunction(&createEngineOtherState, nullptr, "createEngineProbeState");
    EXPECT_EQ(again, ObjectFactoryRegistrarcreateEngineProbeState::sAutoRegistrar);
    EXPECT_EQ(factory.getFunctionByID(again), &createEngineProbeState);
    onPointer<ObjectFactory::IParameters> pack = factory.getEmptyParametersByID(again);
    ASSERT_TRUE(pack);
    EXPECT_EQ(pack->GetRTTI(), &ProbeParameters::s_RTTI);

    // An unknown id yields null from both lookups, so callers have to test the result.
    onSdbmHashedString const unknown("createNothingAtAll");
    EXPECT_EQ(factory.getFunctionByID(unknown), nullptr);
    EXPECT_FALSE(factory.getEmptyParametersByID(unknown));
    EXPECT_EQ(ObjectFactory::InvalidId, onSdbmHashedString("__invalid_function"));
    EXPECT_STREQ(ObjectFactory::NoParameters::s_RTTI.GetClassName(), "ObjectFactory::NoParameters");
    EXPECT_EQ(ObjectFactory::NoParameters::s_RTTI.GetParent(), &ObjectFactory::IParameters::s_RTTI);
}

TEST_F(GameTest, NewStateIsBuiltAndTickedOnce)
{
    RecordingServices services;
    onPointer<ProbeParameters> parameters(new ProbeParameters);
    parameters->level = 7;
    onPointer<World> world(new World);
    Game game(world, ObjectFactoryRegistrarcreateEngineProbeState::sAutoRegistrar, parameters);
    EXPECT_TRUE(game.hasState());
    // The constructor alone causes both events: unused assets are released first, then the new
    // state gets one tick. No frame is drawn yet.
    EXPECT_EQ(events(), (std::vector<std::string>{"unloadUnused", "tick model"}));

    onPointer<StateModel> model = game.findComponentByType<StateModel>();
    ASSERT_TRUE(model);
    EXPECT_EQ(model->mLevel, 7);
    EXPECT_TRUE(game.findComponentByType<SpecialModel>());
    EXPECT_FALSE(game.findComponentByType<World_>());

    // Transitions are ticked and drawn after the state but never searched.
    game.addTransitionComponent(onPointer<IGameComponent>(new World_));
    EXPECT_FALSE(game.findComponentByType<World_>());
    world->addComponent(onPointer<IGameComponent>(new World_));
    // Removes the events from construction, leaving just those of the one frame below.
    events().clear();
    step(0.01);
    game.tickOnce();
    // Ticking comes before the scene is opened, and the ticker is drawn last inside it. One
    // "render world" comes from the transition and one from the world's own component; they log
    // the same text, so their mutual order isn't checked.
    EXPECT_EQ(events(), (std::vector<std::string>{"tick model", "begin", "render model", "render world", "render world",
                                                  "ticker", "end"}));
}

TEST_F(GameTest, UnregisteredStateBuildsNothing)
{
    RecordingServices services;
    // The id is a valid hash with no function behind it. The game still gets constructed, but
    // without a state, and its searches return null.
    Game game(onPointer<World>(new World), onSdbmHashedString("createNothingAtAll"),
              onPointer<ObjectFactory::IParameters>(new ObjectFactory::NoParameters));
    EXPECT_FALSE(game.hasState());
    EXPECT_FALSE(game.findComponentByType<StateModel>());
    step(0.01);
    game.tickOnce(); // harmless
}

TEST_F(GameTest, UnloadTimerRunsAcrossGames)
{
    RecordingServices services;
    onPointer<World> world(new World);
    auto const id = ObjectFactoryRegistrarcreateEngineProbeState::sAutoRegistrar;
    // Each call makes a complete new Game on the same world, as when the player moves from one
    // state to the next.
    auto newGame = [&] {
        return std::make_unique<Game>(world, id, onPointer<ObjectFactory::IParameters>(new ProbeParameters));
    };

    // Align the process-wide timer: run until an unload happens.
    auto game = newGame();
    // Earlier tests may have left the timer at any point. One period takes about 300 frames of
    // 1/30 s, or 10 s, so 400 frames are enough to reach an unload.
    for (int i = 0; i < 400 && services.unloads == 0; ++i) {
        step(1.0); // clamped to 1/30 s
        game->tickOnce();
    }
    ASSERT_EQ(services.unloads, 1);
    EXPECT_EQ(services.unloadAge, 30.0);

    // 100 frames in this game, the rest in the next one: the count goes on.
    for (int i = 0; i < 100; ++i) {
        step(1.0);
        game->tickOnce();
    }
    // The new game is built before the old one is destroyed. If the timer belonged to the game, it
    // would restart here and the total would come to about 400 frames instead of 300.
    game = newGame();
    int frames = 100;
    while (services.unloads == 1 && frames < 400) {
        step(1.0);
        game->tickOnce();
        ++frames;
    }
    EXPECT_EQ(services.unloads, 2);
    EXPECT_GE(frames, 300);
    // The one spare frame leaves room for rounding when many 1/30 s steps are added up.
    EXPECT_LE(frames, 301);
}

TEST_F(GameTest, ClockClampsTheFrameTime)
{
    struct Case
    {
        double gap;
        double expected;
    };
    Case const cases[] = {
        {0.01, 0.01},
        {5.0, Clock::kMaxFrameTime}, // a long pause yields one 1/30 s frame
        {0.0, 0.0},
    };
    for (Case const& c : cases) {
        step(c.gap);
        // The clock returns a float, so the double from the table is narrowed before comparing.
        // The gap is printed on failure to name the case.
        EXPECT_FLOAT_EQ(Clock::Instance()->getDeltaTimeInSeconds(), static_cast<float>(c.expected)) << c.gap;
    }
    // A source stepping back never yields a negative frame.
    step(-3.0);
    // The time is now 3 s earlier than at the last tick, and the difference of -3 is raised to 0.
    EXPECT_EQ(Clock::Instance()->getDeltaTimeInSeconds(), 0.0f);
    EXPECT_EQ(static_cast<float>(Clock::kMaxFrameTime), 1.0f / 30.0f);
}

// Uses no fixture, since it starts and stops the clock itself and runs it on the default time
// source.
TEST(Clock, SingletonLifecycle)
{
    Clock::Shutdown();
    EXPECT_EQ(Clock::Instance(), nullptr);
    Clock::Initialize();
    Clock* first = Clock::Instance();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->getDeltaTimeInSeconds(), 0.0f);
    first->tick();
    // Real time passes here, so the exact value is unknown and only its sign can be checked.
    EXPECT_GE(first->getDeltaTimeInSeconds(), 0.0f);
    // Initialising twice must leave a usable instance. The old pointer isn't used again, as
    // nothing here promises that it is still the current one.
    Clock::Initialize();
    EXPECT_NE(Clock::Instance(), nullptr);
    Clock::Shutdown();
    EXPECT_EQ(Clock::Instance(), nullptr);
}

TEST_F(GameTest, WorldTicksWithoutAGame)
{
    onPointer<World> world(new World);
    onPointer<StateModel> model(new StateModel(1));
    world->addComponent(model);
    step(0.02);
    world->tickOnce();
    world->tickOnce();
    // The clock advanced once but the world was ticked twice: each tickOnce() call reaches the
    // children, whatever the time says.
    EXPECT_EQ(model->ticks, 2);
    // A world has no type record of its own.
    EXPECT_EQ(world->GetRTTI(), &onSmartObject::s_RTTI);
}

} // namespace
