#pragma once
// Diagnostic lines on stderr, "quelm: " first and a newline last. One call writes one whole
// line, so lines from several threads never interleave.
//
// Every line has a level. By default only warnings and errors are written: what a player
// should act on. setLogVerbose(true) (the --verbose option) or QUELM_VERBOSE set to anything
// but "" or "0" writes every level. A warning or error logged while a LogFileScope is open on
// the same thread names that file, unless the line names it already.

#include <cstdarg>
#include <string>

namespace ns {

enum class LogLevel { Debug, Info, Warning, Error };

// Something failed: a feature, a file or the program cannot go on as asked.
void logError(const char* format, ...) __attribute__((format(printf, 1, 2)));
// Something is wrong but the program carries on (a damaged file skipped, a fallback taken).
void logWarning(const char* format, ...) __attribute__((format(printf, 1, 2)));
// Normal events worth a line in the full log (a missing first save, an offline request).
void logInfo(const char* format, ...) __attribute__((format(printf, 1, 2)));
// Details for developers.
void logDebug(const char* format, ...) __attribute__((format(printf, 1, 2)));
// Lines without a chosen level count as warnings.
void log(const char* format, ...) __attribute__((format(printf, 1, 2)));
void logv(LogLevel level, const char* format, va_list args) __attribute__((format(printf, 2, 0)));

// True when lines of `level` are written.
[[nodiscard]] bool isLogged(LogLevel level);
// Writes every level (true) or only warnings and errors (false); overrides QUELM_VERBOSE.
void setLogVerbose(bool verbose);

// While alive, warnings and errors of this thread name `path` (nested scopes: the innermost).
class LogFileScope
{
public:
    explicit LogFileScope(std::string path);
    ~LogFileScope();
    LogFileScope(const LogFileScope&) = delete;
    LogFileScope& operator=(const LogFileScope&) = delete;

private:
    std::string m_previous;
};

} // namespace ns
