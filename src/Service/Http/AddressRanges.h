#pragma once
// Networks named in CIDR form ("10.0.0.0/8", "2001:db8::/32"), and whether an address lies in
// one: the peers the front end takes a load balancer's PROXY header from.

#include <boost/asio/ip/address.hpp>
#include <boost/asio/ip/network_v4.hpp>
#include <boost/asio/ip/network_v6.hpp>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quelm::service {

class AddressRanges
{
public:
    // "10.0.0.0/8,2001:db8::/32" (spaces around the commas allowed). None when an entry is not a
    // network in CIDR form or has bits set past its prefix ("10.0.0.1/8"), with the entry in
    // `problem`.
    static std::optional<AddressRanges> parse(std::string_view list, std::string& problem);

    // An IPv4-mapped IPv6 address counts as its IPv4 address.
    bool contains(boost::asio::ip::address const& address) const;
    bool empty() const { return mV4.empty() && mV6.empty(); }

private:
    std::vector<boost::asio::ip::network_v4> mV4;
    std::vector<boost::asio::ip::network_v6> mV6;
};

} // namespace quelm::service
