#pragma once
// The malloc settings the program runs with. The program applies them first thing in main, and
// every benchmark of the program's work applies them the same way before it starts (bench/
// links an object that does it at start-up), so a benchmark measures what the program does.

#include <cstddef>

namespace ns {

// Sets glibc's heap up for this program; call before any thread is started.
void configureProcessHeap();
// Hands the heap's free pages back to the system. The settings above keep freed memory for
// reuse, so a phase that freed much (a screen left, a batch of loads done) calls this once;
// with `atLeast`, only when that much lies free inside the heap (trimming costs the pages'
// faults again when the heap grows back).
void releaseFreeHeap(size_t atLeast = 0);
// Free heap worth handing back after a phase of work (a few full-screen pictures): less is left
// for reuse, since trimming costs the pages' faults again when the heap grows back.
inline constexpr size_t kFreeHeapWorthReleasing = 2 * 1024 * 1024;

// releaseFreeHeap(atLeast) from a thread that runs on, at most once per `interval` seconds:
// poll() on each pass of its loop. The game thread's GL driver compiles a drawing state the
// first time it is used (a new screen, the first pop or chain of a game) and leaves the
// compiler's working memory free in the heap each time.
class PeriodicHeapRelease
{
public:
    PeriodicHeapRelease(double interval, size_t atLeast) : m_interval(interval), m_atLeast(atLeast) {}
    void poll();

private:
    double m_interval;
    size_t m_atLeast;
    double m_due = 0;
};

} // namespace ns
