// Costs of the media host layer per frame: presenting a 320x480 GL frame (read back and
// flipped), drawing text into the effect factory's 512x64 bitmap (with conversion into the
// caller's RGBA memory), and decoding a 256x256 PVRTC texture.
#include "Host/CoreGraphics/Context.h"
#include "Host/EAGL/Context.h"
#include "Host/EAGL/GLES.h"
#include "Host/EAGL/Layer.h"
#include "Host/EAGL/PVRTCDecode.h"

#include <benchmark/benchmark.h>

#include <vector>

// Times three separate jobs, each with its setup done before the timed loop so that only the
// repeated work counts. The frame case needs a current context before any GL call, and takes the
// storage of its colour buffer from the layer it presents to. The text case draws through a bitmap
// context into memory it owns, and the decode case runs over generated bytes. Where a context or
// font cannot be had, the benchmark is marked as skipped and returns before its loop.
static void PresentFrame320x480(benchmark::State& state)
{
    auto context = eagl::Context::create(eagl::kRenderingAPIOpenGLES1);
    if (!context || !eagl::Context::setCurrentContext(context.get())) {
        state.SkipWithError("no GL context");
        return;
    }
    auto layer = eagl::Layer::create(320, 480);
    layer->setFrameInterval(0); // unpaced: measure the copy only
    GLuint framebuffer = 0, colour = 0;
    eagl::glGenFramebuffersOES(1, &framebuffer);
    eagl::glGenRenderbuffersOES(1, &colour);
    eagl::glBindFramebufferOES(GL_FRAMEBUFFER_OES, framebuffer);
    eagl::glBindRenderbufferOES(GL_RENDERBUFFER_OES, colour);
    context->renderbufferStorage(GL_RENDERBUFFER_OES, layer.get());
    eagl::glFramebufferRenderbufferOES(GL_FRAMEBUFFER_OES, GL_COLOR_ATTACHMENT0_OES, GL_RENDERBUFFER_OES, colour);
    for (auto _ : state) {
        glClearColor(0.2f, 0.3f, 0.4f, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        context->presentRenderbuffer(GL_RENDERBUFFER_OES);
    }
    // The deletes act on the current context, so they come before it is unset.
    eagl::glDeleteFramebuffersOES(1, &framebuffer);
    eagl::glDeleteRenderbuffersOES(1, &colour);
    eagl::Context::setCurrentContext(nullptr);
}
BENCHMARK(PresentFrame320x480)->Unit(benchmark::kMicrosecond);

static void TextInto512x64RGBA(benchmark::State& state)
{
    // Declared before the context that draws into it, so the memory outlives the context.
    std::vector<uint8_t> pixels(512 * 64 * 4);
    auto context = cg::Context::createBitmap(pixels.data(), 512, 64, 8, 512 * 4, cg::ColorSpace::DeviceRGB,
                                             cg::kImageAlphaPremultipliedLast | cg::kBitmapByteOrder32Big);
    auto font = cg::Font::createWithName("ArialMT");
    if (!context || !font) {
        state.SkipWithError("no font");
        return;
    }
    // Looked up once, which keeps the mapping from characters to glyphs out of the timing.
    const auto glyphs = font->glyphsForString("Excellent! +1250");
    context->setFont(font.get());
    context->setFontSize(40);
    context->setRGBFillColor(1, 1, 1, 1);
    context->setRGBStrokeColor(0.1f, 0.1f, 0.1f, 1);
    context->setLineWidth(4);
    for (auto _ : state) {
        // Without clearing, each pass would blend over the last one and the soft edges would build
        // up.
        context->clearRect(cg::makeRect(0, 0, 512, 64));
        // The outline goes first and the fill on top. A stroke is centred on the glyph's edge, so
        // of the width of 4 about 2 stays visible outside the letter.
        context->setTextDrawingMode(cg::kTextStroke);
        context->showGlyphsAtPoint(8, 16, glyphs.data(), glyphs.size());
        context->setTextDrawingMode(cg::kTextFill);
        context->showGlyphsAtPoint(8, 16, glyphs.data(), glyphs.size());
        benchmark::DoNotOptimize(pixels.data());
    }
}
BENCHMARK(TextInto512x64RGBA)->Unit(benchmark::kMicrosecond);

static void DecodePVRTC4_256(benchmark::State& state)
{
    // The same size and flag go to the size calculation and to the decoder, so the data length
    // fits what is decoded.
    std::vector<uint8_t> data(eagl::pvrtcDataSize(256, 256, false));
    // The product is taken first, then shifted, then cut to its low 8 bits: i = 0 gives 0 and i =
    // 1 gives 187. The bytes vary but are the same on every run, so results can be compared.
    for (size_t i = 0; i < data.size(); ++i)
        data[i] = uint8_t(i * 2654435761u >> 13);
    for (auto _ : state)
        benchmark::DoNotOptimize(eagl::decodePVRTC(data.data(), data.size(), 256, 256, false));
}
BENCHMARK(DecodePVRTC4_256)->Unit(benchmark::kMicrosecond);
