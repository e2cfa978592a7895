#include "Host/Foundation/ProcessHeap.h"

#include "Host/Foundation/Time.h"

#include <algorithm>
#include <malloc.h>

namespace ns {

void configureProcessHeap()
{
    // The software GL renderer allocates and frees large state copies every frame; with glibc's
    // defaults the freed top of the heap goes back to the system each time and every frame pays
    // the page faults again. Keep 64 MB before trimming and grow the heap 16 MB at a time.
    mallopt(M_TRIM_THRESHOLD, 64 * 1024 * 1024);
    mallopt(M_TOP_PAD, 16 * 1024 * 1024);
    // One heap for all threads: the game thread's and the loaders' blocks are freed and reused
    // in the one heap instead of each thread keeping its own partly used one resident.
    mallopt(M_ARENA_MAX, 1);
}

void releaseFreeHeap(size_t atLeast)
{
    if (atLeast > 0) {
        // Free space below the heap's top: what trimming would hand back (the top's own free
        // space is mostly the pad, never touched).
        const struct mallinfo2 info = mallinfo2();
        if (info.fordblks - std::min(info.fordblks, info.keepcost) < atLeast)
            return;
    }
    malloc_trim(0);
}

void PeriodicHeapRelease::poll()
{
    const double now = monotonicTime();
    if (m_due == 0)
        m_due = now + m_interval;
    if (now < m_due)
        return;
    m_due = now + m_interval;
    releaseFreeHeap(m_atLeast);
}

} // namespace ns
