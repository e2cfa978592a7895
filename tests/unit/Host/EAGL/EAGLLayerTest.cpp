// A drawable tells its compositor only of frames that changed: a still picture drawn again
// costs no compositing and no present.

#include "Host/EAGL/Layer.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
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

// The boxes a compositor is told to paint again: where pixels changed, per part presented.
TEST(EAGLLayer, TellsTheBoxesOfChangedPixelsAndStoresOnlyThePartsPresented)
{
    constexpr int kW = 8, kH = 6;
    ns::Ref<eagl::Layer> layer = eagl::Layer::create(kW, kH);
    layer->setFrameInterval(0);
    int calls = 0;
    layer->setPresentCallback([&] { ++calls; });
    int w = 0, h = 0;
    // Bottom-up RGBA as GL holds it; a part reader copies the part's rows and columns out of it.
    std::vector<uint8_t> gl(size_t(kW) * kH * 4, 10);
    auto setPixel = [&](int x, int yFromBottom, uint8_t v) {
        std::memset(&gl[(size_t(yFromBottom) * kW + size_t(x)) * 4], v, 4);
    };
    auto reader = [&](const ns::PixelBox& part, int y, int rows, uint8_t* out) {
        for (int r = 0; r < rows; ++r)
            std::memcpy(out + size_t(r) * size_t(part.width) * 4, &gl[(size_t(y + r) * kW + size_t(part.x)) * 4],
                        size_t(part.width) * 4);
    };

    EXPECT_TRUE(layer->takeChangedBoxes(w, h).isEmpty());
    EXPECT_EQ(w, 0) << "nothing presented yet";
    EXPECT_FALSE(layer->presentParts(kW, kH, {{0, 0, 2, 2}}, reader)) << "a part needs a frame under it";
    EXPECT_EQ(layer->frameCount(), 0u);

    layer->present(gl.data(), kW, kH);
    ns::PixelBoxes boxes = layer->takeChangedBoxes(w, h);
    EXPECT_EQ(w, kW);
    EXPECT_EQ(h, kH);
    ASSERT_EQ(boxes.boxes().size(), 1u);
    EXPECT_EQ(boxes.boxes()[0], (ns::PixelBox{0, 0, kW, kH})) << "a first frame is new everywhere";
    EXPECT_TRUE(layer->takeChangedBoxes(w, h).isEmpty()) << "taken";

    // A whole frame with two changed pixels: the box between them (top row 0).
    setPixel(1, 0, 50);
    setPixel(3, 2, 60);
    layer->present(gl.data(), kW, kH);
    boxes = layer->takeChangedBoxes(w, h);
    ASSERT_EQ(boxes.boxes().size(), 1u);
    EXPECT_EQ(boxes.boxes()[0], (ns::PixelBox{1, 3, 3, 3}));

    // Parts: only their pixels are read and stored; one box per part that changed.
    setPixel(6, 5, 70); // in the first part
    setPixel(0, 0, 80); // in the second part
    setPixel(4, 3, 90); // in no part: not stored
    const int before = calls;
    EXPECT_TRUE(layer->presentParts(kW, kH, {{5, 4, 3, 2}, {0, 0, 2, 2}, {2, 4, 2, 2}}, reader));
    EXPECT_EQ(calls - before, 1);
    boxes = layer->takeChangedBoxes(w, h);
    ASSERT_EQ(boxes.boxes().size(), 2u);
    EXPECT_EQ(boxes.boxes()[0], (ns::PixelBox{6, 0, 1, 1}));
    EXPECT_EQ(boxes.boxes()[1], (ns::PixelBox{0, 5, 1, 1}));
    std::vector<uint8_t> stored;
    ASSERT_TRUE(layer->copyFrame(stored, w, h));
    auto storedAt = [&](int x, int yFromBottom) { return stored[(size_t(kH - 1 - yFromBottom) * kW + size_t(x)) * 4]; };
    EXPECT_EQ(storedAt(6, 5), 70);
    EXPECT_EQ(storedAt(0, 0), 80);
    EXPECT_EQ(storedAt(4, 3), 10) << "outside the parts the frame before stays";
    EXPECT_EQ(storedAt(3, 2), 60);

    // Unchanged parts: no callback, no boxes; parts outside the frame or of another size refused.
    EXPECT_TRUE(layer->presentParts(kW, kH, {{5, 4, 3, 2}}, reader));
    EXPECT_EQ(calls - before, 1);
    EXPECT_TRUE(layer->takeChangedBoxes(w, h).isEmpty());
    EXPECT_FALSE(layer->presentParts(kW, kH, {{6, 4, 3, 2}}, reader));
    EXPECT_FALSE(layer->presentParts(kW, kH, {{0, -1, 2, 2}}, reader));
    EXPECT_FALSE(layer->presentParts(kW + 1, kH, {{0, 0, 2, 2}}, reader));
}

TEST(PixelBoxes, MergeWhatMeetsAndCollapseWhenTooMany)
{
    struct Case
    {
        const char* what;
        std::vector<ns::PixelBox> added;
        std::vector<ns::PixelBox> kept;
    };
    const Case cases[] = {
        {"apart", {{0, 0, 2, 2}, {5, 5, 2, 2}}, {{0, 0, 2, 2}, {5, 5, 2, 2}}},
        {"sharing an edge", {{0, 0, 2, 2}, {2, 0, 2, 2}}, {{0, 0, 4, 2}}},
        {"overlapping", {{0, 0, 4, 4}, {2, 2, 4, 4}}, {{0, 0, 6, 6}}},
        {"a box joining two others", {{0, 0, 2, 2}, {6, 0, 2, 2}, {1, 0, 6, 1}}, {{0, 0, 8, 2}}},
        {"a grown box reaching an earlier one", {{10, 0, 2, 2}, {0, 0, 2, 2}, {1, 1, 9, 1}}, {{0, 0, 12, 2}}},
        {"empty boxes", {{0, 0, 0, 5}, {3, 3, 2, 0}}, {}},
        {"more than kMaxBoxes: their bounds",
         {{0, 0, 1, 1}, {3, 0, 1, 1}, {6, 0, 1, 1}, {9, 0, 1, 1}, {12, 0, 1, 1}, {15, 0, 1, 1}, {18, 0, 1, 1}},
         {{0, 0, 19, 1}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ns::PixelBoxes boxes;
        for (const ns::PixelBox& b : c.added)
            boxes.add(b);
        EXPECT_EQ(boxes.boxes(), c.kept);
    }
    ns::PixelBoxes boxes;
    boxes.add({-5, -5, 10, 10});
    boxes.add({30, 30, 5, 5});
    EXPECT_EQ(boxes.clippedTo({0, 0, 20, 20}).boxes(), (std::vector<ns::PixelBox>{{0, 0, 5, 5}}));
}

} // namespace
