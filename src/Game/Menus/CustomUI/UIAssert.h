#pragma once
// Assertions of the menu kit: they stay on in every build and report the function, the source
// path, the line and the expression text before aborting, as the rest of the game's guards do.

[[noreturn]] void uiAssertionFailed(char const* function, char const* file, int line, char const* expression);

#define UI_ASSERT(condition, text)                                                                                     \
    ((condition) ? static_cast<void>(0) : uiAssertionFailed(__func__, __FILE__, __LINE__, text))
