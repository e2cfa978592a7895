#pragma once
// The process-wide cache of resources: a memory side of shared objects grouped by exact class,
// and a disk side in one SQLite database ("local_data_cache" in the Documents folder) that
// survives restarts. Every object put into memory is written through to disk; loads from disk
// block the caller. The cache keeps the file locked from its first statement until it closes
// (one program runs per state folder), so no other connection can read or write it meanwhile.
//
// Both sides are safe across the main and the game thread: the memory side has its own lock
// (a lookup reorders its group), and each disk operation is one section under the disk lock,
// so a write's existence test and its insert or update can never leave two rows for one key.
// An invalid id is never looked up, cached or written.

#include "Common/onPointer.h"
#include "Kernel/Resource/IResource.h"
#include "Kernel/Resource/SqlQuery.h"
#include "Kernel/Resource/onResourcePtr.h"

#include <sqlite3.h>

#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

class ResourceCache
{
public:
    // Objects of one exact class, oldest first (a lookup hit moves to the end).
    using CacheGroup = std::vector<onPointer<IResource>>;

    static char const* const sCachedResourcesAppIdColumn;
    static char const* const sCachedResourcesDataColumn;
    static char const* const kDatabaseFileName;

    static void Initialize();
    static ResourceCache* Instance();
    static void Shutdown();

    ~ResourceCache();

    // Memory side.
    onPointer<IResource> unsafeGetFromMemory(onRTTI const* type, IResourceId const& id);
    // Puts the object into memory (once per object) and writes it to disk, every call.
    void unsafeCacheNakedPointer(onPointer<IResource> const& resource);
    // One step for replies: the cached object of `fresh`'s class with `lookupId` when there is
    // one (fresh is dropped), else `fresh` itself, now cached in memory and on disk.
    // `storedRow`, when given, holds the bytes of the disk row `fresh` was just rebuilt from.
    onPointer<IResource> cacheUnlessPresent(onPointer<IResource> const& fresh, IResourceId const& lookupId,
                                            std::vector<char> const* storedRow = nullptr);

    // Disk side.
    bool isResourceInDiskCache(IResourceId const& id);
    // Leaves the disk alone when the object's bytes equal `storedRow`, the bytes its row is
    // known to hold already (a rewrite would store the same bytes again).
    void writeResourceToDiskCache(onPointer<IResource> const& resource, std::vector<char> const* storedRow = nullptr);
    // Rebuilds the stored object as a `type`, caches it and returns it; empty when nothing
    // usable is stored under the id.
    onResourcePtr<IResource> blockAndLoadResourceFromDisk(onRTTI const* type, IResourceId const& id);

    // Both sides: the first memory entry with the id and every disk row of its key.
    void deleteResourceFromCache(IResourceId const& id);
    void deleteResourceFromCache(IResourceId const& id, CacheGroup& group);

    template <typename T> void find(ResourceId<T> const& id, onResourcePtr<T>& out)
    {
        onPointer<IResource> found = unsafeGetFromMemory(&T::s_RTTI, id);
        out.reset(onPointer<T>(found).get());
    }

    // Memory, then disk; an empty handle carrying `id` when neither has it.
    template <typename T> onResourcePtr<T> blockingGet(ResourceId<T> const& id)
    {
        onResourcePtr<T> result(id);
        find<T>(id, result);
        if (!result.getOrLoadFromInMemoryCache()) {
            onResourcePtr<IResource> loaded = blockAndLoadResourceFromDisk(&T::s_RTTI, id);
            result = onResourcePtr<T>(loaded);
        }
        if (!result.getOrLoadFromInMemoryCache())
            result = onResourcePtr<T>(id);
        return result;
    }

    bool isDiskCacheOpen() const { return mDatabase != nullptr; }
    // The disk side's connection, for tests that look at or plant rows: while the cache is open
    // no other connection can reach the file. Null when the disk side is disabled.
    sqlite3* getDiskDatabase() const { return mDatabase.get(); }
    // How many objects of exactly that class are in memory.
    size_t getMemoryCount(onRTTI const* type);

private:
    ResourceCache();
    void dumpAsXml(IResource& resource, std::string const& key);
    // Removes the first entry with the id from the group (memory lock held).
    static void removeFromGroup(CacheGroup& group, IResourceId const& id);

    std::map<onRTTI const*, CacheGroup> mMemoryCache;
    std::mutex mMemoryLock;

    // Declared before its statements, so they are finalized before it closes.
    SqliteDatabasePtr mDatabase;
    SqlQuery mDeleteQuery;
    SqlQuery mSelectQuery;
    SqlQuery mInsertQuery;
    SqlQuery mUpdateQuery;
    std::mutex mDiskLock;

    static std::unique_ptr<ResourceCache> s_UniqueInstance;
};
