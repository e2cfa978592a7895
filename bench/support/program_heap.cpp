// Linked into every benchmark executable: the process runs with the program's malloc settings
// from before main (and so before any thread starts), as the program does, so a benchmark's
// figures are the program's.

#include "Host/Foundation/ProcessHeap.h"

namespace {

struct ProgramHeap
{
    ProgramHeap() { ns::configureProcessHeap(); }
};

ProgramHeap const programHeap;

} // namespace
