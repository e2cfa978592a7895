#pragma once
// Last words for a crashing process: an uncaught exception (or any std::terminate) logs its
// message and the call stack to stderr, then aborts (so a core dump or debugger still gets it).

namespace ns {

void installUncaughtExceptionHandler();

} // namespace ns
