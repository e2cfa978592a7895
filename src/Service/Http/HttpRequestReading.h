#pragma once
// From bytes on a connection to a ServiceRequest: the parser with the front end's limits, and
// the service's view of a whole parsed request. Used by the connections and the request fuzzer.

#include "Service/Core/Exchange.h"
#include "Service/Http/HttpLimits.h"

#include <boost/beast/http/message.hpp>
#include <boost/beast/http/parser.hpp>
#include <boost/beast/http/string_body.hpp>

#include <optional>
#include <string>
#include <string_view>

namespace quelm::service {

using HttpRequest = boost::beast::http::request<boost::beast::http::string_body>;
using HttpRequestParser = boost::beast::http::request_parser<boost::beast::http::string_body>;

// Bounds the header block's bytes and the body's (declared, chunked or up to the end alike).
void applyLimits(HttpRequestParser& parser, HttpLimits const& limits);

// More header fields than the limit allows (their bytes are bounded by the parser).
bool hasTooManyFields(HttpRequest const& request, HttpLimits const& limits);

// The service request of an HTTP request (tunnelled method, own query parser; the query must be
// well-formed). Used by the front end and the request fuzzer.
std::optional<ServiceRequest> serviceRequestFrom(std::string const& method, std::string const& path,
                                                 std::string const& target, std::string const& body,
                                                 std::string const& contentType,
                                                 std::optional<std::string> authorization,
                                                 std::optional<std::string> deviceToken);

// HEAD is served as GET (the reply then goes without its body). nullopt for a malformed query.
std::optional<ServiceRequest> serviceRequestOf(HttpRequest const& request, std::string const& clientAddress);

// The path of a request target ("/a%20b?x=1" -> "/a b"): percent escapes decoded, a broken
// escape kept as it is, '+' kept.
std::string decodedPathOf(std::string_view target);

} // namespace quelm::service
