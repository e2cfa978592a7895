/*
 * Builds each diagnostic line completely in memory and writes it to stderr under one mutex. The
 * level functions all pass through logv, which drops unwanted levels, adds the program name and,
 * for warnings and errors, the file named by the thread's current LogFileScope. Verbosity is one
 * process-wide atomic, while the file in scope is kept per thread.
 */
#include "Host/Foundation/Log.h"
#include "Host/Foundation/LogProgramName.h"

#include "Host/Foundation/Format.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <utility>

namespace ns {

namespace {

std::mutex& logMutex()
{
    // Never destroyed: static destructors may still log.
    static std::mutex* mutex = new std::mutex;
    return *mutex;
}

// -1: not decided yet (read QUELM_VERBOSE at first use), 0: warnings and errors, 1: all.
std::atomic<int> cgVerbose{-1};

// Empty means that no file is in scope.
thread_local std::string tlFileInScope;

const char* cgProgramName = "quelm";

bool verbose()
{
    int value = cgVerbose.load(std::memory_order_relaxed);
    if (value < 0) {
        const char* setting = std::getenv("QUELM_VERBOSE");
        value = setting && *setting && std::strcmp(setting, "0") != 0 ? 1 : 0;
        int expected = -1;
        // Stores the environment's answer only if the value is still undecided, so a setLogVerbose
        // call made meanwhile by another thread wins. The reload picks up whichever value was
        // stored.
        cgVerbose.compare_exchange_strong(expected, value);
        value = cgVerbose.load(std::memory_order_relaxed);
    }
    return value == 1;
}

} // namespace

bool isLogged(LogLevel level) { return level >= LogLevel::Warning || verbose(); }

void setLogVerbose(bool on) { cgVerbose.store(on ? 1 : 0); }

// Only the pointer is kept, so the text must stay valid as long as lines are logged. The variable
// is neither atomic nor locked.
void setLogProgramName(const char* name) { cgProgramName = name; }

void logv(LogLevel level, const char* format, va_list args)
{
    // Tested before formatting, so suppressed lines cost little.
    if (!isLogged(level))
        return;
    std::string line = std::string(cgProgramName) + ": " + formatv(format, args);
    // Newlines at the end of the caller's text are removed so that the file note lands on the same
    // line and exactly one newline ends it.
    while (!line.empty() && line.back() == '\n')
        line.pop_back();
    if (level >= LogLevel::Warning && !tlFileInScope.empty() && line.find(tlFileInScope) == std::string::npos)
        line += " (file " + tlFileInScope + ")";
    line.push_back('\n');
    std::lock_guard lock(logMutex());
    std::fwrite(line.data(), 1, line.size(), stderr);
    std::fflush(stderr);
}

// A variadic function cannot forward its "..." directly, so each generated function wraps its
// arguments in a va_list for logv.
#define QUELM_LOG_AT(name, level)                                                                                      \
    void name(const char* format, ...)                                                                                 \
    {                                                                                                                  \
        va_list args;                                                                                                  \
        va_start(args, format);                                                                                        \
        logv(level, format, args);                                                                                     \
        va_end(args);                                                                                                  \
    }

QUELM_LOG_AT(logError, LogLevel::Error)
QUELM_LOG_AT(logWarning, LogLevel::Warning)
QUELM_LOG_AT(logInfo, LogLevel::Info)
QUELM_LOG_AT(logDebug, LogLevel::Debug)
QUELM_LOG_AT(log, LogLevel::Warning)

#undef QUELM_LOG_AT

LogFileScope::LogFileScope(std::string path) : m_previous(std::exchange(tlFileInScope, std::move(path))) {}

// Putting the previous path back is what makes scopes nest; they must end in reverse order on the
// thread that opened them.
LogFileScope::~LogFileScope() { tlFileInScope = std::move(m_previous); }

} // namespace ns
