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

} // namespace ns
