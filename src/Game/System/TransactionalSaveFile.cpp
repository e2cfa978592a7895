#include "Game/System/TransactionalSaveFile.h"

#include "Game/System/ISerializerWrapper.h"
#include "Game/System/LegacyReader.h"
#include "Kernel/IO/BinaryFileSink.h"
#include "Kernel/IO/BinaryFileSource.h"
#include "Kernel/IO/BinarySdbmKeyedReader.h"
#include "Kernel/IO/BinarySdbmKeyedWriter.h"

#include "Host/Foundation/DateFormatter.h"
#include "Host/Foundation/FileManager.h"
#include "Host/Foundation/Log.h"
#include "Host/Foundation/Paths.h"
#include "Host/Foundation/Time.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Archive names that exist already get ".2", ".3", ... up to this many.
constexpr int cgMaxArchiveNumber = 1000;

// Anything at the path, a dangling link or a folder included.
bool pathIsTaken(std::string const& path)
{
    struct stat info;
    return ::lstat(path.c_str(), &info) == 0;
}

// Log messages name files without their folder.
std::string fileNameOf(std::string const& path) { return path.substr(path.find_last_of('/') + 1); }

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

std::string TransactionalSaveFile::uniquePathWithMiddle(std::string const& middle) const
{
    std::string const base = mFileName.str() + middle + ns::DateFormatter().stringFromDate(ns::absoluteTime());
    std::string path = getSavePathForFile(base);
    for (int number = 2; pathIsTaken(path) && number <= cgMaxArchiveNumber; ++number)
        path = getSavePathForFile(base + "." + std::to_string(number));
    return path;
}

std::vector<std::string> TransactionalSaveFile::archivesNewestFirst() const
{
    namespace fs = std::filesystem;
    std::string const prefix = mFileName.str() + ".archive.";
    struct Archive
    {
        std::string path;
        struct timespec modified;
    };
    std::vector<Archive> archives;
    std::error_code code;
    for (fs::directory_iterator it(ns::documentsDirectory(), code), end; !code && it != end; it.increment(code)) {
        std::string const name = it->path().filename().string();
        struct stat info;
        if (name.compare(0, prefix.size(), prefix) != 0 || ::lstat(it->path().c_str(), &info) != 0 ||
            !S_ISREG(info.st_mode))
            continue;
        archives.push_back({it->path().string(), info.st_mtim});
    }
    // The newest version is the one written last; names break ties.
    std::sort(archives.begin(), archives.end(), [](Archive const& a, Archive const& b) {
        if (a.modified.tv_sec != b.modified.tv_sec)
            return a.modified.tv_sec > b.modified.tv_sec;
        if (a.modified.tv_nsec != b.modified.tv_nsec)
            return a.modified.tv_nsec > b.modified.tv_nsec;
        return a.path > b.path;
    });
    std::vector<std::string> paths;
    for (auto& archive : archives)
        paths.push_back(std::move(archive.path));
    return paths;
}

void TransactionalSaveFile::dropOldArchives() const
{
    std::vector<std::string> const archives = archivesNewestFirst();
    ns::FileManager& files = ns::FileManager::defaultManager();
    for (size_t i = kArchivesKept; i < archives.size(); ++i) {
        std::string error;
        if (!files.removeItemAtPath(archives[i], &error))
            ns::log("Failed removing an old archive of %s. Error: %s", mFileName.str().c_str(), error.c_str());
    }
}

std::unique_ptr<InputSerializer> TransactionalSaveFile::openWholeSave(std::string const& path, std::string& why) const
{
    // What the readers find wrong in the file names it.
    ns::LogFileScope const fileInLog(path);
    struct stat info;
    if (::stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) {
        why = "not-a-file";
        return nullptr;
    }
    if (info.st_size > kLargestSave) {
        // Read whole, it would take that much memory and time before it could be judged.
        why = "too-large";
        ns::log("The save %s is too large to be one: %lld bytes (at most %lld)", fileNameOf(path).c_str(),
                static_cast<long long>(info.st_size), static_cast<long long>(kLargestSave));
        return nullptr;
    }
    onPointer<BinaryFileSource> source(new BinaryFileSource(path.c_str()));
    if (!source->isOpen()) {
        why = "unreadable";
        ns::log("Cannot open %s for reading: %s", fileNameOf(path).c_str(), std::strerror(errno));
        return nullptr;
    }
    auto reader = std::make_unique<BinarySdbmKeyedReader>(onPointer<BinarySource>(source), true);
    if (char const* damage = reader->damage()) {
        why = "damaged";
        ns::log("The save %s is damaged: %s", fileNameOf(path).c_str(), damage);
        return nullptr;
    }
    return reader;
}

void TransactionalSaveFile::moveLiveFileAside(std::string const& why)
{
    std::string const aside = uniquePathWithMiddle("." + why + ".");
    std::string error;
    if (ns::FileManager::defaultManager().moveItemAtPath(pathWithSuffix(""), aside, &error)) {
        syncFolder(ns::documentsDirectory());
        ns::log("The live version of %s cannot be used (%s); it is kept as %s", mFileName.str().c_str(), why.c_str(),
                fileNameOf(aside).c_str());
        return;
    }
    mLiveFileIsHeld = true;
    ns::log("The live version of %s cannot be used (%s) nor moved aside; it will not be replaced. Error: %s",
            mFileName.str().c_str(), why.c_str(), error.c_str());
}

void TransactionalSaveFile::send(Selector const& selector, ns::Object* argument)
{
    if (selector && mTarget.get())
        selector(*mTarget.get(), argument);
}

void TransactionalSaveFile::attemptLoad()
{
    char const* name = mFileName.str().c_str();
    std::string const live = pathWithSuffix("");
    std::string const backup = pathWithSuffix(".bak");

    if (pathIsTaken(pathWithSuffix(".new"))) {
        ns::logWarning("Detected previous save failed (%s). Continuing anyway...", name);
        send(mPreviousSaveFailedSelector, nullptr);
    }

    std::unique_ptr<InputSerializer> reader;
    std::string why;
    // Decided before a live file that cannot be used is moved aside.
    bool anyCandidate = pathIsTaken(live);
    if (anyCandidate) {
        reader = openWholeSave(live, why);
        if (!reader)
            moveLiveFileAside(why);
    } else if (pathIsTaken(backup) || !archivesNewestFirst().empty()) {
        // Only where an earlier version was written: a first launch has none to miss.
        ns::logInfo("Missing live version of file (%s). Attempting to load archive...", name);
    }
    if (!reader && pathIsTaken(backup)) {
        anyCandidate = true;
        reader = openWholeSave(backup, why);
        if (reader)
            ns::logWarning("Loaded %s from its backup %s", name, fileNameOf(backup).c_str());
    }
    if (!reader) {
        for (std::string const& archive : archivesNewestFirst()) {
            anyCandidate = true;
            reader = openWholeSave(archive, why);
            if (reader) {
                ns::logWarning("Loaded %s from its archive %s", name, fileNameOf(archive).c_str());
                break;
            }
        }
    }
    if (!reader) {
        if (anyCandidate)
            ns::logWarning("No whole version of %s is left; it starts from its defaults", name);
        else if (!pathIsTaken(backup))
            // A first launch: no version was ever written, which is no error.
            ns::logInfo("No %s yet: it starts from its defaults", name);
        // With no live file this is the reader of the older unkeyed form.
        reader = createLegacyReader(live);
    }

    ns::Ref<ISerializerWrapper> wrapper = ns::make<ISerializerWrapper>(reader.get());
    send(mLoadSelector, wrapper.get());
    wrapper = nullptr;
    reader.reset();
}

bool TransactionalSaveFile::writeNewFile()
{
    std::string const path = pathWithSuffix(".new");
    // A new version left by an earlier failed save (already reported by the load), or a link
    // planted in its place: it goes (a link, not what it points to), and the sink makes a
    // fresh file that no link can redirect.
    struct stat info;
    if (::lstat(path.c_str(), &info) == 0 && !S_ISDIR(info.st_mode))
        ::unlink(path.c_str());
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
        ns::logError("Failed writing the new version of %s (%s); the live file is kept", mFileName.str().c_str(),
                     sink->errorCode() ? std::strerror(sink->errorCode()) : "unknown error");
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
    if (mLiveFileIsHeld) {
        ns::log("Not committing %s: its live file could not be read and is kept as it is", name);
        return false;
    }

    ns::FileManager& files = ns::FileManager::defaultManager();
    std::string const live = pathWithSuffix("");
    std::string const fresh = pathWithSuffix(".new");
    std::string const backup = pathWithSuffix(".bak");
    std::string error;

    if (pathIsTaken(backup) && !pathIsTaken(live)) {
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

    if (pathIsTaken(backup)) {
        std::string const archive = uniquePathWithMiddle(".archive.");
        // The message names the archive file, as it names the save file: no folder.
        std::string const archiveName = fileNameOf(archive);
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
        dropOldArchives();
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

bool TransactionalSaveFile::commitLeftOverNewFile(std::string const& fileName)
{
    onPointer<TransactionalSaveFile> file(new TransactionalSaveFile(fileName, nullptr, {}, {}, {}));
    // Only a file the save wrote: a link or a folder in its place is never made the live file.
    struct stat info;
    if (::lstat(file->pathWithSuffix(".new").c_str(), &info) != 0 || !S_ISREG(info.st_mode))
        return false;
    file->mNewFileIsComplete = true;
    return file->commitNewFile();
}

void TransactionalSaveFile::discardNewFile()
{
    mNewFileIsComplete = false;
    std::string const fresh = pathWithSuffix(".new");
    struct stat info;
    if (::lstat(fresh.c_str(), &info) == 0 && S_ISREG(info.st_mode))
        ::unlink(fresh.c_str());
}

bool TransactionalSaveFile::writeAndCommit()
{
    bool const written = writeNewFile();
    bool const committed = commitNewFile();
    return written && committed;
}
