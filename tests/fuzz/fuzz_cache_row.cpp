// Arbitrary bytes as the stored blob of a disk-cache row: the cache loads the row through its
// own statements, and must either rebuild the object filed under the key or treat it as a miss.
#include "../unit/Web/WebTestSupport.h"

#include "Kernel/Resource/ResourceCache.h"

#include <sqlite3.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

// The cache's own connection: the file is locked to it while it is open.
sqlite3* rowWriter()
{
    static sqlite3* db = [] {
        char folder[] = "/tmp/quelm-fuzz-cache-XXXXXX";
        if (!mkdtemp(folder))
            std::abort();
        setenv("QUELM_HOME", folder, 1);
        static std::string made = folder;
        std::atexit([] {
            std::error_code ignored;
            std::filesystem::remove_all(made, ignored);
        });
        ResourceCache::Initialize();
        sqlite3* handle = ResourceCache::Instance()->getDiskDatabase();
        if (!handle)
            std::abort();
        return handle;
    }();
    return db;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    sqlite3* db = rowWriter();
    ResourceId<webtest::TestComment> id(1, IResourceId::kRemote);
    sqlite3_stmt* insert = nullptr;
    sqlite3_prepare_v2(db, "INSERT INTO cached_resources(app_id, data) VALUES('TestComment_r_1', ?1)", -1, &insert,
                       nullptr);
    sqlite3_bind_blob(insert, 1, data, static_cast<int>(size), SQLITE_TRANSIENT);
    sqlite3_step(insert);
    sqlite3_finalize(insert);

    ResourceCache* cache = ResourceCache::Instance();
    onResourcePtr<IResource> loaded = cache->blockAndLoadResourceFromDisk(&webtest::TestComment::s_RTTI, id);
    if (IResource* object = loaded.getHeldObject())
        if (!object->IsA(&webtest::TestComment::s_RTTI) || object->getUntypedId() != id)
            __builtin_trap();
    cache->deleteResourceFromCache(id);
    return 0;
}
