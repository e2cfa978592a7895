#include "Host/Foundation/Log.h"

#include "Host/Foundation/Format.h"

#include <cstdio>
#include <mutex>

namespace ns {

namespace {
std::mutex& logMutex()
{
    // Never destroyed: static destructors may still log.
    static std::mutex* mutex = new std::mutex;
    return *mutex;
}
} // namespace

void logv(const char* format, va_list args)
{
    std::string line = "quelm: " + formatv(format, args);
    if (line.empty() || line.back() != '\n')
        line.push_back('\n');
    std::lock_guard lock(logMutex());
    std::fwrite(line.data(), 1, line.size(), stderr);
    std::fflush(stderr);
}

void log(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    logv(format, args);
    va_end(args);
}

} // namespace ns
