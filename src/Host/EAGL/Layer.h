#pragma once
// The drawable that a colour renderbuffer takes its storage from, and where presented frames
// land. The compositor reads the latest frame (or is told of it through the callback).
//
// Presenting is paced like a display: present() returns at the next refresh tick (60 Hz by
// default, monotonic clock), so a thread that draws as fast as it can still sleeps between
// frames.

#include "Host/Foundation/Object.h"
#include "Host/Foundation/PixelBoxes.h"

#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

namespace eagl {

class Layer : public ns::Object
{
public:
    static ns::Ref<Layer> create(int width, int height);

    // Size in pixels; a renderbuffer given this layer's storage gets this size.
    int width() const;
    int height() const;
    void setSize(int width, int height);

    bool isOpaque() const { return m_opaque; }
    void setOpaque(bool opaque) { m_opaque = opaque; }
    // Only "RGBA8" colour is offered; retained backing makes no difference here (the
    // renderbuffer always keeps its pixels, and a present copies the whole frame or the parts
    // drawn over it).
    void setDrawableProperties(bool retainedBacking, std::string colorFormat);
    bool retainedBacking() const { return m_retainedBacking; }
    const std::string& colorFormat() const { return m_colorFormat; }

    // Seconds between refresh ticks; 0 switches pacing off (benchmarks). Default 1/60.
    void setFrameInterval(double seconds);
    double frameInterval() const;

    // Called on the presenting thread after a frame that differs from the one before has been
    // stored (keep it short; the main thread is usually woken from here). A frame drawn again
    // unchanged calls nothing, so a still picture is not composited again.
    void setPresentCallback(std::function<void()> callback);

    // Copies the latest frame: RGBA, 8 bits each, top row first, as drawn (alpha as the GL
    // frame holds it). Returns false before the first present.
    bool copyFrame(std::vector<uint8_t>& rgba, int& width, int& height) const;
    // Hands the latest frame to `read` without copying it, under the lock that presents take:
    // 32-bit pixels 0xAARRGGBB in the machine's byte order (the drawing library's own layout),
    // top row first, `width` pixels a row. Returns false before the first present.
    bool readFrame(const std::function<void(const uint32_t* argb, int width, int height)>& read) const;
    // Number of frames presented so far.
    uint64_t frameCount() const;
    // Number of presented frames that differed from the frame before (the first counts).
    uint64_t changedFrameCount() const;
    // The pixels (top row 0) that differ from the frame of the last call: what a compositor
    // that showed that frame has to paint again (the bounding box of each part presented).
    // Empty when nothing changed; the whole frame after a size change and at first.
    // `frameWidth` and `frameHeight` get the stored frame's size (0 before the first present).
    ns::PixelBoxes takeChangedBoxes(int& frameWidth, int& frameHeight);

    // Host use (Context::presentRenderbuffer): stores a frame given bottom row first (as GL
    // reads it), calls the callback when it changed, then waits for the next refresh tick.
    void present(const uint8_t* bottomUpRGBA, int width, int height);
    // The same for a frame read a band of rows at a time: `read(y, rows, out)` puts rows y to
    // y + rows - 1, counted from the bottom, into `out`, bottom row first (as GL reads them).
    // Only a band is held besides the stored frame.
    void presentBands(int width, int height, const std::function<void(int y, int rows, uint8_t* out)>& read);
    // The same for bands read in BGRA byte order: the layer's own layout, so rows are compared
    // and stored as they come.
    void presentBandsBGRA(int width, int height, const std::function<void(int y, int rows, uint8_t* out)>& read);
    // The same for parts of the frame (`parts`, rows counted from the bottom as GL counts them)
    // drawn over the frame presented last: only their rows and columns are read (`read(part, y,
    // rows, out)` reads part.width pixels a row), compared and stored; the rest stays. Parts
    // that do not fit the stored frame (size changed, nothing presented yet) are refused: false,
    // and nothing is presented.
    using PartReader = std::function<void(const ns::PixelBox& part, int y, int rows, uint8_t* out)>;
    bool presentPartsBGRA(int width, int height, const std::vector<ns::PixelBox>& parts, const PartReader& read);
    bool presentParts(int width, int height, const std::vector<ns::PixelBox>& parts, const PartReader& read);

private:
    Layer(int width, int height);
    void waitForRefresh();
    // Under the lock: counts a presented frame; the callback to run once the lock is let go (none
    // when the frame changed nothing).
    std::function<void()> countFrame(bool changed);
    // After the lock: tells of a changed frame, then paces to the display.
    void announceFrame(const std::function<void()>& callback);
    // Reads the frame band by band, turning each row into the layer's layout with `convert`
    // (which may work in place) before it is compared and stored.
    void storeBands(int width, int height, const std::function<void(int y, int rows, uint8_t* out)>& read,
                    const std::function<void(const uint8_t* row, uint32_t* out, int width)>& convert);
    // storeBands for parts of the frame; false (nothing stored) when one does not fit.
    bool storeParts(int width, int height, const std::vector<ns::PixelBox>& parts, const PartReader& read,
                    const std::function<void(const uint8_t* row, uint32_t* out, int width)>& convert);
    // Makes the scratch buffers at least this large (caller holds the lock).
    void useScratch(size_t bandBytes, size_t pixels);

    mutable std::mutex m_mutex;
    int m_width;
    int m_height;
    bool m_opaque = false;
    bool m_retainedBacking = false;
    std::string m_colorFormat = "RGBA8";
    std::vector<uint32_t> m_frame; // 0xAARRGGBB, top row first
    int m_frameWidth = 0;
    int m_frameHeight = 0;
    uint64_t m_frameCount = 0;
    uint64_t m_changedFrameCount = 0;
    ns::PixelBoxes m_changed; // since the last takeChangedBoxes, top row 0
    // A band of rows as read, and one row converted: kept between presents (under m_mutex).
    static constexpr int kBandRows = 48;
    std::vector<uint8_t> m_band;
    std::vector<uint32_t> m_pixels;
    std::function<void()> m_callback;
    double m_frameInterval = 1.0 / 60.0;
    double m_lastTick = 0.0; // the refresh tick the last present waited for
};

} // namespace eagl
