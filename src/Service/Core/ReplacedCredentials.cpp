#include "Service/Core/ReplacedCredentials.h"

#include "Service/Auth/PasswordChecks.h"

namespace quelm::service {

namespace {
// Tokens: enough for a player's installations. Passwords: each is a hash to run for every wrong
// password sent with a replaced token, so the newest only, as many as the checks look at.
constexpr int64_t kMostTokens = 8;
constexpr int64_t kMostPasswords = static_cast<int64_t>(PasswordChecks::kReplacedPasswordsChecked);
} // namespace

void keepReplacedCredentials(Connection& connection, int64_t accountId, Replacing what, double now)
{
    // A row without a password hash replaced only the token: the password stays the account's.
    connection.run("INSERT INTO replaced_credentials (account_id, password_hash, device_token_hash, replaced_at) "
                   "SELECT id, " +
                       std::string(what == Replacing::PasswordAndDeviceToken ? "password_hash" : "''") +
                       ", device_token_hash, ? FROM accounts WHERE id = ?",
                   {now, accountId});
    // New installations signing in do not push the passwords out, nor password changes the tokens.
    connection.run("DELETE FROM replaced_credentials WHERE account_id = ? AND id NOT IN (SELECT id FROM "
                   "replaced_credentials WHERE account_id = ? AND device_token_hash <> '' ORDER BY id DESC LIMIT ?) "
                   "AND id NOT IN (SELECT id FROM replaced_credentials WHERE account_id = ? AND password_hash <> '' "
                   "ORDER BY id DESC LIMIT ?)",
                   {accountId, accountId, kMostTokens, accountId, kMostPasswords});
}

ReplacedCredentials replacedCredentials(Connection& connection, int64_t accountId)
{
    SqlRows const rows = connection.run(
        "SELECT password_hash, device_token_hash FROM replaced_credentials WHERE account_id = ? ORDER BY id DESC",
        {accountId});
    ReplacedCredentials replaced;
    for (size_t row = 0; row < rows.rows.size(); ++row) {
        if (std::string hash = rows.text(row, 0);
            !hash.empty() && replaced.passwordHashes.size() < static_cast<size_t>(kMostPasswords))
            replaced.passwordHashes.push_back(std::move(hash));
        if (std::string token = rows.text(row, 1); !token.empty())
            replaced.deviceTokenDigests.push_back(std::move(token));
    }
    return replaced;
}

} // namespace quelm::service
