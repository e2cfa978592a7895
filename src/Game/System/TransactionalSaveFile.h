#pragma once
// A save file in the Documents folder, written in two steps so that a crash, a kill or a full
// disk never damages the last committed version:
//   writeNewFile  writes the complete new version to "<name>.new" and flushes it to disk;
//   commitNewFile moves the live file to "<name>.bak", the new version to "<name>" and drops
//                 the backup.
// The application writes every file first and commits them all afterwards.
//
// The class does not know what it stores: its target's save and load selectors receive an
// ISerializerWrapper holding a keyed-binary writer or reader (or the reader of the older
// unkeyed file) and serialize their model into it. At every moment "<name>" or "<name>.bak"
// holds a complete version, and attemptLoad reads the live file, else the backup.
//
// Beyond the plain two steps: a new version whose write failed is never committed; a
// left-over backup is archived under a name no other archive has, and when it cannot be moved
// away the commit stops (rather than losing the new version in a half-done commit). Only the
// newest kArchivesKept archives stay.
//
// A save that cannot be read is never overwritten. Files are opened for reading only; a live
// file that exists but is not a file, cannot be opened, is too large or is damaged (empty, cut
// off, unknown markers, scopes left open) is moved aside as "<name>.<why>.<date>" before
// anything is committed, and the load falls back to the backup, then to the newest archive.
// Nothing is ever deleted recursively. The new version is always a fresh file: a link planted
// at "<name>.new" is removed, never written through.

#include "Common/onRetainedPtr.h"
#include "Common/onSmartObject.h"

#include "Host/Foundation/Object.h"

#include "Kernel/IO/ISerializer.h"

#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

class TransactionalSaveFile : public onSmartObject
{
public:
    // Sends a one-argument selector to the target.
    using Selector = std::function<void(ns::Object& target, ns::Object* argument)>;

    // Keeps the name (a plain file name with its extension) and the target; touches no file.
    // The selectors receive the wrapper (load, save) or null (previous save failed).
    template <typename T>
    TransactionalSaveFile(onRetainedPtr<NSString> fileName, T* target, void (T::*load)(ns::Object*),
                          void (T::*save)(ns::Object*), void (T::*previousSaveFailed)(ns::Object*))
        : TransactionalSaveFile(std::move(fileName), static_cast<ns::Object*>(target), makeSelector(load),
                                makeSelector(save), makeSelector(previousSaveFailed))
    {}
    TransactionalSaveFile(onRetainedPtr<NSString> fileName, ns::Object* target, Selector load, Selector save,
                          Selector previousSaveFailed);

    // The Documents folder path of `file`.
    static std::string getSavePathForFile(std::string const& file);

    // Reads the first whole file of: the live file, the backup, the archives newest first (else
    // the older unkeyed file) through the load selector, which is called in every case; reports
    // a left-over new version first.
    void attemptLoad();
    // Writes "<name>.new" through the save selector; false when any write or the flush failed
    // (the live file stays as it is and the next commit is refused).
    bool writeNewFile();
    // Replaces the live file with the new version; false when it did not.
    bool commitNewFile();
    bool writeAndCommit();
    // Drops a written new version that is not to be committed (its file is removed).
    void discardNewFile();
    // Commits the new version of the file `fileName` left by a save that was stopped after all
    // its files were written (the caller knows it is complete); false when there is none or
    // the commit failed.
    static bool commitLeftOverNewFile(std::string const& fileName);

    // Archives kept per file. An archive is a whole earlier version left by an interrupted
    // commit, and the load's last fallback. Three cover a damaged newest archive and leave a
    // spare for a manual rescue, while bounding the disk a file can take to a few copies.
    static constexpr size_t kArchivesKept = 3;

    // The largest save read. The largest real save is a few tens of kilobytes; a file far over
    // that is not one of ours (or is damaged) and is moved aside unread, as a damaged one is.
    static constexpr long long kLargestSave = 8LL * 1024 * 1024;

    std::string const& getFileName() const { return mFileName.str(); }

    template <typename T> static Selector makeSelector(void (T::*selector)(ns::Object*))
    {
        static_assert(std::is_base_of_v<ns::Object, T>, "a save-file target is an ns::Object");
        if (!selector)
            return {};
        return [selector](ns::Object& target, ns::Object* argument) { (static_cast<T&>(target).*selector)(argument); };
    }

private:
    std::string pathWithSuffix(char const* suffix) const;
    std::string uniquePathWithMiddle(std::string const& middle) const;
    std::vector<std::string> archivesNewestFirst() const;
    void dropOldArchives() const;
    // The reader of a whole save at `path`, or null with `why` naming the fault.
    std::unique_ptr<InputSerializer> openWholeSave(std::string const& path, std::string& why) const;
    void moveLiveFileAside(std::string const& why);
    void send(Selector const& selector, ns::Object* argument);

    onRetainedPtr<NSString> mFileName;
    onRetainedPtr<ns::Object> mTarget;
    Selector mLoadSelector;
    Selector mSaveSelector;
    Selector mPreviousSaveFailedSelector;
    // Set by a complete writeNewFile, used up by the commit that follows.
    bool mNewFileIsComplete = false;
    // The live file could neither be read nor moved aside: it is never replaced.
    bool mLiveFileIsHeld = false;
};
