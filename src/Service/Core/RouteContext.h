#pragma once
// What every route handler works with: the request, the database, the password checks and the
// server clock; and the checks most routes share (who is asking, paging, ids).

#include "Service/Auth/PasswordChecks.h"
#include "Service/Core/Exchange.h"
#include "Service/Core/KnownAddresses.h"
#include "Service/Records/RecordDocument.h"
#include "Service/Storage/Database.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace quelm::service {

// Thrown by a handler to answer with a failure status; nothing it did is committed.
struct RequestRefused
{
    ServiceReply reply;
};

struct Account
{
    int64_t id = 0;
    std::string deviceIdentifier;
    std::string email;
    std::string name;
};

struct Paging
{
    unsigned int page = 1;
    unsigned int perPage = 10;
    int64_t offset() const { return static_cast<int64_t>(page - 1) * perPage; }
    PageInfo info(int64_t total) const;
};

// The caller's account as a statement names it itself (a condition on `accounts` with its
// values), so that the statement that needs the account is the only round trip.
struct CallerMatch
{
    std::string condition;
    std::vector<SqlValue> values;
    // From credentials this instance remembers accepting: an account that no longer matches is
    // no refusal yet, but calls for the full check (RouteContext::recheckedCaller).
    bool remembered = false;
};

class RouteContext
{
public:
    RouteContext(ServiceRequest const& request, Database& database, PasswordChecks& passwords,
                 KnownAddresses& knownAddresses, std::function<double()> const& clock)
        : request(request), database(database), mPasswords(passwords), mKnownAddresses(knownAddresses), mClock(clock)
    {}

    ServiceRequest const& request;
    Database& database;

    double now() const { return mClock(); }

    // Those taking a lease give its connection back while a password check waits or hashes (the
    // next use of the lease takes one again): call them outside any transaction.
    //
    // The account named by valid Basic credentials; refused with wrong ones (401), after too many
    // wrong ones (429), when no password check can run now (503) and for an e-mail with control
    // bytes or a password with a NUL (400). Without credentials, the account whose device token
    // the request carries (a token is the account's credentials from its device); none without
    // either (an unknown token is no token).
    std::optional<Account> caller(Database::Lease& connection);
    // As caller(), but an account is required (401 without one).
    Account requireCaller(Database::Lease& connection);
    // What requireCaller() checks, for a statement that finds the account itself: the same
    // refusals for malformed or missing credentials, and for wrong ones where the password is
    // not one this instance remembers accepting for the e-mail (the full check runs then, as
    // requireCaller() runs it). A statement that finds no account for a match that is not
    // `remembered` has a caller without an account (401).
    CallerMatch callerMatch(Database::Lease& connection);
    // After a statement found no account for a `remembered` match: the remembered credentials
    // are forgotten and the full check runs (refusing as requireCaller() does).
    CallerMatch recheckedCaller(Database::Lease& connection);
    // The account named by valid Basic credentials only: what needs the current e-mail and
    // password (changing them) takes no device token (401 without them).
    Account requirePasswordHolder(Database::Lease& connection);
    // The account of the device in the path: by valid credentials (the caller's account), or by
    // the device's token. 401 with a challenge for wrong credentials and without a matching token
    // (also for a device the service does not know, so that a guess learns nothing): a client
    // that holds the e-mail and password answers with them. Credentials of an account that does
    // not hold the device are refused (403), unless `adopting` (the caller then makes the device
    // the account's own).
    Account requireDevice(Database::Lease& connection, std::string const& deviceIdentifier, bool adopting = false);
    // The stored form of a new password; refused (503) when no hash can run now, and (429) past
    // the limit of password changes of the account (`forAccount`, whose password this request had
    // accepted: the change is in the sign-in's row of what the request holds) or from the address
    // (a new account's creation is counted before: countAccountCreation()). The connection is given
    // back meanwhile (taken again on its next use): call it outside any transaction.
    std::string hashNewPassword(Database::Lease& connection, std::string_view password, NewPasswordFor purpose,
                                Account const* forAccount = nullptr);

    // Counts an account creation from the client address before anything of it is looked at:
    // refused (429) past the address's limit of creations, or of e-mails its creations look up
    // (`email`, the one this creation looks up, if any), the same whatever the e-mail.
    void countAccountCreation(std::optional<std::string_view> email);
    // The account was just made from the client address, with a hash of the password it chose:
    // the address is the account's own, as after a sign-in whose password a hash checked.
    void madeAccount(Connection& connection, int64_t accountId);

    Paging paging() const;
    // A positive decimal id of the query; none when absent; refused (400) when malformed.
    std::optional<int64_t> queryId(char const* name) const;
    // A query value; refused (400) unless printable UTF-8.
    std::optional<std::string> query(char const* name) const;
    // The body's fields (url-encoded or multipart by content type); refused (400) if malformed or
    // when a name or value holds a NUL byte.
    FormFields bodyFields() const;

private:
    // The request's device token is one the account that left this device held there.
    bool isTokenOfTheDevicesFormerAccount(Database::Lease& connection, std::string const& deviceIdentifier);
    std::optional<Account> deviceTokenHolder(Connection& connection) const;
    Account passwordHolder(Database::Lease& connection);
    // The Basic credentials of the request, refused (401, 400) as passwordHolder() refuses them.
    BasicCredentials basicCredentials() const;
    bool hasUsableDeviceToken() const;

    PasswordChecks& mPasswords;
    KnownAddresses& mKnownAddresses;
    std::function<double()> const& mClock;
    // What the request held for the account its password was last accepted for.
    struct CheckedClient
    {
        int64_t accountId;
        SignInClient client;
    };
    std::optional<CheckedClient> mPasswordHolder;
};

[[noreturn]] void refuse(int status, std::string message);
// A decimal id from a path segment; refused (404) unless it is one.
int64_t pathId(std::string const& segment);
// Device identifiers are the game's own random ids: letters, digits, "-", "_" and ".".
bool isValidDeviceIdentifier(std::string const& text);
// Refused (403) unless the account holds the device.
void requireOwnDevice(Account const& account, std::string const& deviceIdentifier);

} // namespace quelm::service
