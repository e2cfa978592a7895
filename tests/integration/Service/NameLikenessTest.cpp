// Names that look like another one, over loopback HTTP on both engines: a name is stored in NFC,
// one that shows nothing or stray spaces is refused, and one that looks like a name another
// character holds is taken, at creation and at a rename alike; names in every script that look
// like nobody's are names.

#include "ServiceHarness.h"

#include "Service/Auth/Secrets.h"
#include "Service/Storage/Migrations.h"
#include "Service/Storage/NameKey.h"

using namespace quelm::test;
using namespace quelm::service;

namespace {

constexpr char const* kAccepted = "1";
constexpr char const* kTaken = "2";
constexpr char const* kRefused = "4";

class NameLikenessTest : public QuickHashServiceTest
{
protected:
    // A creation's name code, with whether the account was saved.
    std::pair<std::string, std::string> create(std::string const& name)
    {
        HttpReply const reply = createReply(name);
        return {reply.value("response.character_name_status_code"), reply.value("response.was_account_saved")};
    }
    HttpReply createReply(std::string const& name)
    {
        std::string const number = std::to_string(++mCreations);
        HttpReply const reply = service().postForm("accounts.xml", {{"device_identifier", "device-" + number},
                                                                    {"character_classification_id", "1"},
                                                                    {"name", name},
                                                                    {"email", "player" + number + "@example.org"},
                                                                    {"password", "secret-1"}});
        return reply;
    }
    std::string rename(CreatedAccount const& account, std::string const& name)
    {
        return service()
            .postForm("characters/update_name?_method=put", {{"name", name}}, account.credentials)
            .value("response.status");
    }
    std::string storedName(int64_t id)
    {
        return service().database().acquire()->run("SELECT name FROM accounts WHERE id = ?", {id}).text(0, 0);
    }

private:
    int mCreations = 0;
};

// A database an earlier build made, with names alike stored in it.
class StoredNamesTest : public TestDatabaseTest
{
protected:
    // An account stored straight into the database, as an earlier build kept it.
    int64_t storeAccount(Database& database, std::string const& name)
    {
        std::string const number = std::to_string(++mStored);
        return database.acquire()
            ->run("INSERT INTO accounts (device_identifier, device_token_hash, email, password_hash, name, "
                  "created_at) VALUES (?, '', ?, ?, ?, 0) RETURNING id",
                  {"device-" + number, "stored" + number + "@example.org", hashPassword("secret-1"), name})
            .integer(0, 0);
    }
    // The name code of a creation of `name` through `harness`, for a new device and e-mail.
    std::string createdNameCode(ServiceHarness& harness, std::string const& name)
    {
        std::string const number = std::to_string(++mCreated);
        return harness
            .postForm("accounts.xml", {{"device_identifier", "device-new-" + number},
                                       {"character_classification_id", "1"},
                                       {"name", name},
                                       {"email", "new" + number + "@example.org"},
                                       {"password", "secret-1"}})
            .value("response.character_name_status_code");
    }
    static std::string names(Database& database)
    {
        std::string text;
        SqlRows const rows = database.acquire()->run("SELECT id, name FROM accounts ORDER BY id");
        for (size_t i = 0; i < rows.rows.size(); ++i)
            text += std::to_string(rows.integer(i, 0)) + " " + rows.text(i, 1) + "\n";
        return text;
    }

    int mStored = 0;
    int mCreated = 0;
    LeastPasswordHashCost mLeastHashCost;
};

} // namespace

TEST_P(NameLikenessTest, NamesThatLookLikeAnothersAreTakenAndNamesThatShowNothingAreRefused)
{
    service().createAccount("Moonblade");
    service().createAccount("Kestrel");
    service().createAccount("Firefly");
    // Created in NFD (e and a combining acute), stored in NFC.
    HttpReply const decomposed = createReply("Moonblade\u0301");
    ASSERT_EQ(decomposed.value("response.was_account_saved"), "1") << decomposed.body;
    EXPECT_EQ(storedName(std::atoll(decomposed.value("response.character_id").c_str())), "Moonblad\u00E9");
    CreatedAccount const other = service().createAccount("Other");

    struct Case
    {
        char const* what;
        std::string name;
        char const* code;
    };
    std::vector<Case> cases = {
        {"Moonblad\u00E9 in NFC beside the one created in NFD", "Moonblad\u00E9", kTaken},
        {"Moonblad\u00E9 in NFD beside the one stored", "Moonblade\u0301", kTaken},
        {"a leading space", " Moonblade", kRefused},
        {"a trailing space", "Moonblade ", kRefused},
        {"a doubled space", "Moon  blade", kRefused},
        {"spaces only", "     ", kRefused},
        {"another case", "MOONBLADE", kTaken},
        {"a Cyrillic o", "M\u043Eonblade", kTaken},
        {"Cyrillic o and a", "M\u043E\u043Enbl\u0430de", kTaken},
        {"full-width letters", "\uFF2D\uFF4F\uFF4F\uFF4E\uFF42\uFF4C\uFF41\uFF44\uFF45", kTaken},
        {"one full-width letter", "Moon\uFF42lade", kTaken},
        {"the fi and fl ligatures", "\uFB01re\uFB02y", kTaken},
        {"a combining low line last", "Moonblade\u0332", kRefused},
        {"a combining low line inside", "Moonb\u0332lade", kRefused},
        {"a combining overline", "Moonb\u0305lade", kRefused},
        {"an enclosing circle", "Moonblade\u20DD", kRefused},
        {"the Kelvin sign", "\u212Aestrel", kTaken},
        {"the Kelvin sign, the rest in capitals", "\u212AESTREL", kTaken},
        {"one acute twice on one letter", "Moonbla\u0301\u0301de", kRefused},
        {"a digit one for an l", "Moonb1ade", kTaken},
        {"zeros for capital Os", "M00NBLADE", kTaken},
        {"r and n for an m", "rnoonblade", kTaken},
        {"a Cyrillic capital em", "\u041Coonblade", kTaken},
        {"a Greek capital kappa", "\u039Aestrel", kTaken},
        {"a combining acute first", "\u0301Abc", kRefused},
        {"a combining diaeresis before a name", "\u0308Moonblade", kRefused},
        {"a spacing combining mark first", "\u093EAbc", kRefused},
    };
    struct Blank
    {
        char const* what;
        std::string character;
    };
    for (Blank const& blank :
         {Blank{"U+2800 braille pattern blank", "\u2800"}, Blank{"U+1D159 musical symbol null notehead", "\U0001D159"},
          Blank{"U+FFFC object replacement character", "\uFFFC"},
          Blank{"U+16FE4 Khitan small script filler", "\U00016FE4"}}) {
        cases.push_back({blank.what, blank.character + blank.character + blank.character, kRefused});
        cases.push_back({blank.what, "Moon" + blank.character + "blade", kRefused});
        cases.push_back({blank.what, blank.character + "Moonblade", kRefused});
        cases.push_back({blank.what, "Moonblade" + blank.character, kRefused});
        cases.push_back({blank.what, "Moon" + blank.character + "Sky", kRefused});
    }
    for (Case const& c : cases) {
        EXPECT_EQ(create(c.name), std::make_pair(std::string(c.code), std::string("0"))) << c.what << ": " << c.name;
        EXPECT_EQ(rename(other, c.name), c.code) << c.what << ": " << c.name;
    }
    EXPECT_EQ(storedName(other.id), "Other");

    // Visible names in many scripts, none like another's; each stored in NFC.
    struct Visible
    {
        std::string sent;
        std::string stored;
    };
    Visible const visible[] = {
        {"Moon blade", "Moon blade"},
        {"Moonbl\u00E4de", "Moonbl\u00E4de"},
        {"Moonbla\u0301de", "Moonbl\u00E1de"},
        {"\uBB38\uBE14\uB808\uC774\uB4DC", "\uBB38\uBE14\uB808\uC774\uB4DC"},
        {"\u1106\u116E\u11AB\u1107\u1173\u11AF\u1103\u1173", "\uBB38\uBE14\uB4DC"},
        {"\u041C\u0443\u043D\u0431\u043B\u0435\u0439\u0434", "\u041C\u0443\u043D\u0431\u043B\u0435\u0439\u0434"},
        {"\u6708\u5F71\u5203", "\u6708\u5F71\u5203"},
        {"\u03A3\u03B5\u03BB\u03AE\u03BD\u03B7", "\u03A3\u03B5\u03BB\u03AE\u03BD\u03B7"},
        {"\u053C\u0578\u0582\u057D\u056B\u0576", "\u053C\u0578\u0582\u057D\u056B\u0576"},
        {"\u10DB\u10D7\u10D5\u10D0\u10E0\u10D4", "\u10DB\u10D7\u10D5\u10D0\u10E0\u10D4"},
        {"\u05D9\u05B8\u05E8\u05B5\u05D7\u05B7", "\u05D9\u05B8\u05E8\u05B5\u05D7\u05B7"},
        {"\u0642\u0645\u0631 \u0627\u0644\u0644\u064A\u0644", "\u0642\u0645\u0631 \u0627\u0644\u0644\u064A\u0644"},
        {"\u0642\u064E\u0645\u064E\u0631", "\u0642\u064E\u0645\u064E\u0631"},
        {"\u091A\u0902\u0926\u094D\u0930\u092E\u093E", "\u091A\u0902\u0926\u094D\u0930\u092E\u093E"},
        {"\u099A\u09BE\u0981\u09A6", "\u099A\u09BE\u0981\u09A6"},
        {"\u0A1A\u0A70\u0A26", "\u0A1A\u0A70\u0A26"},
        {"\u0A9A\u0A82\u0AA6\u0ACD\u0AB0", "\u0A9A\u0A82\u0AA6\u0ACD\u0AB0"},
        {"\u0B1C\u0B39\u0B4D\u0B28", "\u0B1C\u0B39\u0B4D\u0B28"},
        {"\u0BA8\u0BBF\u0BB2\u0BBE", "\u0BA8\u0BBF\u0BB2\u0BBE"},
        {"\u0C1A\u0C02\u0C26\u0C4D\u0C30\u0C41\u0C21\u0C41", "\u0C1A\u0C02\u0C26\u0C4D\u0C30\u0C41\u0C21\u0C41"},
        {"\u0C9A\u0C82\u0CA6\u0CCD\u0CB0", "\u0C9A\u0C82\u0CA6\u0CCD\u0CB0"},
        {"\u0D1A\u0D28\u0D4D\u0D26\u0D4D\u0D30\u0D7B", "\u0D1A\u0D28\u0D4D\u0D26\u0D4D\u0D30\u0D7B"},
        {"\u0DC3\u0DB3\u0DD4\u0DB1\u0DCA", "\u0DC3\u0DB3\u0DD4\u0DB1\u0DCA"},
        {"\u0E1E\u0E23\u0E30\u0E08\u0E31\u0E19\u0E17\u0E23\u0E4C",
         "\u0E1E\u0E23\u0E30\u0E08\u0E31\u0E19\u0E17\u0E23\u0E4C"},
        {"\u0EC0\u0E94\u0EB7\u0EAD\u0E99", "\u0EC0\u0E94\u0EB7\u0EAD\u0E99"},
        {"\u0F5F\u0FB3\u0F0B\u0F56", "\u0F5F\u0FB3\u0F0B\u0F56"},
        {"\u101C\u1019\u1004\u103A\u1038", "\u101C\u1019\u1004\u103A\u1038"},
        {"\u1796\u17D2\u179A\u17C7\u1785\u1793\u17D2\u1791", "\u1796\u17D2\u179A\u17C7\u1785\u1793\u17D2\u1791"},
        {"\u3064\u304D\u304B\u3052", "\u3064\u304D\u304B\u3052"},
        {"\u30C4\u30AD\u30AB\u30B1\u3099", "\u30C4\u30AD\u30AB\u30B2"},
        {"\u1328\u1228\u1243", "\u1328\u1228\u1243"},
        {"\u1403\u14C2\u1431\u140A", "\u1403\u14C2\u1431\u140A"},
        {"\u2D5C\u2D30\u2D4D\u2D3B\u2D59\u2D5C", "\u2D5C\u2D30\u2D4D\u2D3B\u2D59\u2D5C"},
        {"\u078B\u07A6\u0782\u0791\u07AA", "\u078B\u07A6\u0782\u0791\u07AA"},
        {"\u0723\u0717\u072A\u0710", "\u0723\u0717\u072A\u0710"},
        {"Nguy\u1EC5n V\u0103n", "Nguy\u1EC5n V\u0103n"},
        {"O'Brien-Smith", "O'Brien-Smith"},
        {"Zo\u00EB\u2605Star", "Zo\u00EB\u2605Star"},
        {"\u0141ucja \u017B\u00F3\u0142\u0107", "\u0141ucja \u017B\u00F3\u0142\u0107"},
    };
    for (Visible const& name : visible) {
        EXPECT_EQ(rename(other, name.sent), kAccepted) << name.sent;
        EXPECT_EQ(storedName(other.id), name.stored) << name.sent;
    }
    // A visible name is a new account's too, and then the one holding it.
    EXPECT_EQ(create("\u0141ucja \u017B\u00F3\u0142\u0107"), std::make_pair(std::string(kTaken), std::string("0")));
    EXPECT_EQ(create("\u05D9\u05B8\u05E8\u05B5\u05D7\u05B7"), std::make_pair(std::string(kAccepted), std::string("1")));
    EXPECT_EQ(rename(other, "\u05D9\u05B8\u05E8\u05B5\u05D7\u05B7"), kTaken);
}

// Names that look alike neither as written nor in one case are both names, whichever came first:
// a capital I looks like a small l, and a small l is a capital L in another case, but a capital I
// does not look like a capital L. Beside them, names alike in one of those ways.
TEST_P(NameLikenessTest, NamesAlikeOnlyThroughAnotherCaseOfALookAlikeAreNames)
{
    struct Pair
    {
        char const* first;
        char const* second;
        char const* code;
    };
    Pair const pairs[] = {
        {"Ian", "Lan", kAccepted}, {"Ida", "Lda", kAccepted},   {"Iman", "Lman", kAccepted},
        {"Ion", "Lon", kAccepted}, {"Liam", "Iiam", kAccepted}, {"ALI", "ALL", kAccepted},
        {"ELI", "ELL", kAccepted}, {"IRIS", "LRIS", kAccepted}, {"Ilona", "llona", kTaken},
        {"Ivan", "IVAN", kTaken},  {"Oslo", "0SLO", kTaken},    {"Arnie", "Amie", kTaken},
        {"Bell", "Be11", kTaken},  {"Nico", "NIC0", kTaken},    {"Ulla", "U11A", kTaken},
    };
    CreatedAccount const other = service().createAccount("Other");
    for (Pair const& pair : pairs) {
        EXPECT_EQ(create(pair.first), std::make_pair(std::string(kAccepted), std::string("1"))) << pair.first;
        bool const accepted = std::string(pair.code) == kAccepted;
        EXPECT_EQ(create(pair.second), std::make_pair(std::string(pair.code), std::string(accepted ? "1" : "0")))
            << pair.first << " then " << pair.second;
        // Taken at a rename alike.
        if (!accepted) {
            EXPECT_EQ(rename(other, pair.second), kTaken) << pair.first << " then " << pair.second;
        }
    }
}

// Names stored alike before names had keys stay as they are, each told to the log at every start
// (a bounded number of lines); new names like them are taken, and one of them may still take a
// name of its own.
TEST_P(StoredNamesTest, StoredNamesAlikeStayAndAreToldAtEachStart)
{
    initialiseSecrets();
    std::string const wide = "\uFF2D\uFF4F\uFF4F\uFF4E\uFF42\uFF4C\uFF41\uFF44\uFF45";
    std::vector<std::string> lines;
    LogLineWriter const log = [&lines](std::string const& line) { lines.push_back(line); };
    int64_t moonblade = 0, cyrillic = 0, isolated = 0, kestrel = 0;
    std::string before;
    {
        auto database = openDatabase(mUrl);
        ASSERT_EQ(migrateTo(*database, kNameKeyStep - 1), kNameKeyStep - 1);
        moonblade = storeAccount(*database, "Moonblade");
        cyrillic = storeAccount(*database, "M\u043Eonblade");
        int64_t const fullWidth = storeAccount(*database, wide);
        kestrel = storeAccount(*database, "Kestrel");
        int64_t const overridden = storeAccount(*database, "Evil\u202Eman");
        isolated = storeAccount(*database, "Evil\u2066man");
        // Twenty names with a Latin e and the same with a Cyrillic one.
        for (char const letter : std::string("ABCDEFGHJKMNPQRSTUVW")) {
            storeAccount(*database, std::string("Stone") + letter);
            storeAccount(*database, std::string("Ston\u0435") + letter);
        }
        before = names(*database);

        EXPECT_EQ(migrate(*database, log), latestSchemaVersion());
        ASSERT_EQ(lines.size(), kMostAlikeNamesLogged + 1);
        EXPECT_EQ(lines[0], "stored names look alike (both kept): account " + std::to_string(cyrillic) +
                                " \"M\u043Eonblade\" and account " + std::to_string(moonblade) + " \"Moonblade\"");
        EXPECT_EQ(lines[1], "stored names look alike (both kept): account " + std::to_string(fullWidth) + " \"" + wide +
                                "\" and account " + std::to_string(moonblade) + " \"Moonblade\"");
        // Characters that reorder a line are shown by their numbers.
        EXPECT_EQ(lines[2], "stored names look alike (both kept): account " + std::to_string(isolated) +
                                " \"Evil\\u{2066}man\" and account " + std::to_string(overridden) +
                                " \"Evil\\u{202E}man\"");
        EXPECT_EQ(lines.back(), "3 more stored names look like another account's (not listed, all kept)");
        EXPECT_EQ(names(*database), before);

        // The next start tells them again, once each.
        lines.clear();
        migrate(*database, log);
        EXPECT_EQ(lines.size(), kMostAlikeNamesLogged + 1);
        EXPECT_EQ(names(*database), before);
    }

    ServiceHarness harness(mUrl);
    auto create = [&](std::string const& name) { return createdNameCode(harness, name); };
    for (std::string const& name : {std::string("MOONBLADE"), std::string("Mo\u043Enblade"), wide,
                                    std::string("Ston\u0435A"), std::string("StoneT"), std::string("Evilman")})
        EXPECT_EQ(create(name), "2") << name;
    // A stored name alike another's still signs in and takes a name of its own; the one it leaves
    // is taken by the one it was alike.
    Credentials const cyrillicCredentials{"stored2@example.org", "secret-1"};
    auto rename = [&](Credentials const& as, std::string const& name) {
        return harness.postForm("characters/update_name?_method=put", {{"name", name}}, as).value("response.status");
    };
    EXPECT_EQ(rename(cyrillicCredentials, "Moonshadow"), "1");
    EXPECT_EQ(create("Moonshad\u043Ew"), "2");
    EXPECT_EQ(create("Moonblade"), "2");
    lines.clear();
    migrate(harness.database(), log);
    EXPECT_EQ(lines.size(), kMostAlikeNamesLogged + 1);
    EXPECT_EQ(lines.back(), "2 more stored names look like another account's (not listed, all kept)");

    // An instance of an earlier build still running sets a name without its keys: the old name's
    // are forgotten at once, the new name's made at the next start.
    harness.database().acquire()->run("UPDATE accounts SET name = 'Falcon' WHERE id = ?", {kestrel});
    SqlRows const forgotten = harness.database().acquire()->run(
        "SELECT name_key, name_shape_key, name_capitals_key FROM accounts WHERE id = ?", {kestrel});
    for (size_t column = 0; column < 3; ++column)
        EXPECT_TRUE(forgotten.isNull(0, column)) << column;
    migrate(harness.database(), log);
    EXPECT_EQ(create("Fa1con"), "2");
    EXPECT_EQ(create("\u212Aestrel"), "1");

    // Keys made with another ICU are all made again.
    harness.database().acquire()->run("UPDATE name_keys_made_with SET recipe = '1 ICU 1.0 Unicode 1.0'");
    harness.database().acquire()->run("UPDATE accounts SET name_key = 'stale', name_shape_key = 'stale' WHERE id = ?",
                                      {moonblade});
    lines.clear();
    migrate(harness.database(), log);
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines[0],
              "names' keys made again with " + nameKeysMadeWith() + " (they were made with 1 ICU 1.0 Unicode 1.0)");
    SqlRows const keys = harness.database().acquire()->run(
        "SELECT name_key, name_shape_key, name_capitals_key FROM accounts WHERE id = ?", {moonblade});
    EXPECT_EQ(keys.text(0, 0), nameKeysOf("Moonblade").folded);
    EXPECT_EQ(keys.text(0, 1), nameKeysOf("Moonblade").shape);
    EXPECT_EQ(keys.text(0, 2), nameKeysOf("Moonblade").capitals);
    EXPECT_EQ(create("Mo\u043Enblade"), "2");
}

// A database of the build before the third key, its names keyed by that build's recipe (two keys,
// "Ian" and "Lan" alike): brought up to date, every name gets its three keys of this recipe, and
// the names it refused before are names.
TEST_P(StoredNamesTest, KeysOfAnEarlierRecipeAreMadeAgainWithTheThirdKey)
{
    initialiseSecrets();
    std::vector<std::string> lines;
    LogLineWriter const log = [&lines](std::string const& line) { lines.push_back(line); };
    int64_t ian = 0, capitals = 0;
    {
        auto database = openDatabase(mUrl);
        ASSERT_EQ(migrateTo(*database, kNameCapitalsKeyStep - 1), kNameCapitalsKeyStep - 1);
        ian = storeAccount(*database, "Ian");
        capitals = storeAccount(*database, "MOONBLADE");
        // The keys as that build kept them: "Ian"'s shape key was "lan".
        auto connection = database->acquire();
        connection->run("UPDATE accounts SET name_key = 'ian', name_shape_key = 'lan' WHERE id = ?", {ian});
        connection->run("UPDATE accounts SET name_key = 'moonblade-1', name_shape_key = 'MOONBLADE-1' WHERE id = ?",
                        {capitals});
        connection->run("INSERT INTO name_keys_made_with (recipe) VALUES ('1 ICU 74.2 Unicode 15.1')");
    }
    {
        auto database = openDatabase(mUrl);
        EXPECT_EQ(migrate(*database, log), latestSchemaVersion());
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_EQ(lines[0], "names' keys made again with " + nameKeysMadeWith() +
                                " (they were made with 1 ICU 74.2 Unicode 15.1)");
        SqlRows const keys =
            database->acquire()->run("SELECT name_key, name_shape_key, name_capitals_key FROM accounts ORDER BY id");
        ASSERT_EQ(keys.rows.size(), 2u);
        for (auto const& [row, name] : {std::pair<size_t, char const*>{0, "Ian"}, {1, "MOONBLADE"}}) {
            NameKeys const made = nameKeysOf(name);
            EXPECT_EQ(keys.text(row, 0), made.folded) << name;
            EXPECT_EQ(keys.text(row, 1), made.shape) << name;
            EXPECT_EQ(keys.text(row, 2), made.capitals) << name;
        }
    }
    ServiceHarness harness(mUrl);
    auto create = [&](std::string const& name) { return createdNameCode(harness, name); };
    EXPECT_EQ(create("Lan"), "1");
    EXPECT_EQ(create("lan"), "2");
    EXPECT_EQ(create("M00NBLADE"), "2");
    EXPECT_EQ(create("Moonblade"), "2");
}

INSTANTIATE_TEST_SUITE_P(Engines, StoredNamesTest, ::testing::Values(Backend::Sqlite, Backend::Postgres), backendName);

INSTANTIATE_TEST_SUITE_P(Engines, NameLikenessTest, ::testing::Values(Backend::Sqlite, Backend::Postgres), backendName);
