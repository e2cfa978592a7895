#include "Service/Routes/PasswordResetRoutes.h"

#include "Service/Auth/PasswordChecks.h"
#include "Service/Auth/Secrets.h"
#include "Service/Core/ReplacedCredentials.h"
#include "Service/Core/Router.h"
#include "Service/Core/Validation.h"
#include "Service/Mail/ResetRequests.h"
#include "Service/Routes/PasswordResetPage.h"
#include "Service/Storage/EmailKey.h"

namespace quelm::service {

namespace {

ServiceReply htmlReply(int status, std::string body)
{
    ServiceReply reply;
    reply.status = status;
    reply.contentType = "text/html; charset=utf-8";
    reply.body = std::move(body);
    return reply;
}

bool isTokenShaped(std::string const& token)
{
    return token.size() == 64 && token.find_first_not_of("0123456789abcdef") == std::string::npos;
}

// The account whose unused, unexpired link holds this token.
std::optional<int64_t> accountOfLink(Connection& connection, std::string const& token, double now)
{
    if (!isTokenShaped(token))
        return std::nullopt;
    SqlRows const rows =
        connection.run("SELECT account_id FROM password_resets WHERE token_hash = ? AND used = 0 AND expires_at > ?",
                       {tokenDigest(token), now});
    if (rows.empty())
        return std::nullopt;
    return rows.integer(0, 0);
}

// What a reset asks for: the account of the e-mail address in the body ("email") when there is
// one, from any installation; otherwise the account the device in the path holds. Nothing is
// looked up here; what cannot name an account is recorded empty, so that it costs the same.
ResetRequest resetRequestOf(RouteContext& context, std::string const& device)
{
    ResetRequest request;
    request.clientKey = clientAddressKey(context.request.clientAddress);
    FormFields const fields = context.bodyFields();
    if (auto const email = fieldValue(fields, "email"); email && !email->empty()) {
        if (email->size() <= kMaxEmailLength && isPrintableUtf8(*email))
            request.emailKey = emailKey(*email);
    } else if (isValidDeviceIdentifier(device)) {
        request.device = device;
    }
    return request;
}

// The answer is the same whether or not an account has that e-mail or device, whether a limit
// held the request back, and whatever the relay does later: the request tells nobody anything
// about an account. Every request does the same work, whatever it names: the client address's
// count and a record of the request, in one transaction. The mail sender then looks the account
// up and writes the link and its message.
ServiceReply requestPasswordReset(RouteContext& context, Segments const& segments,
                                  PasswordResetSettings const& settings, OutboxBell& bell)
{
    if (!settings.relay)
        return ServiceReply::error(501, "mail is not set up on this service");
    if (recordResetRequest(context.database, resetRequestOf(context, segments[1]), settings.requestsPerAddressPerHour,
                           context.now()))
        bell.ring();
    return ServiceReply::empty();
}

ServiceReply showPasswordResetPage(RouteContext& context, Segments const&)
{
    std::string const token = context.query("token").value_or("");
    Database::Lease connection = context.database.acquire();
    if (!accountOfLink(*connection, token, context.now()))
        return htmlReply(410, passwordResetExpiredPage());
    return htmlReply(200, passwordResetFormPage(token, ""));
}

ServiceReply setPasswordFromLink(RouteContext& context, Segments const&)
{
    FormFields const fields = context.bodyFields();
    std::string const token = fieldValue(fields, "token").value_or("");
    std::string const password = fieldValue(fields, "password").value_or("");
    std::string const again = fieldValue(fields, "password_confirmation").value_or("");
    Database::Lease connection = context.database.acquire();
    // The link is checked before the slow hash is made: a stranger cannot make the service hash.
    if (!accountOfLink(*connection, token, context.now()))
        return htmlReply(410, passwordResetExpiredPage());
    if (!isAcceptablePassword(password))
        return htmlReply(400, passwordResetFormPage(token, "The password must have between " +
                                                               std::to_string(kMinPasswordLength) + " and " +
                                                               std::to_string(kMaxPasswordLength) + " characters."));
    if (password != again)
        return htmlReply(400, passwordResetFormPage(token, "The two passwords differ."));
    // Through the hashing slots, as every hash, and without holding the connection meanwhile.
    std::string const hash = context.hashNewPassword(connection, password);
    WriteTransaction transaction(*connection);
    // Used once: of two posts of one link, only the first finds it unused.
    SqlRows const used = connection->run("UPDATE password_resets SET used = 1 WHERE token_hash = ? AND used = 0 AND "
                                         "expires_at > ? RETURNING account_id",
                                         {tokenDigest(token), context.now()});
    if (used.empty())
        return htmlReply(410, passwordResetExpiredPage());
    int64_t const accountId = used.integer(0, 0);
    // Whoever held the account's device token no longer does: the new password is needed.
    keepReplacedCredentials(*connection, accountId, Replacing::PasswordAndDeviceToken, context.now());
    connection->run("UPDATE accounts SET password_hash = ?, device_token_hash = '' WHERE id = ?", {hash, accountId});
    // The account's other links end with this one.
    connection->run("UPDATE password_resets SET used = 1 WHERE account_id = ?", {accountId});
    transaction.commit();
    return htmlReply(200, passwordResetDonePage());
}

} // namespace

void addPasswordResetRoutes(Router& router, std::shared_ptr<PasswordResetSettings const> settings,
                            std::shared_ptr<OutboxBell> bell)
{
    router.add("POST", "accounts/*/forgot", [settings, bell](RouteContext& context, Segments const& segments) {
        return requestPasswordReset(context, segments, *settings, *bell);
    });
    router.add("GET", kPasswordResetPagePath, showPasswordResetPage);
    router.add("POST", kPasswordResetPagePath, setPasswordFromLink);
}

} // namespace quelm::service
