#pragma once
// The view a movie plays in: black, with the current frame centred at its own size (no
// scaling), painted straight from the frame's pixels at each composite. A click on it, or
// Escape while it holds the focus (Escape makes the focused responder let go), asks to skip.

#include "Host/MediaPlayer/MovieDecoder.h"
#include "Host/QuartzCore/Layer.h"
#include "Host/UIKit/View.h"

#include <functional>

namespace media {

class MovieLayer final : public ca::Layer
{
public:
    static ns::Ref<MovieLayer> create();
    // Shows `frame` from the next composite on.
    void show(VideoFrame frame);
    const VideoFrame& shown() const { return m_frame; }
    void drawContents(cairo_t* cr) override;
    bool contentIsBacking() const override { return false; }

private:
    MovieLayer() = default;
    VideoFrame m_frame;
};

class MovieView final : public ui::View
{
public:
    explicit MovieView(const ui::Rect& frame);

    MovieLayer& movieLayer() const { return static_cast<MovieLayer&>(layer()); }
    void setSkipHandler(std::function<void()> skip) { m_skip = std::move(skip); }

    bool canBecomeFirstResponder() const override { return true; }
    void touchesEnded(const ui::TouchSet& touches, const ui::Event& event) override;

protected:
    void didResignFirstResponder() override;

private:
    void requestSkip();
    std::function<void()> m_skip;
};

} // namespace media
