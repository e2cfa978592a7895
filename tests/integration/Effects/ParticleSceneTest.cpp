// Particles drawn on the software renderer: a point-sprite system, and the shatter initializer
// cutting a real texture into its grid.
#include "integration/Media/GLSceneFixture.h"

#include "Assets/AssetContainer.h"
#include "Graphics/OpenGL/Setup2DRenderingState.h"
#include "Graphics/Particles/ParticleInitializerFountain.h"
#include "Graphics/Particles/ParticleInitializerShatter.h"
#include "Graphics/Particles/ParticleSystem.h"

#include <memory>

using quelm::test::GLScene;
using quelm::test::near;
using quelm::test::Pixel;

namespace {

// Particle systems are built here by hand from an initializer and a plain white PNG, without the
// effect factory. Each test fills the pool with pulseNow, ticks for one millisecond so that the
// colours are set, and then renders and reads pixels back. The tick has to come before the render,
// and it is short enough to leave the particles where they were born. As the texture is white, the
// colour read back is that of the particle.
Asset<Texture2D> textureAsset(char const* file, int width, int height)
{
    quelm::test::writePNG(file, width, height, quelm::test::solid(width, height, {255, 255, 255, 255}));
    return Asset<Texture2D>(onPointer<AssetContainer<Texture2D>>(new AssetContainer<Texture2D>(file, file)));
}

class ParticleScene : public GLScene
{
};

} // namespace

TEST_F(ParticleScene, PointSpritesDrawLiveParticlesInTheirColourAndSize)
{
    // Ranges with equal ends leave nothing to chance, so the pixel positions below can be exact.
    onRange<float> const zero(0, 0), one(1, 1);
    auto fountain = std::make_unique<ParticleInitializerFountain>(
        onColor(1, 0, 0, 1), zero, onVector2(0, 0), 0.0f, 0.0f, zero, zero, one, zero, -1.0f, onRange<float>(10, 10),
        zero, zero, onRange<float>(16, 16), Particle::NoTargetPoint, 0.0f, 0.0f, 0.0f);
    // The pool has four entries and one pulse fills only one, which leaves three unused entries
    // for the corner check. The system takes over the initializer.
    onPointer<ParticleSystem> system(new ParticleSystem(textureAsset("particle_dot.png", 8, 8), 4, onVector2(100, 100),
                                                        0.0f, 1, 0.0f, std::move(fountain), false, kVyglBlendingAlpha,
                                                        false));
    system->pulseNow();
    system->tick(0.001f);
    ASSERT_EQ(system->countLiveParticles(), 1u);

    Setup2DRenderingState portrait(false);
    system->render();
    EXPECT_TRUE(near(pixel(100, 100), {255, 0, 0, -1}, 4));
    // A 16-pixel sprite centred on 100 covers 92 to 108, so 94 is inside and 112 outside. Were 16
    // taken as a radius, 112 would be red.
    EXPECT_TRUE(near(pixel(94, 100), {255, 0, 0, -1}, 4)); // inside the 16-pixel sprite
    EXPECT_TRUE(near(pixel(112, 100), {0, 0, 0, 0}, 2));   // outside it
    EXPECT_TRUE(near(pixel(0, 0), {0, 0, 0, 0}, 2));       // never-lived entries show nothing
    // GL keeps an error until it is read, so this also covers the earlier drawing calls.
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

TEST_F(ParticleScene, ShatterCutsTheImageIntoItsGrid)
{
    auto shatter = std::make_unique<ParticleInitializerShatter>(onVector2(3, 3), onColor::WHITE, onVector2(10, 10),
                                                                onVector2(1, 1), onVector2(0, 600), 0.5f);
    Asset<Texture2D> texture = textureAsset("block_sheet.png", 48, 48);
    // The pool size of 9 matches the 3 by 3 grid, one entry for each cell.
    onPointer<ParticleSystem> system(new ParticleSystem(texture, 9, onVector2(200, 200), 0.0f, 1, 0.0f,
                                                        std::move(shatter), true, kVyglBlendingAlpha, true));
    system->pulseNow();
    ns::Ref<Texture2D> image = texture.get();
    float const cellS = image->maxS() / 3.0f;
    float const cellT = image->maxT() / 3.0f;
    auto const& pool = system->getParticles();
    for (int i = 0; i < 9; ++i) {
        Particle const& p = pool[size_t(i)];
        int const column = i % 3, row = i / 3;
        // Index 5 is column 2, row 1, and so sits at (216, 200).
        EXPECT_EQ(p.mPosition, onVector2(200.0f + 16.0f * (column - 1), 200.0f + 16.0f * (row - 1))) << i;
        EXPECT_EQ(p.mSize, 16.0f);
        EXPECT_TRUE(p.mHasSpecialTextureCoordinates);
        EXPECT_FLOAT_EQ(p.mBottomLeftUV.x, column * cellS);
        // Texture rows count the same way as screen rows: the top row of pieces starts at t 0, and
        // index 5 spans one to two cells.
        EXPECT_FLOAT_EQ(p.mBottomLeftUV.y, row * cellT);
        EXPECT_FLOAT_EQ(p.mTopRightUV.x, (column + 1) * cellS);
        EXPECT_FLOAT_EQ(p.mTopRightUV.y, (row + 1) * cellT);
        EXPECT_EQ(p.mGravitySpeed, 600.0f);
        // NaN is unequal to itself. The centre piece has no direction from the centre, and
        // normalising a zero vector would divide by zero.
        EXPECT_EQ(p.mVelocity.x == p.mVelocity.x, true) << "no NaN, centre piece included";
    }
    EXPECT_EQ(pool[4].mVelocity, onVector2(0, 0)); // the centre piece only falls

    system->setGravityDirection(onVector2(0, 1));
    system->tick(0.001f); // colours are set by the first update
    Setup2DRenderingState portrait(false);
    system->render();
    EXPECT_TRUE(near(pixel(200, 200), {255, 255, 255, -1}, 4));
    // The centre of piece 0, one cell up and left of the middle.
    EXPECT_TRUE(near(pixel(184, 184), {255, 255, 255, -1}, 4));
    // The nine cells of 16 span 176 to 224, so 230 lies just outside them.
    EXPECT_TRUE(near(pixel(230, 200), {0, 0, 0, 0}, 2));
}
