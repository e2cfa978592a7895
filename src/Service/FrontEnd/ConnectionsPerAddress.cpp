/*
 * Turns a client address into a counting key and keeps each key's number of open connections under
 * one mutex. admit() raises the count and returns a ticket, whose destructor lowers it through
 * release().
 */
#include "Service/FrontEnd/ConnectionsPerAddress.h"

#include <arpa/inet.h>

#include <cstring>

namespace quelm::service {

std::string ConnectionsPerAddress::keyOf(std::string const& address)
{
    in6_addr v6{};
    if (inet_pton(AF_INET6, address.c_str(), &v6) != 1)
        return address;
    if (IN6_IS_ADDR_V4MAPPED(&v6)) {
        in_addr v4{};
        std::memcpy(&v4, v6.s6_addr + 12, sizeof v4);
        char text[INET_ADDRSTRLEN] = {};
        inet_ntop(AF_INET, &v4, text, sizeof text);
        return text;
    }
    // Clearing the low 8 bytes leaves the network: 2001:db8:1:2::5 gives "2001:db8:1:2::/64".
    std::memset(v6.s6_addr + 8, 0, 8);
    char text[INET6_ADDRSTRLEN] = {};
    inet_ntop(AF_INET6, &v6, text, sizeof text);
    return std::string(text) + "/64";
}

std::unique_ptr<ConnectionsPerAddress::Ticket> ConnectionsPerAddress::admit(std::string const& key)
{
    {
        std::lock_guard lock(mMutex);
        size_t& open = mOpen[key];
        if (open >= mCap)
            return nullptr;
        ++open;
    }
    return std::make_unique<Ticket>(shared_from_this(), key);
}

size_t ConnectionsPerAddress::openFrom(std::string const& key) const
{
    std::lock_guard lock(mMutex);
    auto const found = mOpen.find(key);
    return found == mOpen.end() ? 0 : found->second;
}

void ConnectionsPerAddress::release(std::string const& key)
{
    std::lock_guard lock(mMutex);
    auto const found = mOpen.find(key);
    // Erased at zero, so addresses that have left don't pile up in the map.
    if (found != mOpen.end() && --found->second == 0)
        mOpen.erase(found);
}

} // namespace quelm::service
