#include "Kernel/Resource/ResourceCache.h"

#include "Config/Config.h"
#include "Game/System/TransactionalSaveFile.h"
#include "Host/Foundation/DateFormatter.h"
#include "Host/Foundation/FileManager.h"
#include "Host/Foundation/Log.h"
#include "Host/Foundation/Paths.h"
#include "Host/Foundation/Time.h"
#include "Kernel/IO/BinaryMemorySink.h"
#include "Kernel/IO/BinaryMemorySource.h"
#include "Kernel/IO/BinarySdbmKeyedReader.h"
#include "Kernel/IO/BinarySdbmKeyedWriter.h"
#include "Kernel/Xml/XmlWriter.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

namespace {

char const* const cgExclusiveLocking = "PRAGMA locking_mode=EXCLUSIVE";
char const* const cgCreateTable = "CREATE TABLE IF NOT EXISTS cached_resources(id INTEGER PRIMARY KEY "
                                  "AUTOINCREMENT,app_id VARCHAR(255) NOT NULL,data BLOB NOT NULL)";
char const* const cgCreateIndex = "CREATE INDEX IF NOT EXISTS idx_cached_resources_app_id on cached_resources (app_id)";
char const* const cgDelete = "DELETE FROM cached_resources WHERE app_id = :app_id";
char const* const cgSelect = "SELECT app_id, data FROM cached_resources WHERE app_id = :app_id";
char const* const cgInsert = "INSERT INTO cached_resources(app_id, data) VALUES(:app_id, :data)";
char const* const cgUpdate = "UPDATE cached_resources SET data = :data WHERE app_id = :app_id";

// A file name made from an id string: URL ids carry any text, so only letters, digits, "-"
// and "_" are kept and everything else becomes "_".
std::string safeFileComponent(std::string const& text)
{
    std::string out = text;
    for (char& c : out) {
        bool keep = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '_';
        if (!keep)
            c = '_';
    }
    return out;
}

// SQLite's answer that the file is not a whole database.
bool isDamage(int result)
{
    int const primary = result & 0xFF;
    return primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT;
}

// Opens the database and makes sure its table and index are there; the first failure's code.
int openWithSchema(std::string const& path, SqliteDatabasePtr& database)
{
    database.reset();
    sqlite3* opened = nullptr;
    // Never through a link planted at the database's path (SQLite refuses any link in the path,
    // so the caller passes the folder's real path).
    int result = sqlite3_open_v2(path.c_str(), &opened,
                                 SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOFOLLOW, nullptr);
    // SQLite hands back a connection even when opening fails; it must be closed all the same.
    SqliteDatabasePtr owner(opened);
    // The state folder is locked to one running program, so the file is ours alone: keeping its
    // lock from the first statement to the close spares every statement the file locking and
    // the check for changes by others (most of a disk hit's time).
    if (result == SQLITE_OK)
        result = sqlite3_exec(owner.get(), cgExclusiveLocking, nullptr, nullptr, nullptr);
    if (result == SQLITE_OK)
        result = sqlite3_exec(owner.get(), cgCreateTable, nullptr, nullptr, nullptr);
    if (result == SQLITE_OK)
        result = sqlite3_exec(owner.get(), cgCreateIndex, nullptr, nullptr, nullptr);
    for (char const* query : {cgSelect, cgInsert}) {
        sqlite3_stmt* statement = nullptr;
        if (result == SQLITE_OK)
            result = sqlite3_prepare_v2(owner.get(), query, -1, &statement, nullptr);
        SqliteStatementPtr checked(statement);
    }
    if (result == SQLITE_OK)
        database = std::move(owner);
    return result;
}

// The cache holds only copies of what the service sends, but its file is kept (moved aside) so
// that nothing on disk is ever thrown away unseen.
SqliteDatabasePtr openCacheDatabase(std::string const& path)
{
    // SQLite creates and writes its companion files without refusing links: a link standing in
    // place of one goes first (only the link).
    for (char const* companion : {"-journal", "-wal", "-shm"}) {
        struct stat info;
        std::string const file = path + companion;
        if (::lstat(file.c_str(), &info) == 0 && S_ISLNK(info.st_mode)) {
            ::unlink(file.c_str());
            ns::log("Removed the link %s standing in place of the local data cache's %s file",
                    file.substr(file.rfind('/') + 1).c_str(), companion + 1);
        }
    }
    if (struct stat info; ::lstat(path.c_str(), &info) == 0 && S_ISLNK(info.st_mode)) {
        ns::log("Local data cache %s is a symbolic link, which is never followed. Disabled for this session",
                path.substr(path.rfind('/') + 1).c_str());
        return nullptr;
    }
    SqliteDatabasePtr database;
    int result = openWithSchema(path, database);
    if (result == SQLITE_OK)
        return database;
    if (!isDamage(result)) {
        ns::log("Local data cache failed to open. Disabled for this session");
        return nullptr;
    }
    std::string const aside = path + ".damaged." + ns::DateFormatter().stringFromDate(ns::absoluteTime());
    ns::FileManager& files = ns::FileManager::defaultManager();
    std::string error;
    if (!files.moveItemAtPath(path, aside, &error)) {
        ns::log("Local data cache is damaged and cannot be moved aside. Disabled for this session. Error: %s",
                error.c_str());
        return nullptr;
    }
    // A journal left beside a new database would be replayed into it: its companions go too.
    for (char const* companion : {"-journal", "-wal", "-shm"}) {
        if (files.fileExistsAtPath(path + companion) && !files.moveItemAtPath(path + companion, aside + companion))
            ns::log("Failed moving aside the damaged local data cache's %s file", companion + 1);
    }
    ns::log("Local data cache was damaged; kept as %s and rebuilt empty", aside.substr(aside.rfind('/') + 1).c_str());
    result = openWithSchema(path, database);
    if (result != SQLITE_OK) {
        ns::log("Local data cache failed to open. Disabled for this session");
        return nullptr;
    }
    return database;
}

} // namespace

char const* const ResourceCache::sCachedResourcesAppIdColumn = "app_id";
char const* const ResourceCache::sCachedResourcesDataColumn = "data";
char const* const ResourceCache::kDatabaseFileName = "local_data_cache";

std::unique_ptr<ResourceCache> ResourceCache::s_UniqueInstance;

void unsafeCacheResource(onPointer<IResource> resource)
{
    if (ResourceCache* cache = ResourceCache::Instance(); cache && resource)
        cache->unsafeCacheNakedPointer(resource);
}

void tryGetFromCache(onRTTI const* type, onPointer<IResource>& out, IResourceId const& id)
{
    ResourceCache* cache = ResourceCache::Instance();
    out = cache ? cache->unsafeGetFromMemory(type, id) : onPointer<IResource>();
}

void ResourceCache::Initialize()
{
    // The cache being replaced closes its file first: it holds the file's lock until then.
    s_UniqueInstance.reset();
    s_UniqueInstance.reset(new ResourceCache());
}

ResourceCache* ResourceCache::Instance() { return s_UniqueInstance.get(); }

void ResourceCache::Shutdown() { s_UniqueInstance.reset(); }

ResourceCache::ResourceCache()
{
    // The folder's real path: SQLite's refusal of links covers every part of the path it is given.
    std::error_code code;
    std::filesystem::path const folder = std::filesystem::canonical(ns::documentsDirectory(), code);
    std::string path =
        code ? TransactionalSaveFile::getSavePathForFile(kDatabaseFileName) : (folder / kDatabaseFileName).string();
    mDatabase = openCacheDatabase(path);
    {
        SqlQuery createTable(mDatabase.get(), cgCreateTable);
        createTable.execute();
    }
    {
        SqlQuery createIndex(mDatabase.get(), cgCreateIndex);
        createIndex.execute();
    }
    mDeleteQuery.reset(mDatabase.get(), cgDelete);
    mInsertQuery.reset(mDatabase.get(), cgInsert);
    mSelectQuery.reset(mDatabase.get(), cgSelect);
    mUpdateQuery.reset(mDatabase.get(), cgUpdate);
}

ResourceCache::~ResourceCache() = default;

onPointer<IResource> ResourceCache::unsafeGetFromMemory(onRTTI const* type, IResourceId const& id)
{
    if (!type || !id.isValid())
        return onPointer<IResource>();
    std::lock_guard<std::mutex> guard(mMemoryLock);
    auto groupIt = mMemoryCache.find(type);
    if (groupIt == mMemoryCache.end())
        return onPointer<IResource>();
    CacheGroup& group = groupIt->second;
    for (auto it = group.begin(); it != group.end(); ++it) {
        if ((*it)->getUntypedId() == id) {
            onPointer<IResource> found = *it;
            group.erase(it);
            group.push_back(found);
            return found->GetRTTI()->IsKindOf(type) ? found : onPointer<IResource>();
        }
    }
    return onPointer<IResource>();
}

void ResourceCache::unsafeCacheNakedPointer(onPointer<IResource> const& resource)
{
    if (!resource || !resource->getUntypedId().isValid())
        return;
    {
        std::lock_guard<std::mutex> guard(mMemoryLock);
        CacheGroup& group = mMemoryCache[resource->GetRTTI()];
        if (group.empty())
            group.reserve(5);
        if (std::none_of(group.begin(), group.end(), [&](auto const& entry) { return entry.get() == resource.get(); }))
            group.push_back(resource);
    }
    writeResourceToDiskCache(resource);
}

onPointer<IResource> ResourceCache::cacheUnlessPresent(onPointer<IResource> const& fresh, IResourceId const& lookupId,
                                                       std::vector<char> const* storedRow)
{
    if (!fresh || !fresh->getUntypedId().isValid())
        return onPointer<IResource>();
    {
        std::lock_guard<std::mutex> guard(mMemoryLock);
        CacheGroup& group = mMemoryCache[fresh->GetRTTI()];
        if (group.empty())
            group.reserve(5);
        if (lookupId.isValid()) {
            for (auto it = group.begin(); it != group.end(); ++it) {
                if ((*it)->getUntypedId() == lookupId) {
                    onPointer<IResource> found = *it;
                    group.erase(it);
                    group.push_back(found);
                    return found;
                }
            }
        }
        group.push_back(fresh);
    }
    writeResourceToDiskCache(fresh, storedRow);
    return fresh;
}

size_t ResourceCache::getMemoryCount(onRTTI const* type)
{
    std::lock_guard<std::mutex> guard(mMemoryLock);
    auto it = mMemoryCache.find(type);
    return it == mMemoryCache.end() ? 0 : it->second.size();
}

bool ResourceCache::isResourceInDiskCache(IResourceId const& id)
{
    if (!id.isValid())
        return false;
    std::lock_guard<std::mutex> guard(mDiskLock);
    mSelectQuery.bind(sCachedResourcesAppIdColumn, id.getAsString());
    bool found = mSelectQuery.execute();
    mSelectQuery.resetQuery();
    return found;
}

void ResourceCache::dumpAsXml(IResource& resource, std::string const& key)
{
    XmlWriter writer(resource.GetRTTI()->GetClassName());
    resource.serialize(&writer);
    std::string path = TransactionalSaveFile::getSavePathForFile("cache_" + safeFileComponent(key) + ".xml");
    std::string const document = writer.buildAndGetDocument();
    std::string error;
    if (!ns::FileManager::defaultManager().writeFile(path, std::string_view(document), &error))
        ns::log("Failed dumping a cached object. Error: %s", error.c_str());
}

void ResourceCache::writeResourceToDiskCache(onPointer<IResource> const& resource, std::vector<char> const* storedRow)
{
    if (!resource || !resource->getUntypedId().isValid())
        return;
    std::string key = resource->getUntypedId().getAsString();
    if (Config* config = Config::Instance(); config && config->isCacheDumpEnabled())
        dumpAsXml(*resource, key);

    onPointer<BinaryMemorySink> sink(new BinaryMemorySink());
    auto writer = std::make_unique<BinarySdbmKeyedWriter>(onPointer<BinarySink>(sink), true);
    // Serializing may cache referenced objects in turn: never under the disk lock.
    resource->serialize(writer.get());
    // The stored bytes are those before the writer closes the root scope.
    std::vector<char> bytes(sink->getDataBuffer(), sink->getDataBuffer() + sink->getDataSize());
    writer.reset();
    if (storedRow && *storedRow == bytes)
        return;

    std::lock_guard<std::mutex> guard(mDiskLock);
    mSelectQuery.bind(sCachedResourcesAppIdColumn, key);
    bool exists = mSelectQuery.execute();
    mSelectQuery.resetQuery();
    SqlQuery& statement = exists ? mUpdateQuery : mInsertQuery;
    statement.bind(sCachedResourcesAppIdColumn, key);
    statement.bind(sCachedResourcesDataColumn, bytes.data(), static_cast<unsigned int>(bytes.size()));
    if (statement.execute())
        statement.resetQuery();
}

onResourcePtr<IResource> ResourceCache::blockAndLoadResourceFromDisk(onRTTI const* type, IResourceId const& id)
{
    if (!type || !type->HasDeserializer() || !id.isValid())
        return onResourcePtr<IResource>();
    onPointer<IResource> object;
    std::vector<char> row;
    {
        std::lock_guard<std::mutex> guard(mDiskLock);
        mSelectQuery.bind(sCachedResourcesAppIdColumn, id.getAsString());
        if (mSelectQuery.execute()) {
            char const* data = nullptr;
            unsigned int size = 0;
            mSelectQuery.getBlob(sCachedResourcesDataColumn, data, size);
            if (data && size) {
                // Kept past the row, so the write-back can tell whether it would change it.
                row.assign(data, data + size);
                onPointer<BinarySource> source(new BinaryMemorySource(row.data(), size));
                BinarySdbmKeyedReader reader(source, true);
                onPointer<onSmartObject> built(type->DeserializeObject(&reader));
                object = onPointer<IResource>(built);
            }
        }
        mSelectQuery.resetQuery();
    }
    // A row must rebuild the object it is filed under; anything else is damage, not a hit.
    if (!object || !object->GetRTTI()->IsKindOf(type) || object->getUntypedId() != id) {
        if (object)
            ns::logWarning("Disk cache row for %s holds another object; ignored", id.getAsString().c_str());
        return onResourcePtr<IResource>();
    }
    // Caching writes the object back to its row; unchanged bytes need no write.
    onPointer<IResource> cached = cacheUnlessPresent(object, object->getUntypedId(), &row);
    onResourcePtr<IResource> handle;
    handle.reset(cached.get());
    return handle;
}

void ResourceCache::removeFromGroup(CacheGroup& group, IResourceId const& id)
{
    auto it = std::find_if(group.begin(), group.end(), [&](auto const& entry) { return entry->getUntypedId() == id; });
    if (it != group.end())
        group.erase(it);
}

void ResourceCache::deleteResourceFromCache(IResourceId const& id)
{
    if (!id.isValid())
        return;
    {
        std::lock_guard<std::mutex> guard(mMemoryLock);
        auto it = mMemoryCache.find(id.getResourceType());
        if (it != mMemoryCache.end())
            removeFromGroup(it->second, id);
    }
    // The row goes whether or not memory held the object, so it cannot come back from disk.
    std::lock_guard<std::mutex> guard(mDiskLock);
    mDeleteQuery.bind(sCachedResourcesAppIdColumn, id.getAsString());
    if (mDeleteQuery.execute())
        mDeleteQuery.resetQuery();
}

void ResourceCache::deleteResourceFromCache(IResourceId const& id, CacheGroup& group)
{
    if (!id.isValid())
        return;
    {
        std::lock_guard<std::mutex> guard(mMemoryLock);
        removeFromGroup(group, id);
    }
    std::lock_guard<std::mutex> guard(mDiskLock);
    mDeleteQuery.bind(sCachedResourcesAppIdColumn, id.getAsString());
    if (mDeleteQuery.execute())
        mDeleteQuery.resetQuery();
}
