/*
 * Turns a parsed HTTP message into a ServiceRequest. serviceRequestOf takes the pieces out of the
 * message and hands them to serviceRequestFrom, which settles query, method and path without HTTP
 * library types; the client address and device identifier are added only once that succeeds. The
 * parser must get its limits before it reads, while the number of fields can be checked only on
 * headers already parsed.
 */
#include "Service/Http/HttpRequestReading.h"

#include "Service/Http/FormFields.h"

#include <boost/beast/core/string.hpp>

#include <iterator>

namespace quelm::service {

namespace http = boost::beast::http;

namespace {

// -1 marks a character that is no hex digit, so test the result before computing with it.
int hexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// An absent field gives nullopt, a present but empty one an empty string; of repeated fields the
// first counts.
std::optional<std::string> headerValue(HttpRequest const& request, boost::beast::string_view name)
{
    auto const found = request.find(name);
    if (found == request.end())
        return std::nullopt;
    return std::string(found->value());
}

} // namespace

void applyLimits(HttpRequestParser& parser, HttpLimits const& limits)
{
    parser.header_limit(static_cast<std::uint32_t>(limits.maxHeaderBytes));
    parser.body_limit(limits.maxBodyBytes);
}

bool hasTooManyFields(HttpRequest const& request, HttpLimits const& limits)
{
    // Counts by walking the fields, so a name sent three times counts as three.
    return static_cast<size_t>(std::distance(request.begin(), request.end())) > limits.maxHeaderFields;
}

std::optional<ServiceRequest> serviceRequestFrom(std::string const& method, std::string const& path,
                                                 std::string const& target, std::string const& body,
                                                 std::string const& contentType,
                                                 std::optional<std::string> authorization,
                                                 std::optional<std::string> deviceToken)
{
    ServiceRequest request;
    size_t const question = target.find('?');
    auto query = parseUrlEncoded(question == std::string::npos ? std::string_view()
                                                               : std::string_view(target).substr(question + 1));
    if (!query)
        return std::nullopt;
    request.query = std::move(*query);
    request.method = method;
    // PUT and DELETE arrive as POST with "?_method=put" or "?_method=delete".
    if (method == "POST") {
        // Matched exactly, in lower case: any other value leaves the method POST.
        auto const tunnelled = fieldValue(request.query, "_method");
        if (tunnelled == "put")
            request.method = "PUT";
        else if (tunnelled == "delete")
            request.method = "DELETE";
    }
    // Drops one leading slash only: "/a/b" becomes "a/b", "//a" becomes "/a".
    request.path = path.empty() || path.front() != '/' ? path : path.substr(1);
    request.body = body;
    request.contentType = contentType;
    request.authorization = std::move(authorization);
    request.deviceToken = std::move(deviceToken);
    return request;
}

std::optional<ServiceRequest> serviceRequestOf(HttpRequest const& request, std::string const& clientAddress)
{
    std::string const target(request.target());
    std::string const method =
        request.method() == http::verb::head ? std::string("GET") : std::string(request.method_string());
    auto serviceRequest = serviceRequestFrom(
        method, decodedPathOf(target), target, request.body(), std::string(request[http::field::content_type]),
        headerValue(request, "Authorization"), headerValue(request, "X-Quelm-Device-Token"));
    if (serviceRequest) {
        serviceRequest->clientAddress = clientAddress;
        serviceRequest->deviceIdentifier = headerValue(request, "X-Quelm-Device-Identifier");
    }
    return serviceRequest;
}

std::string decodedPathOf(std::string_view target)
{
    // Cut at the '?' before decoding, so that an escaped "%3F" stays part of the path.
    std::string_view const path = target.substr(0, target.find('?'));
    std::string decoded;
    decoded.reserve(path.size());
    for (size_t i = 0; i < path.size(); ++i) {
        // Both digits must lie within the path: "%20" gives 2 * 16 + 0 = 32, a space, while a
        // trailing "%2" is copied as it stands. Decoded output isn't scanned again, so "%2541"
        // ends as "%41".
        if (path[i] == '%' && i + 2 < path.size() && hexValue(path[i + 1]) >= 0 && hexValue(path[i + 2]) >= 0) {
            decoded.push_back(static_cast<char>(hexValue(path[i + 1]) * 16 + hexValue(path[i + 2])));
            i += 2;
        } else {
            decoded.push_back(path[i]);
        }
    }
    return decoded;
}

} // namespace quelm::service
