// The drawing layer's grouping of quads on the software renderer: quads of one texture and
// blending that nothing else covers go out in one draw, while overlapping quads of different
// kinds keep their order.
#include "integration/Media/GLSceneFixture.h"

#include "Graphics/OpenGL/Setup2DRenderingState.h"
#include "Graphics/OpenGL/Texture2D.h"
#include "Graphics/Rendering/RendererOpenGL.h"

using quelm::test::GLScene;
using quelm::test::near;

namespace {

class QuadBatching : public GLScene
{
protected:
    static ns::Ref<Texture2D> solidTexture(uint8_t r, uint8_t g, uint8_t b)
    {
        std::vector<uint8_t> pixels = quelm::test::solid(8, 8, {r, g, b, 255});
        return Texture2D::createWithData(pixels.data(), kTexture2DPixelFormat_RGBA8888, 8, 8, {8, 8});
    }
    static unsigned long long groups()
    {
        vyglFlush();
        return static_cast<RendererOpenGL&>(*VyglData::s_UniqueInstance->mRenderer).getSubmittedGroupCount();
    }
};

} // namespace

TEST_F(QuadBatching, SeparateQuadsOfTwoTexturesGoOutInTwoDraws)
{
    ns::Ref<Texture2D> red = solidTexture(255, 0, 0), blue = solidTexture(0, 0, 255);
    unsigned long long const before = groups();
    {
        Setup2DRenderingState portrait(false);
        for (int i = 0; i < 40; ++i)
            (i % 2 ? blue : red)->drawInRect(cg::makeRect(float(i % 10) * 30, float(i / 10) * 30, 20, 20));
    }
    EXPECT_EQ(groups() - before, 2u);
    EXPECT_TRUE(near(pixel(10, 10), {255, 0, 0, 255}));
    EXPECT_TRUE(near(pixel(40, 10), {0, 0, 255, 255}));
}

TEST_F(QuadBatching, OverlappingQuadsKeepTheirOrder)
{
    ns::Ref<Texture2D> red = solidTexture(255, 0, 0), blue = solidTexture(0, 0, 255),
                       white = solidTexture(255, 255, 255);
    {
        Setup2DRenderingState portrait(false);
        red->drawInRect(cg::makeRect(100, 100, 40, 40));
        blue->drawInRect(cg::makeRect(120, 100, 40, 40)); // over the red one's right half
        red->drawInRect(cg::makeRect(150, 100, 40, 40));  // over the blue one's right part
        vyglTranslatef(0, 100, 0);
        vyglBlendingSet(kVyglBlendingAdditive);
        vyglColor4f(0, 1, 0, 1);
        white->drawInRect(cg::makeRect(100, 100, 20, 20)); // the matrix and colour at the call count
        vyglColor4f(1, 1, 1, 1);
        vyglBlendingSet(kVyglBlendingAlpha);
    }
    EXPECT_TRUE(near(pixel(110, 120), {255, 0, 0, 255}));
    EXPECT_TRUE(near(pixel(135, 120), {0, 0, 255, 255}));
    EXPECT_TRUE(near(pixel(170, 120), {255, 0, 0, 255}));
    EXPECT_TRUE(near(pixel(110, 210), {0, 255, 0, -1}));
    EXPECT_TRUE(near(pixel(110, 150), {0, 0, 0, 0}));
}
