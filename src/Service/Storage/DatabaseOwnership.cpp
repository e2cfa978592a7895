#include "Service/Storage/DatabaseOwnership.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <optional>
#include <set>
#include <vector>

namespace quelm::service {

namespace {

// PostgreSQL's mark: a table of the service's own name holding the service's name.
constexpr char const* kMarkTable = "quelm_service";
constexpr char const* kMarkText = "quelm-service";

// The tables the steps of the builds before the mark made, by step (steps 1 to 7; the others
// only changed indexes and rows). Frozen: later steps run on marked databases only.
constexpr int64_t kLastUnmarkedVersion = 7;
struct UnmarkedStepTables
{
    int64_t step;
    std::vector<char const*> tables;
};
std::vector<UnmarkedStepTables> const& unmarkedStepTables()
{
    static std::vector<UnmarkedStepTables> const steps = {
        {1, {"accounts", "friendships", "ghosts", "duel_results", "comments", "news_items"}},
        {2, {"former_devices"}},
        {5, {"password_resets"}},
    };
    return steps;
}

std::set<std::string> unmarkedTablesAt(int64_t version)
{
    std::set<std::string> tables{"schema_migrations"};
    for (auto const& step : unmarkedStepTables())
        if (step.step <= version)
            tables.insert(step.tables.begin(), step.tables.end());
    return tables;
}

// The database's tables and views (SQLite's own left out), by name.
std::vector<std::string> tablesOf(Connection& connection, Dialect dialect)
{
    // pg_class rather than information_schema: the latter hides tables this role may not read.
    SqlRows const rows =
        dialect == Dialect::Sqlite
            ? connection.run("SELECT name FROM sqlite_master WHERE type IN ('table', 'view') AND name NOT LIKE "
                             "'sqlite\\_%' ESCAPE '\\' ORDER BY name")
            : connection.run("SELECT c.relname FROM pg_class c JOIN pg_namespace n ON n.oid = c.relnamespace "
                             "WHERE n.nspname = current_schema() AND c.relkind IN ('r', 'v', 'm', 'p', 'f') "
                             "ORDER BY c.relname");
    std::vector<std::string> tables;
    for (size_t i = 0; i < rows.rows.size(); ++i)
        tables.push_back(rows.text(i, 0));
    return tables;
}

// What a PostgreSQL database holds outside the system's own schemas, in any schema (its tables,
// views, sequences, types, functions, operators, collations, extensions), as "schema.name
// (kind)", and the schemas besides "public" and the current one, the service's, as "name
// (schema)", empty or not: another program's as much as a table is; the few first in order. The
// objects of pg_trgm, which the service makes itself (or which an administrator may have made for
// it), are left out; so are the types that come with a relation or stand for another type's
// arrays.
std::vector<std::string> postgresObjectsOf(Connection& connection)
{
    SqlRows const rows = connection.run(R"SQL(
SELECT CASE WHEN o.kind = 'schema' THEN n.nspname ELSE n.nspname || '.' || o.name END || ' (' || o.kind || ')' FROM (
  SELECT 'schema' AS kind, s.oid AS schema, s.nspname::text AS name, 'pg_namespace'::regclass AS catalog, s.oid AS id
    FROM pg_namespace s WHERE s.nspname <> 'public' AND s.nspname IS DISTINCT FROM current_schema()
  UNION ALL
  SELECT 'relation', c.relnamespace, c.relname::text, 'pg_class'::regclass, c.oid FROM pg_class c
    WHERE c.relkind IN ('r', 'v', 'm', 'p', 'f', 'S', 'c')
  UNION ALL
  SELECT 'type', t.typnamespace, t.typname::text, 'pg_type'::regclass, t.oid FROM pg_type t
    WHERE t.typrelid = 0 AND NOT EXISTS (SELECT 1 FROM pg_type e WHERE e.typarray = t.oid)
  UNION ALL
  SELECT 'function', p.pronamespace, p.proname::text, 'pg_proc'::regclass, p.oid FROM pg_proc p
  UNION ALL
  SELECT 'operator', o.oprnamespace, o.oprname::text, 'pg_operator'::regclass, o.oid FROM pg_operator o
  UNION ALL
  SELECT 'collation', l.collnamespace, l.collname::text, 'pg_collation'::regclass, l.oid FROM pg_collation l
  UNION ALL
  SELECT 'extension', x.extnamespace, x.extname::text, 'pg_extension'::regclass, x.oid FROM pg_extension x
    WHERE x.extname <> 'pg_trgm'
) o JOIN pg_namespace n ON n.oid = o.schema
WHERE n.nspname NOT IN ('pg_catalog', 'information_schema') AND n.nspname NOT LIKE 'pg\_toast%'
  AND n.nspname NOT LIKE 'pg\_temp\_%'
  AND NOT EXISTS (SELECT 1 FROM pg_depend d JOIN pg_extension x ON x.oid = d.refobjid
                  WHERE d.classid = o.catalog AND d.objid = o.id AND d.refclassid = 'pg_extension'::regclass
                    AND d.deptype = 'e' AND x.extname = 'pg_trgm')
ORDER BY 1 LIMIT 5
)SQL");
    std::vector<std::string> objects;
    for (size_t i = 0; i < rows.rows.size(); ++i)
        objects.push_back(rows.text(i, 0));
    return objects;
}

bool contains(std::vector<std::string> const& tables, std::string const& name)
{
    return std::find(tables.begin(), tables.end(), name) != tables.end();
}

// True when schema_migrations is exactly as the service made it: one integer column "version",
// its key.
bool hasOwnStepTableLayout(Connection& connection, Dialect dialect)
{
    if (dialect == Dialect::Sqlite) {
        SqlRows const columns = connection.run("PRAGMA table_info(schema_migrations)");
        // cid, name, type, notnull, dflt_value, pk
        return columns.rows.size() == 1 && columns.text(0, 1) == "version" && columns.text(0, 2) == "INTEGER" &&
               columns.integer(0, 5) == 1;
    }
    SqlRows const columns =
        connection.run("SELECT column_name, data_type FROM information_schema.columns "
                       "WHERE table_schema = current_schema() AND table_name = 'schema_migrations'");
    return columns.rows.size() == 1 && columns.text(0, 0) == "version" && columns.text(0, 1) == "integer";
}

// The step numbers in schema_migrations, in order; none when one of them is no whole number
// that fits 64 bits.
std::optional<std::vector<int64_t>> stepsOf(Connection& connection)
{
    SqlRows const rows = connection.run("SELECT CAST(version AS TEXT) FROM schema_migrations");
    std::vector<int64_t> steps;
    for (size_t i = 0; i < rows.rows.size(); ++i) {
        std::string const text = rows.text(i, 0);
        int64_t step = 0;
        auto const [end, error] = std::from_chars(text.data(), text.data() + text.size(), step);
        if (rows.isNull(i, 0) || error != std::errc() || end != text.data() + text.size())
            return std::nullopt;
        steps.push_back(step);
    }
    std::sort(steps.begin(), steps.end());
    return steps;
}

std::string listed(std::vector<std::string> const& tables)
{
    std::string text;
    for (size_t i = 0; i < tables.size() && i < 4; ++i)
        text += (i ? ", " : "") + tables[i];
    return tables.size() > 4 ? text + ", ..." : text;
}

DatabaseError foreign(std::string const& name, std::string const& what)
{
    return DatabaseError(DatabaseError::Kind::Other, name + " " + what +
                                                         " and not this service's; it was left untouched (give the "
                                                         "service an empty database or one of its own)");
}

bool isMarked(Connection& connection, Dialect dialect, std::vector<std::string> const& tables, std::string const& name)
{
    if (dialect == Dialect::Sqlite) {
        int64_t const id = connection.run("PRAGMA application_id").integer(0, 0);
        if (id == kSqliteApplicationId)
            return true;
        if (id != 0) {
            char hex[16];
            std::snprintf(hex, sizeof hex, "0x%08x", static_cast<unsigned>(id));
            throw foreign(name, std::string("is marked as another program's (application id ") + hex + ")");
        }
        return false;
    }
    if (!contains(tables, kMarkTable))
        return false;
    SqlRows const mark = connection.run(std::string("SELECT application FROM ") + kMarkTable);
    return mark.rows.size() == 1 && mark.text(0, 0) == kMarkText;
}

} // namespace

DatabaseOwnership inspectDatabase(Connection& connection, Dialect dialect, std::string const& name,
                                  int64_t latestVersion)
{
    std::vector<std::string> const tables = tablesOf(connection, dialect);
    if (isMarked(connection, dialect, tables, name)) {
        if (!contains(tables, "schema_migrations"))
            return {DatabaseOwnership::Kind::Marked, 0};
        auto const steps = stepsOf(connection);
        if (!steps || (!steps->empty() && steps->front() < 1))
            throw DatabaseError(DatabaseError::Kind::Damaged,
                                name + " is this service's, but its schema_migrations holds a number that is no "
                                       "step; it was left untouched");
        int64_t const version = steps->empty() ? 0 : steps->back();
        if (version > latestVersion)
            throw DatabaseError(DatabaseError::Kind::Newer, "the database schema is newer (" + std::to_string(version) +
                                                                ") than this program knows");
        return {DatabaseOwnership::Kind::Marked, version};
    }
    if (tables.empty()) {
        // Its current schema holds no table: on PostgreSQL the other schemas may still.
        if (dialect == Dialect::Postgres) {
            if (std::vector<std::string> const objects = postgresObjectsOf(connection); !objects.empty())
                throw foreign(name, "holds another program's objects (" + listed(objects) + ")");
        }
        return {DatabaseOwnership::Kind::Empty, 0};
    }
    // An earlier build's database: exactly the tables its steps made, a step table of the
    // service's layout, and steps 1 to N, one each.
    if (contains(tables, "schema_migrations") && hasOwnStepTableLayout(connection, dialect)) {
        auto const steps = stepsOf(connection);
        int64_t const version = steps ? static_cast<int64_t>(steps->size()) : 0;
        bool consecutive = steps && version >= 1 && version <= kLastUnmarkedVersion;
        for (int64_t i = 0; consecutive && i < version; ++i)
            consecutive = (*steps)[static_cast<size_t>(i)] == i + 1;
        if (consecutive) {
            std::set<std::string> const expected = unmarkedTablesAt(version);
            if (std::set<std::string>(tables.begin(), tables.end()) == expected)
                return {DatabaseOwnership::Kind::Unmarked, version};
        }
    }
    throw foreign(name, "holds another program's tables (" + listed(tables) + ")");
}

void markDatabase(Connection& connection, Dialect dialect)
{
    connection.runScript("CREATE TABLE IF NOT EXISTS schema_migrations (version INTEGER PRIMARY KEY)");
    if (dialect == Dialect::Sqlite) {
        connection.runScript("PRAGMA application_id = " + std::to_string(kSqliteApplicationId));
        return;
    }
    connection.runScript(std::string("CREATE TABLE ") + kMarkTable + " (application TEXT NOT NULL); INSERT INTO " +
                         kMarkTable + " (application) VALUES ('" + kMarkText + "')");
}

} // namespace quelm::service
