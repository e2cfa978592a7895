/*
 * Saves small games into a byte stream in memory and builds games back from it, checking both the
 * stored bytes and the order of the restore steps. Stream owns the sink that the writers fill and
 * the readers are opened on. The registered factory function builds a tree with one Scoreboard,
 * and RestoreServices and Scoreboard add lines to one shared journal, so the tests can compare the
 * sequence of calls. A test lets its writer go out of scope before it reads the bytes.
 */
#include "Game/World/World.h"
#include "Kernel/Game.h"
#include "Kernel/GameServices.h"
#include "Kernel/IO/BinaryMemorySink.h"
#include "Kernel/IO/BinaryMemorySource.h"
#include "Kernel/IO/BinarySdbmKeyedReader.h"
#include "Kernel/IO/BinarySdbmKeyedWriter.h"
#include "Math/onColor.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// A written stream, and readers over it.
class Stream
{
public:
    Stream() : mSink(new BinaryMemorySink) {}
    onPointer<ISerializer> writer()
    {
        return onPointer<ISerializer>(new BinarySdbmKeyedWriter(onPointer<BinarySink>(mSink), true));
    }
    onPointer<ISerializer> reader() const
    {
        return onPointer<ISerializer>(new BinarySdbmKeyedReader(
            onPointer<BinarySource>(new BinaryMemorySource(mSink->getDataBuffer(), mSink->getDataSize())), true));
    }
    std::string bytes() const { return std::string(mSink->getDataBuffer(), mSink->getDataSize()); }

private:
    onPointer<BinaryMemorySink> mSink;
};

std::vector<std::string>& journal()
{
    // A function-local static is built on first use and then lives as long as the process, so a
    // test has to clear it before comparing the whole list.
    static std::vector<std::string> lines;
    return lines;
}

class SaveParameters : public ObjectFactory::IParameters
{
public:
    ON_DECLARE_RTTI
    void serialize(ISerializer* s) override { s->io("zone", zone); }
    int zone = 0;
};
ON_IMPLEMENT_RTTI(SaveParameters, ObjectFactory::IParameters);

class Scoreboard : public IGameComponent
{
public:
    ON_DECLARE_RTTI
    void serialize(ISerializer* s) override
    {
        // The line is logged before the value is transferred, and one method serves both
        // directions, so isReading() decides which text the journal gets.
        journal().push_back(s->isReading() ? "read score" : "write score");
        s->io("score", score);
    }
    int score = 0;

protected:
    void initializeWithComponents() override { journal().push_back("init score " + std::to_string(score)); }
    bool nviTick(float dt) override
    {
        journal().push_back("tick score");
        return true;
    }
};
ON_IMPLEMENT_RTTI(Scoreboard, IGameComponent);

// Ignores its parameters, so a restored zone can be seen only in the parameter pack, not in the
// tree. The score starts at 0 here and gets its saved value later.
onPointer<ComponentContainer> createEngineSaveState(onPointer<ObjectFactory::IParameters>)
{
    onPointer<ComponentContainer> state(new ComponentContainer);
    state->addComponent(onPointer<IGameComponent>(new Scoreboard));
    return state;
}

OBJECT_FACTORY_DECLARE_REGISTRAR(createEngineSaveState);
OBJECT_FACTORY_IMPLEMENT_REGISTRAR(createEngineSaveState, SaveParameters);

class RestoreServices : public GameServices
{
public:
    // Installs itself for exactly its own lifetime. Declare it before the Game in a test: locals
    // are destroyed in reverse order, so it is still installed while the Game is torn down.
    RestoreServices() { install(this); }
    ~RestoreServices() override { install(nullptr); }
    void prepareRestoredState(ComponentContainer& state) override
    {
        // Finding the Scoreboard here proves that the state tree already exists when this hook is
        // called.
        journal().push_back(state.findComponentByTypeRecursively(&Scoreboard::s_RTTI) ? "prepare restore"
                                                                                      : "prepare ?");
    }
};

TEST(GameSave, HeaderThenTreeAndRestoreTicksBeforeReading)
{
    RestoreServices services;
    onPointer<World> world(new World);
    Stream stream;
    {
        onPointer<SaveParameters> parameters(new SaveParameters);
        // Zone 3 and score 1234 both differ from the default 0, so finding them after the restore
        // shows that they came from the stream.
        parameters->zone = 3;
        Game game(world, ObjectFactoryRegistrarcreateEngineSaveState::sAutoRegistrar, parameters);
        game.findComponentByType<Scoreboard>()->score = 1234;
        onPointer<ISerializer> writer = stream.writer();
        game.save(writer.get());
    }
    // gameStateId, then the scope gameParameters holding zone, then the component's score.
    std::string const bytes = stream.bytes();
    std::size_t const idAt = bytes.find('&');
    // The search starts at 1 because index 0 holds the '$' that opens the root scope. The next one
    // opens gameParameters.
    std::size_t const scopeAt = bytes.find('$', 1);
    std::size_t const scoreAt = bytes.rfind('&');
    EXPECT_LT(idAt, scopeAt);
    EXPECT_LT(scopeAt, scoreAt);

    // Drops what building and saving the first game logged, so the final comparison covers the
    // restore alone.
    journal().clear();
    onPointer<ISerializer> reader = stream.reader();
    Game restored(world, reader.get());
    ASSERT_TRUE(restored.hasState());
    EXPECT_EQ(restored.getStateId(), ObjectFactoryRegistrarcreateEngineSaveState::sAutoRegistrar);
    onPointer<SaveParameters> parameters(restored.getParameters());
    ASSERT_TRUE(parameters);
    EXPECT_EQ(parameters->zone, 3);
    EXPECT_EQ(restored.findComponentByType<Scoreboard>()->score, 1234);
    // The score is still 0 at init because the rebuilt tree gets its first tick before its saved
    // values are read. Reading first would give "init score 1234".
    EXPECT_EQ(journal(), (std::vector<std::string>{"prepare restore", "init score 0", "tick score", "read score"}));
}

TEST(GameSave, UnknownSavedStateIsDroppedNotCrashed)
{
    Stream stream;
    {
        onPointer<ISerializer> writer = stream.writer();
        onSdbmHashedString foreign("createStateFromAnotherBuild");
        writer->io("gameStateId", foreign);
        // Declared after the writer, so it closes first, while the raw writer pointer it was given
        // is still valid.
        ISerializer::Scope scope(writer.get(), "gameParameters");
        int zone = 1;
        writer->io("zone", zone);
    }
    onPointer<ISerializer> reader = stream.reader();
    // Capturing has to begin before the Game is constructed, since the message is printed by the
    // constructor.
    testing::internal::CaptureStderr();
    Game restored(onPointer<World>(new World), reader.get());
    std::string const log = testing::internal::GetCapturedStderr();
    EXPECT_FALSE(restored.hasState());
    EXPECT_FALSE(restored.getParameters());
    EXPECT_NE(log.find("is not registered"), std::string::npos);
}

TEST(GameSave, EmptyTreesWriteNothing)
{
    Stream withEmptyWorld;
    {
        onPointer<World> world(new World);
        onPointer<ISerializer> writer = withEmptyWorld.writer();
        world->serialize(writer.get());
        onPointer<ComponentContainer>(new ComponentContainer)->serialize(writer.get());
    }
    // Only the root scope: 24 C2 C9 20 EF ... 2A.
    EXPECT_EQ(withEmptyWorld.bytes(), std::string("\x24\xC2\xC9\x20\xEF\x2A", 6));
}

TEST(onColor, SerializeAndTheSerializersColourUseDifferentKeys)
{
    Stream stream;
    {
        onPointer<ISerializer> writer = stream.writer();
        onColor purple = onColor::PURPLE;
        // The colour writes its own fields straight into the root scope, while io() below puts the
        // red one in a scope of its own named "tint".
        purple.serialize(writer.get());
        onColor red = onColor::RED;
        writer->io("tint", red);
    }
    onPointer<ISerializer> reader = stream.reader();
    onColor fromFields = onColor::INVALID;
    fromFields.serialize(reader.get());
    EXPECT_EQ(fromFields, onColor::PURPLE);
    // The scoped form under "tint" holds r, g, b, a, which serialize() does not look for.
    ISerializer::Scope tint(reader.get(), "tint");
    // INVALID is the marker for "nothing was read": it must survive the call, so a missing key
    // leaves the field as it was.
    onColor other = onColor::INVALID;
    other.serialize(reader.get());
    EXPECT_EQ(other, onColor::INVALID);
}

} // namespace
