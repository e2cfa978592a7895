/*
 * Turns a comma-separated list of CIDR networks into separate IPv4 and IPv6 lists and answers
 * whether an address falls in one of them. Parsing stops at the first bad entry and yields
 * nothing, so a caller never gets a partly read list. Stored networks have no bits past their
 * prefix, so a lookup can mask the address to the same length and compare for equality.
 */
#include "Service/Http/AddressRanges.h"

namespace quelm::service {

namespace asio = boost::asio;

namespace {

std::string_view trimmed(std::string_view text)
{
    while (!text.empty() && text.front() == ' ')
        text.remove_prefix(1);
    while (!text.empty() && text.back() == ' ')
        text.remove_suffix(1);
    return text;
}

} // namespace

std::optional<AddressRanges> AddressRanges::parse(std::string_view list, std::string& problem)
{
    AddressRanges ranges;
    while (true) {
        size_t const comma = list.find(',');
        std::string const entry(trimmed(list.substr(0, comma)));
        size_t const slash = entry.find('/');
        // The library reads the prefix with atoi: longer digit strings are refused before it.
        // A zone ("fe80::1%eth0") names no network.
        bool const shaped =
            slash != std::string::npos && entry.size() - slash - 1 <= 3 && entry.find('%') == std::string::npos;
        boost::system::error_code error;
        if (shaped && entry.find(':') == std::string::npos) {
            auto const network = asio::ip::make_network_v4(entry, error);
            if (!error && network == network.canonical())
                ranges.mV4.push_back(network);
            else
                error = asio::error::invalid_argument;
        } else if (shaped) {
            auto const network = asio::ip::make_network_v6(entry, error);
            if (!error && network == network.canonical())
                ranges.mV6.push_back(network);
            else
                error = asio::error::invalid_argument;
        }
        // An entry of the wrong shape never reached the library and left `error` clear, hence both
        // tests. An empty entry, as after a trailing comma, has no slash and ends here too.
        if (!shaped || error) {
            problem = entry;
            return std::nullopt;
        }
        if (comma == std::string_view::npos)
            return ranges;
        list.remove_prefix(comma + 1);
    }
}

bool AddressRanges::contains(asio::ip::address const& address) const
{
    if (address.is_v6() && address.to_v6().is_v4_mapped())
        return contains(asio::ip::make_address_v4(asio::ip::v4_mapped, address.to_v6()));
    if (address.is_v4()) {
        for (auto const& network : mV4)
            if (asio::ip::network_v4(address.to_v4(), network.prefix_length()).canonical() == network)
                return true;
        return false;
    }
    for (auto const& network : mV6)
        if (asio::ip::network_v6(address.to_v6(), network.prefix_length()).canonical() == network)
            return true;
    return false;
}

} // namespace quelm::service
