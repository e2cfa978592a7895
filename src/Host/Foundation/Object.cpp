#include "Host/Foundation/Object.h"

#include "Host/Foundation/Log.h"

#include <atomic>
#include <vector>

namespace ns {

namespace {

// Per-thread pools. Frame 0 is the fallback pool for objects autoreleased with no pool in
// scope: it is drained when the thread exits, so such objects live too long rather than
// being released under their caller's feet.
struct PoolStack
{
    std::vector<std::vector<const Object*>> frames{1};
};

// Said once per process: it usually means a thread body without a pool.
std::atomic<bool> g_warnedNoPool{false};

// Plain pointers stay usable during thread exit; the guard below frees the stack.
thread_local PoolStack* t_pools = nullptr;
thread_local bool t_poolsGone = false;

void drainFrame(PoolStack& stack, size_t index)
{
    // Releasing may autorelease more objects into the same frame; keep going until empty.
    while (!stack.frames[index].empty()) {
        std::vector<const Object*> objects;
        objects.swap(stack.frames[index]);
        for (const Object* object : objects)
            object->release();
    }
}

struct PoolStackGuard
{
    ~PoolStackGuard()
    {
        if (!t_pools)
            return;
        while (t_pools->frames.size() > 1) {
            drainFrame(*t_pools, t_pools->frames.size() - 1);
            t_pools->frames.pop_back();
        }
        drainFrame(*t_pools, 0);
        delete t_pools;
        t_pools = nullptr;
        t_poolsGone = true;
    }
};

PoolStack* pools()
{
    if (!t_pools && !t_poolsGone) {
        thread_local PoolStackGuard guard;
        t_pools = new PoolStack;
    }
    return t_pools;
}

} // namespace

const Object* Object::autorelease() const
{
    PoolStack* stack = pools();
    if (!stack) {
        // The thread is exiting and its pools are gone: nothing would ever drain it.
        release();
        return this;
    }
    if (stack->frames.size() == 1 && !g_warnedNoPool.exchange(true)) {
        ns::logDebug("object autoreleased with no pool in place; kept until the thread exits");
    }
    stack->frames.back().push_back(this);
    return this;
}

AutoreleasePool::AutoreleasePool()
{
    if (PoolStack* stack = pools()) {
        m_depth = stack->frames.size();
        stack->frames.emplace_back();
    }
}

AutoreleasePool::~AutoreleasePool()
{
    PoolStack* stack = pools();
    if (!stack || m_depth == 0)
        return;
    // Pools end innermost first; an inner pool still open here is ended with this one.
    while (stack->frames.size() > m_depth) {
        drainFrame(*stack, stack->frames.size() - 1);
        stack->frames.pop_back();
    }
}

void AutoreleasePool::drain()
{
    PoolStack* stack = pools();
    if (!stack || m_depth == 0 || m_depth >= stack->frames.size())
        return;
    drainFrame(*stack, m_depth);
}

} // namespace ns
