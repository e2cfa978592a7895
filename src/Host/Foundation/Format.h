#pragma once
// printf-style formatting into a std::string (the platform's stringWithFormat for C formats).

#include <cstdarg>
#include <string>

namespace ns {

[[nodiscard]] std::string format(const char* format, ...) __attribute__((format(printf, 1, 2)));
[[nodiscard]] std::string formatv(const char* format, va_list args) __attribute__((format(printf, 1, 0)));

} // namespace ns
