#pragma once
// The front end's open connections as a whole, under one cap below the descriptor limit. Past the
// cap a new connection takes the place of the one that has waited longest without a request being
// handled for it (idle between requests, still sending one, or not through its TLS handshake), so
// a flood of slow or silent connections never locks out a client that sends its request at once.
// Connections whose request is being handled or answered are never dropped. When a burst of
// connections has closed, the heap's free memory is given back to the system.

#include <cstddef>
#include <functional>
#include <list>
#include <memory>
#include <mutex>

namespace quelm::service {

class OpenConnections : public std::enable_shared_from_this<OpenConnections>
{
public:
    // `giveMemoryBack` is called when a burst has closed; by default it trims the heap at once.
    explicit OpenConnections(size_t cap, std::function<void()> giveMemoryBack = {});

    // Replaces what is called when a burst has closed.
    void setGiveMemoryBack(std::function<void()> giveMemoryBack);

    // Gives the heap's free memory back to the system (slow on a large heap: keep it off the
    // threads that serve connections).
    static void trimHeap();

    class Slot;
    // Null when the cap is reached and every connection is busy. Otherwise the new connection's
    // slot, after asking the longest-waiting connection to close when the cap is reached.
    std::unique_ptr<Slot> admit();

    // Held by a connection as long as it is open.
    class Slot
    {
    public:
        Slot(std::shared_ptr<OpenConnections> owner) : mOwner(std::move(owner)) {}
        ~Slot();
        Slot(Slot const&) = delete;
        Slot& operator=(Slot const&) = delete;

        // How the connection is asked to close (on its own strand); set once, before waiting().
        void setDrop(std::function<void()> drop);
        // Waiting for a request or reading one: may be dropped, the longest waiting first.
        void waiting();
        // Its request is being handled or answered: kept. False when it is already being dropped
        // (picked while it waited): its request must then not be handled, since no answer would
        // reach the client.
        [[nodiscard]] bool busy();

    private:
        friend class OpenConnections;
        std::shared_ptr<OpenConnections> mOwner;
        std::function<void()> mDrop;
        std::list<Slot*>::iterator mInLine;
        bool mWaiting = false;
        bool mDropping = false;
    };

    size_t open() const;
    size_t cap() const { return mCap; }

    // Bursts smaller than this leave the heap as it is.
    static constexpr size_t kBurstToTrim = 256;

private:
    void release(Slot& slot);

    size_t mCap;
    std::function<void()> mGiveMemoryBack;
    mutable std::mutex mMutex;
    size_t mOpen = 0;
    // Asked to close, not closed yet: they no longer count against the cap.
    size_t mDropping = 0;
    // The most open since the heap was last trimmed.
    size_t mPeak = 0;
    bool mTrimmedSinceIdle = false;
    // Waiting connections, the longest waiting first.
    std::list<Slot*> mWaiting;
};

// The descriptors this process may open, raised first from its soft limit to its hard one.
size_t raiseDescriptorLimit();

// The most open connections a descriptor limit leaves room for: the rest is kept for the
// database pool (`databaseDescriptors`, see poolDescriptors()), 256 more for the database's other
// files, the log, the listening socket and connections being accepted or dropped. Under a low
// limit, half of it.
size_t largestConnectionCap(size_t descriptorLimit, size_t databaseDescriptors);
// The default cap: as large as that room, up to a number whose memory stays modest.
size_t defaultConnectionCap(size_t descriptorLimit, size_t databaseDescriptors);

} // namespace quelm::service
