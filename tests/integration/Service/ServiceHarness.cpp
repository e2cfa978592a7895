/*
 * Runs the web service inside the test process on a loopback port and talks to it over plain
 * sockets. The constructor migrates the database, binds, and then serves on a thread that the
 * destructor stops and joins. The request helpers build their text and pass it to send, which
 * reads one reply until the service closes the connection; the seed methods write rows straight to
 * the database instead. The fixtures give each test a new database, and skip the test when its
 * engine is not available.
 */
#include "ServiceHarness.h"

#include "Kernel/Xml/XmlDocument.h"
#include "Platform/Email/EmailPrompter.h"
#include "Service/Auth/Secrets.h"
#include "Service/Storage/Migrations.h"
#include "support/service/ThrowawayPostgres.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sodium.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>

namespace quelm::test {

// GoogleTest puts this in the test's name, where only letters, digits and underscores are allowed.
std::string backendName(::testing::TestParamInfo<Backend> const& info)
{
    return info.param == Backend::Sqlite ? "Sqlite" : "Postgres";
}

// Encodes through EmailPrompter, as HttpReply::value decodes through it.
std::string escaped(std::string const& text)
{
    return EmailPrompter::convertToValidParameter(onRetainedPtr<NSString>(text)).str();
}

std::vector<CredentialChange> alicesCredentialChanges(Credentials const& first)
{
    Credentials const newPassword{"Alice@example.org", "secret-2"};
    return {{"the password", first, newPassword}, {"the e-mail", newPassword, {"alice2@example.org", "secret-2"}}};
}

std::string HttpReply::value(char const* path) const
{
    // The body is parsed anew on each call, and `path` names the element from the root down with
    // dots, as in "response.character_id".
    ns::Ref<XmlDocument> document =
        XmlDocument::xmlDocumentWithData(std::span(reinterpret_cast<uint8_t const*>(body.data()), body.size()));
    onRetainedPtr<NSString> decoded = EmailPrompter::convertFromValidParameter(document->getElementValue(path));
    // A value that cannot be decoded becomes a visible marker, so that a failing comparison shows
    // it and it cannot pass for an empty element.
    return decoded.isNil() ? std::string("<undecodable>") : decoded.str();
}

bool HttpReply::paginated() const
{
    // send stores header names in lower case, so the lookup has to use lower case too.
    auto const found = headers.find("content-disposition");
    return found != headers.end() && found->second == "paginated";
}

ServiceHarness::ServiceHarness(std::string const& databaseUrl, service::HttpLimits const& limits,
                               std::string const& certificate, std::string const& key,
                               service::AddressRanges const& balancers, unsigned int hashingSlots)
{
    service::initialiseSecrets();
    auto database = service::openDatabase(databaseUrl);
    // The tables must exist before the service gets the database, which is moved into it just
    // below.
    service::migrate(*database);
    // Both clocks read the harness's own members at each call, so a test can move the time while
    // the service runs. They hold `this`, so the harness must stay where it is for as long as the
    // service lives.
    mService = std::make_unique<service::WebService>(
        std::move(database), [this] { return now.load(); }, hashingSlots,
        [this](service::Connection&, service::Dialect) { return databaseNow.load(); });
    mFrontEnd = std::make_unique<service::HttpFrontEnd>(*mService, limits);
    // Set before the port is bound, so that no connection is taken without the balancers being
    // known.
    mFrontEnd->takeProxyHeadersFrom(balancers);
    // Port 0 lets the system pick a free port, so several harnesses can run at once; the number is
    // known only after binding.
    if (mFrontEnd->bind(service::ListenAddress{"127.0.0.1", 0}, certificate, key) !=
        service::HttpFrontEnd::StartResult::Listening)
        throw std::runtime_error("cannot listen on loopback");
    mPort = mFrontEnd->port();
    // The thread starts last, when the port is already bound and recorded, so a failed bind throws
    // with no thread left to join.
    mServing = std::thread([this] { mFrontEnd->serve(); });
}

// stop has to come before join, which waits for serve to return. Joining here, before the members
// are destroyed, keeps the thread from using a front end that is gone.
ServiceHarness::~ServiceHarness()
{
    mFrontEnd->stop();
    mServing.join();
}

// A plain HTTP/1.1 exchange on a new connection, so the test sees exactly the bytes it sends.
HttpReply ServiceHarness::send(std::string const& request, std::string const& from)
{
    // Returned as it is when a socket step fails or no full reply head arrives, so callers see a
    // failure as a reply without a status.
    HttpReply reply;
    int const fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in source{};
    source.sin_family = AF_INET;
    // Binding the source address before connecting is what makes the service see `from` as the
    // client. The source port stays 0, so the system picks one.
    if (::inet_pton(AF_INET, from.c_str(), &source.sin_addr) != 1 ||
        ::bind(fd, reinterpret_cast<sockaddr*>(&source), sizeof source) != 0) {
        ::close(fd);
        return reply;
    }
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<uint16_t>(mPort));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        ::close(fd);
        return reply;
    }
    size_t sent = 0;
    while (sent < request.size()) {
        // MSG_NOSIGNAL turns a write to a connection the service has closed into an error; without
        // it SIGPIPE would end the whole test program. A call may take only part of the bytes,
        // hence the loop.
        ssize_t const n = ::send(fd, request.data() + sent, request.size() - sent, MSG_NOSIGNAL);
        if (n <= 0)
            break; // the server may answer (413) and close before reading everything
        sent += static_cast<size_t>(n);
    }
    std::string raw;
    char buffer[65536];
    ssize_t n = 0;
    // Reads until the service closes the connection, which is why head asks for "Connection:
    // close"; on a connection kept open this would go on waiting.
    while ((n = ::recv(fd, buffer, sizeof buffer, 0)) > 0)
        raw.append(buffer, static_cast<size_t>(n));
    ::close(fd);
    size_t const headEnd = raw.find("\r\n\r\n");
    // Twelve bytes are the least that hold a status: nine for "HTTP/1.1 " and three digits.
    if (headEnd == std::string::npos || raw.size() < 12)
        return reply;
    reply.status = std::atoi(raw.c_str() + 9);
    std::string const head = raw.substr(0, headEnd);
    // `line` stands at the line end before a field, at first the one that closes the status line.
    // For "HTTP/1.1 200 OK\r\nA: b" it is 15, so the field starts at 17 and, with no further line
    // end, runs to the end of the head.
    size_t line = head.find("\r\n");
    while (line != std::string::npos) {
        size_t const next = head.find("\r\n", line + 2);
        std::string const field =
            head.substr(line + 2, next == std::string::npos ? std::string::npos : next - line - 2);
        size_t const colon = field.find(':');
        if (colon != std::string::npos) {
            std::string name = field.substr(0, colon);
            // Header names are case-insensitive, so one spelling is kept for lookups. The cast
            // matters because tolower is undefined for negative values.
            for (char& c : name)
                c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
            reply.headers[name] = field.substr(field.find_first_not_of(' ', colon + 1));
        }
        line = next;
    }
    reply.body = raw.substr(headEnd + 4);
    return reply;
}

std::string basicAuthorization(Credentials const& credentials)
{
    std::string const plain = credentials.email + ":" + credentials.password;
    // The encoded length from libsodium includes a terminating NUL, which the resize below
    // removes: "a:b" asks for 5 bytes and leaves 4 characters.
    std::string encoded(sodium_base64_encoded_len(plain.size(), sodium_base64_VARIANT_ORIGINAL), '\0');
    sodium_bin2base64(encoded.data(), encoded.size(), reinterpret_cast<unsigned char const*>(plain.data()),
                      plain.size(), sodium_base64_VARIANT_ORIGINAL);
    encoded.resize(std::strlen(encoded.c_str()));
    return "Basic " + encoded;
}

namespace {

// Ends after the last header line without the blank line, so that post can add its headers first;
// the callers append "\r\n" and any body.
std::string head(std::string const& method, std::string const& target, std::optional<Credentials> const& as,
                 std::vector<std::pair<std::string, std::string>> const& headers)
{
    std::string text = method + " /" + target + " HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n";
    if (as)
        text += "Authorization: " + basicAuthorization(*as) + "\r\n";
    for (auto const& [name, value] : headers)
        text += name + ": " + value + "\r\n";
    return text;
}

} // namespace

HttpReply ServiceHarness::get(std::string const& target, std::optional<Credentials> const& as,
                              std::vector<std::pair<std::string, std::string>> headers, std::string const& from)
{
    return send(head("GET", target, as, headers) + "\r\n", from);
}

HttpReply ServiceHarness::post(std::string const& target, std::string const& body, std::string const& contentType,
                               std::optional<Credentials> const& as,
                               std::vector<std::pair<std::string, std::string>> headers,
                               std::optional<std::string> const& from)
{
    headers.emplace_back("Content-Type", contentType);
    headers.emplace_back("Content-Length", std::to_string(body.size()));
    // Each account is made from a computer of its own, as players make theirs: the service
    // limits the accounts made from one address.
    std::string source = from.value_or("127.0.0.1");
    // Applies only when the caller names no address; an explicit `from` is kept, so a test can
    // still make several accounts from one address.
    if (!from && target.rfind("accounts.xml", 0) == 0) {
        int const n = mCreations++;
        source = "127.62." + std::to_string(n / 250) + "." + std::to_string(n % 250 + 1);
    }
    return send(head("POST", target, as, headers) + "\r\n" + body, source);
}

HttpReply ServiceHarness::postForm(std::string const& target,
                                   std::vector<std::pair<std::string, std::string>> const& fields,
                                   std::optional<Credentials> const& as,
                                   std::vector<std::pair<std::string, std::string>> headers,
                                   std::optional<std::string> const& from)
{
    std::string body;
    // Only the values are escaped; names are sent as given and must need no escaping.
    for (auto const& [name, value] : fields)
        body += (body.empty() ? "" : "&") + name + "=" + escaped(value);
    return post(target, body, "application/x-www-form-urlencoded", as, std::move(headers), from);
}

HttpReply ServiceHarness::postMultipart(std::string const& target,
                                        std::vector<std::pair<std::string, std::string>> const& fields,
                                        std::optional<Credentials> const& as)
{
    // Fixed, so no field may contain it, or the part would end early.
    std::string const boundary = "sadf8as9fha3fpaef8ah";
    std::string body;
    for (auto const& [name, value] : fields)
        body += "--" + boundary + "\r\nContent-Disposition: form-data; name=\"" + name + "\"\r\n\r\n" + escaped(value) +
                "\r\n";
    // The two dashes after the boundary mark the end of the last part.
    body += "--" + boundary + "--";
    // The boundary follows a comma here, not the usual semicolon, so the service has to accept
    // that form.
    return post(target, body, "multipart/form-data,boundary=" + boundary, as);
}

// Goes through the service's own sign-up, from an address that post chooses. Device and e-mail
// derive from the name, so accounts on one database should have different names.
CreatedAccount ServiceHarness::createAccount(std::string const& name, std::string const& password)
{
    CreatedAccount account;
    account.device = "device-" + name;
    account.credentials = Credentials{name + "@example.org", password};
    HttpReply const reply = postForm("accounts.xml", {{"device_identifier", account.device},
                                                      {"character_classification_id", "1"},
                                                      {"name", name},
                                                      {"email", account.credentials.email},
                                                      {"password", password}});
    // ASSERT macros return without a value and cannot be used here; after a failure the test goes
    // on with whatever the reply held, and an id that is no number becomes 0.
    EXPECT_EQ(reply.status, 200);
    EXPECT_EQ(reply.value("response.was_account_saved"), "1") << reply.body;
    account.id = std::atoll(reply.value("response.character_id").c_str());
    account.token = reply.value("response.device_token");
    return account;
}

int64_t ServiceHarness::seedAccount(std::string const& name)
{
    ++mSeeded;
    auto connection = database().acquire();
    // RETURNING gives the new id back from the same statement, as the only column of its one row.
    return connection
        ->run("INSERT INTO accounts (device_identifier, device_token_hash, email, password_hash, name, created_at) "
              "VALUES (?, '', ?, '', ?, 0) RETURNING id",
              {"seeded-" + std::to_string(mSeeded), "seeded" + std::to_string(mSeeded) + "@example.org", name})
        .integer(0, 0);
}

// Everything not passed in is fixed, and the score follows from the rating: 150 is stored with a
// score of 1500.
int64_t ServiceHarness::seedGhost(int64_t characterId, int rating, bool active, std::string const& tools)
{
    auto connection = database().acquire();
    return connection
        ->run("INSERT INTO ghosts (character_id, active, rating, score, wins, losses, damage_towards_score, tools, "
              "recording_id, highest_multiplier, created_at) VALUES (?, ?, ?, ?, 3, 2, 1.5, ?, 77, 4, 0) RETURNING id",
              {characterId, int64_t{active ? 1 : 0}, int64_t{rating}, int64_t{rating * 10}, tools})
        .integer(0, 0);
}

// Inserts the duel alone; the wins, losses and score in the ghost's row are not updated here.
int64_t ServiceHarness::seedDuel(int64_t ghostId, int64_t challengerId, bool challengerWon, double challengerScore,
                                 double ghostScore)
{
    auto connection = database().acquire();
    return connection
        ->run("INSERT INTO duel_results (ghost_id, challenger_id, did_challenger_win, final_challenger_score, "
              "final_ghost_score, challenger_tools, created_at) VALUES (?, ?, ?, ?, ?, '7:1', 0) RETURNING id",
              {ghostId, challengerId, int64_t{challengerWon ? 1 : 0}, challengerScore, ghostScore})
        .integer(0, 0);
}

// An empty url tells the fixture to skip, with skipReason saying why. Only SQLite gets a folder,
// so an empty folder means there is nothing to delete.
TestDatabase newTestDatabase(Backend backend)
{
    TestDatabase database;
    if (backend == Backend::Postgres) {
        ThrowawayPostgres& server = ThrowawayPostgres::shared();
        if (server.available())
            database.url = server.newDatabaseUrl();
        else
            database.skipReason = "PostgreSQL half skipped: " + server.reason();
        return database;
    }
    // mkdtemp writes the chosen name over the X's, so this must be a writable array and not a
    // pointer to a literal.
    char folder[] = "/tmp/quelm-service-test-XXXXXX";
    if (::mkdtemp(folder) == nullptr)
        throw std::runtime_error(std::string("no temporary folder: ") + std::strerror(errno));
    database.folder = folder;
    database.url = "sqlite:" + (database.folder / "service.sqlite").string();
    return database;
}

void TestDatabaseTest::SetUp()
{
    mDatabase = newTestDatabase(GetParam());
    // GTEST_SKIP returns from SetUp and the test body does not run, but TearDown still does.
    if (mDatabase.url.empty())
        GTEST_SKIP() << mDatabase.skipReason;
    mUrl = mDatabase.url;
}

void TestDatabaseTest::TearDown()
{
    std::error_code error;
    if (!mDatabase.folder.empty())
        std::filesystem::remove_all(mDatabase.folder, error);
}

void ServiceTest::SetUp()
{
    TestDatabase database = newTestDatabase(GetParam());
    // Kept in the fixture because `database` ends with this method, while TearDown needs the
    // folder.
    mFolder = database.folder;
    if (database.url.empty())
        GTEST_SKIP() << database.skipReason;
    mUrl = database.url;
    mHarness = std::make_unique<ServiceHarness>(database.url);
}

void ServiceTest::restartService(unsigned int hashingSlots)
{
    // The old service must be gone before the new one starts; assigning alone would build the
    // second while the first still ran on the same database. The data stays, but the port may
    // differ, so a test has to ask for it again.
    mHarness.reset();
    mHarness =
        std::make_unique<ServiceHarness>(mUrl, service::HttpLimits{}, "", "", service::AddressRanges{}, hashingSlots);
}

void ServiceTest::TearDown()
{
    // Stops the service first, as it may still be using the SQLite file in the folder. After a
    // skipped SetUp there is no harness, and the reset does nothing.
    mHarness.reset();
    if (!mFolder.empty()) {
        std::error_code error;
        std::filesystem::remove_all(mFolder, error);
    }
}

} // namespace quelm::test
