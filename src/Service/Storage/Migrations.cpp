#include "Service/Storage/Migrations.h"
#include "Service/Storage/DatabaseOwnership.h"
#include "Service/Storage/EmailKey.h"
#include "Service/Storage/SharedEmailKeys.h"
#include "Service/Storage/StoredNameKeys.h"

#include <algorithm>
#include <array>
#include <optional>
#include <string_view>

namespace quelm::service {

namespace {

// One step per schema change, in order; a new step goes at the end, and a step that has shipped
// is never changed (databases remember the steps they had by number).
// "{ID}" stands for the dialect's auto-numbered key column, "{FRIENDSHIP_PAIR}" for kFriendshipPair,
// "{FRIENDSHIPS_PAIR_KEY_ONLY}" for what makes the pair index the friendships' only key,
// "{PARTIAL_REFERENCE_INDEXES}" for the indexes by an often empty reference made partial.
// "{NAME_SEARCH_INDEX}" and "{SHORT_QUERY_INDEX}" for the dialect's indexes of the names' pieces,
// "{EMAIL_KEY_INDEX}" for PostgreSQL's e-mail index by kAsciiCaseEmailKey, "{FOLDED_EMAIL_KEY_INDEX}"
// for the e-mail index by emailKey(), "{NAME_KEYS_FORGOTTEN_ON_RENAME}" for the trigger that clears
// a renamed account's name keys, "{NAME_KEYS_FORGOTTEN_ON_RENAME_WITH_CAPITALS}" for it clearing
// the third key too.
constexpr std::array kSteps = {
    // 1: accounts with their one character, friendships, the arena's ghosts and duel results,
    // wall comments and news items.
    R"SQL(
CREATE TABLE accounts (
  id {ID},
  device_identifier TEXT NOT NULL UNIQUE,
  device_token_hash TEXT NOT NULL,
  email TEXT NOT NULL,
  password_hash TEXT NOT NULL,
  name TEXT NOT NULL,
  classification INTEGER NOT NULL DEFAULT -1,
  num_challenges_completed INTEGER NOT NULL DEFAULT 0,
  largest_combo INTEGER NOT NULL DEFAULT 0,
  longest_chain INTEGER NOT NULL DEFAULT 0,
  tutorial_index INTEGER NOT NULL DEFAULT 0,
  all_hints_completed INTEGER NOT NULL DEFAULT 0,
  viewed_hints TEXT NOT NULL DEFAULT '',
  unlockable_levels TEXT NOT NULL DEFAULT '',
  account_xml TEXT,
  created_at DOUBLE PRECISION NOT NULL
);
CREATE UNIQUE INDEX accounts_email ON accounts (lower(email));
CREATE UNIQUE INDEX accounts_name ON accounts (lower(name));
CREATE TABLE friendships (
  requester_id INTEGER NOT NULL REFERENCES accounts(id),
  target_id INTEGER NOT NULL REFERENCES accounts(id),
  accepted INTEGER NOT NULL DEFAULT 0,
  PRIMARY KEY (requester_id, target_id)
);
CREATE INDEX friendships_target ON friendships (target_id);
CREATE TABLE ghosts (
  id {ID},
  character_id INTEGER NOT NULL REFERENCES accounts(id),
  active INTEGER NOT NULL DEFAULT 0,
  losses INTEGER NOT NULL DEFAULT 0,
  wins INTEGER NOT NULL DEFAULT 0,
  ranking INTEGER NOT NULL DEFAULT 0,
  rating INTEGER NOT NULL DEFAULT 0,
  offensive_rating INTEGER NOT NULL DEFAULT 0,
  score INTEGER NOT NULL DEFAULT 0,
  num_iron_meter_attacks INTEGER NOT NULL DEFAULT 0,
  damage_towards_score DOUBLE PRECISION NOT NULL DEFAULT 0,
  damage_towards_multiplier DOUBLE PRECISION NOT NULL DEFAULT 0,
  tools TEXT NOT NULL DEFAULT '',
  recording_id INTEGER,
  highest_multiplier INTEGER NOT NULL DEFAULT 0,
  largest_combo INTEGER NOT NULL DEFAULT 0,
  most_blocks_popped_in_chain INTEGER NOT NULL DEFAULT 0,
  created_at DOUBLE PRECISION NOT NULL
);
CREATE INDEX ghosts_character ON ghosts (character_id, active);
CREATE INDEX ghosts_rating ON ghosts (rating);
CREATE TABLE duel_results (
  id {ID},
  ghost_id INTEGER NOT NULL REFERENCES ghosts(id),
  challenger_id INTEGER NOT NULL REFERENCES accounts(id),
  did_challenger_win INTEGER NOT NULL DEFAULT 0,
  final_challenger_score DOUBLE PRECISION NOT NULL DEFAULT 0,
  final_ghost_score DOUBLE PRECISION NOT NULL DEFAULT 0,
  challenger_tools TEXT NOT NULL DEFAULT '',
  created_at DOUBLE PRECISION NOT NULL
);
CREATE INDEX duel_results_ghost ON duel_results (ghost_id);
CREATE INDEX duel_results_challenger ON duel_results (challenger_id);
CREATE TABLE comments (
  id {ID},
  wall_owner_id INTEGER REFERENCES accounts(id),
  poster_id INTEGER NOT NULL REFERENCES accounts(id),
  ghost_id INTEGER REFERENCES ghosts(id),
  duel_result_id INTEGER REFERENCES duel_results(id),
  body TEXT NOT NULL,
  created_at DOUBLE PRECISION NOT NULL
);
CREATE INDEX comments_wall ON comments (wall_owner_id, id);
CREATE INDEX comments_ghost ON comments (ghost_id, id);
CREATE TABLE news_items (
  id {ID},
  created_at DOUBLE PRECISION NOT NULL,
  header TEXT NOT NULL,
  body TEXT NOT NULL,
  activity_type TEXT NOT NULL,
  ghost_id INTEGER REFERENCES ghosts(id),
  duel_result_id INTEGER REFERENCES duel_results(id),
  comment_id INTEGER REFERENCES comments(id),
  character_id INTEGER REFERENCES accounts(id),
  audience_id INTEGER REFERENCES accounts(id),
  is_world INTEGER NOT NULL DEFAULT 0,
  is_private INTEGER NOT NULL DEFAULT 0
);
CREATE INDEX news_items_character ON news_items (character_id, id);
CREATE INDEX news_items_audience ON news_items (audience_id, id);
CREATE INDEX news_items_world ON news_items (is_world, id);
)SQL",
    // 2: installations an account was on before another one took it over with the e-mail and
    // password (the device-status check recognises them and offers the account again).
    R"SQL(
CREATE TABLE former_devices (
  device_identifier TEXT PRIMARY KEY,
  account_id INTEGER NOT NULL REFERENCES accounts(id)
);
CREATE INDEX former_devices_account ON former_devices (account_id);
)SQL",
    // 3: one friendship per pair whichever way it was asked. Where both had asked, they are
    // friends; the row of the lower requester is kept.
    R"SQL(
UPDATE friendships SET accepted = 1 WHERE EXISTS
  (SELECT 1 FROM friendships g WHERE g.requester_id = friendships.target_id AND g.target_id = friendships.requester_id);
DELETE FROM friendships WHERE requester_id > target_id AND EXISTS
  (SELECT 1 FROM friendships g WHERE g.requester_id = friendships.target_id AND g.target_id = friendships.requester_id);
CREATE UNIQUE INDEX friendships_pair ON friendships ({FRIENDSHIP_PAIR});
)SQL",
    // 4: an index for each way lists are read: the recent comments to everybody, and the comments
    // that tell of a duel.
    R"SQL(
CREATE INDEX news_items_activity ON news_items (activity_type, created_at);
CREATE INDEX comments_duel_result ON comments (duel_result_id, id);
)SQL",
    // 5: links mailed for a forgotten password (their token only as a digest), kept a day for
    // the per-account limit on such mail.
    R"SQL(
CREATE TABLE password_resets (
  token_hash TEXT PRIMARY KEY,
  account_id INTEGER NOT NULL REFERENCES accounts(id),
  created_at DOUBLE PRECISION NOT NULL,
  expires_at DOUBLE PRECISION NOT NULL,
  used INTEGER NOT NULL DEFAULT 0
);
CREATE INDEX password_resets_account ON password_resets (account_id, created_at);
)SQL",
    // 6: a device token finds its account (it signs requests in on its own). On PostgreSQL the
    // pair index becomes the friendships' only unique key: an insert that meets its pair on the
    // pair index takes the conflict path, but one that meets it on a second unique key fails.
    R"SQL(
CREATE INDEX accounts_device_token ON accounts (device_token_hash);
{FRIENDSHIPS_PAIR_KEY_ONLY}
)SQL",
    // 7: on PostgreSQL the indexes by a reference most rows leave empty keep only the rows that
    // have one. Lists ask for one wall, ghost, duel result or reader (a term "= ?", which no empty
    // reference meets); a comment to everybody, the most common write, then updates one index of
    // comments instead of four, and its news item four of news_items' instead of five. SQLite keeps
    // its whole indexes: its lists read slower from the partial ones, and its writes gain nothing.
    R"SQL(
{PARTIAL_REFERENCE_INDEXES}
)SQL",
    // 8: each account's revision, which every accepted upload advances: an upload based on an
    // older revision than the one held is refused instead of overwriting another installation's
    // progress. Every account starts at 1, so 0 never names a revision.
    R"SQL(
ALTER TABLE accounts ADD COLUMN revision BIGINT NOT NULL DEFAULT 1;
)SQL",
    // 9: the character search finds a name by any part of it through an index of the names'
    // trigrams: SQLite's FTS5 (kept up to date by triggers), PostgreSQL's pg_trgm.
    R"SQL(
{NAME_SEARCH_INDEX}
)SQL",
    // 10: queries of one or two characters, too short for trigrams, find the names that hold them
    // through an index of their own instead of reading every name (see kSqliteShortQueryIndex and
    // kPostgresShortQueryIndex).
    R"SQL(
{SHORT_QUERY_INDEX}
)SQL",
    // 11: the password hashes and device tokens accounts held before they were replaced, so that
    // an installation still holding them is told from a guesser; and on PostgreSQL e-mails are
    // unique as the service finds them, by their ASCII letters' case only (lower() folds by the
    // locale: the Kelvin sign as "k", a dotted capital I as "i"), as on SQLite.
    R"SQL(
CREATE TABLE replaced_credentials (
  id {ID},
  account_id INTEGER NOT NULL REFERENCES accounts(id),
  password_hash TEXT NOT NULL,
  device_token_hash TEXT NOT NULL,
  replaced_at DOUBLE PRECISION NOT NULL
);
CREATE INDEX replaced_credentials_account ON replaced_credentials (account_id, id);
{EMAIL_KEY_INDEX}
)SQL",
    // 12: forgotten-password requests are queued and a sender of the service's own works them
    // off: the request records what it asks for (an e-mail's key or a device) and its client
    // address, counted per address, and answers at once; the sender looks the account up and
    // writes the link and its message in the outbox in one transaction, marking the request
    // processed. A message is claimed for a while before it is sent (`claimed_until`), so that
    // two instances never send one twice. It holds no text: the link's token is a secret, made
    // when the message is sent, and the row names its link by the token's digest (`link_digest`,
    // as password_resets.token_hash). A sent message stays a while for the ceiling on mail a minute.
    R"SQL(
CREATE TABLE mail_outbox (
  id {ID},
  recipient TEXT NOT NULL,
  link_digest TEXT NOT NULL,
  created_at DOUBLE PRECISION NOT NULL,
  attempts INTEGER NOT NULL DEFAULT 0,
  next_attempt_at DOUBLE PRECISION NOT NULL,
  claimed_until DOUBLE PRECISION NOT NULL DEFAULT 0,
  sent_at DOUBLE PRECISION
);
CREATE INDEX mail_outbox_due ON mail_outbox (next_attempt_at) WHERE sent_at IS NULL;
CREATE INDEX mail_outbox_sent ON mail_outbox (sent_at) WHERE sent_at IS NOT NULL;
CREATE TABLE reset_requests (
  id {ID},
  email_key TEXT NOT NULL,
  device_identifier TEXT NOT NULL,
  client_key TEXT NOT NULL,
  created_at DOUBLE PRECISION NOT NULL,
  processed INTEGER NOT NULL DEFAULT 0
);
CREATE INDEX reset_requests_client ON reset_requests (client_key, created_at);
CREATE INDEX reset_requests_created ON reset_requests (created_at);
CREATE INDEX reset_requests_pending ON reset_requests (id) WHERE processed = 0;
)SQL",
    // 13: e-mails are unique by emailKey(), which also folds the four letters outside ASCII
    // whose other case is an ASCII letter into that letter, on both engines.
    R"SQL(
{FOLDED_EMAIL_KEY_INDEX}
)SQL",
    // 14: the installation's name of the upload that made each account's revision (none for a
    // reset, an older game's upload, or a revision made before this step), named in a refusal so
    // that an installation recognises as its own a copy whose reply it never read.
    R"SQL(
ALTER TABLE accounts ADD COLUMN upload_id TEXT;
)SQL",
    // 15: reset requests and their messages are served in turns, so that a flood from some
    // client addresses delays nobody else's mail by more than a round: a request's turn is how
    // many its address made in the hour before it, a message's how many its address or its
    // recipient had queued before it (`client_key` remembers the address that asked). Claims, the
    // ceiling and retries are read against the database's clock; the clamps that undo a clock set
    // back look for claims and retries far ahead.
    R"SQL(
ALTER TABLE reset_requests ADD COLUMN turn INTEGER NOT NULL DEFAULT 0;
DROP INDEX reset_requests_pending;
CREATE INDEX reset_requests_turns ON reset_requests (turn, id) WHERE processed = 0;
ALTER TABLE mail_outbox ADD COLUMN client_key TEXT NOT NULL DEFAULT '';
ALTER TABLE mail_outbox ADD COLUMN turn INTEGER NOT NULL DEFAULT 0;
CREATE INDEX mail_outbox_client ON mail_outbox (client_key);
CREATE INDEX mail_outbox_recipient ON mail_outbox (recipient);
CREATE INDEX mail_outbox_turns ON mail_outbox (turn, next_attempt_at, id) WHERE sent_at IS NULL;
CREATE INDEX mail_outbox_claims ON mail_outbox (claimed_until) WHERE sent_at IS NULL;
)SQL",
    // 16: each name's keys (NameKey.h): a new name is taken when another's has one of its keys.
    // The program makes them (StoredNameKeys.h), the same on both engines: the names stored
    // before get theirs as the step ends, and one whose key an earlier name holds keeps none, so
    // that names stored alike stay. A name set without its keys (by an instance of an earlier
    // build still running) loses the old name's, and gets its own at the next start; the partial
    // index finds the names without them (by one expression: with "name_key IS NULL OR ..." SQLite
    // would read them through the keys' indexes, all of them for each page, and sort them).
    // name_keys_made_with holds what the keys were made with (nameKeysMadeWith()).
    R"SQL(
ALTER TABLE accounts ADD COLUMN name_key TEXT;
ALTER TABLE accounts ADD COLUMN name_shape_key TEXT;
CREATE UNIQUE INDEX accounts_name_key ON accounts (name_key);
CREATE UNIQUE INDEX accounts_name_shape_key ON accounts (name_shape_key);
CREATE INDEX accounts_name_keys_missing ON accounts (id) WHERE (name_key || name_shape_key) IS NULL;
CREATE TABLE name_keys_made_with (recipe TEXT NOT NULL);
{NAME_KEYS_FORGOTTEN_ON_RENAME}
)SQL",
    // 17: the client addresses each account earned by signing in from them (KnownAddresses.h):
    // keyed digests of them, the latest few per account, each kept for a while after its last
    // sign-in (the time by which both the latest and the expired are found). The digests' key is
    // the service's own, in service_keys: the first instance to need it stores it, and every
    // instance on the database digests alike.
    R"SQL(
CREATE TABLE known_addresses (
  account_id INTEGER NOT NULL REFERENCES accounts(id) ON DELETE CASCADE,
  address_digest TEXT NOT NULL,
  signed_in_at DOUBLE PRECISION NOT NULL,
  PRIMARY KEY (account_id, address_digest)
);
CREATE INDEX known_addresses_signed_in ON known_addresses (signed_in_at);
CREATE TABLE service_keys (
  name TEXT PRIMARY KEY,
  secret TEXT NOT NULL
);
)SQL",
    // 18: a third key of each name, of the name in capitals (NameKey.h), beside the two of step
    // 16: the names without one are found, and a rename forgets it, as the others. The keys are
    // made again at the end of the step, as for a new recipe.
    R"SQL(
ALTER TABLE accounts ADD COLUMN name_capitals_key TEXT;
CREATE UNIQUE INDEX accounts_name_capitals_key ON accounts (name_capitals_key);
DROP INDEX accounts_name_keys_missing;
CREATE INDEX accounts_name_keys_missing ON accounts (id)
  WHERE (name_key || name_shape_key || name_capitals_key) IS NULL;
{NAME_KEYS_FORGOTTEN_ON_RENAME_WITH_CAPITALS}
)SQL",
};

static_assert(std::string_view(kSteps[kFoldedEmailKeyStep - 1]).find("{FOLDED_EMAIL_KEY_INDEX}") !=
              std::string_view::npos);
static_assert(std::string_view(kSteps[kNameKeyStep - 1]).find("name_shape_key") != std::string_view::npos);
static_assert(std::string_view(kSteps[kNameCapitalsKeyStep - 1]).find("name_capitals_key") != std::string_view::npos);

// The key of step 11's e-mail index: the ASCII letters' case only.
constexpr char const* kAsciiCaseEmailKey =
    "translate(email, 'ABCDEFGHIJKLMNOPQRSTUVWXYZ', 'abcdefghijklmnopqrstuvwxyz')";

constexpr char const* kPartialReferenceIndexes = R"SQL(
DROP INDEX comments_wall;
CREATE INDEX comments_wall ON comments (wall_owner_id, id) WHERE wall_owner_id IS NOT NULL;
DROP INDEX comments_ghost;
CREATE INDEX comments_ghost ON comments (ghost_id, id) WHERE ghost_id IS NOT NULL;
DROP INDEX comments_duel_result;
CREATE INDEX comments_duel_result ON comments (duel_result_id, id) WHERE duel_result_id IS NOT NULL;
DROP INDEX news_items_audience;
CREATE INDEX news_items_audience ON news_items (audience_id, id) WHERE audience_id IS NOT NULL;
)SQL";

// The index holds each name as SQLite's lower() gives it and matches case-sensitively: a phrase
// of it matches exactly the names whose lower() holds it, as "lower(name) LIKE" does. It keeps no
// copy of the names (content ''): triggers tell it the old name of one changed or removed.
constexpr char const* kSqliteNameSearchIndex = R"SQL(
CREATE VIRTUAL TABLE accounts_name_search USING fts5 (name, content = '', tokenize = 'trigram case_sensitive 1');
INSERT INTO accounts_name_search (rowid, name) SELECT id, lower(name) FROM accounts;
CREATE TRIGGER accounts_name_search_insert AFTER INSERT ON accounts BEGIN
  INSERT INTO accounts_name_search (rowid, name) VALUES (new.id, lower(new.name));
END;
CREATE TRIGGER accounts_name_search_delete AFTER DELETE ON accounts BEGIN
  INSERT INTO accounts_name_search (accounts_name_search, rowid, name) VALUES ('delete', old.id, lower(old.name));
END;
CREATE TRIGGER accounts_name_search_update AFTER UPDATE OF name ON accounts BEGIN
  INSERT INTO accounts_name_search (accounts_name_search, rowid, name) VALUES ('delete', old.id, lower(old.name));
  INSERT INTO accounts_name_search (rowid, name) VALUES (new.id, lower(new.name));
END;
)SQL";

// pg_trgm is a trusted extension: the database's owner may create it. The search reads names in
// order from an index that holds them too, without a visit to each account's row.
constexpr char const* kPostgresNameSearchIndex = R"SQL(
CREATE EXTENSION IF NOT EXISTS pg_trgm;
CREATE INDEX accounts_name_trigrams ON accounts USING gin (lower(name) gin_trgm_ops);
CREATE INDEX accounts_name_order ON accounts (lower(name), id) INCLUDE (name);
)SQL";

// Every trigram the names' index holds, kept three times, rotated so that each of its characters
// leads once: the trigrams holding a query of one or two characters are those with a rotation
// that begins with it (checked, since a rotation also joins the last character to the first).
// Each name of three characters or more that holds such a query holds one of them, so the
// names' index finds those names; names shorter than three characters (not accepted, but
// possible in older data) are few and have an index of their own. A trigram stays when its last
// name goes: it then finds nothing. The offsets reach well past the longest accepted name.
constexpr char const* kSqliteShortQueryIndex = R"SQL(
CREATE TABLE name_trigram_offsets (at INTEGER PRIMARY KEY);
WITH RECURSIVE offsets(at) AS (SELECT 1 UNION ALL SELECT at + 1 FROM offsets WHERE at < 256)
INSERT INTO name_trigram_offsets SELECT at FROM offsets;
CREATE TABLE name_trigrams (rotation TEXT NOT NULL, trigram TEXT NOT NULL, PRIMARY KEY (rotation, trigram)) WITHOUT ROWID;
INSERT OR IGNORE INTO name_trigrams (rotation, trigram)
  SELECT substr(t.trigram, r.at) || substr(t.trigram, 1, r.at - 1), t.trigram
  FROM (SELECT DISTINCT substr(lower(a.name), o.at, 3) AS trigram FROM accounts a
        JOIN name_trigram_offsets o ON o.at <= length(a.name) - 2) t
  JOIN name_trigram_offsets r ON r.at <= 3;
CREATE TRIGGER name_trigrams_insert AFTER INSERT ON accounts BEGIN
  INSERT OR IGNORE INTO name_trigrams (rotation, trigram)
    SELECT substr(substr(lower(new.name), o.at, 3), r.at) || substr(substr(lower(new.name), o.at, 3), 1, r.at - 1),
           substr(lower(new.name), o.at, 3)
    FROM name_trigram_offsets o JOIN name_trigram_offsets r ON r.at <= 3 WHERE o.at <= length(new.name) - 2;
END;
CREATE TRIGGER name_trigrams_update AFTER UPDATE OF name ON accounts BEGIN
  INSERT OR IGNORE INTO name_trigrams (rotation, trigram)
    SELECT substr(substr(lower(new.name), o.at, 3), r.at) || substr(substr(lower(new.name), o.at, 3), 1, r.at - 1),
           substr(lower(new.name), o.at, 3)
    FROM name_trigram_offsets o JOIN name_trigram_offsets r ON r.at <= 3 WHERE o.at <= length(new.name) - 2;
END;
CREATE INDEX accounts_short_names ON accounts (id) WHERE length(name) < 3;
)SQL";

// Every piece of one or two characters of each name's lower(), in a GIN index (pg_trgm keeps
// only letters and digits, and no piece shorter than three).
constexpr char const* kPostgresShortQueryIndex = R"SQL(
CREATE FUNCTION name_pieces(name text) RETURNS text[] LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$
  SELECT array_agg(DISTINCT substr(name, i, w)) FROM generate_series(1, length(name)) i, generate_series(1, 2) w
  WHERE i + w - 1 <= length(name)
$$;
CREATE INDEX accounts_name_pieces ON accounts USING gin (name_pieces(lower(name)));
)SQL";

// Setting a name forgets its keys: a rename sets the name, then the keys.
constexpr char const* kSqliteNameKeysForgottenOnRename = R"SQL(
CREATE TRIGGER accounts_name_keys_forgotten AFTER UPDATE OF name ON accounts BEGIN
  UPDATE accounts SET name_key = NULL, name_shape_key = NULL WHERE id = new.id;
END;
)SQL";

constexpr char const* kPostgresNameKeysForgottenOnRename = R"SQL(
CREATE FUNCTION accounts_name_keys_forgotten() RETURNS trigger LANGUAGE plpgsql AS $$
BEGIN
  NEW.name_key := NULL;
  NEW.name_shape_key := NULL;
  RETURN NEW;
END
$$;
CREATE TRIGGER accounts_name_keys_forgotten BEFORE UPDATE OF name ON accounts
  FOR EACH ROW EXECUTE FUNCTION accounts_name_keys_forgotten();
)SQL";

// The same with the key of step 18 beside them.
constexpr char const* kSqliteNameKeysWithCapitalsForgottenOnRename = R"SQL(
DROP TRIGGER accounts_name_keys_forgotten;
CREATE TRIGGER accounts_name_keys_forgotten AFTER UPDATE OF name ON accounts BEGIN
  UPDATE accounts SET name_key = NULL, name_shape_key = NULL, name_capitals_key = NULL WHERE id = new.id;
END;
)SQL";

constexpr char const* kPostgresNameKeysWithCapitalsForgottenOnRename = R"SQL(
CREATE OR REPLACE FUNCTION accounts_name_keys_forgotten() RETURNS trigger LANGUAGE plpgsql AS $$
BEGIN
  NEW.name_key := NULL;
  NEW.name_shape_key := NULL;
  NEW.name_capitals_key := NULL;
  RETURN NEW;
END
$$;
)SQL";

std::string forDialect(std::string sql, Dialect dialect)
{
    std::string const id = dialect == Dialect::Postgres ? "BIGSERIAL PRIMARY KEY" : "INTEGER PRIMARY KEY AUTOINCREMENT";
    auto replaceAll = [&sql](std::string const& name, std::string const& text) {
        for (size_t at = sql.find(name); at != std::string::npos; at = sql.find(name, at + text.size()))
            sql.replace(at, name.size(), text);
    };
    replaceAll("{ID}", id);
    replaceAll("{FRIENDSHIP_PAIR}", kFriendshipPair);
    replaceAll("{FRIENDSHIPS_PAIR_KEY_ONLY}",
               dialect == Dialect::Postgres
                   ? "ALTER TABLE friendships DROP CONSTRAINT friendships_pkey;\n"
                     "CREATE INDEX friendships_requester ON friendships (requester_id, target_id);"
                   : "");
    replaceAll("{PARTIAL_REFERENCE_INDEXES}", dialect == Dialect::Postgres ? kPartialReferenceIndexes : "");
    replaceAll("{NAME_SEARCH_INDEX}", dialect == Dialect::Postgres ? kPostgresNameSearchIndex : kSqliteNameSearchIndex);
    replaceAll("{EMAIL_KEY_INDEX}",
               dialect == Dialect::Postgres
                   ? std::string("DROP INDEX accounts_email;\nCREATE UNIQUE INDEX accounts_email ON accounts (") +
                         kAsciiCaseEmailKey + ");"
                   : std::string());
    replaceAll("{FOLDED_EMAIL_KEY_INDEX}",
               "DROP INDEX accounts_email;\nCREATE UNIQUE INDEX accounts_email ON accounts (" +
                   emailKeyOf(dialect, "email") + ");");
    replaceAll("{NAME_KEYS_FORGOTTEN_ON_RENAME}",
               dialect == Dialect::Postgres ? kPostgresNameKeysForgottenOnRename : kSqliteNameKeysForgottenOnRename);
    replaceAll("{NAME_KEYS_FORGOTTEN_ON_RENAME_WITH_CAPITALS}", dialect == Dialect::Postgres
                                                                    ? kPostgresNameKeysWithCapitalsForgottenOnRename
                                                                    : kSqliteNameKeysWithCapitalsForgottenOnRename);
    replaceAll("{SHORT_QUERY_INDEX}", dialect == Dialect::Postgres ? kPostgresShortQueryIndex : kSqliteShortQueryIndex);
    return sql;
}

// The key of the e-mails a step makes unique, when it does: the step stops on accounts whose
// e-mails share a key, and a database holding them is refused before it runs.
std::optional<std::string> emailKeyMadeUniqueBy(int64_t step, Dialect dialect)
{
    if (step == 11 && dialect == Dialect::Postgres)
        return kAsciiCaseEmailKey;
    if (step == kFoldedEmailKeyStep)
        return emailKeyOf(dialect, "email");
    return std::nullopt;
}

} // namespace

int latestSchemaVersion() { return static_cast<int>(kSteps.size()); }

int migrate(Database& database, LogLineWriter const& log)
{
    return static_cast<int>(migrateTo(database, latestSchemaVersion(), log));
}

int64_t migrateTo(Database& database, int64_t version, LogLineWriter const& log)
{
    Database::Lease connection = database.acquire();
    // Nothing is written before the database is known to be the service's own: the checks, the
    // mark and every step share one transaction.
    WriteTransaction transaction(*connection);
    // Instances starting together on one PostgreSQL database: one migrates, the others wait
    // and then find nothing left to do. (SQLite's BEGIN IMMEDIATE already serialises them.)
    if (database.dialect() == Dialect::Postgres)
        connection->run("SELECT pg_advisory_xact_lock(7514026)");
    DatabaseOwnership const ownership =
        inspectDatabase(*connection, database.dialect(), "the database", latestSchemaVersion());
    if (ownership.kind != DatabaseOwnership::Kind::Marked)
        markDatabase(*connection, database.dialect());
    else if (ownership.version == 0)
        connection->runScript("CREATE TABLE IF NOT EXISTS schema_migrations (version INTEGER PRIMARY KEY)");
    int64_t const target = std::min<int64_t>(version, latestSchemaVersion());
    for (int64_t step = ownership.version + 1; step <= target; ++step) {
        if (auto const key = emailKeyMadeUniqueBy(step, database.dialect()))
            refuseSharedEmailKeys(*connection, *key);
        connection->runScript(forDialect(kSteps[static_cast<size_t>(step - 1)], database.dialect()));
        connection->run("INSERT INTO schema_migrations (version) VALUES (?)", {step});
    }
    // At every start: an older instance may have stored names without keys since the last.
    if (std::max(target, ownership.version) >= kNameCapitalsKeyStep)
        keepNameKeys(*connection, log);
    transaction.commit();
    // A SQLite file with a log beside it is taken for the service's only when the file itself
    // carries the mark: copy the new mark in from the log now rather than at the next
    // checkpoint, which a crash could come before.
    if (database.dialect() == Dialect::Sqlite && ownership.kind == DatabaseOwnership::Kind::Unmarked)
        connection->run("PRAGMA wal_checkpoint(PASSIVE)");
    return std::max(target, ownership.version);
}

} // namespace quelm::service
