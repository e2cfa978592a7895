#pragma once
// Internal: the one EGL display of the process (Mesa's surfaceless platform, no window
// system), initialised on first use and kept for the life of the process.

#include <EGL/egl.h>

#include <string>

namespace eagl::detail {

struct Display
{
    EGLDisplay display = EGL_NO_DISPLAY;
    EGLConfig config = nullptr;
    bool ok = false;
    std::string problem; // why it is not ok ("" when it is)
};

// The display, initialised once (thread-safe). `ok` is false when EGL or GLES 1 is missing
// (nothing is logged here: the caller says what failed).
const Display& display();

// Fetches the OES entry points once a context is current; logs missing extensions once.
void loadOESFunctions();

} // namespace eagl::detail
