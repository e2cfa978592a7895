// The application's save files: what each holds, in which order, and how a saved game comes
// back at launch (including a game whose state this build does not know).

#include "support/shell/ShellHarness.h"

#include "Common/onSdbmHashedString.h"
#include "Config/ApplicationSaveFiles.h"
#include "Game/MapState/MapModel.h"
#include "Game/MapState/MapZones.h"
#include "Game/System/ISerializerWrapper.h"
#include "Game/System/TransactionalSaveFile.h"
#include "GameComponent/ComponentContainer.h"
#include "Host/Foundation/Paths.h"
#include "Host/Foundation/RunLoop.h"
#include "Kernel/Game.h"
#include "Kernel/IO/ISerializer.h"
#include "Platform/FrontController.h"
#include "Platform/MainView.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>

using quelm::test::keyedRecords;
using quelm::test::readFile;
using quelm::test::ShellHarness;

namespace {

// The parameter object handed to the test state. Its "level" value is written inside the
// "gameParameters" scope, one level too deep for topLevelKeys, so that key never shows up in the
// expected lists.
class ShellTestParameters : public ObjectFactory::IParameters
{
public:
    ON_DECLARE_RTTI
    void serialize(ISerializer* s) override { s->io("level", level); }
    int level = 7;
};
ON_IMPLEMENT_RTTI(ShellTestParameters, ObjectFactory::IParameters);

// The one component of the test state. Its "counter" value stands at the top level of the game
// file, after the parameters, and finding this type again after a relaunch tells the restored game
// from a new world map.
class ShellTestCounter : public IGameComponent
{
public:
    ON_DECLARE_RTTI
    void serialize(ISerializer* s) override { s->io("counter", counter); }
    int counter = 41;
};
ON_IMPLEMENT_RTTI(ShellTestCounter, IGameComponent);

// Ignores its parameters and builds a container with a single ShellTestCounter, so a saved tree
// adds exactly one key to the file.
onPointer<ComponentContainer> createShellTestState(onPointer<ObjectFactory::IParameters>)
{
    onPointer<ComponentContainer> state(new ComponentContainer);
    state->addComponent(onPointer<IGameComponent>(new ShellTestCounter));
    return state;
}

// The two macros yield ObjectFactoryRegistrarcreateShellTestState::sAutoRegistrar, which the tests
// pass to _startGameWithState. Its hash is what the game file stores as "gameStateId", so the id
// depends on this registrar.
OBJECT_FACTORY_DECLARE_REGISTRAR(createShellTestState);
OBJECT_FACTORY_IMPLEMENT_REGISTRAR(createShellTestState, ShellTestParameters);

unsigned hashOf(char const* name) { return onSdbmHashedString(name).getHash(); }

std::filesystem::path documents() { return std::filesystem::path(ns::documentsDirectory()); }

// Keys of the top-level values and scopes of a stream, in order (the root scope excluded).
std::vector<unsigned> topLevelKeys(std::string const& bytes)
{
    std::vector<unsigned> keys;
    // Depth 1 keeps values and scopes directly under the root and leaves out what they contain.
    // Records with the '*' marker are skipped too, so they add no entries to the list.
    for (auto const& record : keyedRecords(bytes))
        if (record.depth == 1 && record.marker != '*')
            keys.push_back(record.key);
    return keys;
}

std::string const kEmptyStream("\x24\xC2\xC9\x20\xEF\x2A", 6);

} // namespace

TEST(ShellSaveFiles, RegistersWorldGameAndMenuFilesFirstInThatOrder)
{
    ShellHarness shell;
    shell.launch();
    std::vector<onPointer<TransactionalSaveFile>> files = shell.app().getSaveFiles();
    // Fatal on purpose: the lines below index the first three entries. More than three is allowed.
    ASSERT_GE(files.size(), 3u);
    EXPECT_EQ(files[0]->getFileName(), "QuelmWorldState.vyml");
    EXPECT_EQ(files[1]->getFileName(), "QuelmGameStateHashed.vyml");
    EXPECT_EQ(files[2]->getFileName(), "QuelmMenuState.vyml");
    // Services that own files register them after the application's three.
    if (files.size() > 3) {
        EXPECT_EQ(files[3]->getFileName(), "QuelmResourceIdRepository.vyml");
    }
}

TEST(ShellSaveFiles, SavingDuringTheStartupScreensKeepsTheStoredGameAndWritesEmptyWorldAndMenuFiles)
{
    ShellHarness shell;
    // A game saved by an earlier run: before it is read, saving must leave it alone.
    std::string const stored("\x24\xC2\xC9\x20\xEF\x26stored-game\x2A", 18);
    // The application has not been launched yet, so the folder is made here; fopen does not create
    // missing directories.
    std::filesystem::create_directories(documents());
    {
        std::FILE* file = std::fopen((documents() / "QuelmGameStateHashed.vyml").c_str(), "wb");
        // Ends the test before fwrite and fclose could be given a null file.
        ASSERT_NE(file, nullptr);
        std::fwrite(stored.data(), 1, stored.size(), file);
        std::fclose(file);
    }
    shell.launch();
    // Saves after launch() but before launchGame(), so the stored game has not been read. The
    // world and menu files are written all the same, each as an empty stream.
    shell.app()._saveEntireState();

    EXPECT_EQ(readFile(documents() / "QuelmGameStateHashed.vyml"), stored);
    EXPECT_EQ(readFile(documents() / "QuelmWorldState.vyml"), kEmptyStream);
    EXPECT_EQ(readFile(documents() / "QuelmMenuState.vyml"), kEmptyStream);

    // Once the game file was read, it is saved again (here: no game was stored in it).
    shell.app().launchGame();
    // The same call as above, now after launchGame(), replaces the stored bytes with a real
    // header.
    shell.app()._saveEntireState();
    std::string const game = readFile(documents() / "QuelmGameStateHashed.vyml");
    std::vector<unsigned> const keys = topLevelKeys(game);
    ASSERT_GE(keys.size(), 3u);
    // Compares the three header keys alone, so the test does not depend on what may follow them.
    // The size check before it keeps begin() + 3 within the vector.
    EXPECT_EQ(std::vector<unsigned>(keys.begin(), keys.begin() + 3),
              (std::vector<unsigned>{hashOf("isMainMenuVisible"), hashOf("savedGame"), hashOf("gameMode")}));
}

TEST(ShellSaveFiles, AGameIsSavedAfterTheHeaderWithItsIdParametersAndTree)
{
    ShellHarness shell;
    shell.launch();
    MainApplication& app = shell.app();
    app._startGameWithState(ObjectFactoryRegistrarcreateShellTestState::sAutoRegistrar,
                            onPointer<ObjectFactory::IParameters>(new ShellTestParameters));
    // Set after the game has started and before the save, so 4 is the mode that must reach the
    // file.
    app.mGameMode = 4;
    ASSERT_NE(app.getCurrentGame(), nullptr);
    app._saveAll();

    std::string const bytes = readFile(documents() / "QuelmGameStateHashed.vyml");
    // The whole list is compared, so an extra, missing or moved key fails. This is also what
    // proves that the records examined below exist, since the loop checks just the ones it meets.
    EXPECT_EQ(topLevelKeys(bytes),
              (std::vector<unsigned>{hashOf("isMainMenuVisible"), hashOf("savedGame"), hashOf("gameMode"),
                                     hashOf("gameStateId"), hashOf("gameParameters"), hashOf("counter")}));

    // The values: a game under no menu, the mode, and the state's id.
    for (auto const& record : keyedRecords(bytes)) {
        if (record.key == hashOf("isMainMenuVisible")) {
            // record.value is used as an offset into the file's bytes and record.length as a byte
            // count. A false bool is expected as one zero byte.
            EXPECT_EQ(bytes.substr(record.value, record.length), std::string(1, '\0'));
        }
        if (record.key == hashOf("savedGame")) {
            EXPECT_EQ(bytes.substr(record.value, record.length), std::string(1, '\1'));
        }
        if (record.key == hashOf("gameMode")) {
            // The length 4 is passed because the literal holds zero bytes; without it the string
            // would end after the first byte.
            EXPECT_EQ(bytes.substr(record.value, record.length), std::string("\x04\0\0\0", 4));
        }
        if (record.key == hashOf("gameStateId")) {
            unsigned const id = ObjectFactoryRegistrarcreateShellTestState::sAutoRegistrar.getHash();
            // Lowest byte first: an id of 0x01020304 is expected as 04 03 02 01. The shift binds
            // tighter than the mask, so id >> 8 & 0xFF picks the second byte.
            std::string const expected{char(id & 0xFF), char(id >> 8 & 0xFF), char(id >> 16 & 0xFF), char(id >> 24)};
            EXPECT_EQ(bytes.substr(record.value, record.length), expected);
        }
    }
}

TEST(ShellSaveFiles, TheWritePhaseEndsForEveryFileBeforeTheFirstCommit)
{
    ShellHarness shell;
    shell.launch();
    // Starts false, so the test also fails if the probe's write callback never runs.
    bool firstFileWasStillUncommitted = false;
    std::filesystem::path const pendingWorld = documents() / "QuelmWorldState.vyml.new";
    // The first callback reads and the second writes. Registered last, the probe writes after the
    // other files; if the pending world file still exists at that moment, the world file has been
    // written but not yet committed. Had each file been committed right after its own write, the
    // ".new" file would be gone.
    onPointer<TransactionalSaveFile> last(new TransactionalSaveFile(
        "ShellOrderProbe.vyml", &shell.app(), [](ns::Object&, ns::Object*) {},
        [&](ns::Object&, ns::Object*) { firstFileWasStillUncommitted = std::filesystem::exists(pendingWorld); }, {}));
    shell.app().registerSaveFile(last);
    shell.app()._saveAll();
    EXPECT_TRUE(firstFileWasStillUncommitted);
    // After the save the pending name is gone and the final one exists, so the commit did follow.
    EXPECT_FALSE(std::filesystem::exists(pendingWorld));
    EXPECT_TRUE(std::filesystem::exists(documents() / "QuelmWorldState.vyml"));
}

TEST(ShellSaveFiles, FirstLaunchWithoutFilesStartsTheWorldMap)
{
    ShellHarness shell;
    shell.launch();
    shell.app().launchGame();
    // The game need not exist when launchGame() returns, so frames are run until it does. Fatal,
    // because the next step uses the game's pointer.
    ASSERT_TRUE(shell.frameUntil([&] { return shell.app().getCurrentGame() != nullptr; }));
    // The component tree is examined on the game thread. A failed ASSERT_TRUE in the lambda leaves
    // only the lambda, and the mode check after it still runs.
    shell.onGameThread([&] {
        onPointer<MapModel> map = shell.app().getCurrentGame()->findComponentByType<MapModel>();
        ASSERT_TRUE(map);
        EXPECT_TRUE(map->getCurrentZone()->isMapZone(MapZones::WorldZone));
        EXPECT_TRUE(map->areAllLocationsEnabled());
    });
    EXPECT_EQ(shell.app().getGameModeValue(), 2);
}

TEST(ShellSaveFiles, ARunningGameComesBackRunningAndOneUnderTheMenuComesBackPaused)
{
    for (bool underMenu : {false, true}) {
        SCOPED_TRACE(underMenu ? "under the menu" : "running");
        // A new harness for each pass, so the second case does not start from the files of the
        // first.
        ShellHarness shell;
        shell.launch();
        MainApplication& app = shell.app();
        app._startGameWithState(ObjectFactoryRegistrarcreateShellTestState::sAutoRegistrar,
                                onPointer<ObjectFactory::IParameters>(new ShellTestParameters));
        // Differs from the 2 that a fresh world map gets, so reading 3 after the relaunch shows
        // that the mode came from the file.
        app.mGameMode = 3;
        // The menu must be up before _saveAll(), because its visibility is part of what is saved.
        if (underMenu)
            app._createMainMenu();
        app._saveAll();

        // The next launch, over the same home.
        shell.relaunch();
        // Fetched again after the relaunch; the earlier reference belongs to the application
        // before it and is not used from here on.
        MainApplication& next = shell.app();
        next.launchGame();
        // A fixed number of main run loop passes gives work queued by launchGame() its turn before
        // the result is checked.
        for (int i = 0; i < 20; ++i)
            ns::RunLoop::main().runPending();
        ASSERT_NE(next.getCurrentGame(), nullptr);
        shell.onGameThread([&] { EXPECT_TRUE(next.getCurrentGame()->findComponentByType<ShellTestCounter>()); });
        EXPECT_EQ(next.getGameModeValue(), 3);
        EXPECT_EQ(next.getMainView()->isGameRunning(), !underMenu);
        EXPECT_EQ(next.getActiveMainMenu() != nullptr, underMenu);
    }
}

TEST(ShellSaveFiles, ASavedGameOfAnUnknownStateIsDroppedAndTheWorldMapStarts)
{
    ShellHarness shell;
    shell.launch();
    MainApplication& app = shell.app();
    // A game file naming a state no build registers.
    onPointer<TransactionalSaveFile> forged(new TransactionalSaveFile(
        "QuelmGameStateHashed.vyml", &app, [](ns::Object&, ns::Object*) {},
        [](ns::Object&, ns::Object* wrapper) {
            ISerializer* s = static_cast<ISerializerWrapper*>(wrapper)->stream();
            bool menu = false, saved = true;
            int mode = 4;
            onHashedString id(onSdbmHashedString("createNoSuchState"));
            s->io("isMainMenuVisible", menu);
            s->io("savedGame", saved);
            s->io("gameMode", mode);
            s->io("gameStateId", id);
        },
        {}));
    // Written between launch() and launchGame(), because launchGame() is what reads the game file.
    ASSERT_TRUE(forged->writeAndCommit());

    app.launchGame();
    ASSERT_TRUE(shell.frameUntil([&] { return app.getCurrentGame() != nullptr; }));
    shell.onGameThread([&] { EXPECT_TRUE(app.getCurrentGame()->findComponentByType<MapModel>()); });
    // The mode 4 from the file is dropped with the game; 2 is the world map's own.
    EXPECT_EQ(app.getGameModeValue(), 2);
}

TEST(ShellSaveFiles, AllLocationsAreOnWithoutACharacterOrWithAClassAndAName)
{
    // With a character, both a class id other than -1 and a non-empty name are needed: {true, -1,
    // "Ayla"} and {true, 2, ""} each lack one and give false. Without a character neither value
    // counts.
    struct Case
    {
        bool hasCharacter;
        int classId;
        char const* name;
        bool enabled;
    } const cases[] = {{false, -1, "", true}, {true, 2, "Ayla", true}, {true, -1, "Ayla", false}, {true, 2, "", false}};
    for (Case const& c : cases)
        EXPECT_EQ(MainApplication::areAllMapLocationsEnabledFor(c.hasCharacter, c.classId, c.name), c.enabled)
            << c.hasCharacter << " " << c.classId << " '" << c.name << "'";
}

// A save cut short between its commits (one file new, the next still old) is finished at the
// next launch, before anything is loaded: the set is all new.
TEST(ShellSaveFiles, ASaveStoppedBetweenItsCommitsIsFinishedAtTheNextLaunch)
{
    // Only a temporary home is set up, with no application, so finishInterruptedSave() works from
    // the files alone.
    quelm::test::TempHome home;
    std::filesystem::create_directories(documents());
    auto write = [](std::string const& name, std::string const& bytes) {
        std::FILE* file = std::fopen((documents() / name).c_str(), "wb");
        ASSERT_NE(file, nullptr);
        std::fwrite(bytes.data(), 1, bytes.size(), file);
        std::fclose(file);
    };
    std::string const oldStream("\x24\xC2\xC9\x20\xEF\x2A", 6);
    // Holds zero bytes, so the length of 12 must be given or the string would be cut at the first
    // of them.
    std::string const newStream("\x24\xC2\xC9\x20\xEF\x24\x01\x00\x00\x00\x2A\x2A", 12);
    // First file committed, second backed up but not replaced, third not touched yet.
    write("First.vyml", newStream);
    write("Second.vyml.bak", oldStream);
    write("Second.vyml.new", newStream);
    write("Third.vyml", oldStream);
    write("Third.vyml.new", newStream);
    // One name per line, in commit order. The last entry points out of the folder and must not
    // stop the three before it from being finished.
    write(ApplicationSaveFiles::kCommitMarkerName, "First.vyml\nSecond.vyml\nThird.vyml\n../Outside\n");

    testing::internal::CaptureStderr();
    ApplicationSaveFiles::finishInterruptedSave();
    testing::internal::GetCapturedStderr();
    for (char const* name : {"First.vyml", "Second.vyml", "Third.vyml"}) {
        EXPECT_EQ(readFile(documents() / name), newStream) << name;
        EXPECT_FALSE(std::filesystem::exists(documents() / (std::string(name) + ".new"))) << name;
        EXPECT_FALSE(std::filesystem::exists(documents() / (std::string(name) + ".bak"))) << name;
    }
    // With the marker gone, a later launch finds no interrupted save to finish.
    EXPECT_FALSE(std::filesystem::exists(documents() / ApplicationSaveFiles::kCommitMarkerName));
}

// The marker is outside input like any file: only plain names of the Documents folder come out.
TEST(ShellSaveFiles, TheMarkerYieldsOnlyPlainNamesOfTheDocumentsFolder)
{
    // The middle piece has its length given, 9 with the newline, so that its zero byte stays in
    // the text. The empty line, paths and dot names are dropped, while the last name counts even
    // without a newline after it.
    std::string const text = std::string("First.vyml\n\n../Outside\n/etc/passwd\n.\n..\nsub/File.vyml\n") +
                             std::string("Nul\0Name\n", 9) + "Last.vyml";
    EXPECT_EQ(ApplicationSaveFiles::namesInMarker(text), (std::vector<std::string>{"First.vyml", "Last.vyml"}));
}
