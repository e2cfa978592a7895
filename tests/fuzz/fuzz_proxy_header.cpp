// Reads arbitrary bytes as the front end reads the start of a load balancer's connection: a
// PROXY header of either version. A whole header never reaches past its own bytes or the bound,
// names a well-formed address or none, and reads alike with nothing after it.
#include "Service/Http/ProxyHeader.h"

#include <arpa/inet.h>

#include <cstddef>
#include <cstdint>
#include <string_view>

using namespace quelm::service;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::string_view const input(reinterpret_cast<char const*>(data), size);
    ProxyHeader const header = readProxyHeader(input);
    if (header.state != ProxyHeader::State::Complete) {
        if (!header.client.empty() || header.length != 0)
            __builtin_trap();
        // What asks for more never asks past the bound.
        if (header.state == ProxyHeader::State::Incomplete && size >= kMostProxyHeaderBytes)
            __builtin_trap();
        return 0;
    }
    if (header.length == 0 || header.length > size || header.length > kMostProxyHeaderBytes)
        __builtin_trap();
    if (!header.client.empty()) {
        unsigned char address[sizeof(in6_addr)];
        bool const v6 = header.client.find(':') != std::string::npos;
        if (inet_pton(v6 ? AF_INET6 : AF_INET, header.client.c_str(), address) != 1)
            __builtin_trap();
    }
    ProxyHeader const alone = readProxyHeader(input.substr(0, header.length));
    if (alone.state != header.state || alone.length != header.length || alone.client != header.client)
        __builtin_trap();
    if (readProxyHeader(input.substr(0, header.length - 1)).state != ProxyHeader::State::Incomplete)
        __builtin_trap();
    return 0;
}
