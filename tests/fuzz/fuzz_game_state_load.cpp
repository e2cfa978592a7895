// A whole saved game read the way the program reads it at launch: the bytes become the game
// file in a temporary Documents folder, the save file picks what to load (live file, backup,
// archives; damaged ones moved aside) and its load selector reads the header and restores the
// game as the application does, every registered state and component included.
#include "Game/System/ISerializerWrapper.h"
#include "Game/System/TransactionalSaveFile.h"
#include "Game/World/World.h"
#include "Host/Foundation/Paths.h"
#include "Kernel/Game.h"
#include "Kernel/IO/ISerializer.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <unistd.h>

namespace {

class GameFileReader final : public ns::Object
{
public:
    void load(ns::Object* argument)
    {
        auto* wrapper = dynamic_cast<ISerializerWrapper*>(argument);
        ISerializer* stream = wrapper ? wrapper->stream() : nullptr;
        if (!stream)
            __builtin_trap(); // the load selector always gets a stream
        bool isMainMenuVisible = false;
        bool savedGame = false;
        int gameMode = 0;
        stream->io("isMainMenuVisible", isMainMenuVisible);
        stream->io("savedGame", savedGame);
        stream->io("gameMode", gameMode);
        if (savedGame) {
            auto game = std::make_unique<Game>(onPointer<World>(new World), stream);
            restored = game->hasState();
        }
    }
    void save(ns::Object*) {}
    void previousSaveFailed(ns::Object*) {}
    bool restored = false;
};

std::string const& documents()
{
    static std::string const folder = [] {
        std::string home = std::filesystem::temp_directory_path() / ("quelm-fuzz-game-" + std::to_string(getpid()));
        setenv("QUELM_HOME", home.c_str(), 1);
        return ns::documentsDirectory();
    }();
    return folder;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::string const folder = documents();
    std::error_code ignored;
    for (auto const& entry : std::filesystem::directory_iterator(folder, ignored))
        std::filesystem::remove(entry.path(), ignored);
    std::string const path = folder + "/QuelmGameStateHashed.vyml";
    if (std::FILE* file = std::fopen(path.c_str(), "wb")) {
        std::fwrite(data, 1, size, file);
        std::fclose(file);
    }
    ns::Ref<GameFileReader> reader = ns::make<GameFileReader>();
    onPointer<TransactionalSaveFile> saveFile(new TransactionalSaveFile("QuelmGameStateHashed.vyml", reader.get(),
                                                                        &GameFileReader::load, &GameFileReader::save,
                                                                        &GameFileReader::previousSaveFailed));
    saveFile->attemptLoad();
    return 0;
}
