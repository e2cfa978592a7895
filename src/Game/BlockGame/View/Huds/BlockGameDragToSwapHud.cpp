/*
 * Runs the drag-to-swap display from parts made once in the constructor, which the tick and draw
 * methods then use without testing for null. Each tick advances the time bar and both particle
 * systems, and asks the view for its focus block to decide whether the motes flow and from where.
 * Drawing is split around the board: one picture behind it, the remaining layers in front. The
 * ripple is separate from all this: it is static and hands its effect to the view, so it needs no
 * display object and outlives none.
 */
#include "Game/BlockGame/View/Huds/BlockGameDragToSwapHud.h"

#include "Assets/AssetRepository.h"
#include "Audio/SoundEffect.h"
#include "Game/BlockGame/View/BlockGameBoardView.h"
#include "Game/BlockGame/View/OneShotAnimatingSpriteEffect.h"
#include "Game/BlockGame/View/UiGameHudWidget.h"
#include "Graphics/Particles/ParticleInitializerFollowBezierPath.h"
#include "Graphics/Particles/ParticleInitializerFountain.h"
#include "Graphics/Particles/ParticleSystem.h"
#include "Graphics/Rendering/vygl.h"
#include "Host/UIKit/Screen.h"
#include "Math/Paths/onBezierPath.h"

namespace {

// A closed loop of cubic curves through the given points (each with its two handles).
onPointer<onBezierPath const> loopThrough(std::vector<onVector2> const& points)
{
    onPointer<onBezierPath> path(new onBezierPath());
    // Points come in threes, a start and its two handles, and leftover points are ignored. Six
    // points make two curves.
    std::size_t const n = points.size() / 3;
    for (std::size_t i = 0; i < n; ++i) {
        onVector2 const& from = points[i * 3];
        // Each curve ends where the next one starts, and the remainder leads the last curve back
        // to the first point. With two curves, the first runs from point 0 to point 3 and the
        // second from point 3 to point 0.
        onVector2 const& to = points[((i + 1) % n) * 3];
        path->addComponent(onBezierCurve(from, points[i * 3 + 1], points[i * 3 + 2], to));
    }
    return onPointer<onBezierPath const>(path.get());
}

} // namespace

// The curves are built on the first call and shared by later displays. They are centred on the
// origin, so the particle system's position decides where they appear. At kFireflyPathScale an x
// of 1600 becomes 143.75 points, just inside the 160 on either side of the middle of a 320-point
// screen.
std::vector<onPointer<onBezierPath const>> const& BlockGameDragToSwapHud::getResourceFlightPaths()
{
    // In path units (x 0.0898 gives points) around the screen's centre: fire climbs in a tall
    // flicker, water swings in a wide wave, earth circles low and slow, wind sweeps a figure of
    // eight and shadow creeps in a tight spiral.
    static std::vector<onPointer<onBezierPath const>> const paths = {
        loopThrough({{0, 1600}, {-900, 900}, {700, -400}, {-200, -1900}, {-1100, -1200}, {900, 300}}),
        loopThrough({{-1600, 0}, {-800, -1400}, {800, 1400}, {1600, 0}, {800, -1400}, {-800, 1400}}),
        loopThrough({{-1200, 900}, {-1400, -300}, {-300, -900}, {1200, 900}, {1400, -300}, {300, -900}}),
        loopThrough({{-1500, -600}, {-500, -1600}, {500, 1600}, {1500, -600}, {500, -1600}, {-500, 1600}}),
        loopThrough({{0, -700}, {900, -700}, {900, 700}, {0, 700}, {-900, 700}, {-900, -700}}),
    };
    return paths;
}

// The bar begins at startingFraction without sliding there, as the fraction is both its shown and
// its target value. Its position is the bar's centre.
BlockGameDragToSwapHud::BlockGameDragToSwapHud(BlockGameBoardView* view, float startingFraction) : IBlockGameHud(view)
{
    // This bar has no frame picture.
    mTimeBar = new ProgressBarUIWidget(onVector2(163.0f, 63.0f), ProgressBarUIWidget::kRevealHorizontallyFromLeft,
                                       assetNamed<Texture2D>("tex_progress_bar_fill"), Asset<Texture2D>(),
                                       assetNamed<Texture2D>("tex_progress_bar_endcap"), Asset<Texture2D>(),
                                       startingFraction, 1.0f);
    mForeground = assetNamed<Texture2D>("tex_fx_pop_illusionist_foreground");
    mBackground = assetNamed<Texture2D>("tex_fx_pop_illusionist_background");
    mFireflies = _createFireflyParticles();
    mMotes = _createMoteParticles();
}

// Defined here because the header only forward-declares the particle system and the bar, whose
// full types are needed to release them.
BlockGameDragToSwapHud::~BlockGameDragToSwapHud() = default;

// The screen is measured once, when the display is built. The system sits at its middle, which is
// the origin of the flight curves.
onPointer<ParticleSystem> BlockGameDragToSwapHud::_createFireflyParticles() const
{
    ui::Rect const screen = ui::Screen::mainScreen().bounds();
    float const w = screen.width();
    float const h = screen.height();
    auto initializer = std::make_unique<ParticleInitializerFollowBezierPath>(
        onColor::WHITE, onColor::WHITE, onRange<float>(1.5f, 2.0f), onRange<float>(1.0f, 3.0f),
        onRange<float>(0.5f, 0.7f), onRange<float>(0.1f, 0.2f), onRange<float>(0.2f, 0.7f),
        onVector2(0.35f * w, 0.15f * h));
    for (onPointer<onBezierPath const> const& path : getResourceFlightPaths())
        initializer->addPath(path, kFireflyPathScale);
    // Seven in the pool: the swarm never grows beyond seven.
    return new ParticleSystem(assetNamed<Texture2D>("tex_fx_pop_illusionist_firefly"), 7, onVector2(w / 2.0f, h / 2.0f),
                              0.01f, -1, 0.0f, std::move(initializer), false, kVyglBlendingAlpha, true);
}

// The position given here is only a placeholder: nviTick either moves the system to the focus
// block or stops it before ticking it for the first time.
onPointer<ParticleSystem> BlockGameDragToSwapHud::_createMoteParticles() const
{
    auto fountain = std::make_unique<ParticleInitializerFountain>(
        onColor(0.7f, 0.7f, 0.7f, 1.0f), onRange<float>(10.0f, 35.0f), onVector2(0.0f, 1.0f), 0.0f, 1.0f,
        onRange<float>(0.0f, 0.0f), onRange<float>(0.0f, 0.0f), onRange<float>(1.0f, 1.0f), onRange<float>(0.0f, 0.0f),
        -1.0f, onRange<float>(0.5f, 1.0f), onRange<float>(0.1f, 0.2f), onRange<float>(0.1f, 0.5f),
        onRange<float>(-1.0f, -1.0f), Particle::NoTargetPoint, 0.0f, 0.0f, 0.0f);
    return new ParticleSystem(assetNamed<Texture2D>("tex_fx_pop_illusionist_mote2"), 50, onVector2::ZERO, 0.01f, -1,
                              0.0f, std::move(fountain), false, kVyglBlendingAdditive, false);
}

// The bar glides to the new fraction at its own pace and limits it to 0..1. Going straight to the
// target also means that no growth spark is made.
void BlockGameDragToSwapHud::setHudProgress(float fraction) { mTimeBar->setTargetValue(fraction); }

// The cell must lie on the board. Only a null view is caught here; onMiniGameBlockDropped checks
// the column and row before calling.
void BlockGameDragToSwapHud::createRippleEffect(BlockGameBoardView* view, onVector2 const& cell)
{
    if (!view)
        return;
    static onPointer<AnimationDescriptor const> sRippleDescriptor;
    // Made at the first ripple and then shared by all later ones. The sheet of 5 rows and 3
    // columns has 15 places for 14 frames, so one stays unused.
    if (!sRippleDescriptor)
        sRippleDescriptor = new AnimationDescriptor("tex_fx_pop_illusionist_ripple", 5, 3, 14, 0.83f, false);
    onVector2 const position = view->getBlockCurrentPosition(int(cell.x), int(cell.y));
    // The position is taken once and the last argument turns following off, so the ripple stays
    // where the block was dropped even if the block moves on.
    view->addEffectComponent(new OneShotAnimatingSpriteEffect(position, view, sRippleDescriptor, 1.0f, 0.0f, nullptr,
                                                              onColor::WHITE, kVyglBlendingAdditive, false),
                             BlockGameView::kParticleLayerEffects);
    // Counted before the sound is looked up, so a ripple without a loaded sound counts as well.
    ++sRippleSoundCount;
    if (ns::Ref<SoundEffect> ripple = assetNamed<SoundEffect>("sfx_illusionist_ripple").get())
        ripple->play();
}

void BlockGameDragToSwapHud::nviRenderBackgroundHud(float alpha)
{
    vyglColor4f(1.0f, 1.0f, 1.0f, alpha);
    if (ns::Ref<Texture2D> background = mBackground.get())
        background->drawInRect(cg::makeRect(0, 0, 320, 480));
    // Back to full white, so that the fade doesn't carry over into what is drawn next.
    vyglColor4f(1.0f, 1.0f, 1.0f, 1.0f);
}

void BlockGameDragToSwapHud::nviRenderForegroundHud(float alpha)
{
    vyglColor4f(1.0f, 1.0f, 1.0f, alpha);
    mFireflies->render();
    if (ns::Ref<Texture2D> foreground = mForeground.get())
        foreground->drawInRect(cg::makeRect(0, 0, 320, 480));
    mTimeBar->render(alpha);
    // The bar's render ends with alpha blending and full white, so the motes don't start from the
    // faded colour set at the top.
    mMotes->render();
    vyglColor4f(1.0f, 1.0f, 1.0f, 1.0f);
}

void BlockGameDragToSwapHud::nviTick(float dt)
{
    mTimeBar->tick(dt);
    mFireflies->tick(dt);
    // Without a view the focus counts as invalid, which is why the branch that places the motes
    // can use mView without a test.
    onVector2 const focus = mView ? mView->getFocusBlock() : BlockGameView::sInvalidElement;
    if (focus == BlockGameView::sInvalidElement) {
        mMotes->stopEmitting();
    } else {
        mMotes->startEmitting();
        mMotes->setPosition(mView->getBlockCurrentPosition(int(focus.x), int(focus.y)));
    }
    // Ticked in both cases, so motes already in the air finish their flight after the block is let
    // go. It comes after setPosition, so new motes start at the block's place in this tick.
    mMotes->tick(dt);
}
