/*
 * Finds what would stop the launch and words it for the player. The checks run in a fixed order
 * and the first failure is returned, so later ones are not even tried. The audio driver is handled
 * apart: a bad name yields a warning and the launch goes on.
 */
#include "Platform/LaunchChecks.h"

#include "Config/Config.h"
#include "Host/AudioToolbox/Drivers.h"
#include "Host/EAGL/Context.h"
#include "Host/Foundation/Bundle.h"
#include "Host/Foundation/Format.h"
#include "Host/Foundation/Paths.h"
#include "Host/UIKit/Desktop.h"

#include <cstdio>
#include <cstdlib>

namespace {

std::string resourcesProblem()
{
    ns::Bundle const& bundle = ns::Bundle::main();
    std::string const folder = bundle.resourcePath().empty() ? std::string("(no folder found)") : bundle.resourcePath();
    std::vector<std::string> const missing = bundle.missingResources();
    if (missing.empty())
        return {};
    // When the manifest is the only entry missing, the folder is taken to hold no game resources
    // at all. Any other list counts as an incomplete folder: three missing entries read "3 files
    // missing, the first" and the name of the first.
    if (missing.size() == 1 && missing.front() == ns::Bundle::kManifestName)
        return ns::format("no game resources in %s: build the quelm target (or set QUELM_RESOURCES to the game's "
                          "Resources folder)",
                          folder.c_str());
    return ns::format("the game resources in %s are incomplete (%zu %s missing, the first %s): build the quelm "
                      "target again",
                      folder.c_str(), missing.size(), missing.size() == 1 ? "file" : "files", missing.front().c_str());
}

} // namespace

std::string checkAudioDriver()
{
    char const* driver = std::getenv("QUELM_AUDIO_DRIVER");
    // An empty value counts as unset.
    if (!driver || !*driver || audio::isKnownDriver(driver))
        return {};
    std::string known;
    // The separator goes in front of each name but the first: "a" and "b" give "a, b".
    for (std::string const& name : audio::availableDrivers())
        known += (known.empty() ? "" : ", ") + name;
    std::string warning = ns::format("unknown audio driver QUELM_AUDIO_DRIVER=%s (known: %s); the default is used",
                                     driver, known.c_str());
    // Removed only after the warning is built, because driver points into the environment's own
    // storage.
    unsetenv("QUELM_AUDIO_DRIVER");
    return warning;
}

LaunchProblem launchProblem(bool windowed)
{
    if (windowed) {
        if (std::string const display = ui::displayProblem(); !display.empty())
            return {"no display to open a window on (" + display + "): run with --headless to play without a window"};
    }
    if (std::string problem = resourcesProblem(); !problem.empty())
        return {problem};
    // The display check has passed by now, so windowed also tells that a dialog can be shown.
    if (std::string const state = ns::stateFolderProblem(); !state.empty())
        return {state + ": the game cannot keep its saves (set QUELM_HOME to a writable folder)", windowed};
    // Every screen is drawn with OpenGL ES: without it the game would run on, showing nothing.
    if (std::string const gl = eagl::Context::setupProblem(); !gl.empty())
        return {"cannot run: OpenGL ES cannot be set up (" + gl +
                "): a memory limit may be too low (ulimit -v) or the Mesa drivers are missing"};
    std::string const url = Config::serviceUrlFromEnvironment();
    if (!url.empty() && !Config::isAcceptableServiceUrl(url))
        return {"the service address " + url +
                " is neither https nor http to a numeric loopback address (check QUELM_SERVICE_URL)"};
    return {};
}

void reportLaunchProblem(LaunchProblem const& problem)
{
    // Written and flushed before the dialog, which holds the program until the player closes it.
    std::fprintf(stderr, "quelm: %s\n", problem.message.c_str());
    std::fflush(stderr);
    if (problem.showInWindow)
        ui::showErrorDialog("Quelm cannot start", problem.message);
}
