#include "Game/System/TransactionalSaveFile.h"

#include "Game/System/ISerializerWrapper.h"
#include "Game/System/LegacyReader.h"
#include "Kernel/IO/BinaryFileSink.h"
#include "Kernel/IO/BinarySdbmKeyedWriter.h"

#include "Host/Foundation/DateFormatter.h"
#include "Host/Foundation/FileManager.h"
#include "Host/Foundation/Log.h"
#include "Host/Foundation/Paths.h"
#include "Host/Foundation/Time.h"

#include <fcntl.h>
#include <unistd.h>

namespace {

// Archive names that exist already get ".2", ".3", ... up to this many.
constexpr int cgMaxArchiveNumber = 1000;

// Makes the renames of a commit durable: they live in the folder's entries.
void syncFolder(std::string const& folder)
{
    int const fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return;
    ::fsync(fd);
    ::close(fd);
}

} // namespace

TransactionalSaveFile::TransactionalSaveFile(onRetainedPtr<NSString> fileName, ns::Object* target, Selector load,
                                             Selector save, Selector previousSaveFailed)
    : mFileName(std::move(fileName)), mTarget(target), mLoadSelector(std::move(load)), mSaveSelector(std::move(save)),
      mPreviousSaveFailedSelector(std::move(previousSaveFailed))
{}

std::string TransactionalSaveFile::getSavePathForFile(std::string const& file)
{
    return ns::documentsDirectory() + "/" + file;
}

std::string TransactionalSaveFile::pathWithSuffix(char const* suffix) const
{
    return getSavePathForFile(mFileName.str() + suffix);
}

std::string TransactionalSaveFile::uniqueArchivePath() const
{
    std::string const base = mFileName.str() + ".archive." + ns::DateFormatter().stringFromDate(ns::absoluteTime());
    ns::FileManager& files = ns::FileManager::defaultManager();
    std::string path = getSavePathForFile(base);
    for (int number = 2; files.fileExistsAtPath(path) && number <= cgMaxArchiveNumber; ++number)
        path = getSavePathForFile(base + "." + std::to_string(number));
    return path;
}

void TransactionalSaveFile::send(Selector const& selector, ns::Object* argument)
{
    if (selector && mTarget.get())
        selector(*mTarget.get(), argument);
}

void TransactionalSaveFile::attemptLoad()
{
    ns::FileManager& files = ns::FileManager::defaultManager();
    char const* name = mFileName.str().c_str();
    std::string const live = pathWithSuffix("");
    std::string const backup = pathWithSuffix(".bak");

    if (files.fileExistsAtPath(pathWithSuffix(".new"))) {
        ns::logWarning("Detected previous save failed (%s). Continuing anyway...", name);
        send(mPreviousSaveFailedSelector, nullptr);
    }

    std::string path = live;
    if (!files.fileExistsAtPath(live)) {
        ns::logInfo("Missing live version of file (%s). Attempting to load archive...", name);
        if (files.fileExistsAtPath(backup))
            path = backup;
        else
            ns::logInfo("Failed to find a valid file to load %s. Critical Error.", name);
    }

    // What the readers find wrong in the file names it.
    ns::LogFileScope const fileInLog(path);
    std::unique_ptr<InputSerializer> reader = createLegacyReader(path);
    ns::Ref<ISerializerWrapper> wrapper = ns::make<ISerializerWrapper>(reader.get());
    send(mLoadSelector, wrapper.get());
    wrapper = nullptr;
    reader.reset();
}

bool TransactionalSaveFile::writeNewFile()
{
    std::string const path = pathWithSuffix(".new");
    onPointer<BinaryFileSink> sink(new BinaryFileSink(path.c_str()));
    {
        // The writer closes the root scope when it goes, which completes the stream.
        onPointer<ISerializer> writer(new BinarySdbmKeyedWriter(onPointer<BinarySink>(sink), true));
        ns::Ref<ISerializerWrapper> wrapper = ns::make<ISerializerWrapper>(writer.get());
        send(mSaveSelector, wrapper.get());
    }
    bool const written = !sink->hasFailed();
    bool const closed = sink->close();
    mNewFileIsComplete = written && closed;
    if (!mNewFileIsComplete)
        ns::logError("Failed writing the new version of %s; the live file is kept", mFileName.str().c_str());
    return mNewFileIsComplete;
}

bool TransactionalSaveFile::commitNewFile()
{
    char const* name = mFileName.str().c_str();
    if (!mNewFileIsComplete) {
        ns::logError("Not committing %s: its new version was not written completely", name);
        return false;
    }
    mNewFileIsComplete = false;

    ns::FileManager& files = ns::FileManager::defaultManager();
    std::string const live = pathWithSuffix("");
    std::string const fresh = pathWithSuffix(".new");
    std::string const backup = pathWithSuffix(".bak");
    std::string error;

    if (files.fileExistsAtPath(backup) && !files.fileExistsAtPath(live)) {
        // An earlier commit stopped between backing up and replacing: the backup is the last
        // committed version. Archiving it here would leave no loadable file if this commit
        // stopped too, so it becomes the live file again first.
        ns::logWarning("Restoring the backup of %s as its live version before committing", name);
        if (!files.moveItemAtPath(backup, live, &error)) {
            ns::logError("Failed restoring the backup of %s; the new version stays in %s. Error: %s", name,
                         fresh.c_str(), error.c_str());
            return false;
        }
        syncFolder(ns::documentsDirectory());
    }

    if (files.fileExistsAtPath(backup)) {
        std::string const archive = uniqueArchivePath();
        // The message names the archive file, as it names the save file: no folder.
        std::string const archiveName = archive.substr(archive.find_last_of('/') + 1);
        ns::logWarning(
            "Detected previous commit has failed on file: %s. Moving out of the way as timestamped archive: %s", name,
            archiveName.c_str());
        if (!files.moveItemAtPath(backup, archive, &error)) {
            // With the backup still there the live file cannot be backed up, and the commit
            // would end with the new version left aside: stop here, nothing is lost.
            ns::logError("Failed archiving the backup of %s; the new version stays in %s. Error: %s", name,
                         fresh.c_str(), error.c_str());
            return false;
        }
    }

    if (!files.moveItemAtPath(live, backup, &error))
        ns::logInfo("Failed backing up %s. Error: %s", name, error.c_str());

    if (files.moveItemAtPath(fresh, live, &error)) {
        syncFolder(ns::documentsDirectory());
        if (!files.removeItemAtPath(backup, &error))
            ns::logInfo("Failed removing backup of %s. Error: %s", name, error.c_str());
        return true;
    }

    ns::logError("Failed committing new version. Restoring previous. (%s) Error: %s", name, error.c_str());
    if (!files.moveItemAtPath(backup, live, &error))
        ns::logError("Failed restoring previous version. A critical error has occurred. (%s) Error: %s", name,
                     error.c_str());
    return false;
}

bool TransactionalSaveFile::writeAndCommit()
{
    bool const written = writeNewFile();
    bool const committed = commitNewFile();
    return written && committed;
}
