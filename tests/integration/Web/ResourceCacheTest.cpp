// The resource cache on a real SQLite file, the handles that resolve through it, and local id
// issuing with its counters file.

#include "Kernel/Resource/ResourceCache.h"
#include "Config/ApplicationSaveFiles.h"
#include "Config/Config.h"
#include "Game/System/TransactionalSaveFile.h"
#include "Kernel/Resource/ResourceIdRepository.h"
#include "support/TempHome.h"
#include "unit/Web/WebTestSupport.h"

#include <gtest/gtest.h>

#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <thread>

namespace {

using webtest::TestComment;
using webtest::TestSummary;

// Tests a cache that keeps objects in memory in front of a SQLite table, using a real file in a
// temporary home. Caching an object files it under its class and writes its row; a blocking get
// looks in memory and then on disk, while a handle looks in memory only. Calling Initialize again
// empties memory and keeps the file, which is how tests play a restart. Further tests cover the
// counters behind local ids and a database that is damaged or replaced by a link. Ids made here
// are remote, so id 42 has the row key TestSummary_r_42.
ResourceId<TestSummary> remoteSummary(unsigned int n) { return ResourceId<TestSummary>(n, IResourceId::kRemote); }

class ResourceCacheTest : public quelm::test::TempHomeTest
{
protected:
    void SetUp() override
    {
        Config::Initialize();
        ResourceCache::Initialize();
        cache = ResourceCache::Instance();
    }
    // Some tests have already closed the cache when this runs, so Shutdown has to accept being
    // called twice.
    void TearDown() override
    {
        ResourceCache::Shutdown();
        Config::Shutdown();
    }

    std::string databasePath() const { return TransactionalSaveFile::getSavePathForFile("local_data_cache"); }

    // Rows of the table as (app_id, data size), read through the open cache's connection (the
    // file is locked to it), else with a connection of our own.
    std::vector<std::pair<std::string, int>> rows(std::string const& appId = "") const
    {
        // Stays null while the cache's own connection is borrowed, and so marks whether there is a
        // connection to close at the end.
        sqlite3* own = nullptr;
        sqlite3* db = ResourceCache::Instance() ? ResourceCache::Instance()->getDiskDatabase() : nullptr;
        if (!db) {
            EXPECT_EQ(sqlite3_open_v2(databasePath().c_str(), &own, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
            db = own;
        }
        sqlite3_stmt* statement = nullptr;
        std::string sql = "SELECT app_id, length(data) FROM cached_resources";
        if (!appId.empty())
            sql += " WHERE app_id = ?1";
        // Ids grow with each insert, so the rows come back in the order they were first written.
        sql += " ORDER BY id";
        EXPECT_EQ(sqlite3_prepare_v2(db, sql.c_str(), -1, &statement, nullptr), SQLITE_OK);
        // The parameter exists only when the WHERE clause was added, so it is bound under the same
        // condition.
        if (!appId.empty())
            sqlite3_bind_text(statement, 1, appId.c_str(), -1, SQLITE_TRANSIENT);
        std::vector<std::pair<std::string, int>> result;
        while (sqlite3_step(statement) == SQLITE_ROW)
            result.emplace_back(reinterpret_cast<char const*>(sqlite3_column_text(statement, 0)),
                                sqlite3_column_int(statement, 1));
        // The statement goes before the connection, because sqlite3_close refuses while a
        // statement is still open. Closing null does nothing, so a borrowed connection stays open.
        sqlite3_finalize(statement);
        sqlite3_close(own);
        return result;
    }

    // Borrowed from the singleton and stale after Shutdown or another Initialize. Tests that
    // restart the cache must fetch it again before using it.
    ResourceCache* cache = nullptr;
};

TEST_F(ResourceCacheTest, DiskCacheIsASqliteFileWithTheFixedSchema)
{
    ASSERT_TRUE(cache->isDiskCacheOpen());
    ResourceCache::Shutdown(); // the file is the next launch's to read
    cache = nullptr;
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(databasePath().c_str(), &db), SQLITE_OK);
    sqlite3_stmt* statement = nullptr;
    // Names starting with sqlite_ are left out because AUTOINCREMENT makes SQLite add a
    // sqlite_sequence table of its own.
    ASSERT_EQ(
        sqlite3_prepare_v2(db, "SELECT type, name, sql FROM sqlite_master WHERE name NOT LIKE 'sqlite_%' ORDER BY name",
                           -1, &statement, nullptr),
        SQLITE_OK);
    std::vector<std::string> schema;
    while (sqlite3_step(statement) == SQLITE_ROW)
        schema.push_back(std::string(reinterpret_cast<char const*>(sqlite3_column_text(statement, 0))) + "|" +
                         reinterpret_cast<char const*>(sqlite3_column_text(statement, 1)) + "|" +
                         reinterpret_cast<char const*>(sqlite3_column_text(statement, 2)));
    sqlite3_finalize(statement);
    sqlite3_close(db);
    // Ordered by name, the table comes before its index. SQLite keeps the text of the statements,
    // so spacing and the lower-case "on" count too.
    EXPECT_EQ(
        schema,
        (std::vector<std::string>{
            "table|cached_resources|CREATE TABLE cached_resources(id INTEGER PRIMARY KEY AUTOINCREMENT,app_id "
            "VARCHAR(255) NOT NULL,data BLOB NOT NULL)",
            "index|idx_cached_resources_app_id|CREATE INDEX idx_cached_resources_app_id on cached_resources (app_id)",
        }));
}

TEST_F(ResourceCacheTest, WriteThroughKeepsOneRowPerKeyWithTheUnclosedStream)
{
    onPointer<IResource> summary(new TestSummary(remoteSummary(42), "Ann", 3));
    cache->unsafeCacheNakedPointer(summary);
    cache->unsafeCacheNakedPointer(summary); // already cached: no new entry, the row is rewritten
    onPointer<IResource> twin(new TestSummary(remoteSummary(42), "Twin", 4));
    cache->unsafeCacheNakedPointer(twin); // another object with an equal id: a second entry
    // Memory tells objects apart by identity and the disk by key: three calls leave two entries
    // here but a single row below.
    EXPECT_EQ(cache->getMemoryCount(&TestSummary::s_RTTI), 2u);
    auto stored = rows();
    ASSERT_EQ(stored.size(), 1u);
    EXPECT_EQ(stored[0].first, "TestSummary_r_42");

    // The blob is the object's keyed-binary form without the closing "*".
    std::string complete = webtest::keyedBinary([&](ISerializer* s) { twin->serialize(s); });
    // The twin was written last, so the row is compared with the twin's bytes, less the one
    // closing character.
    EXPECT_EQ(stored[0].second, static_cast<int>(complete.size()) - 1);

    // A lookup finds the first entry and moves it to the end.
    EXPECT_EQ(cache->unsafeGetFromMemory(&TestSummary::s_RTTI, remoteSummary(42)).get(), summary.get());
    // The lookup before this one turned the order summary, twin into twin, summary, so the same
    // question now gets the other object.
    EXPECT_EQ(cache->unsafeGetFromMemory(&TestSummary::s_RTTI, remoteSummary(42)).get(), twin.get());
    // Objects are filed under their exact class only.
    EXPECT_FALSE(cache->unsafeGetFromMemory(&IResource::s_RTTI, remoteSummary(42)));
}

TEST_F(ResourceCacheTest, InvalidIdsAreNeverCachedWrittenOrResolved)
{
    onPointer<IResource> nameless(new TestSummary(ResourceId<TestSummary>(), "nobody"));
    cache->unsafeCacheNakedPointer(nameless);
    // Calls the disk layer directly, so that it has to refuse the invalid id by itself and not
    // rely on the check made when caching.
    cache->writeResourceToDiskCache(nameless);
    EXPECT_EQ(cache->getMemoryCount(&TestSummary::s_RTTI), 0u);
    EXPECT_TRUE(rows().empty());
    onResourcePtr<TestSummary> empty;
    EXPECT_EQ(empty.getOrLoadFromInMemoryCache(), nullptr);
    // A blocking get for an invalid id still returns a handle; it just has nothing to resolve to.
    EXPECT_FALSE(cache->blockingGet<TestSummary>(ResourceId<TestSummary>()).getOrLoadFromInMemoryCache());
}

TEST_F(ResourceCacheTest, BlockingGetLooksInMemoryThenOnDisk)
{
    onPointer<IResource> original(new TestSummary(remoteSummary(7), "Ann", 5));
    cache->unsafeCacheNakedPointer(original);
    EXPECT_EQ(cache->blockingGet<TestSummary>(remoteSummary(7)).getOrLoadFromInMemoryCache(), original.get());

    // A fresh cache on the same file: memory is empty, the disk still has the row.
    ResourceCache::Initialize();
    cache = ResourceCache::Instance();
    // Dropping the test's own reference makes sure the object found next was read from disk.
    original = nullptr;
    onResourcePtr<TestSummary> loaded = cache->blockingGet<TestSummary>(remoteSummary(7));
    ASSERT_TRUE(loaded.getOrLoadFromInMemoryCache());
    EXPECT_EQ(loaded.getOrLoadFromInMemoryCache()->mName.str(), "Ann");
    EXPECT_EQ(loaded.getOrLoadFromInMemoryCache()->mLevel, 5);
    EXPECT_EQ(cache->getMemoryCount(&TestSummary::s_RTTI), 1u); // the load cached it
    // The load filed the object in memory without adding a second row for its key.
    EXPECT_EQ(rows().size(), 1u);

    onResourcePtr<TestSummary> missing = cache->blockingGet<TestSummary>(remoteSummary(8));
    EXPECT_FALSE(missing.getOrLoadFromInMemoryCache());
    // A miss keeps the id that was asked for, so the handle can still resolve if the object is
    // cached later.
    EXPECT_EQ(missing.getCurrentId(), remoteSummary(8));
    EXPECT_FALSE(cache->blockAndLoadResourceFromDisk(&TestSummary::s_RTTI, remoteSummary(8)).getHeldObject());
}

TEST_F(ResourceCacheTest, ADiskHitWritesTheRowBackWhenItsBytesDiffer)
{
    onPointer<IResource> original(new TestSummary(remoteSummary(9), "Ann", 5));
    std::string complete = webtest::keyedBinary([&](ISerializer* s) { original->serialize(s); });
    // A row in another form of the same object: the complete stream, closing "*" included.
    {
        // The row is inserted behind the cache's back. Memory knows nothing of id 9, so the get
        // further down has to read the disk.
        sqlite3_stmt* insert = nullptr;
        ASSERT_EQ(sqlite3_prepare_v2(cache->getDiskDatabase(),
                                     "INSERT INTO cached_resources(app_id, data) VALUES('TestSummary_r_9', ?1)", -1,
                                     &insert, nullptr),
                  SQLITE_OK);
        // SQLITE_TRANSIENT makes SQLite take its own copy of the bytes, so the statement does not
        // depend on the string's lifetime.
        sqlite3_bind_blob(insert, 1, complete.data(), int(complete.size()), SQLITE_TRANSIENT);
        EXPECT_EQ(sqlite3_step(insert), SQLITE_DONE);
        sqlite3_finalize(insert);
    }
    original = nullptr;
    ASSERT_TRUE(cache->blockingGet<TestSummary>(remoteSummary(9)).getOrLoadFromInMemoryCache());
    // The hit stored the object's own form, without the closing "*".
    auto stored = rows("TestSummary_r_9");
    ASSERT_EQ(stored.size(), 1u);
    // A single row that is one byte shorter shows that the inserted row was rewritten, not joined
    // by a second one.
    EXPECT_EQ(stored[0].second, static_cast<int>(complete.size()) - 1);

    // A second hit on a fresh cache finds that form and reads it back the same.
    ResourceCache::Initialize();
    cache = ResourceCache::Instance();
    onResourcePtr<TestSummary> again = cache->blockingGet<TestSummary>(remoteSummary(9));
    ASSERT_TRUE(again.getOrLoadFromInMemoryCache());
    EXPECT_EQ(again.getOrLoadFromInMemoryCache()->mLevel, 5);
    // This time the stored bytes already have the object's own form, and the hit again leaves
    // exactly one row.
    EXPECT_EQ(rows("TestSummary_r_9").size(), 1u);
}

TEST_F(ResourceCacheTest, DeleteAlwaysRemovesTheRow)
{
    cache->unsafeCacheNakedPointer(onPointer<IResource>(new TestSummary(remoteSummary(1))));
    // Deletion has to reach the disk even when this run has never seen an object of the class, so
    // memory is emptied first.
    ResourceCache::Initialize(); // no group in memory any more
    cache = ResourceCache::Instance();
    ASSERT_TRUE(cache->isResourceInDiskCache(remoteSummary(1)));
    cache->deleteResourceFromCache(remoteSummary(1));
    EXPECT_FALSE(cache->isResourceInDiskCache(remoteSummary(1)));
    // A get after the delete would bring the object back if either memory or the disk still had
    // it.
    EXPECT_FALSE(cache->blockingGet<TestSummary>(remoteSummary(1)).getOrLoadFromInMemoryCache());
}

TEST_F(ResourceCacheTest, ARowHoldingAnotherObjectIsNotAHit)
{
    // Provides valid bytes for id 2, which are then copied under the key of id 3.
    cache->unsafeCacheNakedPointer(onPointer<IResource>(new TestSummary(remoteSummary(2), "two")));
    // Damage the file: the row of id 3 holds the bytes of id 2.
    ASSERT_EQ(sqlite3_exec(cache->getDiskDatabase(),
                           "INSERT INTO cached_resources(app_id, data) SELECT 'TestSummary_r_3', data FROM "
                           "cached_resources WHERE app_id = 'TestSummary_r_2'",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    // The row is found and readable, but the object in it says id 2. Returning it would hand out
    // the wrong object under id 3, so the get comes back empty.
    EXPECT_FALSE(cache->blockingGet<TestSummary>(remoteSummary(3)).getOrLoadFromInMemoryCache());
}

TEST_F(ResourceCacheTest, AnotherProcessReopensTheFileAndFindsWhatWasWritten)
{
    onPointer<IResource> comment(new TestComment(ResourceId<TestComment>(11, IResourceId::kRemote), "hello there", 4));
    cache->unsafeCacheNakedPointer(comment);
    // Closed before the fork for two reasons: the open cache locks the file against the child, and
    // an SQLite connection must not be carried across a fork.
    ResourceCache::Shutdown();
    cache = nullptr;

    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        ResourceCache::Initialize();
        auto handle =
            ResourceCache::Instance()->blockingGet<TestComment>(ResourceId<TestComment>(11, IResourceId::kRemote));
        TestComment* found = handle.getOrLoadFromInMemoryCache();
        // Checks made by the test framework in the child would not reach the parent, so the
        // outcome is reduced to one flag and returned as the exit code.
        bool ok = found && found->mBody.str() == "hello there" && found->mLikes == 4;
        ResourceCache::Shutdown();
        // Leaves without running the parent's exit handlers or the rest of the test run in the
        // child.
        _exit(ok ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    // A child killed by a signal has no exit code, so a normal exit is checked before the code is
    // read.
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    // Reopened only after the child has ended, since the child held the lock on the file while its
    // cache was open.
    ResourceCache::Initialize();
    cache = ResourceCache::Instance();
}

// One program runs per state folder, so the open cache keeps the file to itself; closing it
// frees the file, whole and without a journal beside it, for the next launch.
TEST_F(ResourceCacheTest, TheOpenCacheKeepsItsFileLockedUntilItCloses)
{
    cache->unsafeCacheNakedPointer(onPointer<IResource>(new TestSummary(remoteSummary(21), "Cy", 2)));
    // Returns the number of rows, or SQLite's error code if the query cannot be prepared. The two
    // share one int: busy is 5 and the table holds one row, so the checks below cannot mix them
    // up.
    auto countRows = [&] {
        sqlite3* db = nullptr;
        // Opening succeeds even while the file is locked, because SQLite does not read it until a
        // statement needs the schema. The lock therefore shows in the prepare that follows.
        EXPECT_EQ(sqlite3_open_v2(databasePath().c_str(), &db, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
        sqlite3_stmt* statement = nullptr;
        int result = sqlite3_prepare_v2(db, "SELECT count(*) FROM cached_resources", -1, &statement, nullptr);
        if (result == SQLITE_OK)
            result = sqlite3_step(statement) == SQLITE_ROW ? sqlite3_column_int(statement, 0) : -1;
        sqlite3_finalize(statement);
        sqlite3_close(db);
        return result;
    };
    EXPECT_EQ(countRows(), SQLITE_BUSY);
    EXPECT_TRUE(cache->isResourceInDiskCache(remoteSummary(21))); // the lock stays the cache's own

    ResourceCache::Shutdown();
    cache = nullptr;
    EXPECT_EQ(countRows(), 1);
    EXPECT_FALSE(std::filesystem::exists(databasePath() + "-journal"));

    ResourceCache::Initialize(); // and the next cache finds the row
    cache = ResourceCache::Instance();
    EXPECT_TRUE(cache->blockingGet<TestSummary>(remoteSummary(21)).getOrLoadFromInMemoryCache());
}

TEST_F(ResourceCacheTest, CacheDumpFileNamesAreMadeSafe)
{
    // Dumping is switched on only around the one caching call, so a single dump file is expected.
    Config::Instance()->setCacheDumpEnabled(true);
    auto url = ResourceId<TestSummary>::from(ResourceId<IResource>());
    // Gives the id a URL by reading it from a stream that holds just the id_url key, the way a
    // stored id would be read.
    webtest::readKeyedBinary(webtest::keyedBinary([](ISerializer* s) {
                                 onRetainedPtr<NSString> text("../../escape/me.xml");
                                 s->io("id_url", text);
                             }),
                             [&](ISerializer* s) { url.serialize(s); });
    cache->unsafeCacheNakedPointer(onPointer<IResource>(new TestSummary(url, "Ann")));
    Config::Instance()->setCacheDumpEnabled(false);
    // Each dot and slash becomes an underscore: "../../" turns into six of them, after the one
    // that follows the u, and "me.xml" into "me_xml". The real extension is added last.
    std::filesystem::path dump = std::filesystem::path(TransactionalSaveFile::getSavePathForFile("")) /
                                 "cache_TestSummary_u_______escape_me_xml.xml";
    ASSERT_TRUE(std::filesystem::exists(dump));
    std::ifstream in(dump);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_NE(text.find("<name>Ann</name>"), std::string::npos);
    // With the path left as it was, the dump would have climbed out of the save folder.
    EXPECT_FALSE(std::filesystem::exists(home() / "escape"));
}

// Handles -------------------------------------------------------------------------------------

TEST_F(ResourceCacheTest, HandlesResolveFromMemoryOnly)
{
    onPointer<IResource> onDisk(new TestSummary(remoteSummary(5)));
    cache->unsafeCacheNakedPointer(onDisk);
    ResourceCache::Initialize(); // memory forgets it, the disk keeps it
    cache = ResourceCache::Instance();

    onResourcePtr<TestSummary> handle(remoteSummary(5));
    // The row for id 5 is on disk, yet the handle finds nothing, because it does not go past
    // memory.
    EXPECT_EQ(handle.getOrLoadFromInMemoryCache(), nullptr);
    // Copied while still unresolved, so the copy has the id but no object.
    onResourcePtr<TestSummary> copy = handle;
    onPointer<IResource> cached(new TestSummary(remoteSummary(5)));
    cache->unsafeCacheNakedPointer(cached);
    EXPECT_EQ(handle.getOrLoadFromInMemoryCache(), cached.get());
    EXPECT_EQ(copy.getHeldObject(), nullptr); // resolving one copy leaves the other alone

    // The untyped handle never resolves: objects are filed under their own class.
    onResourcePtr<IResource> untyped(ResourceId<IResource>(5, IResourceId::kRemote));
    EXPECT_EQ(untyped.getOrLoadFromInMemoryCache(), nullptr);
    // A typed handle made from an untyped one takes its object (class checked) and id.
    onResourcePtr<IResource> holding(cached.get());
    onResourcePtr<TestSummary> typed(holding);
    EXPECT_EQ(typed.getHeldObject(), cached.get());
    // The held object is a TestSummary, so the class check leaves this handle without an object
    // instead of casting it to the wrong type.
    onResourcePtr<TestComment> wrongClass(holding);
    EXPECT_EQ(wrongClass.getHeldObject(), nullptr);

    TestSummary* object = handle.getOrLoadFromInMemoryCache();
    // Counted while the handle already holds the object. Setting the handle to that same object
    // must neither add a reference nor drop one.
    int count = object->GetRefCount();
    handle.reset(object);
    EXPECT_EQ(object->GetRefCount(), count);
    // A null reset clears the stored id as well, so the handle can no longer find the object it
    // had.
    handle.reset(nullptr);
    EXPECT_FALSE(handle.getCurrentId().isValid());
}

TEST_F(ResourceCacheTest, WritingAReferenceWritesTheCurrentIdAndCachesTheObject)
{
    // A local id, so the row checked below has the key TestSummary_l_1, with l where remote ids
    // have r.
    onPointer<TestSummary> poster(new TestSummary(ResourceId<TestSummary>(1, IResourceId::kLocal), "me"));
    TestComment comment(ResourceId<TestComment>(9, IResourceId::kRemote), "hi");
    comment.mPoster = onResourcePtr<TestSummary>(poster.get());
    std::string bytes = webtest::keyedBinary([&](ISerializer* s) { comment.serialize(s); });
    // Nobody cached the poster directly. Writing the comment that refers to it filed it in memory
    // and on disk, so the id in the stream can be resolved later.
    EXPECT_EQ(cache->getMemoryCount(&TestSummary::s_RTTI), 1u);
    EXPECT_EQ(rows("TestSummary_l_1").size(), 1u);

    // Reading it back gives a handle with the id only.
    TestComment* read = nullptr;
    webtest::readKeyedBinary(bytes, [&](ISerializer* s) { read = new TestComment(s); });
    onPointer<TestComment> owner(read);
    // The poster is in memory at this point, but reading alone does not look it up; that waits
    // until the handle is asked to resolve.
    EXPECT_EQ(read->mPoster.getHeldObject(), nullptr);
    EXPECT_EQ(read->mPoster.getStoredId(), ResourceId<TestSummary>(1, IResourceId::kLocal));

    // An empty handle writes no key; reading that gives an invalid id again.
    TestComment lonely(ResourceId<TestComment>(10, IResourceId::kRemote));
    std::string noPoster = webtest::keyedBinary([&](ISerializer* s) { lonely.serialize(s); });
    webtest::readKeyedBinary(noPoster, [&](ISerializer* s) { read = new TestComment(s); });
    // Takes over the second object and lets go of the first one read.
    owner = read;
    EXPECT_FALSE(read->mPoster.getStoredId().isValid());
}

TEST_F(ResourceCacheTest, ReadingAReferenceNeverRewritesTheHeldObjectsId)
{
    onPointer<TestSummary> shared(new TestSummary(remoteSummary(57), "shared"));
    cache->unsafeCacheNakedPointer(onPointer<IResource>(shared.get()));
    onResourcePtr<TestSummary> handle(shared.get());
    // A stream with nothing but the id 58, as a reference to another object would be written.
    std::string otherId = webtest::keyedBinary([](ISerializer* s) {
        unsigned int id = 58;
        s->io("id", id);
    });
    webtest::readKeyedBinary(otherId, [&](ISerializer* s) { handle.serializeAsReference(s); });
    // The object is shared, so reading 58 into it would change the identity others know it by. The
    // handle lets go of it and takes the new id for itself.
    EXPECT_EQ(shared->getId(), remoteSummary(57));
    EXPECT_EQ(handle.getHeldObject(), nullptr);
    EXPECT_EQ(handle.getCurrentId(), remoteSummary(58));
    // No id keys: the handle becomes empty, the object keeps its identity.
    onResourcePtr<TestSummary> second(shared.get());
    webtest::readKeyedBinary(webtest::keyedBinary([](ISerializer*) {}),
                             [&](ISerializer* s) { second.serializeAsReference(s); });
    EXPECT_EQ(shared->getId(), remoteSummary(57));
    EXPECT_FALSE(second.getCurrentId().isValid());
}

TEST_F(ResourceCacheTest, HandleEqualityAndStaleStoredIds)
{
    onPointer<TestSummary> a(new TestSummary(remoteSummary(3)));
    onPointer<TestSummary> b(new TestSummary(remoteSummary(3)));
    // When both handles hold an object, the objects themselves are compared, so equal ids are not
    // enough. If one side has only an id, as in the next check, the ids decide.
    EXPECT_NE(onResourcePtr<TestSummary>(a.get()), onResourcePtr<TestSummary>(b.get()));
    EXPECT_EQ(onResourcePtr<TestSummary>(a.get()), onResourcePtr<TestSummary>(remoteSummary(3)));

    onResourcePtr<TestSummary> holder(a.get());
    ResourceId<TestSummary> moved(4, IResourceId::kRemote);
    // Changes the id on the object itself. The handle is not told and keeps the 3 it stored when
    // it was made.
    a->__do_not_use_this_forceSetId(&moved);
    std::string written = webtest::keyedBinary([&](ISerializer* s) { holder.serializeAsReference(s); });
    // Writing asks the held object for its id, so the stream has 4 and not the stored 3.
    EXPECT_EQ(written, webtest::keyedBinary([](ISerializer* s) {
                  unsigned int id = 4;
                  s->io("id", id);
              }));
    EXPECT_EQ(holder, onResourcePtr<TestSummary>(remoteSummary(3))); // equality still uses the old stored id
}

TEST_F(ResourceCacheTest, MemoryCacheIsSafeAcrossTwoThreads)
{
    std::vector<onPointer<IResource>> objects;
    for (unsigned int i = 1; i <= 20; ++i)
        objects.emplace_back(new TestSummary(remoteSummary(i)));
    std::atomic<bool> stop{false};
    // Keeps resolving handles, and so reading memory, while the test thread adds and deletes
    // entries. The results are ignored; only the overlap matters.
    std::thread gameThread([&] {
        while (!stop.load()) {
            for (unsigned int i = 1; i <= 20; ++i) {
                onResourcePtr<TestSummary> handle(remoteSummary(i));
                handle.getOrLoadFromInMemoryCache();
            }
        }
    });
    // Repeating the same 20 objects adds no entries after the first round, but keeps writes
    // running against the reader.
    for (int round = 0; round < 5; ++round)
        for (auto const& object : objects)
            cache->unsafeCacheNakedPointer(object);
    // Deletes the odd ids 1 to 19, ten of the twenty, which leaves the ten even ones in memory and
    // on disk.
    for (unsigned int i = 1; i <= 20; i += 2)
        cache->deleteResourceFromCache(remoteSummary(i));
    stop.store(true);
    gameThread.join();
    EXPECT_EQ(cache->getMemoryCount(&TestSummary::s_RTTI), 10u);
    EXPECT_EQ(rows().size(), 10u);
}

TEST_F(ResourceCacheTest, ConcurrentWritersOfANewKeyLeaveOneRow)
{
    // Each round uses an id without a row, so both threads may find none and want to insert one.
    // If looking and inserting were not one step, some key would end up with two rows and the
    // total would pass 20.
    for (unsigned int round = 1; round <= 20; ++round) {
        onPointer<IResource> a(new TestSummary(remoteSummary(round), "a"));
        onPointer<IResource> b(new TestSummary(remoteSummary(round), "b"));
        std::thread other([&] { cache->writeResourceToDiskCache(b); });
        cache->writeResourceToDiskCache(a);
        // Joined inside the round, so the two writers compete for one key at a time and b is not
        // released while still in use.
        other.join();
    }
    EXPECT_EQ(rows().size(), 20u);
}

// Local ids -----------------------------------------------------------------------------------

class ResourceIdRepositoryTest : public quelm::test::TempHomeTest
{
protected:
    // The repository registers a save file that outlives its Shutdown, so the list is emptied too,
    // or the next test would find an entry left over.
    void TearDown() override
    {
        ResourceIdRepository::Shutdown();
        ApplicationSaveFiles::clear();
    }
};

TEST_F(ResourceIdRepositoryTest, NumbersStartAtOnePerClassAndSurviveARestart)
{
    ResourceIdRepository::Initialize();
    EXPECT_EQ(ResourceIdRepository::createLocalId<TestSummary>(), ResourceId<TestSummary>(1, IResourceId::kLocal));
    EXPECT_EQ(ResourceIdRepository::createLocalId<TestSummary>().getRemoteId(), 2u);
    EXPECT_EQ(ResourceIdRepository::createLocalId<TestSummary>().getRemoteId(), 3u);
    EXPECT_EQ(ResourceIdRepository::createLocalId<TestComment>().getAsString(), "TestComment_l_1");
    EXPECT_EQ(ApplicationSaveFiles::getSaveFiles().size(), 1u);
    // No save was asked for up to here, so issuing a number must itself write the file.
    ASSERT_TRUE(std::filesystem::exists(TransactionalSaveFile::getSavePathForFile("QuelmResourceIdRepository.vyml")));

    // The file: the "counters" series with one "counter" scope per class, in issue order.
    std::ifstream in(TransactionalSaveFile::getSavePathForFile("QuelmResourceIdRepository.vyml"), std::ios::binary);
    std::string file((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // Builds the expected bytes with the same writer: two counters, TestSummary at 3 and
    // TestComment at 1, each showing the last number issued and not the next one.
    std::string expected = webtest::keyedBinary([](ISerializer* s) {
        ISerializer::Scope counters(s, "counters", true);
        unsigned int count = 2;
        s->io("num_elements", count);
        for (auto [type, issued] :
             {std::pair{onSdbmHash("TestSummary"), 3u}, std::pair{onSdbmHash("TestComment"), 1u}}) {
            ISerializer::Scope counter(s, "counter");
            s->io("type_id", type);
            s->io("count", issued);
        }
    });
    EXPECT_EQ(file, expected);

    ResourceIdRepository::Initialize(); // a restart reads the file again
    // The file said 3 for this class, so numbering goes on at 4. Starting over would give a new
    // object an id that is already taken.
    EXPECT_EQ(ResourceIdRepository::createLocalId<TestSummary>().getRemoteId(), 4u);
    EXPECT_EQ(ResourceIdRepository::createLocalId<TestComment>().getRemoteId(), 2u);

    // A save after Shutdown still writes every issued number.
    ResourceIdRepository::Shutdown();
    ApplicationSaveFiles::saveAll();
    ResourceIdRepository::Initialize();
    // The 4 issued before the Shutdown was kept by the save, so the next number is 5.
    EXPECT_EQ(ResourceIdRepository::createLocalId<TestSummary>().getRemoteId(), 5u);
}

TEST_F(ResourceIdRepositoryTest, FirstOfTwoCountersForOneClassIsUsed)
{
    std::string twoCounters = webtest::keyedBinary([](ISerializer* s) {
        ISerializer::Scope counters(s, "counters", true);
        unsigned int count = 2;
        s->io("num_elements", count);
        // Two counters with the same type id, the first at 10 and the second at 20.
        for (unsigned int issued : {10u, 20u}) {
            ISerializer::Scope counter(s, "counter");
            unsigned int type = onSdbmHash("TestSummary");
            s->io("type_id", type);
            s->io("count", issued);
        }
    });
    std::ofstream(TransactionalSaveFile::getSavePathForFile("QuelmResourceIdRepository.vyml"), std::ios::binary)
        << twoCounters;
    ResourceIdRepository::Initialize();
    // The first counter decides: 10 plus 1 gives 11. Using the second would have given 21.
    EXPECT_EQ(ResourceIdRepository::createLocalId<TestSummary>().getRemoteId(), 11u);
    // The duplicate is neither merged nor removed. It stays in the list with its 20 untouched.
    ASSERT_EQ(ResourceIdRepository::Instance()->getCounters().size(), 2u);
    EXPECT_EQ(ResourceIdRepository::Instance()->getCounters()[1].count, 20u);
}

} // namespace

// A damaged database file is kept aside and the cache starts again empty, instead of staying
// disabled for good. (A journal beside it is SQLite's own: it may already clear a stale one.)
TEST_F(ResourceCacheTest, ADamagedDatabaseIsMovedAsideAndRebuiltEmpty)
{
    ResourceCache::Shutdown();
    // An SQLite file starts with a fixed text header, so one byte repeated throughout cannot be
    // taken for a database.
    std::string const garbage(8192, '\x5a');
    // The empty suffix stands for the database itself; the second pass puts the same bytes in its
    // journal.
    for (char const* file : {"", "-journal"})
        std::ofstream(databasePath() + file, std::ios::binary) << garbage;

    // The log is captured because it names the file that was set aside, which is compared further
    // down.
    testing::internal::CaptureStderr();
    ResourceCache::Initialize();
    std::string const log = testing::internal::GetCapturedStderr();
    cache = ResourceCache::Instance();
    ASSERT_TRUE(cache->isDiskCacheOpen());
    EXPECT_TRUE(rows().empty());
    onPointer<IResource> fresh(new TestSummary(remoteSummary(3), "Bo", 2));
    cache->unsafeCacheNakedPointer(fresh);
    // An open database could still refuse writes, so one object is stored to show that the rebuilt
    // file works.
    EXPECT_EQ(rows().size(), 1u);

    // The file is kept, byte for byte, under the name the log gives.
    std::string aside;
    // The name ends in a part the test does not know, so the folder is searched by prefix. A
    // journal moved along with the database is passed over.
    for (auto const& entry : std::filesystem::directory_iterator(std::filesystem::path(databasePath()).parent_path()))
        if (entry.path().filename().string().starts_with("local_data_cache.damaged.") &&
            !entry.path().filename().string().ends_with("-journal"))
            aside = entry.path().string();
    ASSERT_FALSE(aside.empty());
    EXPECT_NE(log.find(std::filesystem::path(aside).filename().string()), std::string::npos) << log;
    std::ifstream kept(aside, std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(kept), {}), garbage);
}

// Links planted in place of the database or its journal are never followed: the database's
// link disables the cache for the session (the file it points to untouched), a journal's link
// is removed before SQLite could write through it.
TEST_F(ResourceCacheTest, LinksInPlaceOfTheDatabaseOrItsJournalAreNeverFollowed)
{
    ResourceCache::Shutdown();
    // The real file has to go, because a symbolic link cannot be created under a name that is in
    // use.
    std::filesystem::remove(databasePath());
    std::filesystem::path const victim = std::filesystem::path(databasePath()).parent_path() / "victim";
    std::ofstream(victim, std::ios::binary) << "precious";
    // The first pass plants a link in place of the database, the second in place of its journal.
    // Both lead to the same file.
    for (char const* planted : {"", "-journal"}) {
        SCOPED_TRACE(std::string("link at local_data_cache") + planted);
        std::filesystem::create_symlink(victim, databasePath() + planted);
        testing::internal::CaptureStderr();
        ResourceCache::Initialize();
        std::string const log = testing::internal::GetCapturedStderr();
        cache = ResourceCache::Instance();
        // An empty suffix starts with the terminating zero, so this branch is the journal's and
        // the other one the database's.
        if (*planted) {
            ASSERT_TRUE(cache->isDiskCacheOpen()) << log;
            onPointer<IResource> fresh(new TestSummary(remoteSummary(4), "Cy", 1));
            cache->unsafeCacheNakedPointer(fresh);
            EXPECT_EQ(rows().size(), 1u);
            EXPECT_FALSE(std::filesystem::is_symlink(databasePath() + planted));
        } else {
            EXPECT_FALSE(cache->isDiskCacheOpen());
            EXPECT_NE(log.find("is a symbolic link, which is never followed"), std::string::npos) << log;
            // Removes the link and not the file it points to, so the second pass begins with no
            // database and can create one.
            std::filesystem::remove(databasePath());
        }
        std::ifstream kept(victim, std::ios::binary);
        EXPECT_EQ(std::string(std::istreambuf_iterator<char>(kept), {}), "precious");
        // Closed at the end of each pass, so the next link is planted while no cache has the files
        // open.
        ResourceCache::Shutdown();
    }
    ResourceCache::Initialize();
    cache = ResourceCache::Instance();
}
