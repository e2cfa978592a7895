// The effect factory on the software renderer: outlined text textures read back as pixels, a
// block shattered from its idle sheet, and an orb's wait, flight, arrival and saved form.
#include "integration/Media/GLSceneFixture.h"
#include "unit/Animation/KeyedStreams.h"

#include "Assets/AssetPack.h"
#include "Assets/AssetRepository.h"
#include "Game/Block/BlockAnimationSet.h"
#include "Game/Block/BlockData.h"
#include "Graphics/Effects/EffectFactory.h"
#include "Graphics/OpenGL/Setup2DRenderingState.h"
#include "Graphics/Sprite/AnimationDescriptor.h"
#include "Host/CoreGraphics/Font.h"
#include "Kernel/IO/ISerializer.h"

#include <cmath>
#include <cstdlib>
#include <filesystem>

using quelm::test::GLScene;
using quelm::test::MediaTestBundle;
using quelm::test::Pixel;

namespace {

// Each test asks EffectFactory for a texture or a particle system, then checks the pixels drawn or
// the particles in the pool. The fixture starts AssetRepository before the factory and shuts them
// down in reverse. Text tests draw with showText and then measure the frame with readText;
// particle tests step the system with tick and read its pool directly. The orb test also hands
// over a listener whose credit count is static, so a copy rebuilt from a save adds to the same
// total as the original.
class OrbCreditListener : public IParticleSystemListener
{
public:
    ON_DECLARE_RTTI
    OrbCreditListener() = default;
    // Loading goes through the same io call as saving, so the two cannot disagree on the key.
    // Inside a constructor the virtual call resolves to this class's own serialize.
    explicit OrbCreditListener(ISerializer* serializer) { serialize(serializer); }
    void onParticleSystemDied() override { ++sCredits; }
    void serialize(ISerializer* serializer) override { serializer->io("points", mPoints); }
    int mPoints = 40;
    static inline int sCredits = 0;
};
ON_IMPLEMENT_RTTI_DESERIALIZABLE(OrbCreditListener, IParticleSystemListener);

class EffectFactoryScene : public GLScene
{
protected:
    // Runs before each test, so the font may already be there from an earlier one; without
    // overwrite_existing the copy would throw.
    void SetUp() override
    {
        GLScene::SetUp();
        // The game's title font: any TrueType file of that name.
        std::filesystem::copy_file(cg::Font::pathForName("ArialMT"), MediaTestBundle::path() / "itcblkad.ttf",
                                   std::filesystem::copy_options::overwrite_existing);
        AssetRepository::Initialize();
        EffectFactory::Initialize();
        factory = EffectFactory::Instance();
    }
    void TearDown() override
    {
        EffectFactory::Shutdown();
        AssetRepository::Shutdown();
    }

    // Draws a 512 x 64 text texture at the top left of a cleared frame.
    static void showText(ns::Ref<Texture2D> const& texture)
    {
        EGLWrapper::beginScene();
        // A named local, so the state object lives until the draw below is done.
        Setup2DRenderingState portrait(false);
        vyglBlendingSet(kVyglBlendingAlpha);
        // The rectangle has the texture's own size, so an offset of 20 in the text shows up as 20
        // pixels in readText.
        texture->drawInRect(cg::Rect{{0, 0}, {512, 64}});
    }

    struct TextPixels
    {
        int lit = 0;
        int white = 0;
        int outline = 0;
        // Both limits start outside the scanned range, so the first lit pixel replaces them. A
        // frame with no text leaves 1000 and -1.
        int minX = 1000;
        int maxX = -1;
    };
    // The visible part (x below 320) of the drawn text texture.
    static TextPixels readText()
    {
        TextPixels counts;
        for (int y = 0; y < 64; ++y)
            for (int x = 0; x < 320; ++x) {
                Pixel const p = pixel(x, y);
                // Mostly transparent edge pixels are left out, so they neither count nor widen the
                // measured extent.
                if (p.a < 128)
                    continue;
                ++counts.lit;
                counts.minX = std::min(counts.minX, x);
                counts.maxX = std::max(counts.maxX, x);
                // Greys between the two limits, such as 180, are blends of fill and outline. They
                // count as lit only, so white and outline need not add up to lit.
                if (p.r > 240 && p.g > 240 && p.b > 240)
                    ++counts.white;
                else if (p.r < 110 && p.g < 110 && p.b < 110)
                    ++counts.outline;
            }
        return counts;
    }

    EffectFactory* factory = nullptr;
};

} // namespace

TEST_F(EffectFactoryScene, FancyTextIsWhiteWithADarkOutlineThickerAbove45)
{
    EXPECT_EQ(EffectFactory::getTrueTypeFontAssetName(), "black_adder_font");
    Asset<QuartzFont> font = factory->getTrueTypeFontAsset();
    ASSERT_FALSE(font.isEmpty());
    EXPECT_EQ(font.getAssetName().str(), "black_adder_font");
    EXPECT_EQ(font.getContainer()->getFileName(), "itcblkad");

    ns::Ref<Texture2D> big = factory->createFancyTextTexture(46, onVector2(0, 0), "HOH", font);
    ASSERT_TRUE(big);
    EXPECT_EQ(big->pixelFormat(), kTexture2DPixelFormat_RGBA8888);
    EXPECT_EQ(big->contentSize().width, 512);
    EXPECT_EQ(big->contentSize().height, 64);
    showText(big);
    TextPixels const at46 = readText();
    ASSERT_GT(at46.white, 50);
    ASSERT_GT(at46.outline, 50);
    // The midpoint is the centre only while the whole text ends left of x 320: extents 200 and 312
    // give 256, but a cut-off right end would pull the result left.
    EXPECT_NEAR((at46.minX + at46.maxX) / 2.0, 256, 4); // centred on the buffer's middle

    showText(factory->createFancyTextTexture(45, onVector2(0, 0), "HOH", font));
    TextPixels const at45 = readText();
    // Line width 5 against 4: the outline shows half of it outside the fill.
    EXPECT_GT(at46.outline, at45.outline * 1.1);

    // The offset moves the text (its right end may leave the visible part).
    showText(factory->createFancyTextTexture(45, onVector2(20, 0), "HOH", font));
    TextPixels const moved = readText();
    EXPECT_NEAR(moved.minX, at45.minX + 20, 1.5);
}

TEST_F(EffectFactoryScene, SuccessiveTextsDoNotOverlap)
{
    Asset<QuartzFont> font = factory->getTrueTypeFontAsset();
    ns::Ref<Texture2D> wide = factory->createFancyTextTexture(40, onVector2(0, 0), "WWWWWWWWWWWW", font);
    // Made before either texture is drawn, so the check on the wide text also shows that its
    // pixels survive the making of a second one.
    ns::Ref<Texture2D> narrow = factory->createFancyTextTexture(40, onVector2(0, 0), "I", font);
    showText(wide);
    TextPixels const first = readText();
    EXPECT_LT(first.minX, 150);
    showText(narrow);
    TextPixels const second = readText();
    // Must come first: an empty frame has minX 1000 and maxX -1, which would pass both checks
    // below.
    ASSERT_GT(second.lit, 0);
    EXPECT_GT(second.minX, 230); // nothing left over from the wide text
    EXPECT_LT(second.maxX, 282);
}

TEST_F(EffectFactoryScene, ShatterLaunchesNineFallingPiecesOfTheIdleSheet)
{
    // 48 pixels split into three columns and rows of 16, which gives the piece size and spacing
    // expected below.
    quelm::test::writePNG("shatter_sheet.png", 48, 48, quelm::test::solid(48, 48, {200, 40, 40, 255}));
    // The descriptor below refers to the texture by this name only, so the two strings must match.
    AssetRepository::Instance()->_blockAndLoad<Texture2D>("tex_shatter_sheet", "shatter_sheet.png");
    onPointer<AnimationDescriptor const> idle(new AnimationDescriptor("tex_shatter_sheet", 1, 1, 1, 1.0f, false));
    onPointer<BlockAnimationSet const> looks(
        new BlockAnimationSet(idle, {}, 1.0f, nullptr, 1.0f, nullptr, {}, nullptr, "", nullptr, nullptr));
    onPointer<BlockData const> block(
        new BlockData(0, "fire", 1, false, looks, "", "", onColor::WHITE, true, true, false, onPointer<AssetPack>()));

    // A fixed seed makes values drawn from rand repeat from run to run.
    std::srand(5);
    onVector2 const at(160, 240);
    onPointer<ParticleSystem> shatter =
        factory->createShatterEffect(onVector2(60, 60), at, block->getIdleDescriptor(), onVector2(0, 1));
    ASSERT_TRUE(shatter);
    EXPECT_EQ(shatter->countLiveParticles(), 9u);
    // With no pulse left nothing replaces the nine pieces, so the system can end when they do.
    EXPECT_EQ(shatter->getNumTimesLeftToPulse(), 0);
    EXPECT_FALSE(shatter->isSerializable());

    ns::Ref<Texture2D> sheet = AssetRepository::get<Texture2D>("tex_shatter_sheet").get();
    ASSERT_TRUE(sheet);
    for (unsigned int i = 0; i < 9; ++i) {
        Particle const& piece = shatter->getParticles()[i];
        // Pieces are stored row by row: index 5 is column 2, row 1, at offset (16, 0).
        int const column = int(i % 3), row = int(i / 3);
        onVector2 const offset(16.0f * float(column - 1), 16.0f * float(row - 1));
        EXPECT_EQ(piece.mPosition, at + offset) << i;
        EXPECT_FLOAT_EQ(piece.mSize, 16) << i;
        EXPECT_FLOAT_EQ(piece.mGravitySpeed, 600) << i;
        // Scaled by maxS rather than 1, so the check also holds when the image fills only part of
        // its texture.
        EXPECT_NEAR(piece.mBottomLeftUV.x, sheet->maxS() * float(column) / 3, 1e-6) << i;
        EXPECT_NEAR(piece.mTopRightUV.y, sheet->maxT() * float(row + 1) / 3, 1e-6) << i;
        EXPECT_GE(piece.mFullLifetime, 0.5f) << i;
        EXPECT_LT(piece.mFullLifetime, 0.7f) << i;
        // Away from the image centre at 60 plus up to 24 units per second on each axis.
        if (offset.x != 0) {
            // A positive product means equal signs, so the piece moves outward on its own side.
            // The middle column has offset 0 and is skipped, as its product would be 0.
            EXPECT_GT(piece.mVelocity.x * offset.x, 0) << i;
            // A unit diagonal has about 0.707 on each axis, so a corner piece launched at 60 moves
            // sideways at about 42.4, just above this bound of 42.
            EXPECT_GE(std::fabs(piece.mVelocity.x), 60 * 0.70f) << i;
        }
    }

    // Fixed distance: the pieces follow board shifts.
    shatter->translatePosition(onVector2(5, 0));
    // Index 4 is column 1, row 1, the piece with no offset of its own.
    EXPECT_EQ(shatter->getParticles()[4].mPosition, at + onVector2(5, 0));

    // The centre piece only falls; all end by themselves within 0.7 s.
    float elapsed = 0;
    bool running = true;
    // The 2 second limit keeps the test from hanging if the pieces never end.
    while (running && elapsed < 2.0f) {
        running = shatter->tick(1.0f / 30.0f);
        elapsed += 1.0f / 30.0f;
        // The shortest lifetime is 0.5 s, so the centre piece is certainly still alive here.
        if (elapsed < 0.45f) {
            Particle const& centre = shatter->getParticles()[4];
            EXPECT_FLOAT_EQ(centre.mPosition.x, at.x + 5);
            EXPECT_GT(centre.mPosition.y, at.y);
        }
    }
    EXPECT_FALSE(running);
    EXPECT_GT(elapsed, 0.5f);
    // Lifetimes stay below 0.7 s but end on a tick, at the latest about the 22nd, which is 0.733
    // s.
    EXPECT_LT(elapsed, 0.75f);
}

TEST_F(EffectFactoryScene, OrbWaitsFliesAwayHomesAndSurvivesASave)
{
    std::srand(11);
    // The counter is static and would carry over when the test is repeated in one process.
    OrbCreditListener::sCredits = 0;
    onVector2 const start(100, 400), target(50, 20);
    onPointer<ParticleSystem> orb = factory->createOrb(
        start, target, onColor(1, 0.5f, 0, 1), onRange<float>(0, 360), Asset<Texture2D>(), kVyglBlendingAdditive,
        onColor::WHITE, Asset<Texture2D>(), kVyglBlendingAdditive, onColor::INVALID, Asset<Texture2D>(),
        kVyglBlendingAlpha, onPointer<IParticleSystemListener>(new OrbCreditListener()));
    ASSERT_TRUE(orb);
    EXPECT_TRUE(orb->isSerializable());
    EXPECT_EQ(orb->countLiveParticles(), 1u);
    EXPECT_EQ(orb->getNumTimesLeftToPulse(), 0);

    // 0.6 s at the start.
    float const dt = 1.0f / 30.0f;
    // 17 ticks make 0.567 s, the last whole step before the wait of 0.6 s is over.
    for (int i = 0; i < 17; ++i)
        ASSERT_TRUE(orb->tick(dt));
    EXPECT_EQ(orb->getParticles()[0].mPosition, start);

    // Then away from the target (downward), before the pull turns it round.
    for (int i = 0; i < 3; ++i)
        orb->tick(dt);
    onVector2 const moved = orb->getParticles()[0].mPosition - start;
    onVector2 const away = (start - target).Normal();
    EXPECT_GT(moved.y, 0);
    // A positive dot product means movement away from the target. Here away is about (0.13, 0.99),
    // so the vertical part decides.
    EXPECT_GT(moved.x * away.x + moved.y * away.y, 0);

    // Saved mid-flight with its listener; both copies fly on alike.
    onPointer<IViewEffect> effect(orb);
    keyedstreams::Bytes const bytes =
        keyedstreams::writeKeyed([&](ISerializer* s) { s->serializePolymorphic("effect", effect); });
    onPointer<IViewEffect> back;
    // Key and interface type must be the same as in the write above.
    keyedstreams::readKeyed(bytes, [&](ISerializer* s) { s->serializePolymorphic("effect", back); });
    onPointer<ParticleSystem> restored(back);
    ASSERT_TRUE(restored);
    EXPECT_TRUE(restored->isSerializable());
    EXPECT_TRUE(restored->hasListener());

    int ticks = 0;
    bool flying = true;
    while (flying && ticks < 600) {
        flying = orb->tick(dt);
        ASSERT_EQ(restored->tick(dt), flying) << ticks;
        // Compared exactly, without tolerance: both copies take equal steps from equal state, so a
        // motion value lost in the save would show as a difference.
        ASSERT_EQ(restored->getParticles()[0].mPosition, orb->getParticles()[0].mPosition) << ticks;
        EXPECT_LE(orb->getParticles()[0].mScale, 1.5f);
        ++ticks;
    }
    EXPECT_FALSE(flying);
    // The finished particle stays in the pool, so its last state can still be read.
    EXPECT_TRUE(orb->getParticles()[0].mHasReachedTarget);
    // Arrived: within one step of the target.
    onVector2 const miss = orb->getParticles()[0].mPosition - target;
    EXPECT_LT(miss.Length(), 20.0f);
    EXPECT_EQ(OrbCreditListener::sCredits, 2); // the original and the restored copy, once each
    // Ticking a finished system reports false again and must not notify the listener a second
    // time.
    EXPECT_FALSE(orb->tick(dt));
    EXPECT_EQ(OrbCreditListener::sCredits, 2);
}
