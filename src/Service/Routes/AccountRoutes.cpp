// The account requests: device status, creation, download and upload of the account, reset,
// new e-mail and password, new name, relationship to another character, and the credentials
// check. (A forgotten password has its own routes.)

#include "Kernel/Xml/XmlDocument.h"
#include "Kernel/Xml/XmlReader.h"
#include "Kernel/Xml/XmlWriter.h"
#include "Service/Auth/Secrets.h"
#include "Service/Core/CharacterQueries.h"
#include "Service/Core/DocumentText.h"
#include "Service/Core/ReplacedCredentials.h"
#include "Service/Core/Router.h"
#include "Service/Core/UploadedCharacter.h"
#include "Service/Core/Validation.h"
#include "Service/Storage/EmailKey.h"
#include "Service/Storage/NameKey.h"

#include <algorithm>
#include <cstdio>
#include <span>

namespace quelm::service {

namespace {

// Status codes of the replies.
constexpr int kAccepted = 1;
constexpr int kNotUnique = 2;
constexpr int kInvalidEmail = 3;
constexpr int kNameNotSaved = 4;

// Device status: the service holds an account of this device, protected by e-mail and password;
// it holds one, but the device token the request carries is no longer the account's (revoked by
// a password reset or a change of the e-mail or password: the password is needed again); the
// service knows the character this device had (the account has moved to another installation
// since), which the player may take back; or it knows no such device.
constexpr int kDeviceHasProtectedAccount = 4;
constexpr int kDeviceTokenRevoked = 5;
constexpr int kDeviceHadCharacter = 2;
constexpr int kDeviceUnknown = 3;

// Relationship of the caller to another character.
constexpr int kFriends = 0;
constexpr int kNoFriendship = 1;
constexpr int kTheyAsked = 2;
constexpr int kCallerAsked = 3;

// The revision an upload names as the one its copy was based on (field "account_revision"):
// nullopt when the installation sends none (it predates revisions); a value that is not a
// revision is refused.
std::optional<int64_t> basedOnRevision(FormFields const& fields)
{
    std::optional<std::string> const text = fieldValue(fields, "account_revision");
    if (!text)
        return std::nullopt;
    std::optional<int64_t> const revision = accountRevisionOf(*text);
    if (!revision)
        refuse(400, "account_revision is not a revision");
    return revision;
}

// The installation's name of an upload (field "upload_id"), kept with the revision it makes so
// that a refusal can name the upload the held revision came from: the installation that sent it
// then knows the copy held as its own even when it never read that upload's reply. nullopt when
// none is sent (an older game); a malformed one is refused.
std::optional<std::string> uploadIdOf(FormFields const& fields)
{
    std::optional<std::string> text = fieldValue(fields, "upload_id");
    if (text && !isUploadId(*text))
        refuse(400, "upload_id is not an upload's name");
    return text;
}

int64_t accountRevision(Connection& connection, int64_t accountId)
{
    return connection.run("SELECT revision FROM accounts WHERE id = ?", {accountId}).integer(0, 0);
}

// A document whose element holds one number (the writer's elements hold other elements).
std::string singleValueDocument(char const* element, int value)
{
    return "<" + std::string(element) + ">" + std::to_string(value) + "</" + element + ">\n";
}

bool emailTakenByAnother(Connection& connection, Dialect dialect, std::string const& email, int64_t self)
{
    return !connection
                .run("SELECT id FROM accounts WHERE " + emailKeyOf(dialect, "email") + " = " +
                         emailKeyOf(dialect, "?") + " AND id <> ?",
                     {email, self})
                .empty();
}

// A name as a request asks for it: the name to store when it is acceptable, with its keys.
struct AskedName
{
    std::string text;
    NameKeys keys;
    bool acceptable = false;
};

AskedName askedName(FormFields const& fields)
{
    std::string sent = fieldValue(fields, "name").value_or("");
    std::optional<std::string> stored = nameToStore(sent);
    if (!stored)
        return {std::move(sent), {}, false};
    NameKeys keys = nameKeysOf(*stored);
    return {std::move(*stored), std::move(keys), true};
}

// Whether another account's name looks like `name` (has one of its keys), or is `name` in
// another case as lower() finds it (a name an older instance stored has no keys until the next
// start).
bool nameTakenByAnother(Connection& connection, AskedName const& name, int64_t self)
{
    return !connection
                .run("SELECT id FROM accounts WHERE name_key = ? AND id <> ? UNION ALL "
                     "SELECT id FROM accounts WHERE name_shape_key = ? AND id <> ? UNION ALL "
                     "SELECT id FROM accounts WHERE name_capitals_key = ? AND id <> ? UNION ALL "
                     "SELECT id FROM accounts WHERE lower(name) = lower(?) AND id <> ? LIMIT 1",
                     {name.keys.folded, self, name.keys.shape, self, name.keys.capitals, self, name.text, self})
                .empty();
}

bool deviceTaken(Connection& connection, std::string const& device)
{
    return !connection.run("SELECT id FROM accounts WHERE device_identifier = ?", {device}).empty();
}

// A new account's name and e-mail codes as `connection` sees the accounts: "not unique" for one
// another account holds; codes other than "accepted" stay.
void markTaken(Connection& connection, Dialect dialect, AskedName const& name, std::string const& email, int& nameCode,
               int& emailCode)
{
    if (nameCode == kAccepted && nameTakenByAnother(connection, name, 0))
        nameCode = kNotUnique;
    if (emailCode == kAccepted && emailTakenByAnother(connection, dialect, email, 0)) {
        emailCode = kNotUnique;
        // An account committed between the two reads shows its e-mail and not its name: the name
        // is read again, so that a clash is told whole.
        if (nameCode == kAccepted && nameTakenByAnother(connection, name, 0))
            nameCode = kNotUnique;
    }
}

ServiceReply deviceStatus(RouteContext& context, Segments const& segments)
{
    if (!isValidDeviceIdentifier(segments[1]))
        return ServiceReply::xml(singleValueDocument("obfuscated_node_name_one", kDeviceUnknown));
    Database::Lease connection = context.database.acquire();
    int status = kDeviceUnknown;
    std::optional<int64_t> revision;
    SqlRows const holder =
        connection->run("SELECT device_token_hash, revision FROM accounts WHERE device_identifier = ?", {segments[1]});
    if (!holder.empty()) {
        // Only a token the request carries is judged: without one the installation signs in
        // with its e-mail and password, as it always could.
        bool const tokenRefused =
            context.request.deviceToken && !digestsEqual(holder.text(0, 0), tokenDigest(*context.request.deviceToken));
        status = tokenRefused ? kDeviceTokenRevoked : kDeviceHasProtectedAccount;
        // The installation whose token is taken learns the revision held, and so whether the
        // service holds its own copy.
        if (context.request.deviceToken && !tokenRefused)
            revision = holder.integer(0, 1);
    } else if (!connection->run("SELECT account_id FROM former_devices WHERE device_identifier = ?", {segments[1]})
                    .empty())
        status = kDeviceHadCharacter;
    ServiceReply reply = ServiceReply::xml(singleValueDocument("obfuscated_node_name_one", status));
    reply.accountRevision = revision;
    return reply;
}

ServiceReply createAccount(RouteContext& context, Segments const&)
{
    FormFields const fields = context.bodyFields();
    std::string const device = fieldValue(fields, "device_identifier").value_or("");
    AskedName const name = askedName(fields);
    std::string const email = fieldValue(fields, "email").value_or("");
    std::string const password = fieldValue(fields, "password").value_or("");
    std::string const classText = fieldValue(fields, "character_classification_id").value_or("");
    if (!isValidDeviceIdentifier(device))
        refuse(400, "bad device identifier");
    int const classification = classText == "0" ? 0 : classText == "1" ? 1 : -1;
    // Counted before the e-mail is looked up, whatever comes of it: an answer tells whether an
    // account holds the e-mail, so an address past its limit is told nothing of any.
    context.countAccountCreation(isAcceptableEmail(email) ? std::optional<std::string_view>(email) : std::nullopt);

    Database::Lease connection = context.database.acquire();
    int const acceptableNameCode = name.acceptable && classification >= 0 ? kAccepted : kNameNotSaved;
    int const acceptableEmailCode = isAcceptableEmail(email) ? kAccepted : kInvalidEmail;
    int nameCode = acceptableNameCode;
    int emailCode = acceptableEmailCode;
    markTaken(*connection, context.database.dialect(), name, email, nameCode, emailCode);
    // A device that holds an account already answers neither code.
    auto refuseTakenDevice = [&] {
        nameCode = 0;
        emailCode = 0;
    };

    XmlWriter writer("response");
    int saved = 0;
    int64_t characterId = 0;
    std::string token;
    if (deviceTaken(*connection, device)) {
        refuseTakenDevice();
    } else if (nameCode == kAccepted && emailCode == kAccepted && isAcceptablePassword(password)) {
        // The slow hash is made outside any transaction.
        std::string const passwordHash = context.hashNewPassword(connection, password, NewPasswordFor::NewAccount);
        token = newDeviceToken();
        try {
            WriteTransaction transaction(*connection);
            // Asked again inside the transaction: it sees the accounts made meanwhile, those
            // committed with this one included, so that a clash is told as precisely as alone.
            markTaken(*connection, context.database.dialect(), name, email, nameCode, emailCode);
            if (deviceTaken(*connection, device)) {
                refuseTakenDevice();
            } else if (nameCode == kAccepted && emailCode == kAccepted) {
                SqlRows const rows = connection->run(
                    "INSERT INTO accounts (device_identifier, device_token_hash, email, password_hash, name, "
                    "name_key, name_shape_key, name_capitals_key, classification, created_at) "
                    "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?) RETURNING id",
                    {device, tokenDigest(token), email, passwordHash, name.text, name.keys.folded, name.keys.shape,
                     name.keys.capitals, int64_t{classification}, context.now()});
                transaction.commit();
                characterId = rows.integer(0, 0);
                saved = 1;
            }
        } catch (DatabaseError const& error) {
            if (error.kind() != DatabaseError::Kind::Constraint)
                throw;
            // Another service instance's creation took the name, the e-mail or the device first
            // (committed by now: the key waited for it).
            nameCode = acceptableNameCode;
            emailCode = acceptableEmailCode;
            markTaken(*connection, context.database.dialect(), name, email, nameCode, emailCode);
            if (deviceTaken(*connection, device))
                refuseTakenDevice();
        }
    } else if (nameCode == kAccepted && emailCode == kAccepted) {
        emailCode = 0; // a password the service cannot take: "could not be saved"
    }
    if (saved) {
        try {
            context.madeAccount(*connection, characterId);
        } catch (DatabaseError const&) {
            // The account is made and its token must reach the installation: its address is
            // earned at its first sign-in that hashes instead.
        }
    }
    writer.io("was_account_saved", saved);
    int id = static_cast<int>(characterId);
    writer.io("character_id", id);
    writer.io("character_name_status_code", nameCode);
    writer.io("email_status_code", emailCode);
    if (saved)
        writer.io("device_token", token);
    ServiceReply reply = ServiceReply::xml(writer.buildAndGetDocument());
    if (saved)
        reply.accountRevision = accountRevision(*connection, characterId);
    return reply;
}

// The account as last uploaded, or, before any upload, as the service knows it, with the
// revision it is.
ServiceReply accountDocument(Connection& connection, Account const& account)
{
    SqlRows const rows =
        connection.run("SELECT account_xml, classification, revision FROM accounts WHERE id = ?", {account.id});
    if (!rows.isNull(0, 0)) {
        ServiceReply reply = ServiceReply::xml(rows.text(0, 0));
        reply.accountRevision = rows.integer(0, 2);
        return reply;
    }
    XmlWriter writer("account");
    {
        ISerializer::Scope specification(&writer, "specification");
        std::string device = account.deviceIdentifier;
        writer.io("device_identifier", device);
        unsigned int id = static_cast<unsigned int>(account.id);
        writer.io("id", id);
        std::string none;
        writer.io("phone_number", none);
        writer.io("email_address", none);
    }
    int classification = static_cast<int>(rows.integer(0, 1));
    writer.io("character_classification_id", classification);
    {
        ISerializer::Scope summary(&writer, "character_summary");
        unsigned int id = static_cast<unsigned int>(account.id);
        writer.io("id", id);
    }
    {
        ISerializer::Scope character(&writer, "character");
        ISerializer::Scope specification(&writer, "specification");
        std::string name = account.name;
        writer.io("name", name);
    }
    ServiceReply reply = ServiceReply::xml(writer.buildAndGetDocument());
    reply.accountRevision = rows.integer(0, 2);
    return reply;
}

// A download with the account's e-mail and password makes the named device the account's own
// (a second installation, or this one after its token was lost): the device gets a new token,
// and the device that held the account before keeps only the e-mail and password; it is
// remembered as a former device of the account, so that its next status check recognises the
// character there. A device that holds another account is left as it is and gets no token.
std::optional<std::string> adoptDevice(Connection& connection, Account const& account, std::string const& device,
                                       double now)
{
    if (device != account.deviceIdentifier && deviceTaken(connection, device))
        return std::nullopt;
    std::string token = newDeviceToken();
    WriteTransaction transaction(connection);
    try {
        keepReplacedCredentials(connection, account.id, Replacing::DeviceToken, now);
        connection.run("UPDATE accounts SET device_identifier = ?, device_token_hash = ? WHERE id = ?",
                       {device, tokenDigest(token), account.id});
        connection.run("DELETE FROM former_devices WHERE device_identifier IN (?, ?)",
                       {device, account.deviceIdentifier});
        if (device != account.deviceIdentifier)
            connection.run("INSERT INTO former_devices (device_identifier, account_id) VALUES (?, ?)",
                           {account.deviceIdentifier, account.id});
        transaction.commit();
    } catch (DatabaseError const& error) {
        if (error.kind() != DatabaseError::Kind::Constraint)
            throw;
        return std::nullopt; // another account took the device meanwhile
    }
    return token;
}

ServiceReply downloadAccount(RouteContext& context, Segments const& segments)
{
    Database::Lease connection = context.database.acquire();
    Account account = context.requireDevice(connection, segments[1], true);
    std::optional<std::string> issuedToken;
    if (context.request.authorization) {
        issuedToken = adoptDevice(*connection, account, segments[1], context.now());
        if (issuedToken)
            account.deviceIdentifier = segments[1];
    }
    ServiceReply reply = accountDocument(*connection, account);
    reply.deviceToken = std::move(issuedToken);
    return reply;
}

ServiceReply uploadAccount(RouteContext& context, Segments const& segments)
{
    FormFields const fields = context.bodyFields();
    auto const document = fieldValue(fields, "account_xml");
    if (!document || document->empty() || document->size() > kMaxAccountDocument)
        refuse(400, "account_xml missing or too large");
    if (!isPrintableUtf8(*document, true) || decodedTextHoldsControls(*document))
        refuse(400, "account_xml holds control bytes");
    std::optional<int64_t> const basedOn = basedOnRevision(fields);
    std::optional<std::string> const uploadId = uploadIdOf(fields);
    UploadedCharacter const character = readUploadedCharacter(*document);
    Database::Lease connection = context.database.acquire();
    Account const account = context.requireDevice(connection, segments[1]);
    WriteTransaction transaction(*connection);
    // One statement checks the revision and advances it, so two uploads based on the same
    // revision cannot both pass. An upload without one (an older game) is taken as before.
    std::string sql = "UPDATE accounts SET account_xml = ?, num_challenges_completed = ?, longest_chain = ?, "
                      "largest_combo = ?, tutorial_index = ?, all_hints_completed = ?, viewed_hints = ?, "
                      "unlockable_levels = ?, upload_id = ?, revision = revision + 1 WHERE id = ?";
    std::vector<SqlValue> values{*document,
                                 int64_t{character.numChallengesCompleted},
                                 int64_t{character.longestChain},
                                 int64_t{character.largestCombo},
                                 int64_t{character.tutorialIndex},
                                 int64_t{character.allHintsCompleted ? 1 : 0},
                                 joinNumbers(character.viewedHints),
                                 joinNumbers(character.unlockableLevels),
                                 uploadId ? SqlValue(*uploadId) : SqlValue(),
                                 account.id};
    if (basedOn) {
        sql += " AND revision <= ?";
        values.emplace_back(*basedOn);
    }
    SqlRows const advanced = connection->run(sql + " RETURNING revision", values);
    if (advanced.empty()) {
        // Based on an older copy than the one held: another installation's progress is there,
        // which this copy lacks. Nothing is applied; the reply names the revision held.
        ServiceReply refused = ServiceReply::error(409, "the account has a newer revision than this upload's");
        SqlRows const held = connection->run("SELECT revision, upload_id FROM accounts WHERE id = ?", {account.id});
        if (!held.empty()) {
            refused.accountRevision = held.integer(0, 0);
            if (!held.isNull(0, 1))
                refused.uploadId = held.text(0, 1);
        }
        return refused;
    }
    if (character.classification == 0 || character.classification == 1)
        connection->run("UPDATE accounts SET classification = ? WHERE id = ?",
                        {int64_t{character.classification}, account.id});
    transaction.commit();
    ServiceReply reply = ServiceReply::empty();
    reply.accountRevision = advanced.integer(0, 0);
    return reply;
}

ServiceReply resetCharacter(RouteContext& context, Segments const& segments)
{
    Database::Lease connection = context.database.acquire();
    Account const account = context.requireDevice(connection, segments[1]);
    WriteTransaction transaction(*connection);
    // A reset is a new copy of the account too: copies based on the one before it are older.
    SqlRows const advanced =
        connection->run("UPDATE accounts SET account_xml = NULL, num_challenges_completed = 0, longest_chain = 0, "
                        "largest_combo = 0, unlockable_levels = '', upload_id = NULL, revision = revision + 1 "
                        "WHERE id = ? "
                        "RETURNING revision",
                        {account.id});
    transaction.commit();
    ServiceReply reply = ServiceReply::empty();
    if (!advanced.empty())
        reply.accountRevision = advanced.integer(0, 0);
    return reply;
}

// A new e-mail or password revokes the account's device token (one per account): the device that
// asks gets a new one in the reply, any other installation has to sign in again.
ServiceReply setEmailAndPassword(RouteContext& context, Segments const& segments)
{
    FormFields const fields = context.bodyFields();
    std::string const email = fieldValue(fields, "obfuscated_query_parameter_one").value_or("");
    std::string const password = fieldValue(fields, "obfuscated_query_parameter_two").value_or("");
    std::string const again = fieldValue(fields, "obfuscated_query_parameter_three").value_or("");
    Database::Lease connection = context.database.acquire();
    // Changing them needs the current ones (a device token does not do).
    Account const account = context.requirePasswordHolder(connection);
    requireOwnDevice(account, segments[1]);
    int code = kAccepted;
    std::optional<std::string> token;
    if (!isAcceptableEmail(email) || email != again)
        code = kInvalidEmail;
    else if (emailTakenByAnother(*connection, context.database.dialect(), email, account.id))
        code = kNotUnique;
    else if (!isAcceptablePassword(password))
        code = 0;
    if (code == kAccepted) {
        std::string const hash = context.hashNewPassword(connection, password, NewPasswordFor::Change, &account);
        token = newDeviceToken();
        WriteTransaction transaction(*connection);
        try {
            keepReplacedCredentials(*connection, account.id, Replacing::PasswordAndDeviceToken, context.now());
            connection->run("UPDATE accounts SET email = ?, password_hash = ?, device_token_hash = ? WHERE id = ?",
                            {email, hash, tokenDigest(*token), account.id});
            transaction.commit();
        } catch (DatabaseError const& error) {
            if (error.kind() != DatabaseError::Kind::Constraint)
                throw;
            code = kNotUnique;
            token.reset();
        }
    }
    ServiceReply reply = ServiceReply::xml(singleValueDocument("obfuscated_node_name_one", code));
    reply.deviceToken = std::move(token);
    return reply;
}

ServiceReply relationshipStatus(RouteContext& context, Segments const& segments)
{
    int64_t const other = pathId(segments[1]);
    Database::Lease connection = context.database.acquire();
    Account const account = context.requireCaller(connection);
    if (connection->run("SELECT id FROM accounts WHERE id = ?", {other}).empty())
        refuse(404, "no such character");
    SqlRows const rows =
        connection->run("SELECT requester_id, accepted FROM friendships WHERE (requester_id = ? AND target_id = ?) OR "
                        "(requester_id = ? AND target_id = ?)",
                        {account.id, other, other, account.id});
    int status = kNoFriendship;
    for (size_t i = 0; i < rows.rows.size(); ++i) {
        if (rows.integer(i, 1) != 0) {
            status = kFriends;
            break;
        }
        status = rows.integer(i, 0) == account.id ? kCallerAsked : kTheyAsked;
    }
    return ServiceReply::xml(singleValueDocument("relationship_status", status));
}

ServiceReply updateName(RouteContext& context, Segments const&)
{
    FormFields const fields = context.bodyFields();
    AskedName const name = askedName(fields);
    Database::Lease connection = context.database.acquire();
    Account const account = context.requireCaller(connection);
    int status = kAccepted;
    if (!name.acceptable)
        status = kNameNotSaved;
    else if (nameTakenByAnother(*connection, name, account.id))
        status = kNotUnique;
    if (status == kAccepted) {
        WriteTransaction transaction(*connection);
        try {
            // Setting the name forgets the old one's keys (schema steps 16 and 18); the new ones follow.
            connection->run("UPDATE accounts SET name = ? WHERE id = ?", {name.text, account.id});
            connection->run("UPDATE accounts SET name_key = ?, name_shape_key = ?, name_capitals_key = ? WHERE id = ?",
                            {name.keys.folded, name.keys.shape, name.keys.capitals, account.id});
            transaction.commit();
        } catch (DatabaseError const& error) {
            if (error.kind() != DatabaseError::Kind::Constraint)
                throw;
            status = kNotUnique;
        }
    }
    XmlWriter writer("response");
    writer.io("status", status);
    return ServiceReply::xml(writer.buildAndGetDocument());
}

ServiceReply authenticate(RouteContext& context, Segments const&)
{
    Database::Lease connection = context.database.acquire();
    Account const account = context.requireCaller(connection);
    XmlWriter writer("authentication");
    unsigned int id = static_cast<unsigned int>(account.id);
    writer.io("character_id", id);
    return ServiceReply::xml(writer.buildAndGetDocument());
}

} // namespace

void addAccountRoutes(Router& router)
{
    router.add("GET", "accounts/*/device_id_exists_status", deviceStatus);
    router.add("POST", "accounts.xml", createAccount);
    router.add("GET", "accounts/*/init_account.xml", downloadAccount);
    router.add("POST", "accounts/*/update_account", uploadAccount);
    router.add("POST", "accounts/*/reset_character", resetCharacter);
    router.add("POST", "accounts/*/obfuscated_action_name_two", setEmailAndPassword);
    router.add("GET", "characters/*/relationship_status", relationshipStatus);
    router.add("PUT", "characters/update_name", updateName);
    router.add("GET", "authenticate.xml", authenticate);
    router.add("POST", "authenticate.xml", authenticate);
}

} // namespace quelm::service
