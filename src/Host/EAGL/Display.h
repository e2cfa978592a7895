#pragma once
// Internal: the one EGL display of the process (Mesa's surfaceless platform, no window
// system), initialised on first use and kept for the life of the process.

#include <EGL/egl.h>

namespace eagl::detail {

struct Display
{
    EGLDisplay display = EGL_NO_DISPLAY;
    EGLConfig config = nullptr;
    bool ok = false;
};

// The display, initialised once (thread-safe). `ok` is false when EGL or GLES 1 is missing.
const Display& display();

// Fetches the OES entry points once a context is current; logs missing extensions once.
void loadOESFunctions();

} // namespace eagl::detail
