#pragma once
// Last words for a crashing process: an uncaught exception (or any std::terminate) logs its
// message and the call stack to stderr, then aborts (so a core dump or debugger still gets it).
// A thread or memory the system refused (std::system_error, std::bad_alloc: a resource limit)
// is reported in one line instead, and the process exits with status 1.

namespace ns {

void installUncaughtExceptionHandler();

} // namespace ns
