/*
 * Builds text textures and particle effects from one shared instance. A text is drawn into a
 * scratch buffer whose pixels then become a texture, so one text must be finished before the next
 * starts. A particle effect is put together from an initializer and a system, configured, and
 * ticked once before the caller gets it. Initialize has to run before Instance() gives a pointer,
 * and Shutdown makes it null again.
 */
#include "Graphics/Effects/EffectFactory.h"

#include "Assets/AssetRepository.h"
#include "Graphics/Particles/ParticleInitializerFountain.h"
#include "Graphics/Particles/ParticleInitializerShatter.h"
#include "Graphics/Sprite/AnimationDescriptor.h"
#include "Host/CoreGraphics/Context.h"

#include <memory>

namespace {

constexpr char const* sGameTrueTypeFontAssetName = "black_adder_font";
constexpr char const* cgGameTrueTypeFontFile = "itcblkad";
// Covers the whole scratch buffer: the size here, the one given to Create and the centre (256, 32)
// in createFancyTextTexture have to change together.
constexpr cg::Rect gScratchContextRect{{0.0f, 0.0f}, {512.0f, 64.0f}};

} // namespace

EffectFactory* EffectFactory::s_UniqueInstance = nullptr;

void EffectFactory::Initialize()
{
    // The new factory loads its font before the old one is deleted. A second call replaces the
    // instance, so pointers taken from Instance() earlier no longer hold.
    EffectFactory* fresh = new EffectFactory();
    delete s_UniqueInstance;
    s_UniqueInstance = fresh;
}

void EffectFactory::Shutdown()
{
    delete s_UniqueInstance;
    s_UniqueInstance = nullptr;
}

std::string EffectFactory::getTrueTypeFontAssetName() { return sGameTrueTypeFontAssetName; }

EffectFactory::EffectFactory()
{
    // Without an asset repository the font handle stays empty, so the repository has to exist
    // before Initialize.
    if (AssetRepository* assets = AssetRepository::Instance())
        mFont = assets->_blockAndLoad<QuartzFont>(sGameTrueTypeFontAssetName, cgGameTrueTypeFontFile);
}

EffectFactory::~EffectFactory()
{
    mScratchBuffer = nullptr;
    mFont = Asset<QuartzFont>();
}

void EffectFactory::setupScratchContext()
{
    // Reached with null when the buffer could not be created; createFancyTextTexture tests for
    // that again after this call.
    if (!mScratchBuffer)
        return;
    mScratchBuffer->Bind();
    cg::Context* context = mScratchBuffer->getContext();
    // These settings are made outside any saved state, so they last for every later text and are
    // needed only once per buffer.
    context->setRenderingIntent(cg::kRenderingIntentPerceptual);
    context->setAllowsAntialiasing(true);
    context->setShouldAntialias(true);
    context->setShouldSmoothFonts(true);
    mScratchBuffer->Unbind();
}

ns::Ref<Texture2D> EffectFactory::createFancyTextTexture(float size, onVector2 const& offset, std::string const& text,
                                                         Asset<QuartzFont> font)
{
    // Made for the first text: screens without one (menus, the map) do without its memory.
    if (!mScratchBuffer) {
        // A failed creation leaves the pointer null, so the next text tries again.
        mScratchBuffer = QuartzOffscreenBuffer::Create(512, 64, false, true);
        setupScratchContext();
    }
    if (!mScratchBuffer)
        return nullptr;
    mScratchBuffer->Bind();
    cg::Context* context = mScratchBuffer->getContext();
    // The colours, line width and translation below belong to this text only. Without the save and
    // restore, the offsets of successive texts would add up.
    context->saveGState();
    // Cleared before the translation, so the offset cannot leave a strip of the previous text
    // behind.
    context->clearRect(gScratchContextRect);
    context->setRGBFillColor(1.0f, 1.0f, 1.0f, 1.0f);
    context->setRGBStrokeColor(0.282353f, 0.301961f, 0.317647f, 1.0f);
    context->translateCTM(offset.x, offset.y);
    // A size of 45 gives width 4, anything above it 5.
    context->setLineWidth(lineWidthForSize(size));
    // With an empty font handle the texture is still made, from the cleared buffer.
    if (ns::Ref<QuartzFont> quartzFont = font.get()) {
        cg::Point const centre{256.0f, 32.0f};
        // The fraction is cut for the glyphs but not for the outline: 45.9 draws 45-point letters
        // with a width of 5.
        int const pointSize = static_cast<int>(size);
        // The stroke lies half inside and half outside the letter's edge. Filling second covers
        // the inner half, so a width of 4 shows about 2 units of outline.
        quartzFont->drawTextFromCenter(text, centre, pointSize, cg::kTextStroke, nullptr, false);
        quartzFont->drawTextFromCenter(text, centre, pointSize, cg::kTextFill, nullptr, false);
    }
    context->restoreGState();
    mScratchBuffer->Unbind();
    return mScratchBuffer->GenerateTexture2DFromData();
}

onPointer<ParticleSystem> EffectFactory::createShatterEffect(onVector2 const& baseSpeed, onVector2 const& position,
                                                             onPointer<AnimationDescriptor const> idle,
                                                             onVector2 const& gravityDirection)
{
    auto initializer = std::make_unique<ParticleInitializerShatter>(
        onVector2(3.0f, 3.0f), onColor::WHITE, baseSpeed, onVector2(25.0f, 25.0f), onVector2(0.0f, 600.0f), 0.5f);
    Asset<Texture2D> texture;
    // Without an idle animation the system is still built, with an empty texture handle.
    if (idle)
        texture = idle->loadImage();
    onPointer<ParticleSystem> system(new ParticleSystem(texture, 9, position, 0.0f, 1, 0.0f, std::move(initializer),
                                                        true, kVyglBlendingAlpha, true));
    system->setGravityDirection(gravityDirection);
    // Ticked after the gravity direction is set, so this first step already uses the caller's
    // direction.
    system->tick(0.1f);
    return system;
}

onPointer<ParticleSystem>
EffectFactory::createOrb(onVector2 const& start, onVector2 const& target, onColor const& colour,
                         onRange<float> const& startAngle, Asset<Texture2D> orbTexture, VyglBlendingMode orbBlending,
                         onColor const& glowColour, Asset<Texture2D> glowTexture, VyglBlendingMode glowBlending,
                         onColor const& motionBlurColour, Asset<Texture2D> motionBlurTexture,
                         VyglBlendingMode motionBlurBlending, onPointer<IParticleSystemListener> listener)
{
    // These ranges are built at the first call and shared by all later orbs.
    static onRange<float> const sSpeedRange(200.0f, 300.0f);
    static onRange<float> const sLifeRange(0.0f, 0.0f);
    static onRange<float> const sFadeInRange(0.0f, 0.0f);
    static onRange<float> const sFadeOutRange(0.0f, 0.0f);
    static onRange<float> const sStartScale(0.5f, 1.5f);
    static onRange<float> const sGrowthRange(0.5f, 1.5f);
    static onRange<float> const sSizeRange(0.5f, 1.5f);
    // The range straddles zero, so an orb may spin either way.
    static onRange<float> const sAngularVelocityRange(-360.0f, 360.0f);

    // Away from the target first; the homing turns it round.
    onVector2 const away = (start - target).Normal();
    auto initializer = std::make_unique<ParticleInitializerFountain>(
        colour, sSpeedRange, away, 45.0f, 3000.0f, sAngularVelocityRange, startAngle, sStartScale, sGrowthRange, 1.5f,
        sLifeRange, sFadeInRange, sFadeOutRange, sSizeRange, target, 0.0f, 0.0f, 0.6f);
    onPointer<ParticleSystem> system(new ParticleSystem(std::move(orbTexture), 1, start, 0.0f, 1, 0.0f,
                                                        std::move(initializer), true, orbBlending, true));
    system->setListener(std::move(listener));
    system->setMotionBlurTexture(std::move(motionBlurTexture), motionBlurBlending, motionBlurColour);
    system->setGlowTexture(std::move(glowTexture), glowBlending, glowColour);
    system->setShouldSerialize(true);
    // The listener, blur and glow are attached before this step, which is ten times shorter than
    // the one a shatter gets.
    system->tick(0.01f);
    return system;
}
