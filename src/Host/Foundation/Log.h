#pragma once
// Diagnostic lines on stderr, "quelm: " first and a newline last. One call writes one whole
// line, so lines from several threads never interleave.

#include <cstdarg>

namespace ns {

void log(const char* format, ...) __attribute__((format(printf, 1, 2)));
void logv(const char* format, va_list args) __attribute__((format(printf, 1, 0)));

} // namespace ns
