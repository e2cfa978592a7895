// The prepared-statement wrapper on an in-memory database.

#include "Kernel/Resource/SqlQuery.h"

#include <gtest/gtest.h>

#include <string>

namespace {

class SqlQueryTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_EQ(sqlite3_open(":memory:", &db), SQLITE_OK);
        SqlQuery create(
            db, "CREATE TABLE t(id INTEGER PRIMARY KEY AUTOINCREMENT, app_id TEXT NOT NULL, data BLOB NOT NULL)");
        EXPECT_FALSE(create.execute());
    }
    void TearDown() override { sqlite3_close(db); }

    sqlite3* db = nullptr;
};

TEST_F(SqlQueryTest, StatementsResetThemselvesAtTheEndAndCanBeReused)
{
    SqlQuery insert(db, "INSERT INTO t(app_id, data) VALUES(:app_id, :data)");
    for (int i = 0; i < 3; ++i) {
        insert.bind("app_id", std::string("k") + std::to_string(i));
        char const bytes[] = {1, 0, 2};
        insert.bind("data", bytes, 3);
        EXPECT_FALSE(insert.execute());
        EXPECT_EQ(insert.getLastResult(), 0);
    }
    SqlQuery select(db, "SELECT app_id, data FROM t WHERE app_id = :app_id");
    select.bind("app_id", std::string("k1"));
    ASSERT_TRUE(select.execute());
    char const* data = nullptr;
    unsigned int size = 0;
    select.getBlob("data", data, size);
    ASSERT_EQ(size, 3u);
    EXPECT_EQ(std::string(data, size), std::string("\x01\x00\x02", 3));
    // A bind while the row is current is refused (logged); after a reset it works.
    select.bind("app_id", std::string("k2"));
    select.resetQuery();
    select.bind("app_id", std::string("k2"));
    EXPECT_TRUE(select.execute());
    select.resetQuery();
    select.bind("app_id", std::string("none"));
    EXPECT_FALSE(select.execute());
    EXPECT_FALSE(select.execute()); // reset by the end: runs again
}

TEST_F(SqlQueryTest, UnknownNamesAndFailedPreparationGiveNoData)
{
    SqlQuery insert(db, "INSERT INTO t(app_id, data) VALUES(:app_id, :data)");
    EXPECT_EQ(insert.safeGetColumnIndex("data"), 0); // no result columns: one past the last
    insert.bind("nope", std::string("x"));

    SqlQuery broken(db, "SELEC nonsense");
    EXPECT_FALSE(broken.isPrepared());
    EXPECT_FALSE(broken.execute());
    char const* data = reinterpret_cast<char const*>(1);
    unsigned int size = 9;
    broken.getBlob("data", data, size);
    EXPECT_EQ(data, nullptr);
    EXPECT_EQ(size, 0u);

    SqlQuery noDatabase(nullptr, "SELECT 1");
    EXPECT_FALSE(noDatabase.isPrepared());
    EXPECT_FALSE(noDatabase.execute());
}

TEST_F(SqlQueryTest, ResetWithNewTextReplacesTheColumnsAndFinalizesOnce)
{
    SqlQuery query(db, "SELECT app_id FROM t");
    EXPECT_EQ(query.safeGetColumnIndex("app_id"), 0);
    query.reset(db, "SELECT data, app_id FROM t");
    EXPECT_EQ(query.safeGetColumnIndex("app_id"), 1);
    query.destroyQueryNow();
    EXPECT_FALSE(query.isPrepared());
}

} // namespace
