// GLES 1.1 on the software renderer: drawing, the OES extensions the game uses, sharing
// between threads and presenting into a layer.

#include "Host/EAGL/Context.h"
#include "Host/EAGL/GLES.h"
#include "Host/EAGL/Layer.h"
#include "Host/Foundation/Thread.h"
#include "Host/Foundation/Time.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <thread>
#include <vector>

namespace {

constexpr int kSize = 32;

// Plain ints rather than bytes, so comparisons with a tolerance work on signed differences.
struct RGBA
{
    int r, g, b, a;
};

// A current context drawing into a kSize x kSize framebuffer backed by a layer, set up the
// way the game sets up its 2D state (ortho, blending, client arrays).
class EAGLTest : public ::testing::Test
{
protected:
    // The order matters: GL calls need a current context, and renderbufferStorage gives the
    // layer's storage to whichever renderbuffer is bound. The depth buffer is bound last and stays
    // bound, so a test that presents must first bind colour again.
    void SetUp() override
    {
        context = eagl::Context::create(eagl::kRenderingAPIOpenGLES1);
        ASSERT_TRUE(context);
        ASSERT_TRUE(eagl::Context::setCurrentContext(context.get()));
        layer = eagl::Layer::create(kSize, kSize);
        // An interval of 0 turns pacing off, so tests that present do not wait for a refresh tick.
        layer->setFrameInterval(0);
        eagl::glGenFramebuffersOES(1, &framebuffer);
        eagl::glGenRenderbuffersOES(1, &colour);
        eagl::glBindFramebufferOES(GL_FRAMEBUFFER_OES, framebuffer);
        eagl::glBindRenderbufferOES(GL_RENDERBUFFER_OES, colour);
        ASSERT_TRUE(context->renderbufferStorage(GL_RENDERBUFFER_OES, layer.get()));
        eagl::glFramebufferRenderbufferOES(GL_FRAMEBUFFER_OES, GL_COLOR_ATTACHMENT0_OES, GL_RENDERBUFFER_OES, colour);
        eagl::glGenRenderbuffersOES(1, &depth);
        eagl::glBindRenderbufferOES(GL_RENDERBUFFER_OES, depth);
        eagl::glRenderbufferStorageOES(GL_RENDERBUFFER_OES, GL_DEPTH_COMPONENT16_OES, kSize, kSize);
        eagl::glFramebufferRenderbufferOES(GL_FRAMEBUFFER_OES, GL_DEPTH_ATTACHMENT_OES, GL_RENDERBUFFER_OES, depth);
        ASSERT_EQ(eagl::glCheckFramebufferStatusOES(GL_FRAMEBUFFER_OES), GLenum(GL_FRAMEBUFFER_COMPLETE_OES));

        glViewport(0, 0, kSize, kSize);
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        // One GL unit equals one pixel with the origin at the bottom left, so the numbers given to
        // drawQuad can be used directly with pixel.
        glOrthof(0, kSize, 0, kSize, -1, 100);
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        glEnableClientState(GL_VERTEX_ARRAY);
        glClearColor(0, 0, 0, 0);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    }

    void TearDown() override
    {
        // Names are deleted in whichever context is current, so this happens only while the
        // fixture's own context is. A test may have left none current, or another one.
        if (eagl::Context::currentContext() == context.get()) {
            eagl::glDeleteFramebuffersOES(1, &framebuffer);
            eagl::glDeleteRenderbuffersOES(1, &colour);
            eagl::glDeleteRenderbuffersOES(1, &depth);
        }
        eagl::Context::setCurrentContext(nullptr);
    }

    // Quad from (x0, y0) to (x1, y1) in GL coordinates (y up), as a triangle strip.
    static void drawQuad(float x0, float y0, float x1, float y1, const float* texCoords = nullptr)
    {
        // The corners run top left, top right, bottom left, bottom right. With texture coordinates
        // {0,0, 1,0, 0,1, 1,1} the first row of texel data therefore lands at the top of the quad.
        // GL keeps only the pointer to this local array, so it is set again for each draw and must
        // not be relied on after return.
        const float vertices[] = {x0, y1, 0, x1, y1, 0, x0, y0, 0, x1, y0, 0};
        glVertexPointer(3, GL_FLOAT, 0, vertices);
        if (texCoords) {
            glEnableClientState(GL_TEXTURE_COORD_ARRAY);
            glTexCoordPointer(2, GL_FLOAT, 0, texCoords);
        }
        glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
        // Left enabled, the array would make a later draw without coordinates read through an old
        // pointer.
        if (texCoords)
            glDisableClientState(GL_TEXTURE_COORD_ARRAY);
    }

    // Pixel at (x, y), GL coordinates (row 0 at the bottom).
    static RGBA pixel(int x, int y)
    {
        std::array<uint8_t, 4> p{};
        glReadPixels(x, y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, p.data());
        return {p[0], p[1], p[2], p[3]};
    }

    // Expects width * height * 4 bytes. The new texture stays bound on the active unit, and the
    // caller deletes it. The minifying filter has to be set because the default one needs mipmaps,
    // and with only level 0 present the texture would be incomplete and not be applied.
    static GLuint makeTexture(int width, int height, const std::vector<uint8_t>& rgba)
    {
        GLuint name = 0;
        glGenTextures(1, &name);
        glBindTexture(GL_TEXTURE_2D, name);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
        return name;
    }

    // Left half opaque white, right half fully transparent.
    static std::vector<uint8_t> halfMask(int width, int height)
    {
        // Only alpha is cleared in the right half; its colour stays white, so any difference
        // between the halves comes from alpha alone.
        std::vector<uint8_t> rgba(size_t(width * height * 4), 255);
        for (int y = 0; y < height; ++y)
            for (int x = width / 2; x < width; ++x)
                rgba[size_t((y * width + x) * 4 + 3)] = 0;
        return rgba;
    }

    ns::Ref<eagl::Context> context;
    ns::Ref<eagl::Layer> layer;
    GLuint framebuffer = 0, colour = 0, depth = 0;
};

// The default tolerance of 2 absorbs rounding when float colours become 8-bit values and are
// blended. Tests pass 0 where the values 0 and 1 convert exactly.
void expectColour(RGBA actual, RGBA expected, int tolerance = 2)
{
    EXPECT_NEAR(actual.r, expected.r, tolerance);
    EXPECT_NEAR(actual.g, expected.g, tolerance);
    EXPECT_NEAR(actual.b, expected.b, tolerance);
    EXPECT_NEAR(actual.a, expected.a, tolerance);
}

TEST_F(EAGLTest, ClearsToTransparentAndDrawsAQuadThatPresentsTopRowFirst)
{
    EXPECT_TRUE(eagl::oes().blendEquation && eagl::oes().pointSizePointer && eagl::oes().genFramebuffers);
    expectColour(pixel(5, 5), {0, 0, 0, 0}, 0);

    glColor4f(1, 0, 0, 1);
    drawQuad(0, kSize / 2, kSize, kSize); // upper half in GL coordinates
    expectColour(pixel(5, kSize - 2), {255, 0, 0, 255}, 0);
    expectColour(pixel(5, 2), {0, 0, 0, 0}, 0);
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));

    // Presenting acts on the bound renderbuffer, and SetUp left the depth buffer bound.
    eagl::glBindRenderbufferOES(GL_RENDERBUFFER_OES, colour);
    int calls = 0;
    layer->setPresentCallback([&] { ++calls; });
    ASSERT_TRUE(context->presentRenderbuffer(GL_RENDERBUFFER_OES));
    // The counter is read straight after the call, so the callback must have run before
    // presentRenderbuffer returns.
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(layer->frameCount(), 1u);

    std::vector<uint8_t> frame;
    int w = 0, h = 0;
    ASSERT_TRUE(layer->copyFrame(frame, w, h));
    ASSERT_EQ(w, kSize);
    ASSERT_EQ(h, kSize);
    // GL row 30 was red; with the rows turned over it becomes frame row 31 - 30 = 1. The byte
    // offset is (1 * 32 + 5) * 4 = 148.
    EXPECT_EQ(frame[(1 * kSize + 5) * 4 + 0], 255); // row 1 from the top: red
    EXPECT_EQ(frame[(1 * kSize + 5) * 4 + 3], 255);
    EXPECT_EQ(frame[((kSize - 2) * kSize + 5) * 4 + 3], 0); // near the bottom: clear
    // Reading in place hands over the same frame, as 0xAARRGGBB pixels.
    bool same = false;
    // The copied frame holds bytes in the order R, G, B, A, so they are repacked to compare: 255,
    // 0, 0, 255 becomes 0xFFFF0000. The flag starts false, so a reader that is never called fails
    // too, and a size mismatch skips the loop before any pixel is read.
    EXPECT_TRUE(layer->readFrame([&](const uint32_t* argb, int width, int height) {
        same = width == w && height == h;
        for (size_t i = 0; same && i < frame.size() / 4; ++i)
            same = argb[i] == (uint32_t(frame[i * 4 + 3]) << 24 | uint32_t(frame[i * 4]) << 16 |
                               uint32_t(frame[i * 4 + 1]) << 8 | uint32_t(frame[i * 4 + 2]));
    }));
    EXPECT_TRUE(same);
    // Presenting keeps the game's framebuffer bound.
    GLint bound = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING_OES, &bound);
    EXPECT_EQ(GLuint(bound), framebuffer);
}

TEST_F(EAGLTest, ReverseSubtractBlendingTakesTheSourceFromTheDestination)
{
    glClearColor(0.8f, 0.8f, 0.8f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    eagl::glBlendEquationOES(GL_FUNC_REVERSE_SUBTRACT_OES);
    // With both factors at one the result is destination minus source, clamped at zero. This
    // applies to alpha as well, so the source alpha of 0 keeps the destination at 255.
    glBlendFunc(GL_ONE, GL_ONE);
    glColor4f(0.5f, 0.25f, 1.0f, 0.0f);
    drawQuad(0, 0, kSize, kSize);
    expectColour(pixel(10, 10), {76, 140, 0, 255}); // 204-128, 204-64, max(204-255, 0)

    eagl::glBlendEquationOES(GL_FUNC_ADD_OES);
    glColor4f(0.1f, 0.1f, 0.1f, 0.0f);
    drawQuad(0, 0, kSize, kSize);
    // 0.1 is about 26 of 255: 76 + 26 = 102, 140 + 26 = 166 and 0 + 26 = 26, the last within the
    // tolerance of 25. This also shows that the equation really went back to adding.
    expectColour(pixel(10, 10), {102, 166, 25, 255});
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

TEST_F(EAGLTest, PointSpritesTakeTheirSizesFromThePointSizeArray)
{
    glEnable(GL_TEXTURE_2D);
    GLuint texture = makeTexture(8, 8, halfMask(8, 8));
    glEnable(GL_POINT_SPRITE_OES);
    // Coordinate replacement generates texture coordinates across each sprite, so no coordinate
    // array is supplied. Without it the whole sprite would sample a single texel.
    glTexEnvi(GL_POINT_SPRITE_OES, GL_COORD_REPLACE_OES, GL_TRUE);
    glEnableClientState(GL_POINT_SIZE_ARRAY_OES);
    glEnableClientState(GL_COLOR_ARRAY);
    // position (x, y), size, colour in one interleaved array, as the particle code does.
    struct Point
    {
        float x, y, size, r, g, b, a;
    };
    // The first point covers x 4 to 12 and its opaque half ends at 8, so pixel 6 is green, 10 is
    // masked and 3 lies outside. The second covers 22 to 26: pixel 23 is in the opaque half and 20
    // is outside.
    const Point points[] = {{8, 8, 8, 0, 1, 0, 1}, {24, 24, 4, 0, 0, 1, 1}};
    // The three pointers start at different fields of the first point and share a stride of one
    // whole struct, so each step moves to the same field of the next point.
    glVertexPointer(2, GL_FLOAT, sizeof(Point), &points[0].x);
    eagl::glPointSizePointerOES(GL_FLOAT, sizeof(Point), &points[0].size);
    glColorPointer(4, GL_FLOAT, sizeof(Point), &points[0].r);
    glDrawArrays(GL_POINTS, 0, 2);
    glDisableClientState(GL_POINT_SIZE_ARRAY_OES);
    glDisableClientState(GL_COLOR_ARRAY);
    glDisable(GL_POINT_SPRITE_OES);

    // First sprite: 8 pixels wide around (8, 8); its texture's left half is opaque.
    expectColour(pixel(6, 8), {0, 255, 0, 255});
    EXPECT_EQ(pixel(10, 8).a, 0);
    EXPECT_EQ(pixel(3, 8).a, 0); // outside the sprite
    // Second sprite: 4 pixels wide.
    expectColour(pixel(23, 24), {0, 0, 255, 255});
    EXPECT_EQ(pixel(20, 24).a, 0);
    glDeleteTextures(1, &texture);
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

TEST_F(EAGLTest, CombineOnTextureUnitOneMasksTheAlpha)
{
    glEnable(GL_TEXTURE_2D);
    GLuint image = makeTexture(4, 4, std::vector<uint8_t>(4 * 4 * 4, 255));
    GLuint mask = makeTexture(4, 4, halfMask(4, 4));
    static const float coords[] = {0, 0, 1, 0, 0, 1, 1, 1};

    // Two selectors have to move together: glActiveTexture picks the unit for bindings, enables
    // and environment, glClientActiveTexture the unit for coordinate arrays. Changing just one
    // would split the setup over two units.
    glActiveTexture(GL_TEXTURE1);
    glClientActiveTexture(GL_TEXTURE1);
    glEnable(GL_TEXTURE_2D);
    glBindTexture(GL_TEXTURE_2D, mask);
    glEnableClientState(GL_TEXTURE_COORD_ARRAY);
    glTexCoordPointer(2, GL_FLOAT, 0, coords);
    // Unit 1 passes on the colour from unit 0 unchanged and multiplies its alpha by the mask's
    // alpha. The mask's own white colour never enters the result.
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_COMBINE);
    glTexEnvi(GL_TEXTURE_ENV, GL_COMBINE_RGB, GL_REPLACE);
    glTexEnvi(GL_TEXTURE_ENV, GL_SRC0_RGB, GL_PREVIOUS);
    glTexEnvi(GL_TEXTURE_ENV, GL_OPERAND0_RGB, GL_SRC_COLOR);
    glTexEnvi(GL_TEXTURE_ENV, GL_COMBINE_ALPHA, GL_MODULATE);
    glTexEnvi(GL_TEXTURE_ENV, GL_SRC0_ALPHA, GL_PREVIOUS);
    glTexEnvi(GL_TEXTURE_ENV, GL_OPERAND0_ALPHA, GL_SRC_ALPHA);
    glTexEnvi(GL_TEXTURE_ENV, GL_SRC1_ALPHA, GL_TEXTURE);
    glTexEnvi(GL_TEXTURE_ENV, GL_OPERAND1_ALPHA, GL_SRC_ALPHA);
    glActiveTexture(GL_TEXTURE0);
    glClientActiveTexture(GL_TEXTURE0);

    // Making the mask left it bound on unit 0 as well, so the image has to be bound again. From
    // here drawQuad sets coordinates for unit 0 only, while unit 1 keeps the pointer given above.
    glBindTexture(GL_TEXTURE_2D, image);
    glColor4f(1, 1, 0, 1);
    drawQuad(0, 0, kSize, kSize, coords);
    expectColour(pixel(4, 10), {255, 255, 0, 255});
    // Pixel 28 lies in the masked half: alpha 1 * 0 = 0, so blending leaves the cleared background
    // as it was.
    expectColour(pixel(kSize - 4, 10), {0, 0, 0, 0});

    glActiveTexture(GL_TEXTURE1);
    glClientActiveTexture(GL_TEXTURE1);
    glDisable(GL_TEXTURE_2D);
    glDisableClientState(GL_TEXTURE_COORD_ARRAY);
    glActiveTexture(GL_TEXTURE0);
    glClientActiveTexture(GL_TEXTURE0);
    glDeleteTextures(1, &image);
    glDeleteTextures(1, &mask);
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

TEST_F(EAGLTest, ATextureMadeOnTheAssetThreadIsDrawnByTheRenderingContext)
{
    std::atomic<GLuint> shared{0};
    std::thread asset([&] {
        // A context is current per thread, so this thread needs one of its own. Passing the share
        // group is what makes its texture names valid in the fixture's context.
        auto loader = eagl::Context::create(eagl::kRenderingAPIOpenGLES1, context->sharegroup());
        // A failed assertion here leaves only the lambda. The shared name then stays 0, and the
        // check after the join stops the test.
        ASSERT_TRUE(loader);
        ASSERT_TRUE(eagl::Context::setCurrentContext(loader.get()));
        std::vector<uint8_t> red(4 * 4 * 4, 0);
        for (size_t i = 0; i < red.size(); i += 4)
            red[i] = red[i + 3] = 255;
        shared = makeTexture(4, 4, red);
        // Completes the upload before the other context uses the texture. Without it the commands
        // could still be pending in this context when the thread ends.
        glFinish();
        eagl::Context::setCurrentContext(nullptr);
    });
    asset.join();
    ASSERT_NE(shared.load(), 0u);
    glEnable(GL_TEXTURE_2D);
    // Binding after the upload has finished is what guarantees that this context sees the contents
    // written through the other one.
    glBindTexture(GL_TEXTURE_2D, shared.load());
    static const float coords[] = {0, 0, 1, 0, 0, 1, 1, 1};
    glColor4f(1, 1, 1, 1);
    drawQuad(0, 0, kSize, kSize, coords);
    expectColour(pixel(16, 16), {255, 0, 0, 255}, 0);
    GLuint name = shared.load();
    glDeleteTextures(1, &name);
}

// The group has no context of its own: its textures live on in whichever of its contexts is
// left, and a context made later shares with that one.
TEST(EAGLShareGroup, OutlivesTheContextsItWasMadeThrough)
{
    ns::Ref<eagl::Context> first = eagl::Context::create(eagl::kRenderingAPIOpenGLES1);
    ASSERT_TRUE(first);
    // A reference to the group alone, which does not stand for any particular context. It is used
    // below to make contexts after the first one has been let go.
    ns::Ref<eagl::ShareGroup> group(first->sharegroup());
    ASSERT_TRUE(eagl::Context::setCurrentContext(first.get()));
    GLuint texture = 0;
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    std::vector<uint8_t> const texels(4 * 4 * 4, 200);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 4, 4, 0, GL_RGBA, GL_UNSIGNED_BYTE, texels.data());
    glFinish();
    // Detached from this thread first, so the context is not in use here when its reference is
    // dropped below.
    ASSERT_TRUE(eagl::Context::setCurrentContext(nullptr));

    ns::Ref<eagl::Context> second = eagl::Context::create(eagl::kRenderingAPIOpenGLES1, group.get());
    ASSERT_TRUE(second);
    // Each context is dropped only after its successor has joined the group, so at each moment at
    // least one is left to carry the textures. The third never exists alongside the first, so the
    // texture can reach it only through the second.
    first = nullptr;
    ns::Ref<eagl::Context> third = eagl::Context::create(eagl::kRenderingAPIOpenGLES1, group.get());
    ASSERT_TRUE(third);
    second = nullptr;
    ASSERT_TRUE(eagl::Context::setCurrentContext(third.get()));
    // A generated name counts as a texture only once it has been bound, which the first context
    // did.
    EXPECT_TRUE(glIsTexture(texture));
    glDeleteTextures(1, &texture);

    // A context of a new group sees none of it.
    ns::Ref<eagl::Context> stranger = eagl::Context::create(eagl::kRenderingAPIOpenGLES1);
    ASSERT_TRUE(stranger);
    EXPECT_NE(stranger->sharegroup(), group.get());
    eagl::Context::setCurrentContext(nullptr);
}

TEST_F(EAGLTest, TakingTheContextOnAnotherThreadAsksTheHolderToReleaseIt)
{
    // The context is current here (SetUp); a game thread takes it, then this thread takes it
    // back while the game thread idles in its run loop, as the application does at launch.
    std::atomic<bool> drew{false};
    // Starts true so that a game thread which returns early, without reaching the store, fails the
    // final check. The value is read only after the join.
    std::atomic<bool> stillCurrentAfter{true};
    auto game = ns::Thread::create("game", [&](ns::Thread& self) {
        // This thread is still the holder, so the call depends on the main thread's run loop below
        // handling the request to release.
        ASSERT_TRUE(eagl::Context::setCurrentContext(context.get()));
        glClearColor(0, 0, 1, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        glFinish();
        drew = true;
        // The run loop has to keep running here for the context to be handed back. Sleeping or
        // blocking instead would leave the main thread's request unanswered.
        while (!self.isCancelled())
            self.runLoop().runFor(0.01);
        stillCurrentAfter = eagl::Context::currentContext() != nullptr;
    });

    // This thread's run loop must run for the game thread to be handed the context.
    game->start();
    const double deadline = ns::monotonicTime() + 5;
    // The short slices let the flag be checked about every 10 ms, and the deadline of 5 seconds
    // turns a hand-over that never happens into a failure instead of a hang.
    while (!drew && ns::monotonicTime() < deadline)
        ns::RunLoop::current().runFor(0.01);
    ASSERT_TRUE(drew);
    // Nothing in this test cleared the context on this thread; it was released by work done inside
    // the run loop.
    EXPECT_EQ(eagl::Context::currentContext(), nullptr);

    ASSERT_TRUE(eagl::Context::setCurrentContext(context.get()));
    // The framebuffer binding belongs to the context and travels with it, so the blue cleared on
    // the game thread is read without binding anything again.
    expectColour(pixel(3, 3), {0, 0, 255, 255}, 0);
    game->cancel();
    game->join();
    EXPECT_FALSE(stillCurrentAfter);
}

TEST_F(EAGLTest, AThreadThatEndsReleasesItsContext)
{
    // Released by hand because this thread is about to block in join and does not run its run
    // loop, so it could not answer a request from the worker.
    eagl::Context::setCurrentContext(nullptr);
    // The worker ends with the context still current, on purpose: the release has to come from the
    // thread's exit.
    std::thread worker([&] { ASSERT_TRUE(eagl::Context::setCurrentContext(context.get())); });
    worker.join();
    // No thread is left to answer a request, so this succeeds only if the exit gave the context
    // up. It also makes the context current again for TearDown.
    EXPECT_TRUE(eagl::Context::setCurrentContext(context.get()));
}

TEST_F(EAGLTest, PresentingIsPacedSoADrawingLoopSleeps)
{
    // Turns on the pacing that SetUp switched off.
    layer->setFrameInterval(1.0 / 60.0);
    eagl::glBindRenderbufferOES(GL_RENDERBUFFER_OES, colour);
    const double start = ns::monotonicTime();
    int frames = 0;
    while (ns::monotonicTime() - start < 0.25) {
        glClear(GL_COLOR_BUFFER_BIT);
        ASSERT_TRUE(context->presentRenderbuffer(GL_RENDERBUFFER_OES));
        ++frames;
    }
    // A quarter second holds 15 refresh ticks; an unpaced loop would present hundreds.
    EXPECT_GE(frames, 2);
    // 0.25 s at 60 ticks a second is 15; two more allow for frames at either end of the span. The
    // lower bound is loose so that a slow machine still passes.
    EXPECT_LE(frames, 17);
}

TEST_F(EAGLTest, PVRTCTexturesAreDecodedOnUpload)
{
    // 8x8, 4 bpp, every block opaque green in colour A and modulation 0.
    std::vector<uint8_t> data(32, 0);
    for (size_t block = 0; block < 4; ++block) {
        // Bit 15 marks colour A as opaque and bits 5 to 9 are its green, here the full 31. The
        // word 0x83E0 is stored low byte first as E0 83 00 00.
        const uint32_t colour = 0x8000u | 31u << 5;
        for (int i = 0; i < 4; ++i)
            data[block * 8 + 4 + size_t(i)] = uint8_t(colour >> (8 * i));
    }
    glEnable(GL_TEXTURE_2D);
    GLuint texture = 0;
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    // A filter without mipmaps is needed because only level 0 is uploaded. All texels are equal,
    // so linear filtering cannot change the expected colour.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    eagl::glCompressedTexImage2D(GL_TEXTURE_2D, 0, GL_COMPRESSED_RGBA_PVRTC_4BPPV1_IMG, 8, 8, 0, 32, data.data());
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
    static const float coords[] = {0, 0, 1, 0, 0, 1, 1, 1};
    glColor4f(1, 1, 1, 1);
    drawQuad(0, 0, kSize, kSize, coords);
    expectColour(pixel(16, 16), {0, 255, 0, 255}, 0);

    // Data too short for the size: an error, as the driver gives for bad compressed data.
    eagl::glCompressedTexImage2D(GL_TEXTURE_2D, 0, GL_COMPRESSED_RGBA_PVRTC_4BPPV1_IMG, 16, 16, 0, 32, data.data());
    EXPECT_NE(glGetError(), GLenum(GL_NO_ERROR));
    glDeleteTextures(1, &texture);
}

TEST_F(EAGLTest, PresentWithoutALayerBehindTheRenderbufferFails)
{
    // The depth buffer got its storage from glRenderbufferStorageOES, so there is no layer to
    // present into.
    eagl::glBindRenderbufferOES(GL_RENDERBUFFER_OES, depth);
    EXPECT_FALSE(context->presentRenderbuffer(GL_RENDERBUFFER_OES));
    eagl::glBindRenderbufferOES(GL_RENDERBUFFER_OES, colour);
    // Passing a null layer detaches the current one and counts as success. The present after it
    // fails even though this renderbuffer could be presented before.
    EXPECT_TRUE(context->renderbufferStorage(GL_RENDERBUFFER_OES, nullptr));
    EXPECT_FALSE(context->presentRenderbuffer(GL_RENDERBUFFER_OES));
    // A rendering API value that is not supported gives a null context.
    EXPECT_FALSE(eagl::Context::create(2));
}

} // namespace
