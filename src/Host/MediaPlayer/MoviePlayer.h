#pragma once
// The movie player: plays a movie file in a view of its own, unscaled and centred on black,
// with its sound through the application's audio output. Frames are decoded ahead on a thread
// of the player's own and shown at their presentation times on the display clock (the
// animation engine's, which follows the fixed step in fixed-step runs). A click on the view or
// Escape (the view holds the focus while it plays) skips the movie. When the movie ends, is
// skipped or cannot be played (one log line says why), the finished handler runs once, posted
// to the main run loop. Main thread only.

#include "Host/Foundation/Object.h"
#include "Host/UIKit/View.h"

#include <functional>
#include <memory>
#include <string>

namespace media {

class MoviePlayer : public ns::Object
{
public:
    using Clock = std::function<double()>;

    // A player for the movie at `path`; `clock` (seconds) defaults to the animation engine's.
    static ns::Ref<MoviePlayer> create(std::string path, Clock clock = {});
    ~MoviePlayer() override;

    // The view the movie shows in (black, filling what it is given).
    ui::View* view() const;
    void setFinishedHandler(std::function<void()> finished);

    // Starts decoding and playing; the view should be in a window by now to take the focus.
    void play();
    // Ends playback at once without calling the finished handler.
    void stop();
    // Ends playback as its end would, calling the finished handler.
    void skip();
    // Shows the frame due at the clock's time and notices the end (play() schedules this on
    // the main run loop; tests driving their own clock call it).
    void update();

    bool isPlaying() const;
    // Every frame due at the clock's time has been shown (or none will come any more).
    bool isCaughtUp() const;
    // Frames shown so far, and the time of the one on screen (tests, measurements).
    int framesShown() const;
    double shownFrameTime() const;

    struct Impl;

private:
    MoviePlayer(std::string path, Clock clock);
    std::shared_ptr<Impl> m_impl;
};

} // namespace media
