/*
 * Layers the tap-to-pop display around the board from pictures, four looping flames and a time
 * bar. The constructor prepares everything and plays the start sound; after that nviTick advances
 * the flames and the bar, and the two draw methods only read that state. One flame animation is
 * shared by all the sprites and by every later display.
 */
#include "Game/BlockGame/View/Huds/BlockGameTapToPopHud.h"

#include "Assets/AssetRepository.h"
#include "Game/BlockGame/View/UiGameHudWidget.h"
#include "Graphics/Rendering/vygl.h"
#include "Host/UIKit/Screen.h"

BlockGameTapToPopHud::BlockGameTapToPopHud(BlockGameBoardView* view, onColor const& tint, Asset<Texture2D> background,
                                           Asset<Texture2D> foreground, float startingFraction)
    : IBlockGameHud(view), mTint(tint), mBackground(std::move(background)), mForeground(std::move(foreground)),
      mBottom(assetNamed<Texture2D>("tex_fx_pop_sorcerer_hud_bottom"))
{
    // Only the first display creates the animation. This must come before the loops below, which
    // hand it to the flames.
    if (!sHasInitializedDescriptors) {
        sHasInitializedDescriptors = true;
        // A looping flame of 18 frames in 9 columns and 2 rows (the descriptor takes rows first).
        sWideFireDescriptor = new AnimationDescriptor("tex_fx_sorcerer_flamesprite_wide", 2, 9, 18, 2.0f, false);
    }
    mBottomFlames.resize(2);
    for (AnimatedSprite& flame : mBottomFlames)
        flame.changeDescriptor(sWideFireDescriptor, 1.0f, AnimatedSprite::kForward);
    mTopFlames.resize(2);
    for (AnimatedSprite& flame : mTopFlames)
        flame.changeDescriptor(sWideFireDescriptor, 1.0f, AnimatedSprite::kForward);
    // Centred on a 320-point width. The starting fraction is shown at once, without a slide.
    mTimeBar = new ProgressBarUIWidget(
        onVector2(160.0f, 96.0f), ProgressBarUIWidget::kRevealHorizontallyFromLeft,
        assetNamed<Texture2D>("tex_progress_bar_fill"), assetNamed<Texture2D>("tex_progress_bar_frame"),
        assetNamed<Texture2D>("tex_progress_bar_endcap"), Asset<Texture2D>(), startingFraction, 1.0f);
    ++sStartSoundCount;
    if (ns::Ref<SoundEffect> start = assetNamed<SoundEffect>("sfx_sorcerer_start").get())
        start->play();
}

// Defined here because the header only forward-declares the bar, whose full type is needed to
// release it.
BlockGameTapToPopHud::~BlockGameTapToPopHud() = default;

// A drop from 1 to 0.5 takes the bar half a second to show.
void BlockGameTapToPopHud::setHudProgress(float fraction) { mTimeBar->setTargetValue(fraction); }

void BlockGameTapToPopHud::nviRenderBackgroundHud(float alpha)
{
    vyglColor4f(1.0f, 1.0f, 1.0f, alpha);
    if (ns::Ref<Texture2D> background = mBackground.get())
        background->drawInRect(cg::makeRect(0, 0, 320, 480));
    // The veil keeps the tint's own alpha: the board darkens from the first frame of the fade.
    vyglColor4f(mTint.r, mTint.g, mTint.b, mTint.a);
    // With no texture bound the quad is filled with the plain tint.
    vyglBindTexture(0);
    // Four corners of x, y and z in zigzag order: top left, top right, bottom left, bottom right.
    float quad[12] = {0.0f, 0.0f, 0.0f, 320.0f, 0.0f, 0.0f, 0.0f, 480.0f, 0.0f, 320.0f, 480.0f, 0.0f};
    vyglRenderQuad(quad, nullptr, nullptr);
    vyglColor4f(1.0f, 1.0f, 1.0f, 1.0f);
}

void BlockGameTapToPopHud::nviRenderForegroundHud(float alpha)
{
    vyglColor4f(1.0f, 1.0f, 1.0f, alpha);
    float const screenHeight = ui::Screen::mainScreen().bounds().height();
    // Measured up from the real screen height, so the picture rests on the lower edge on screens
    // taller than 480 too.
    if (ns::Ref<Texture2D> bottom = mBottom.get())
        bottom->drawWithTopLeftPoint(cg::Point{0.0f, screenHeight - bottom->contentSize().height});
    if (!mBottomFlames.empty()) {
        // The flames share one animation, so the first one's frame size serves for the row: frames
        // 160 wide would stand at x 0 and 160.
        float const w = mBottomFlames.front().frameWidth();
        float const h = mBottomFlames.front().frameHeight();
        for (std::size_t i = 0; i < mBottomFlames.size(); ++i)
            mBottomFlames[i].render(onVector2(float(i) * w, screenHeight - h), 1.0f, 0);
    }
    // The limit of 2 matches kTopFirePositions; more flames need more positions there.
    for (std::size_t i = 0; i < mTopFlames.size() && i < 2; ++i)
        mTopFlames[i].render(kTopFirePositions[i], kTopFireScale, 0);
    if (ns::Ref<Texture2D> foreground = mForeground.get())
        foreground->drawWithTopLeftPoint(cg::Point{0.0f, 0.0f});
    // Drawn last, so neither flames nor frame cover the bar.
    mTimeBar->render(alpha);
    vyglColor4f(1.0f, 1.0f, 1.0f, 1.0f);
}

void BlockGameTapToPopHud::nviTick(float dt)
{
    for (AnimatedSprite& flame : mBottomFlames)
        flame.tick(dt);
    for (AnimatedSprite& flame : mTopFlames)
        flame.tick(dt);
    mTimeBar->tick(dt);
}
