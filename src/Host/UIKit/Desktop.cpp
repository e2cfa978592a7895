#include "Host/UIKit/Desktop.h"

#include <SDL.h>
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
    // The same hint the window's backend sets, so the check sees what the window will get.
    SDL_SetHint(SDL_HINT_VIDEO_X11_FORCE_EGL, "1");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        std::string problem = SDL_GetError();
        return problem.empty() ? "no video driver" : problem;
    }
    std::string problem = SDL_GetNumVideoDisplays() > 0 ? "" : "no display attached";
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return problem;
}

void showErrorDialog(const std::string& title, const std::string& message)
{
    SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, title.c_str(), message.c_str(), nullptr);
}

} // namespace ui
