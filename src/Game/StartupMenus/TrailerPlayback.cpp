/*
 * Plays the trailer inside a given view, or reports it as finished when it is not to be played.
 * Each path through `play` hands `finished` on, to the player or to the main run loop, so the
 * start-up flow continues either way. The caller keeps the returned player and later gives it to
 * `stop`.
 */
#include "Game/StartupMenus/TrailerPlayback.h"

#include "Host/Foundation/Bundle.h"
#include "Host/Foundation/Log.h"
#include "Host/Foundation/RunLoop.h"
#include "Host/MediaPlayer/MoviePlayer.h"
#include "Host/UIKit/Application.h"
#include "Host/UIKit/Host.h"

namespace TrailerPlayback {

namespace {
bool runsUnattended()
{
    ui::Application* application = ui::Application::sharedApplication();
    ui::Host* host = application ? application->host() : nullptr;
    // A missing application or host counts as unattended too, and is ruled out before the options
    // are read.
    return !host || host->options().headless || host->options().fixedStep;
}

// Posted, not called: `play` returns first, so the caller has stored its answer before `finished`
// clears it.
void finishSoon(std::function<void()> finished) { ns::RunLoop::main().post(std::move(finished)); }
} // namespace

ns::Ref<ns::Object> play(ui::View* view, std::function<void()> finished)
{
    // Nobody watches a headless or fixed-step run, and scripted runs must not depend on how
    // long decoding takes: the trailer counts as finished at once.
    if (runsUnattended() || !view) {
        finishSoon(std::move(finished));
        return nullptr;
    }
    std::string path = ns::Bundle::main().pathForResource("opening_trailer", "m4v");
    if (path.empty()) {
        ns::logWarning("the opening trailer opening_trailer.m4v is not in the game resources");
        finishSoon(std::move(finished));
        return nullptr;
    }
    ns::Ref<media::MoviePlayer> player = media::MoviePlayer::create(path);
    player->view()->setFrame(view->bounds());
    view->addSubview(player->view());
    // Set before playing starts, so that no end of the trailer can go unreported.
    player->setFinishedHandler(std::move(finished));
    player->play();
    return player;
}

void stop(ns::Ref<ns::Object> const& player)
{
    if (auto* movie = dynamic_cast<media::MoviePlayer*>(player.get())) {
        movie->stop();
        movie->view()->removeFromSuperview();
    }
}

} // namespace TrailerPlayback
