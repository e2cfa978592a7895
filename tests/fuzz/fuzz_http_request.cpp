// Reads arbitrary bytes as the front end reads a connection: the HTTP parser with the service's
// limits, then the service's view of each whole request. Requests follow one another as on a
// kept-alive connection; one that is cut short, past a limit or malformed ends the connection.
#include "Service/Http/HttpRequestReading.h"

#include <boost/asio/buffer.hpp>

#include <cstddef>
#include <cstdint>
#include <string_view>

using namespace quelm::service;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    HttpLimits limits;
    limits.maxBodyBytes = 4096;
    limits.maxHeaderBytes = 1024;
    limits.maxHeaderFields = 16;
    std::string_view input(reinterpret_cast<char const*>(data), size);
    while (!input.empty()) {
        HttpRequestParser parser;
        applyLimits(parser, limits);
        boost::beast::error_code error;
        while (!parser.is_done()) {
            size_t const used = parser.put(boost::asio::buffer(input.data(), input.size()), error);
            input.remove_prefix(used);
            if (error == boost::beast::http::error::need_more && used > 0)
                continue;
            if (error || used == 0)
                return 0; // incomplete, past a limit or malformed: the connection ends
        }
        if (!parser.is_done())
            return 0;
        HttpRequest const& request = parser.get();
        if (request.body().size() > limits.maxBodyBytes)
            __builtin_trap();
        if (hasTooManyFields(request, limits))
            return 0;
        auto const serviceRequest = serviceRequestOf(request, "127.0.0.1");
        if (serviceRequest && serviceRequest->path.find('?') != std::string::npos)
            __builtin_trap();
    }
    return 0;
}
