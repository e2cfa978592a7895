#include "Host/Foundation/Termination.h"

#include "Host/Foundation/Log.h"

#include <cstdlib>
#include <exception>
#include <execinfo.h>
#include <typeinfo>
#include <unistd.h>

namespace ns {

namespace {

[[noreturn]] void onTerminate()
{
    if (std::exception_ptr current = std::current_exception()) {
        try {
            std::rethrow_exception(current);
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
