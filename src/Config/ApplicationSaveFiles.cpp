#include "Config/ApplicationSaveFiles.h"

#include "Game/System/TransactionalSaveFile.h"
#include "Host/Foundation/Log.h"

#include <algorithm>
#include <mutex>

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
    bool committed = true;
    for (auto& file : files)
        committed = file->commitNewFile() && committed;
    return committed;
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
