#pragma once
// Counts the open connections of each client address (an IPv4 address, or the /64 network of
// an IPv6 one, which one host usually owns whole) and admits a new one only under the cap.

#include <cstddef>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <utility>

namespace quelm::service {

class ConnectionsPerAddress : public std::enable_shared_from_this<ConnectionsPerAddress>
{
public:
    explicit ConnectionsPerAddress(size_t cap) : mCap(cap) {}

    // The key of a client address ("127.0.0.1", "2001:db8:1:2::/64"); IPv4-mapped IPv6
    // addresses count as their IPv4 address.
    static std::string keyOf(std::string const& address);

    // Held as long as the connection is open.
    class Ticket
    {
    public:
        Ticket(std::shared_ptr<ConnectionsPerAddress> counter, std::string key)
            : mCounter(std::move(counter)), mKey(std::move(key))
        {}
        ~Ticket() { mCounter->release(mKey); }
        Ticket(Ticket const&) = delete;
        Ticket& operator=(Ticket const&) = delete;

    private:
        // Keeps the counter alive: a connection may outlive the front end's other parts.
        std::shared_ptr<ConnectionsPerAddress> mCounter;
        std::string mKey;
    };

    // Null when the address is at its cap.
    std::unique_ptr<Ticket> admit(std::string const& key);

    size_t openFrom(std::string const& key) const;

private:
    void release(std::string const& key);

    size_t mCap;
    mutable std::mutex mMutex;
    std::unordered_map<std::string, size_t> mOpen;
};

} // namespace quelm::service
