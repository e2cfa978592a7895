// A drawable tells its compositor only of frames that changed: a still picture drawn again
// costs no compositing and no present.

#include "Host/EAGL/Layer.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

// A frame as GL reads it (bottom row first) of `width` x `height` pixels, all bytes `value`
// but the first (`bottom`, in the row shown last) and the last (`top`, in the row shown first).
std::vector<uint8_t> frameOf(int width, int height, uint8_t value, uint8_t bottom, uint8_t top)
{
    std::vector<uint8_t> pixels(size_t(width) * size_t(height) * 4, value);
    pixels.front() = bottom;
    pixels.back() = top;
    return pixels;
}

TEST(EAGLLayer, OnlyAChangedFrameCallsThePresentCallback)
{
    struct Step
    {
        const char* what;
        int width, height;
        uint8_t value, bottom, top;
        bool callsBack;
    };
    const Step steps[] = {
        {"the first frame", 4, 3, 10, 10, 10, true},
        {"the same frame again", 4, 3, 10, 10, 10, false},
        {"and again", 4, 3, 10, 10, 10, false},
        {"a pixel of the top row changed", 4, 3, 10, 10, 11, true},
        {"that frame again", 4, 3, 10, 10, 11, false},
        {"a pixel of the bottom row changed", 4, 3, 10, 12, 11, true},
        {"the same bytes in another size", 3, 4, 10, 12, 11, true},
        {"every pixel changed", 3, 4, 20, 20, 20, true},
    };
    ns::Ref<eagl::Layer> layer = eagl::Layer::create(4, 3);
    layer->setFrameInterval(0);
    int calls = 0;
    layer->setPresentCallback([&] { ++calls; });
    uint64_t changed = 0, presented = 0;
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        std::vector<uint8_t> const pixels = frameOf(step.width, step.height, step.value, step.bottom, step.top);
        int const before = calls;
        layer->present(pixels.data(), step.width, step.height);
        ++presented;
        changed += step.callsBack ? 1 : 0;
        EXPECT_EQ(calls - before, step.callsBack ? 1 : 0);
        EXPECT_EQ(layer->frameCount(), presented);
        EXPECT_EQ(layer->changedFrameCount(), changed);
        // The stored frame is always the latest, top row first.
        std::vector<uint8_t> stored;
        int w = 0, h = 0;
        ASSERT_TRUE(layer->copyFrame(stored, w, h));
        EXPECT_EQ(w, step.width);
        EXPECT_EQ(h, step.height);
        ASSERT_EQ(stored.size(), pixels.size());
        EXPECT_EQ(stored[size_t(step.width) * 4 - 1], step.top);
        EXPECT_EQ(stored[size_t(step.width) * size_t(step.height - 1) * 4], step.bottom);
        EXPECT_EQ(stored[size_t(step.width) * 4], step.value);
    }
}

} // namespace
