// Drawing through the vygl layer on the software renderer: blending modes, the alpha mask on
// texture unit 1, the 2D spaces, a frame's error report, sprite-sheet frames, bitmapped-font
// printing, the off-screen buffer and textures loaded by the asset thread.

#include "Assets/AssetRepository.h"
#include "Graphics/OpenGL/Setup2DRenderingState.h"
#include "Graphics/OpenGL/Texture2D.h"
#include "Graphics/Rendering/QuartzOffscreenBuffer.h"
#include "Graphics/Sprite/AnimatedSprite.h"
#include "Graphics/TextOverlay/TextEffectSimple.h"
#include "Host/CoreGraphics/Context.h"
#include "Host/Foundation/Thread.h"
#include "Host/Foundation/Time.h"
#include "integration/Media/GLSceneFixture.h"
#include "support/WaitUntil.h"

namespace {

using namespace quelm::test;

// Adds nothing to GLScene but a suite name. The context, fonts and drawing layer are created once
// for the whole suite, and SetUp only begins a new scene with alpha blending and opaque white, so
// a test has to undo whatever else it changes, such as loaded fonts or the asset repository. Tests
// draw inside a Setup2DRenderingState scope and read back through pixel(), which flushes the
// queued quads first.
class SceneDrawing : public GLScene
{
};

// Fills a rectangle in the current colour and blending mode. The corners go top left, top right,
// bottom left, bottom right, and texture 0 stays bound afterwards.
void rect(float x, float y, float w, float h)
{
    float vertices[] = {x, y, 0, x + w, y, 0, x, y + h, 0, x + w, y + h, 0};
    vyglBindTexture(0);
    vyglRenderQuad(vertices, nullptr, nullptr);
}

TEST_F(SceneDrawing, BlendingModes)
{
    struct Case
    {
        int mode;
        float r, g, b, a;
        Pixel want;
    };
    // Each result is the case's colour blended over a grey of 100. Additive gives 100 + 50 = 150
    // in red, subtractive 100 - 50 = 50, and half-transparent red 255 x 0.5 + 100 x 0.5, about
    // 178. An alpha of -1 tells near() not to compare alpha.
    const Case cases[] = {
        {kVyglBlendingAdditive, 50 / 255.f, 60 / 255.f, 70 / 255.f, 1, {150, 160, 170, -1}},
        {0, 50 / 255.f, 60 / 255.f, 70 / 255.f, 1, {150, 160, 170, -1}}, // other values: additive
        {kVyglBlendingAlpha, 1, 0, 0, 0.5f, {178, 50, 50, -1}},
        {kVyglBlendingSubtractive, 50 / 255.f, 60 / 255.f, 70 / 255.f, 1, {50, 40, 30, -1}},
    };
    Setup2DRenderingState portrait(false);
    for (size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        // Squares 30 wide start at 10, 50, 90 and 130, so no case blends over another's result.
        const float x = 10 + 40 * float(i);
        // The mode set by the previous case is still in force here; without this the grey base
        // would itself be added or subtracted.
        vyglBlendingSet(kVyglBlendingAlpha);
        vyglColor4f(100 / 255.f, 100 / 255.f, 100 / 255.f, 1);
        rect(x, 10, 30, 30);
        vyglBlendingSet(VyglBlendingMode(c.mode));
        vyglColor4f(c.r, c.g, c.b, c.a);
        rect(x, 10, 30, 30);
        EXPECT_TRUE(near(pixel(int(x) + 15, 25), c.want, 2)) << "mode " << c.mode;
    }
    vyglBlendingSet(kVyglBlendingAlpha);
    vyglColor4f(1, 1, 1, 1);
}

TEST_F(SceneDrawing, AlphaMaskOnTheSecondTextureUnit)
{
    // The four mask texels stretch over the 40-pixel quad: x 10 to 30 is let through and x 30 to
    // 50 is hidden, leaving the cleared background at x = 40.
    const uint8_t maskAlpha[] = {255, 255, 0, 0};
    ns::Ref<Texture2D> mask = Texture2D::createWithData(maskAlpha, kTexture2DPixelFormat_A8, 4, 1, {4, 1});
    const std::vector<uint8_t> whitePixels = solid(4, 4, {255, 255, 255, 255});
    ns::Ref<Texture2D> white =
        Texture2D::createWithData(whitePixels.data(), kTexture2DPixelFormat_RGBA8888, 4, 4, {4, 4});
    Setup2DRenderingState portrait(false);
    mask->bindAsMask(cg::makeRect(0, 0, 4, 1));
    white->drawInRect(cg::makeRect(10, 10, 40, 40));
    vyglClearMaskTexture();
    // Sampled at x = 95, in the right half that the mask would hide if it were still bound.
    white->drawInRect(cg::makeRect(60, 10, 40, 40));
    EXPECT_TRUE(near(pixel(15, 30), {255, 255, 255, 255}));
    EXPECT_TRUE(near(pixel(40, 30), {0, 0, 0, 0}));
    EXPECT_TRUE(near(pixel(95, 30), {255, 255, 255, 255})); // no mask after clearing
}

TEST_F(SceneDrawing, PortraitAndLandscapeSpaces)
{
    {
        Setup2DRenderingState portrait(false); // sets opaque white
        vyglColor4f(1, 0, 0, 1);
        rect(10, 20, 4, 4);
        {
            Setup2DRenderingState landscape(true);
            vyglColor4f(0, 1, 0, 1);
            rect(100, 20, 4, 4); // space (x, y) lands on screen (320 - y, x)
        }
        // The flag keeps the value of the last scope opened, not the one in force: the inner scope
        // has ended and drawing is portrait again, yet it still says landscape until another scope
        // is opened.
        EXPECT_TRUE(Setup2DRenderingState::isLandscape());
        vyglColor4f(0, 0, 1, 1);
        rect(200, 400, 4, 4); // the outer scope is intact after the inner one
    }
    vyglColor4f(1, 1, 1, 1);
    // Each sample is the middle of a 4 x 4 square. The landscape one has y 20 to 24, which becomes
    // screen x 296 to 300, and x 100 to 104, which becomes screen y, hence (298, 102).
    EXPECT_TRUE(near(pixel(12, 22), {255, 0, 0, 255}));
    EXPECT_TRUE(near(pixel(298, 102), {0, 255, 0, 255}));
    EXPECT_TRUE(near(pixel(202, 402), {0, 0, 255, 255}));
    Setup2DRenderingState again(false);
    EXPECT_FALSE(Setup2DRenderingState::isLandscape());
}

TEST_F(SceneDrawing, FrameReportsOnePendingErrorAndIsPresented)
{
    EXPECT_EQ(pixel(5, 5).a, 0); // cleared to transparent black
    const uint64_t frames = s_layer->frameCount();
    // Two invalid capabilities in a row both raise GL_INVALID_ENUM (0x0500), and GL holds the
    // error until it is read, so endScene is expected to print a single line.
    glEnable(0xFFFF);
    glEnable(0xFFFE);
    testing::internal::CaptureStdout();
    EGLWrapper::endScene();
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "OpenGL error 0x0500 in endScene\n");
    EXPECT_EQ(s_layer->frameCount(), frames + 1);
    // Drops any error still pending, so that it can't surface in a later test on the same context.
    glGetError();
}

TEST_F(SceneDrawing, SpriteSheetFrame)
{
    // A 2 x 2 sheet of 8-pixel cells: red, green / blue, white.
    std::vector<uint8_t> sheet;
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) {
            // Numbers the cells row by row, so the colour read back tells which frame was drawn: 0
            // red, 1 green, 2 blue, 3 white.
            const int cell = (y / 8) * 2 + x / 8;
            const uint8_t colours[4][4] = {{255, 0, 0, 255}, {0, 255, 0, 255}, {0, 0, 255, 255}, {255, 255, 255, 255}};
            sheet.insert(sheet.end(), colours[cell], colours[cell] + 4);
        }
    writePNG("sheet.png", 16, 16, sheet);
    AssetRepository::Initialize();
    // Loaded on the asset thread in its own context of the share group.
    AssetRepository::Instance()->_queueLoad<Texture2D>(kAssetPriorityHigh, "tex_sheet", "sheet.png");
    // The load finishes on another thread, so the test waits for it before drawing from the sheet.
    EXPECT_TRUE(
        quelm::test::waitUntil([] { return AssetRepository::get<Texture2D>("tex_sheet").getContainer()->isLoaded(); }));

    AnimatedSprite sprite;
    sprite.changeDescriptor(
        onPointer<AnimationDescriptor const>(new AnimationDescriptor("tex_sheet", 2, 2, 4, 1, false)), 2.0f,
        AnimatedSprite::kForward);
    sprite.tick(0.5f); // frame 2: row 1, column 0
    EXPECT_FLOAT_EQ(sprite.frameWidth(), 8);
    {
        Setup2DRenderingState portrait(false);
        sprite.render({100, 100}, 2.0f, 0);
        sprite.setDirectionAndResumePlayback(AnimatedSprite::kBackward); // draws frame 1
        sprite.renderFromCenterUsingDesciptorScale({200, 200}, 0);
    }
    EXPECT_TRUE(near(pixel(108, 108), {0, 0, 255, 255}));
    // At scale 2 the 8-pixel frame covers 100 to 116 from its top left corner, so x = 117 is just
    // outside.
    EXPECT_EQ(pixel(117, 108).a, 0);
    EXPECT_TRUE(near(pixel(200, 200), {0, 255, 0, 255}));
    AssetRepository::Shutdown();
}

TEST_F(SceneDrawing, BitmappedFontPrinting)
{
    // Cells 16 x 16, 16 to a row: cell c coloured (c * 10, 255 - c * 10, 0). First character 'A'.
    std::vector<uint8_t> sheet;
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 256; ++x) {
            const int cell = (y / 16) * 16 + x / 16;
            // The red value wraps past 255 from cell 26 on, which does no harm as only cells 0, 1
            // and 3 ('A', 'B', 'D') are printed.
            sheet.insert(sheet.end(), {uint8_t(cell * 10), uint8_t(255 - cell * 10), 0, 255});
        }
    writePNG("print_font.png", 256, 32, sheet);
    MediaTestBundle::write("print_font.oci", "1 16 16 65 0 8 16 16 16 10");
    onBitmappedFonts& fonts = *onBitmappedFonts::Instance();
    const int id = fonts.LoadFont("print_font.png", "print_font", 0);
    {
        Setup2DRenderingState portrait(false);
        fonts.Print(id, 1.0f, onVector2(10, 200), "AB\nD");
        fonts.PrintAboutCenter(id, 1.0f, onVector2(100, 300), onColor::WHITE, "AB");
    }
    // 'A' covers x 10 to 26 and 'B' 26 to 42, so 18 and 34 are their middles; the second line
    // starts 16 lower, at y = 216.
    EXPECT_TRUE(near(pixel(18, 208), {0, 255, 0, 255}));
    EXPECT_TRUE(near(pixel(34, 208), {10, 245, 0, 255}));
    EXPECT_TRUE(near(pixel(14, 224), {30, 225, 0, 255})); // 'D' on the second line
    EXPECT_EQ(pixel(25, 224).a, 0);                       // 'D' is 10 wide, centred in its cell
    EXPECT_TRUE(near(pixel(86, 300), {0, 255, 0, 255}));  // top-left at (84, 292)
    EXPECT_EQ(pixel(82, 300).a, 0);
    fonts.UnloadFont(id);
}

TEST_F(SceneDrawing, TextEffectRestoresOpaqueWhite)
{
    MediaTestBundle::write("fx_font.oci", "1 16 16 65 0 8 16");
    // An all-white sheet lets the effect's own colour show unchanged.
    writePNG("fx_font.png", 256, 16, solid(256, 16, {255, 255, 255, 255}));
    const int id = onBitmappedFonts::Instance()->LoadFont("fx_font.png", "fx_font", 0);
    TextEffectSimple effect(1.0f, "A", 0, 0, 0, onColor(1, 0, 0, 1), onColor(0, 0, 1, 1), 1, 3, onVector2(0, 0),
                            onVector2(200, 80), id);
    effect.tick(0.25f); // centred on (50, 20) at scale 1.5, a quarter from red to blue
    {
        Setup2DRenderingState portrait(false);
        // A half-transparent green that must not survive render(): the rect below sets no colour
        // of its own, so it comes out opaque white only if the effect has reset it.
        vyglColor4f(0, 1, 0, 0.5f);
        effect.render();
        rect(300, 300, 4, 4);
    }
    EXPECT_TRUE(near(pixel(50, 20), {191, 0, 64, 255}, 3));
    EXPECT_EQ(pixel(50, 33).a, 0); // 16 x 1.5 = 24 high: rows 8 to 32
    EXPECT_TRUE(near(pixel(301, 301), {255, 255, 255, 255}));
    onBitmappedFonts::Instance()->UnloadFont(id);
}

TEST_F(SceneDrawing, OffscreenBufferBecomesATexture)
{
    onPointer<QuartzOffscreenBuffer> buffer = QuartzOffscreenBuffer::Create(300, 33, false, true);
    buffer->Bind();
    cg::currentContext()->setRGBFillColor(1, 0.5f, 0, 1);
    // Fills the full texture width, since 300 is rounded up to 512, and not just the content, so
    // the colour is the same on both sides of the content's edge.
    cg::currentContext()->fillRect(cg::makeRect(0, 0, 512, 64));
    buffer->Unbind();
    ns::Ref<Texture2D> texture = buffer->GenerateTexture2DFromData();
    ASSERT_TRUE(texture);
    EXPECT_EQ(texture->pixelFormat(), 1);
    EXPECT_EQ(texture->pixelsWide(), 512u);
    EXPECT_FLOAT_EQ(texture->contentSize().width, 300);
    {
        Setup2DRenderingState portrait(false);
        texture->drawInRect(cg::makeRect(0, 0, 40, 40));
    }
    // Half green is 0.5 x 255 = 127.5, read back as about 128.
    EXPECT_TRUE(near(pixel(20, 20), {255, 128, 0, 255}, 2));
}

} // namespace
