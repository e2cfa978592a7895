#include "Service/FrontEnd/OpenConnections.h"

#include "Service/Http/HttpLimits.h"

#include <malloc.h>
#include <sys/resource.h>

#include <algorithm>

namespace quelm::service {

namespace {

// Descriptors kept out of the connections' cap besides the database pool's: the database's
// other files, the log, the listening socket and connections on their way to being dropped.
constexpr size_t kReservedDescriptors = 256;
constexpr size_t kFewestConnections = 16;

} // namespace

OpenConnections::OpenConnections(size_t cap, std::function<void()> giveMemoryBack)
    : mCap(cap), mGiveMemoryBack(giveMemoryBack ? std::move(giveMemoryBack) : std::function<void()>(&trimHeap))
{}

void OpenConnections::trimHeap() { ::malloc_trim(0); }

void OpenConnections::setGiveMemoryBack(std::function<void()> giveMemoryBack)
{
    std::lock_guard lock(mMutex);
    mGiveMemoryBack = std::move(giveMemoryBack);
}

size_t raiseDescriptorLimit()
{
    rlimit limit{};
    if (::getrlimit(RLIMIT_NOFILE, &limit) != 0)
        return 1024;
    if (limit.rlim_cur < limit.rlim_max) {
        rlimit raised = limit;
        raised.rlim_cur = limit.rlim_max;
        if (::setrlimit(RLIMIT_NOFILE, &raised) == 0)
            limit = raised;
    }
    return limit.rlim_cur == RLIM_INFINITY ? SIZE_MAX : static_cast<size_t>(limit.rlim_cur);
}

size_t largestConnectionCap(size_t descriptorLimit, size_t databaseDescriptors)
{
    size_t const reserved = kReservedDescriptors + std::min(databaseDescriptors, SIZE_MAX / 4);
    size_t const room = descriptorLimit > reserved * 2 ? descriptorLimit - reserved : descriptorLimit / 2;
    return std::max(room, kFewestConnections);
}

size_t defaultConnectionCap(size_t descriptorLimit, size_t databaseDescriptors)
{
    return std::min(largestConnectionCap(descriptorLimit, databaseDescriptors), kMostConnectionsByDefault);
}

std::unique_ptr<OpenConnections::Slot> OpenConnections::admit()
{
    std::function<void()> drop;
    {
        std::lock_guard lock(mMutex);
        if (mOpen - mDropping >= mCap) {
            if (mWaiting.empty())
                return nullptr;
            Slot& oldest = *mWaiting.front();
            mWaiting.pop_front();
            oldest.mWaiting = false;
            oldest.mDropping = true;
            ++mDropping;
            drop = oldest.mDrop;
        }
        ++mOpen;
        mPeak = std::max(mPeak, mOpen);
    }
    // The dropped connection closes on its own strand; its slot goes when it has.
    if (drop)
        drop();
    return std::make_unique<Slot>(shared_from_this());
}

size_t OpenConnections::open() const
{
    std::lock_guard lock(mMutex);
    return mOpen;
}

void OpenConnections::release(Slot& slot)
{
    std::function<void()> giveMemoryBack;
    {
        std::lock_guard lock(mMutex);
        if (slot.mWaiting)
            mWaiting.erase(slot.mInLine);
        if (slot.mDropping)
            --mDropping;
        --mOpen;
        // A burst has mostly closed: what its connections took is free in the heap, which keeps
        // it from the system unless told. Told again when the last one closes. (Each trim walks
        // the whole heap: not at every step down.)
        if (mPeak >= kBurstToTrim && mOpen <= mPeak / 8) {
            mPeak = mOpen;
            mTrimmedSinceIdle = true;
            giveMemoryBack = mGiveMemoryBack;
        } else if (mOpen == 0 && mTrimmedSinceIdle) {
            mTrimmedSinceIdle = false;
            giveMemoryBack = mGiveMemoryBack;
        }
    }
    if (giveMemoryBack)
        giveMemoryBack();
}

OpenConnections::Slot::~Slot() { mOwner->release(*this); }

void OpenConnections::Slot::setDrop(std::function<void()> drop)
{
    std::lock_guard lock(mOwner->mMutex);
    mDrop = std::move(drop);
}

void OpenConnections::Slot::waiting()
{
    std::lock_guard lock(mOwner->mMutex);
    if (mDropping)
        return;
    // Its wait starts now: to the end of the line.
    if (mWaiting)
        mOwner->mWaiting.erase(mInLine);
    mInLine = mOwner->mWaiting.insert(mOwner->mWaiting.end(), this);
    mWaiting = true;
}

bool OpenConnections::Slot::busy()
{
    std::lock_guard lock(mOwner->mMutex);
    if (mDropping)
        return false;
    if (mWaiting) {
        mOwner->mWaiting.erase(mInLine);
        mWaiting = false;
    }
    return true;
}

} // namespace quelm::service
