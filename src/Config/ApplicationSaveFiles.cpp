#include "Config/ApplicationSaveFiles.h"

#include "Game/System/TransactionalSaveFile.h"
#include "Host/Foundation/FileManager.h"
#include "Host/Foundation/Log.h"
#include "Host/Foundation/Paths.h"

#include <algorithm>
#include <mutex>
#include <optional>
#include <string>

namespace {

std::mutex& listMutex()
{
    static std::mutex mutex;
    return mutex;
}

std::vector<onPointer<TransactionalSaveFile>>& list()
{
    static std::vector<onPointer<TransactionalSaveFile>> files;
    return files;
}

std::string markerPath() { return TransactionalSaveFile::getSavePathForFile(ApplicationSaveFiles::kCommitMarkerName); }

} // namespace

void ApplicationSaveFiles::registerSaveFile(onPointer<TransactionalSaveFile> const* saveFile)
{
    if (!saveFile || !*saveFile)
        return;
    std::lock_guard<std::mutex> guard(listMutex());
    list().push_back(*saveFile);
}

bool ApplicationSaveFiles::saveAll(std::function<bool(TransactionalSaveFile const&)> const& include)
{
    std::vector<onPointer<TransactionalSaveFile>> files;
    for (auto& file : getSaveFiles())
        if (!include || include(*file))
            files.push_back(file);
    std::vector<bool> written;
    for (auto& file : files)
        written.push_back(file->writeNewFile());
    auto failed = std::find(written.begin(), written.end(), false);
    if (failed != written.end()) {
        // Committing the others would mix new files with old ones (a full disk, say). The failed
        // file's new version stays, so its next load reports the failed save.
        ns::log("Not committing any save file: %s was not written completely; every file keeps its last version",
                files[size_t(failed - written.begin())]->getFileName().c_str());
        for (size_t i = 0; i < files.size(); ++i)
            if (written[i])
                files[i]->discardNewFile();
        return false;
    }
    // Every new version is complete on disk: the marker makes the commits one step, finished at
    // the next launch when they are cut short.
    std::string names;
    for (auto& file : files)
        names += file->getFileName() + "\n";
    std::string const marker = markerPath();
    std::string error;
    if (!ns::FileManager::defaultManager().writeFile(marker, std::string_view(names), &error)) {
        ns::log("Not committing any save file: %s", error.c_str());
        for (auto& file : files)
            file->discardNewFile();
        return false;
    }
    bool committed = true;
    for (auto& file : files)
        committed = file->commitNewFile() && committed;
    if (!ns::FileManager::defaultManager().removeItemAtPath(marker, &error))
        ns::log("Failed removing the save marker. Error: %s", error.c_str());
    return committed;
}

void ApplicationSaveFiles::finishInterruptedSave()
{
    // Files written whole (the marker, the settings) go through temporaries that a kill between
    // making and renaming one leaves behind; the state folder is this program's alone now.
    ns::FileManager& files = ns::FileManager::defaultManager();
    for (std::string const& folder : {ns::documentsDirectory(), ns::userStateDirectory()})
        for (std::string const& name : files.removeLeftOverTemporaries(folder))
            ns::logInfo("Removed %s, left by an interrupted write", name.c_str());
    std::string const marker = markerPath();
    std::optional<std::vector<uint8_t>> const contents = ns::FileManager::defaultManager().contentsOfFile(marker);
    if (!contents)
        return;
    for (std::string const& name :
         namesInMarker(std::string_view(reinterpret_cast<char const*>(contents->data()), contents->size())))
        if (TransactionalSaveFile::commitLeftOverNewFile(name))
            ns::log("Finished the interrupted save of %s", name.c_str());
    std::string error;
    if (!ns::FileManager::defaultManager().removeItemAtPath(marker, &error))
        ns::log("Failed removing the save marker. Error: %s", error.c_str());
}

std::vector<std::string> ApplicationSaveFiles::namesInMarker(std::string_view text)
{
    std::vector<std::string> names;
    while (!text.empty()) {
        size_t const end = text.find('\n');
        std::string_view const name = text.substr(0, end);
        text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
        // Plain names of this folder only.
        if (name.empty() || name == "." || name == ".." || name.find('/') != std::string_view::npos ||
            name.find('\0') != std::string_view::npos)
            continue;
        names.emplace_back(name);
    }
    return names;
}

std::vector<onPointer<TransactionalSaveFile>> ApplicationSaveFiles::getSaveFiles()
{
    std::lock_guard<std::mutex> guard(listMutex());
    return list();
}

void ApplicationSaveFiles::clear()
{
    std::lock_guard<std::mutex> guard(listMutex());
    list().clear();
}
