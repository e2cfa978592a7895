/*
 * Formats into a stack buffer first and allocates an exact-size string only when the text is
 * longer.
 */
#include "Host/Foundation/Format.h"

#include <cstdio>

namespace ns {

std::string formatv(const char* format, va_list args)
{
    char small[256];
    va_list copy;
    // vsnprintf uses up its va_list, so the first pass works on a copy and leaves args for the
    // second.
    va_copy(copy, args);
    int length = std::vsnprintf(small, sizeof small, format, copy);
    va_end(copy);
    if (length < 0)
        return {};
    // The length excludes the NUL: 255 characters fit, 256 need the second pass.
    if (static_cast<size_t>(length) < sizeof small)
        return std::string(small, static_cast<size_t>(length));
    std::string out(static_cast<size_t>(length), '\0');
    std::vsnprintf(out.data(), out.size() + 1, format, args);
    return out;
}

std::string format(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    std::string out = formatv(format, args);
    va_end(args);
    return out;
}

} // namespace ns
