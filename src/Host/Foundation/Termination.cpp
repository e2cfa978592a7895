#include "Host/Foundation/Termination.h"

#include "Host/Foundation/Log.h"

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <execinfo.h>
#include <new>
#include <system_error>
#include <typeinfo>
#include <unistd.h>

namespace ns {

namespace {

// A limit the user set (ulimit -v, -u) left the process without a thread or memory it needs:
// not a fault of the program, so one line and status 1 rather than a call stack and a core.
[[noreturn]] void exitForLackingResource(const char* what)
{
    std::fprintf(stderr, "quelm: cannot run: %s (a memory or process limit is too low)\n", what);
    std::fflush(stderr);
    ::_exit(1);
}

[[noreturn]] void onTerminate()
{
    if (std::exception_ptr current = std::current_exception()) {
        try {
            std::rethrow_exception(current);
        } catch (const std::system_error& exception) {
            exitForLackingResource(exception.what());
        } catch (const std::bad_alloc&) {
            exitForLackingResource("out of memory");
        } catch (const std::exception& exception) {
            ns::logError("uncaught exception %s: %s", typeid(exception).name(), exception.what());
        } catch (...) {
            ns::logError("uncaught exception of unknown type");
        }
    } else {
        ns::logError("terminate called without an active exception");
    }
    void* frames[64];
    int count = ::backtrace(frames, 64);
    ns::logError("call stack:");
    // The _fd form does not allocate, which matters if the heap is what broke.
    ::backtrace_symbols_fd(frames, count, STDERR_FILENO);
    std::abort();
}

} // namespace

void installUncaughtExceptionHandler() { std::set_terminate(onTerminate); }

} // namespace ns
