#include "Config/ApplicationSaveFiles.h"

#include "Game/System/TransactionalSaveFile.h"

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

void ApplicationSaveFiles::saveAll()
{
    std::vector<onPointer<TransactionalSaveFile>> files = getSaveFiles();
    for (auto& file : files)
        file->writeNewFile();
    for (auto& file : files)
        file->commitNewFile();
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
