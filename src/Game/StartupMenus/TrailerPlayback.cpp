#include "Game/StartupMenus/TrailerPlayback.h"

#include "Host/Foundation/RunLoop.h"
#include "Host/UIKit/Application.h"
#include "Host/UIKit/Host.h"

namespace TrailerPlayback {

namespace {
bool runsUnattended()
{
    ui::Application* application = ui::Application::sharedApplication();
    ui::Host* host = application ? application->host() : nullptr;
    return !host || host->options().headless || host->options().fixedStep;
}
} // namespace

ns::Ref<ns::Object> play(ui::View*, std::function<void()> finished)
{
    // STAND-IN: a movie player on FFmpeg in the host layer replaces this: until then every
    // run treats the trailer as finished at once, as headless and fixed-step runs always do.
    (void)runsUnattended();
    ns::RunLoop::main().post(std::move(finished));
    return nullptr;
}

void stop(ns::Ref<ns::Object> const&) {}

} // namespace TrailerPlayback
