#include "Service/Core/RouteContext.h"

#include "Service/Auth/Secrets.h"
#include "Service/Core/ReplacedCredentials.h"
#include "Service/Core/Validation.h"
#include "Service/Storage/EmailKey.h"

namespace quelm::service {

namespace {

constexpr unsigned int kDefaultPerPage = 10;
constexpr unsigned int kMaxPerPage = 50;
constexpr unsigned int kMaxPage = 1000000;

Account accountFromRow(SqlRows const& rows)
{
    return Account{rows.integer(0, 0), rows.text(0, 1), rows.text(0, 2), rows.text(0, 3)};
}

} // namespace

void refuse(int status, std::string message) { throw RequestRefused{ServiceReply::error(status, std::move(message))}; }

int64_t pathId(std::string const& segment)
{
    auto const id = parseDecimal(segment, 0x7fffffff);
    if (!id || *id == 0)
        refuse(404, "no such record");
    return *id;
}

bool isValidDeviceIdentifier(std::string const& text)
{
    if (text.empty() || text.size() > 128)
        return false;
    for (char c : text)
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '_' ||
              c == '.'))
            return false;
    return true;
}

void requireOwnDevice(Account const& account, std::string const& deviceIdentifier)
{
    if (account.deviceIdentifier != deviceIdentifier)
        refuse(403, "the device is not this account's");
}

PageInfo Paging::info(int64_t total) const
{
    int64_t const pages = total <= 0 ? 1 : (total + perPage - 1) / perPage;
    return PageInfo{page, static_cast<unsigned int>(std::min<int64_t>(pages, 0x7fffffff))};
}

Paging RouteContext::paging() const
{
    Paging paging;
    if (auto text = query("page")) {
        auto const value = parseDecimal(*text, kMaxPage);
        if (!value)
            refuse(400, "bad page");
        paging.page = std::max<unsigned int>(1, static_cast<unsigned int>(*value));
    }
    if (auto text = query("per_page")) {
        auto const value = parseDecimal(*text, 1000000);
        if (!value)
            refuse(400, "bad per_page");
        paging.perPage =
            *value == 0 ? kDefaultPerPage : std::min<unsigned int>(kMaxPerPage, static_cast<unsigned int>(*value));
    }
    return paging;
}

std::optional<int64_t> RouteContext::queryId(char const* name) const
{
    auto text = query(name);
    if (!text)
        return std::nullopt;
    auto const value = parseDecimal(*text, 0x7fffffff);
    if (!value)
        refuse(400, std::string("bad ") + name);
    return *value;
}

std::optional<std::string> RouteContext::query(char const* name) const
{
    auto value = fieldValue(request.query, name);
    if (value && !isPrintableUtf8(*value))
        refuse(400, std::string("bad ") + name);
    return value;
}

FormFields RouteContext::bodyFields() const
{
    std::optional<FormFields> fields;
    if (request.contentType.rfind("multipart/form-data", 0) == 0)
        fields = parseMultipart(request.body, request.contentType);
    else
        fields = parseUrlEncoded(request.body);
    if (!fields)
        refuse(400, "malformed form");
    // A NUL ends a text for some engines and not for others: no field may hold one.
    for (auto const& [name, value] : *fields)
        if (name.find('\0') != std::string::npos || value.find('\0') != std::string::npos)
            refuse(400, "bad " + std::string(name.substr(0, name.find('\0'))));
    return *fields;
}

std::optional<Account> RouteContext::caller(Database::Lease& connection)
{
    if (!request.authorization)
        return deviceTokenHolder(*connection);
    return passwordHolder(connection);
}

bool RouteContext::hasUsableDeviceToken() const
{
    return request.deviceToken && !request.deviceToken->empty() && request.deviceToken->size() <= 256;
}

std::optional<Account> RouteContext::deviceTokenHolder(Connection& connection) const
{
    if (!hasUsableDeviceToken())
        return std::nullopt;
    SqlRows const rows =
        connection.run("SELECT id, device_identifier, email, name, device_token_hash FROM accounts WHERE "
                       "device_token_hash = ?",
                       {tokenDigest(*request.deviceToken)});
    if (rows.empty())
        return std::nullopt;
    return accountFromRow(rows);
}

Account RouteContext::requirePasswordHolder(Database::Lease& connection)
{
    if (!request.authorization)
        throw RequestRefused{ServiceReply::unauthorised()};
    return passwordHolder(connection);
}

BasicCredentials RouteContext::basicCredentials() const
{
    auto credentials = parseBasicAuthorization(*request.authorization);
    if (!credentials || credentials->user.size() > 254 || credentials->password.size() > 1024)
        throw RequestRefused{ServiceReply::unauthorised()};
    if (!isPrintableUtf8(credentials->user) || credentials->password.find('\0') != std::string::npos)
        refuse(400, "bad credentials");
    return std::move(*credentials);
}

Account RouteContext::passwordHolder(Database::Lease& connection)
{
    BasicCredentials const credentials = basicCredentials();
    Dialect const dialect = database.dialect();
    // The addresses the account earned come with it (a row each).
    SqlRows const rows =
        connection->run("SELECT id, device_identifier, email, name, password_hash, device_token_hash, " +
                            std::string(KnownAddresses::kColumns) + " FROM accounts " + KnownAddresses::kJoin +
                            " WHERE " + emailKeyOf(dialect, "email") + " = " + emailKeyOf(dialect, "?"),
                        {KnownAddresses::joinValue(now()), credentials.user});
    std::optional<StoredPassword> stored;
    KnownAddresses::Standing standing;
    if (!rows.empty()) {
        stored = StoredPassword{rows.integer(0, 0), rows.text(0, 4), {}};
        standing = mKnownAddresses.standing(*connection, rows, 6, stored->accountId, request.clientAddress, now());
    }
    std::string const token = hasUsableDeviceToken() ? tokenDigest(*request.deviceToken) : std::string();
    SignInClient client{request.clientAddress, !rows.empty() && !token.empty() && digestsEqual(rows.text(0, 5), token)};
    client.fromKnownAddress = standing.known;
    std::optional<SignInVerdict> verdict =
        mPasswords.quickVerdict(credentials.user, credentials.password, client, stored, now());
    if (!verdict && stored) {
        // What the account held before tells its own installations from guessers (PasswordChecks).
        ReplacedCredentials replaced = replacedCredentials(*connection, stored->accountId);
        stored->replacedHashes = std::move(replaced.passwordHashes);
        for (std::string const& digest : replaced.deviceTokenDigests)
            client.holdsReplacedToken = client.holdsReplacedToken || (!token.empty() && digestsEqual(digest, token));
    }
    if (!verdict) {
        // The hash (and the wait for a slot) runs without a database connection: waiting
        // sign-ins must not take the connections every other request needs.
        connection.giveBackForNow();
        verdict = mPasswords.check(credentials.user, credentials.password, client, stored, now());
    }
    switch (verdict->result) {
    case SignInVerdict::Result::Accepted:
        // The request goes on with the database: a connection again if it was given back.
        connection.takeBack();
        // Only a hash earns the address; a remembered password keeps one already earned.
        if (verdict->hashed || standing.dueForRenewal)
            mKnownAddresses.signedIn(*connection, stored->accountId, request.clientAddress, now());
        client.fromKnownAddress = standing.known || verdict->hashed;
        client.passwordJustHashed = verdict->hashed;
        mPasswordHolder = CheckedClient{stored->accountId, client};
        return accountFromRow(rows);
    case SignInVerdict::Result::Refused:
        break;
    case SignInVerdict::Result::TooManyFailures:
        throw RequestRefused{ServiceReply::tryAgainLater(429, "too many failed sign-ins", verdict->retryAfterSeconds)};
    case SignInVerdict::Result::Busy:
        throw RequestRefused{ServiceReply::tryAgainLater(503, "busy", verdict->retryAfterSeconds)};
    }
    throw RequestRefused{ServiceReply::unauthorised()};
}

Account RouteContext::requireCaller(Database::Lease& connection)
{
    auto account = caller(connection);
    if (!account) {
        ServiceReply refusal = ServiceReply::unauthorised();
        // A token the installation that names itself was given by an account that has moved to
        // another installation since: it is told so, as its requests on its own device path are.
        if (!request.authorization && hasUsableDeviceToken() && request.deviceIdentifier &&
            isValidDeviceIdentifier(*request.deviceIdentifier) &&
            isTokenOfTheDevicesFormerAccount(connection, *request.deviceIdentifier))
            refusal.accountElsewhere = true;
        throw RequestRefused{std::move(refusal)};
    }
    return *account;
}

CallerMatch RouteContext::callerMatch(Database::Lease& connection)
{
    if (!request.authorization) {
        if (!hasUsableDeviceToken())
            throw RequestRefused{ServiceReply::unauthorised()};
        return {"device_token_hash = ?", {tokenDigest(*request.deviceToken)}};
    }
    BasicCredentials const credentials = basicCredentials();
    // Classified by what it holds, as the full check classifies it: a device token it carries
    // is taken for the account's current one, which the statement then requires.
    bool const token = hasUsableDeviceToken();
    // The account must still have the e-mail and the very stored hash that accepted this
    // password (and the token): a changed password, e-mail or token matches no row, and the full
    // check decides.
    if (auto const remembered = mPasswords.rememberedFor(credentials.user, credentials.password,
                                                         SignInClient{request.clientAddress, token}, now())) {
        CallerMatch match{"id = ? AND " + emailKeyOf(database.dialect(), "email") + " = " +
                              emailKeyOf(database.dialect(), "?") + " AND password_hash = ?",
                          {remembered->accountId, credentials.user, remembered->hash},
                          true};
        if (token) {
            match.condition += " AND device_token_hash = ?";
            match.values.emplace_back(tokenDigest(*request.deviceToken));
        }
        return match;
    }
    return {"id = ?", {passwordHolder(connection).id}};
}

CallerMatch RouteContext::recheckedCaller(Database::Lease& connection)
{
    if (request.authorization) {
        BasicCredentials const credentials = basicCredentials();
        mPasswords.forgetRemembered(credentials.user, credentials.password);
    }
    return {"id = ?", {requireCaller(connection).id}};
}

std::string RouteContext::hashNewPassword(Database::Lease& connection, std::string_view password,
                                          NewPasswordFor purpose, Account const* forAccount)
{
    // As for a sign-in: no connection is held while the hash runs or waits.
    connection.giveBackForNow();
    std::optional<std::string_view> forEmail;
    SignInClient client{request.clientAddress};
    if (forAccount) {
        forEmail = forAccount->email;
        // In the row of what the request holds, as its sign-in was checked.
        if (mPasswordHolder && mPasswordHolder->accountId == forAccount->id)
            client = mPasswordHolder->client;
    }
    NewPasswordHash hash = mPasswords.hashNew(password, purpose, forEmail, client, now());
    switch (hash.result) {
    case NewPasswordHash::Result::Made:
        break;
    case NewPasswordHash::Result::TooMany:
        throw RequestRefused{ServiceReply::tryAgainLater(
            429, purpose == NewPasswordFor::NewAccount ? "too many new accounts" : "too many password changes",
            hash.retryAfterSeconds)};
    case NewPasswordHash::Result::Busy:
        throw RequestRefused{ServiceReply::tryAgainLater(503, "busy", hash.retryAfterSeconds)};
    }
    connection.takeBack();
    return std::move(hash.stored);
}

void RouteContext::countAccountCreation(std::optional<std::string_view> email)
{
    if (int const wait = mPasswords.countCreation(request.clientAddress, email, now()); wait > 0)
        throw RequestRefused{ServiceReply::tryAgainLater(429, "too many new accounts", wait)};
}

void RouteContext::madeAccount(Connection& connection, int64_t accountId)
{
    mKnownAddresses.signedIn(connection, accountId, request.clientAddress, now());
}

Account RouteContext::requireDevice(Database::Lease& connection, std::string const& deviceIdentifier, bool adopting)
{
    if (!isValidDeviceIdentifier(deviceIdentifier))
        refuse(404, "no such device");
    if (request.authorization) {
        Account account = requireCaller(connection);
        if (!adopting)
            requireOwnDevice(account, deviceIdentifier);
        return account;
    }
    SqlRows const rows = connection->run(
        "SELECT id, device_identifier, email, name, device_token_hash FROM accounts WHERE device_identifier = ?",
        {deviceIdentifier});
    // An installation whose account another one took over since, still sending the token the
    // account gave it then, is told so (a download, which takes the device back with the
    // password, is answered as any other device's): it needs the password again, and not because
    // the password changed.
    if (!adopting && rows.empty() && hasUsableDeviceToken() &&
        isTokenOfTheDevicesFormerAccount(connection, deviceIdentifier))
        refuse(403, "the device is not this account's");
    // Without the device's token the account's e-mail and password are asked for: a second
    // installation (no token yet) or one whose token was replaced answers with them.
    if (!request.deviceToken || rows.empty() || !digestsEqual(rows.text(0, 4), tokenDigest(*request.deviceToken)))
        throw RequestRefused{ServiceReply::unauthorised()};
    return accountFromRow(rows);
}

bool RouteContext::isTokenOfTheDevicesFormerAccount(Database::Lease& connection, std::string const& deviceIdentifier)
{
    SqlRows const former =
        connection->run("SELECT account_id FROM former_devices WHERE device_identifier = ?", {deviceIdentifier});
    if (former.empty())
        return false;
    std::string const token = tokenDigest(*request.deviceToken);
    for (std::string const& digest : replacedCredentials(*connection, former.integer(0, 0)).deviceTokenDigests)
        if (digestsEqual(digest, token))
            return true;
    return false;
}

} // namespace quelm::service
