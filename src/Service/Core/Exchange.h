#pragma once
// One request as the service sees it, apart from the HTTP library: the method after
// tunnelling ("?_method=put|delete"), the decoded path without its leading "/", the query,
// the raw body and the few headers the service reads; and the reply it makes.

#include "Service/Http/FormFields.h"

#include <cstdint>
#include <optional>
#include <string>

namespace quelm::service {

struct ServiceRequest
{
    std::string method;
    std::string path;
    FormFields query;
    std::string body;
    std::string contentType;
    std::optional<std::string> authorization;
    std::optional<std::string> deviceToken;
    // The identifier of the installation that sends the device token (header
    // X-Quelm-Device-Identifier), where the request names none in its path.
    std::optional<std::string> deviceIdentifier;
    // The client's IP address as the connection shows it ("203.0.113.7", "2001:db8::1"); IPv4
    // clients on an IPv6 socket appear as IPv4. Empty where no connection is behind the request.
    std::string clientAddress;
};

struct ServiceReply
{
    int status = 200;
    std::string body;
    std::string contentType = "application/xml";
    // A page of a list: Content-Disposition "paginated".
    bool paginated = false;
    // Ask for Basic credentials (401).
    bool challenge = false;
    // A device token issued to the requesting installation (header X-Quelm-Device-Token).
    std::optional<std::string> deviceToken;
    // Seconds after which a refused request may be tried again (header Retry-After).
    std::optional<int> retryAfterSeconds;
    // The revision of the account the reply tells of (header X-Quelm-Account-Revision).
    std::optional<int64_t> accountRevision;
    // The installation's name of the upload that made that revision (header X-Quelm-Upload-Id).
    std::optional<std::string> uploadId;
    // A refused device token is one the account gave the requesting installation before it moved
    // to another (header X-Quelm-Account-Elsewhere).
    bool accountElsewhere = false;

    static ServiceReply xml(std::string body, bool paginated = false)
    {
        ServiceReply reply;
        reply.body = std::move(body);
        reply.paginated = paginated;
        return reply;
    }
    static ServiceReply empty()
    {
        ServiceReply reply;
        reply.contentType.clear();
        return reply;
    }
    static ServiceReply error(int status, std::string message)
    {
        ServiceReply reply;
        reply.status = status;
        reply.contentType = "text/plain";
        reply.body = std::move(message) + "\n";
        return reply;
    }
    static ServiceReply unauthorised()
    {
        ServiceReply reply = error(401, "credentials needed");
        reply.challenge = true;
        return reply;
    }
    // 429 (too many failed sign-ins) or 503 (busy), to be tried again after `seconds`.
    static ServiceReply tryAgainLater(int status, std::string message, int seconds)
    {
        ServiceReply reply = error(status, std::move(message));
        reply.retryAfterSeconds = seconds;
        return reply;
    }
};

} // namespace quelm::service
