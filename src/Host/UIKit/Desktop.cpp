#include "Host/UIKit/Desktop.h"

#include "Host/UIKit/MessageWindow.h"
#include "Host/UIKit/SDLHandles.h"

#include <cstdlib>

namespace ui {

std::string displayProblem()
{
    // Without a desktop session SDL would fall back to a driver that shows nothing (or to the
    // console); a driver named in SDL_VIDEODRIVER is taken as asked.
    auto isSet = [](const char* name) {
        const char* value = std::getenv(name);
        return value && *value;
    };
    if (!isSet("DISPLAY") && !isSet("WAYLAND_DISPLAY") && !isSet("SDL_VIDEODRIVER"))
        return "neither DISPLAY nor WAYLAND_DISPLAY is set";
    if (!ns::SDLLibrary::shared())
        return "the window library: " + ns::SDLLibrary::problem();
    // The same hint the window's backend sets, so the check sees what the window will get.
    sdl().SetHint(SDL_HINT_VIDEO_X11_FORCE_EGL, "1");
    if (sdl().InitSubSystem(SDL_INIT_VIDEO) != 0) {
        std::string problem = sdl().GetError();
        return problem.empty() ? "no video driver" : problem;
    }
    std::string problem = sdl().GetNumVideoDisplays() > 0 ? "" : "no display attached";
    sdl().QuitSubSystem(SDL_INIT_VIDEO);
    return problem;
}

void showErrorDialog(const std::string& title, const std::string& message) { runMessageWindow(title, message); }

} // namespace ui
