// The progress bar and the counter with an icon.
#include "Game/BlockGame/View/UiGameHudWidget.h"

#include "Graphics/Font/onBitmappedFonts.h"
#include "Graphics/Particles/ParticleInitializerFollowBezierPath.h"
#include "Graphics/Particles/ParticleInitializerFountain.h"
#include "Graphics/Particles/ParticleSystem.h"
#include "Graphics/Rendering/vygl.h"
#include "Graphics/TextOverlay/TextEffectSimple.h"
#include "Math/Paths/onBezierPath.h"
#include "Math/onInterpolation.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace {
// How long a counter's pulse and sliding text last.
constexpr float gEffectDuration = 1.0f;

// A picture that isn't there counts as (0, 0). The callers rely on this as their mark for "nothing
// to measure": createGrowthEffectPathed stops on it, and the counter then lays out by its caption.
onVector2 sizeOf(Asset<Texture2D> const& asset)
{
    ns::Ref<Texture2D> texture = asset.get();
    return texture ? onVector2(texture->contentSize().width, texture->contentSize().height) : onVector2(0, 0);
}
} // namespace

// Progress bar ----------------------------------------------------------------------------------

ProgressBarUIWidget::ProgressBarUIWidget(onVector2 const& position, RevealMode mode, Asset<Texture2D> fill,
                                         Asset<Texture2D> frame, Asset<Texture2D> endCap, Asset<Texture2D> growth,
                                         float initialValue, float maximum)
    : mShownValue(initialValue), mTargetValue(initialValue), mLastGivenValue(initialValue), mPosition(position),
      mFill(std::move(fill)), mFrame(std::move(frame)), mEndCap(std::move(endCap)), mGrowth(std::move(growth)),
      mRevealMode(mode), mMaximum(maximum)
{}

// Keeps the value as given for onValueChanged to compare with, and a limited copy as the target:
// with a maximum of 0.8, a value of 0.9 is remembered as 0.9 but aims for 0.8. The shown value
// doesn't jump; nviTick moves it. When target and shown value are equal the direction becomes -1,
// which has no effect, as nviTick reads it only while the two differ.
void ProgressBarUIWidget::setTargetValue(float value)
{
    mLastGivenValue = value;
    mTargetValue = std::min(std::clamp(value, 0.0f, 1.0f), mMaximum);
    mDirection = mTargetValue > mShownValue ? 1.0f : -1.0f;
}

void ProgressBarUIWidget::onValueChanged(onSdbmHashedString const&, float, float newValue)
{
    // Compared with the value as last given, not with the limited target, so a repeated
    // notification makes no second spark. A value set directly through setTargetValue counts as
    // given too.
    if (newValue == mLastGivenValue)
        return;
    setTargetValue(newValue);
    createGrowthEffectPathed();
}

onVector2 ProgressBarUIWidget::barSize() const { return sizeOf(mFill); }

// The point is measured from the bar's top left corner with y growing downwards, so callers add
// that corner. For a fill of 200 by 20, a fraction of 0.25 gives (50, 10) on a horizontal bar and
// (100, 15) on a vertical one.
onVector2 ProgressBarUIWidget::getEndCapPointAt(float fraction) const
{
    // The default path runs straight from where the fill starts to where a full fill ends.
    onVector2 const size = barSize();
    fraction = std::clamp(fraction, 0.0f, 1.0f);
    if (mRevealMode == kRevealVerticallyFromBottom)
        return onVector2(size.x / 2.0f, size.y * (1.0f - fraction));
    return onVector2(size.x * fraction, size.y / 2.0f);
}

bool ProgressBarUIWidget::nviTick(float dt)
{
    mGrowthEffects.tick(dt);
    // The shown value travels one whole unit a second, whatever the distance: from 0.2 to 0.7
    // takes half a second.
    if (mShownValue != mTargetValue) {
        mShownValue += dt * mDirection;
        // A step nearly always lands beyond the target, so it is cut back to it. Without this the
        // two would never compare equal and the bar would run on past its target.
        if ((mDirection > 0.0f && mShownValue > mTargetValue) || (mDirection < 0.0f && mShownValue < mTargetValue))
            mShownValue = mTargetValue;
    }
    mPulsePhase += dt * mPulseRate;
    if (mPulsePhase > 1.0f || mPulsePhase < 0.0f)
        mPulseRate = -mPulseRate;
    return true;
}

// Sends one particle along the whole length of the bar, from the empty end to the full end,
// independent of the value reached. The two handles at 35% and 65% lie on the line between the
// ends, so the curve is straight.
void ProgressBarUIWidget::createGrowthEffectPathed()
{
    onVector2 const size = barSize();
    if (size.x <= 0.0f || !mGrowth)
        return;
    onVector2 const start = getEndCapPointAt(0.0f), end = getEndCapPointAt(1.0f);
    // A vertical bar whose fill has width but no height passes the test above, yet its path would
    // have no length.
    if (start == end)
        return;
    auto* curve = new onBezierPath();
    curve->addComponent(onBezierCurve(start, start + (end - start) * 0.35f, start + (end - start) * 0.65f, end));
    onPointer<onBezierPath const> path(curve);
    auto initializer = std::make_unique<ParticleInitializerFollowBezierPath>(
        onColor(1, 1, 1, 1), onColor(0, 0, 0, 0), onRange<float>(0.7f, 0.8f), onRange<float>(0.25f, 0.5f),
        onRange<float>(100.0f, 200.0f), onRange<float>(0.2f, 0.2f), onRange<float>(0.2f, 0.2f), onVector2(0, 0));
    initializer->addPath(path, 1.0f);
    // The path's points are relative to the bar's corner, so the system is placed there and not at
    // mPosition, which is the bar's centre.
    onPointer<ParticleSystem> spark(new ParticleSystem(mGrowth, 1, mPosition - size * 0.5f, 0.02f, 1, 0.0f,
                                                       std::move(initializer), true, kVyglBlendingAdditive, false));
    mGrowthEffects.addComponent(spark);
}

// Draws from back to front: the fill, the same fill again as an additive pulse, the sparks, the
// frame and the end cap. The additive layers fade through their colour, which is why p already
// contains alpha while their own alpha stays 1.
void ProgressBarUIWidget::render(float alpha)
{
    onVector2 const size = barSize();
    onVector2 const corner = mPosition - size * 0.5f;
    cg::Rect const rect = cg::makeRect(corner.x, corner.y, size.x, size.y);
    // The phase runs slightly past 0 or 1 before nviTick turns it round, so it is clamped before
    // the easing.
    float const p = onInterpolation::LERP_EASEOUTIN(0.0f, 1.0f, std::clamp(mPulsePhase, 0.0f, 1.0f)) * alpha;
    // The fill picture stands for the maximum, not for 1: a shown value of 0.4 with a maximum of
    // 0.8 reveals half of it. A maximum of 0 shows an empty bar instead of dividing by zero.
    float const f = mMaximum > 0.0f ? mShownValue / mMaximum : 0.0f;
    if (ns::Ref<Texture2D> fill = mFill.get()) {
        auto reveal = [&] {
            if (mRevealMode == kRevealHorizontallyFromLeft)
                fill->revealInRectHorizontallyFromLeft(rect, f);
            else
                fill->revealInRectVerticallyFromBottom(rect, f);
        };
        vyglColor4f(1, 1, 1, alpha);
        reveal();
        vyglBlendingSet(kVyglBlendingAdditive);
        vyglColor4f(p, p, p, 1);
        reveal();
        vyglBlendingSet(kVyglBlendingAlpha);
        vyglColor4f(1, 1, 1, alpha);
    }
    onVector2 const q = getEndCapPointAt(f);
    mGrowthEffects.render();
    if (ns::Ref<Texture2D> frame = mFrame.get())
        frame->drawAtPoint(cg::Point{mPosition.x, mPosition.y});
    // The cap is drawn with the pulse's brightness alone, so at the low point of the pulse, where
    // p is 0, it adds nothing and disappears.
    vyglBlendingSet(kVyglBlendingAdditive);
    vyglColor4f(p, p, p, 1);
    if (ns::Ref<Texture2D> cap = mEndCap.get())
        cap->drawAtPoint(cg::Point{corner.x + q.x, corner.y + q.y});
    vyglBlendingSet(kVyglBlendingAlpha);
    vyglColor4f(1, 1, 1, 1);
}

// Counter with an icon -----------------------------------------------------------------------------

UiWidgetIconWithText::UiWidgetIconWithText(onRetainedPtr<NSString> caption, Asset<Texture2D> icon,
                                           Asset<Texture2D> frontPulse, Asset<Texture2D> backPulse,
                                           onVector2 const& position, TextAnchorSide side,
                                           onVector2 const& slideDirection, int fontId, onRetainedPtr<NSString> suffix)
    : mIcon(std::move(icon)), mFrontPulse(std::move(frontPulse)), mBackPulse(std::move(backPulse)),
      mCaption(std::move(caption)), mPosition(position), mSide(side), mSlideDirection(slideDirection), mFontId(fontId),
      mSuffix(std::move(suffix))
{}

bool UiWidgetIconWithText::nviTick(float dt)
{
    mBackEffects.tick(dt);
    mFrontEffects.tick(dt);
    return true;
}

// Rounds to a whole number and appends the suffix: 2.6 with the suffix "/10" reads "3/10". Text
// beyond 63 characters is cut off. Both render and the layout call this, so the string measured is
// the string printed.
std::string UiWidgetIconWithText::numberText() const
{
    char text[64];
    std::snprintf(text, sizeof text, "%.0f%s", double(mValue), mSuffix ? mSuffix->c_str() : "");
    return text;
}

onVector2 UiWidgetIconWithText::getIconSize() const { return sizeOf(mIcon); }

// Gives the number's centre relative to the icon's centre, with the caller's offset added. With
// text 40 wide and an icon 60 wide, the right side gives 20 + 39 = 59, leaving 9 between them.
// Below, with text 20 high and an icon 60 high, it gives 10 + 27 = 37, so the text reaches 3 into
// the icon's box. For other sides the number sits on the icon's centre.
onVector2 UiWidgetIconWithText::getTextPositionWithOffset(onVector2 const& offset) const
{
    onBitmappedFonts* fonts = onBitmappedFonts::Instance();
    onVector2 const t = fonts ? fonts->GetDimensions(mFontId, 1.0f, "%s", numberText().c_str()) : onVector2(0, 0);
    onVector2 i = getIconSize();
    // Without an icon picture render prints the caption in its place, so the caption's size is
    // used. Its height is halved, which brings a number below it closer.
    if (!mIcon.get()) {
        onVector2 const c =
            fonts ? fonts->GetDimensions(mFontId, 1.0f, "%s", mCaption ? mCaption->c_str() : "") : onVector2(0, 0);
        i = onVector2(c.x, c.y * 0.5f);
    }
    switch (mSide) {
    case kTextAnchorRight:
        return onVector2(t.x * 0.5f + i.x * 0.65f + offset.x, offset.y);
    case kTextAnchorBelow:
        return onVector2(offset.x, t.y * 0.5f + i.y * 0.45f + offset.y);
    }
    return offset;
}

// The back effects must come first and the front effects last, as the icon and the number are
// drawn between them.
void UiWidgetIconWithText::render()
{
    mBackEffects.render();
    onBitmappedFonts* fonts = onBitmappedFonts::Instance();
    if (ns::Ref<Texture2D> icon = mIcon.get())
        icon->drawAtPoint(cg::Point{mPosition.x, mPosition.y});
    else if (fonts)
        fonts->PrintAboutCenter(mFontId, 1.0f, mPosition, "%s", mCaption ? mCaption->c_str() : "");
    if (fonts)
        fonts->PrintAboutCenter(mFontId, 1.0f, mPosition + getTextPositionWithOffset(onVector2(0, 0)), "%s",
                                numberText().c_str());
    mFrontEffects.render();
}

// The change as a share of the new value: 50 to 100 gives 0.5, 0 to 100 gives 1 and 100 to 50
// gives -1. A fall has no lower limit, as 100 to 1 gives -99.
float UiWidgetIconWithText::changeRatio(float oldValue, float newValue)
{
    // (new - old) / new has no finite value for a new value of 0: no share then.
    if (newValue == 0.0f)
        return 0.0f;
    float const r = (newValue - oldValue) / newValue;
    // A tiny new value can push the division beyond what a float holds; that counts as no share
    // too, so no infinity reaches the effects.
    return std::isfinite(r) ? r : 0.0f;
}

// Only a rise needs its sign written, since a fall prints its own minus: 5 to 8 gives "+3" and 8
// to 5 gives "-3".
std::string UiWidgetIconWithText::slidingTextFor(float oldValue, float newValue)
{
    char text[64];
    std::snprintf(text, sizeof text, newValue > oldValue ? "+%.0f" : "%.0f", double(newValue - oldValue));
    return text;
}

void UiWidgetIconWithText::onValueChanged(onSdbmHashedString const&, float oldValue, float newValue)
{
    // Stored before the effects are made, because the sliding text is placed by measuring the
    // number as it now reads.
    mValue = newValue;
    // A refresh repeats the value (every save and restore tells each counter its value again):
    // nothing changed, so nothing pulses or slides.
    if (newValue == oldValue)
        return;
    float const r = changeRatio(oldValue, newValue);
    if (mBackPulse.get())
        mBackEffects.addComponent(createPulseEffect(mBackPulse, r));
    if (mFrontPulse.get())
        mFrontEffects.addComponent(createPulseEffect(mFrontPulse, r));
    mFrontEffects.addComponent(createSlidingTextEffect(oldValue, newValue, r));
}

// Makes a single particle at the counter's centre that lasts between 0.75 and 1.25 seconds. The
// ratio shifts the range passed on below: 0.5 gives 135 to 180, and -1 gives -135 to -90.
onPointer<IGameComponent> UiWidgetIconWithText::createPulseEffect(Asset<Texture2D> texture, float ratio) const
{
    onRange<float> const zero(0, 0), one(1, 1);
    auto fountain = std::make_unique<ParticleInitializerFountain>(
        onColor(0.25f, 0.25f, 0.25f, 1.0f), zero, onVector2(0, 0), 0.0f, 0.0f,
        onRange<float>(ratio * 180.0f + 45.0f, ratio * 180.0f + 90.0f), onRange<float>(-180.0f, 180.0f), one,
        onRange<float>(3.5f, 3.5f), 1.0f, onRange<float>(gEffectDuration * 0.75f, gEffectDuration * 1.25f),
        onRange<float>(0.1f, 0.25f), onRange<float>(0.1f, 0.25f), one, Particle::NoTargetPoint, 0.0f, 0.0f, 0.0f);
    onPointer<ParticleSystem> pulse(new ParticleSystem(std::move(texture), 1, mPosition, 0.0f, 1, 0.0f,
                                                       std::move(fountain), true, kVyglBlendingAdditive, false));
    return pulse;
}

// The distance follows from the text's own size along the slide direction. For the direction (0,
// 1) and a text 30 by 20, l is 20: the text starts 15 below the number's place and moves 20
// further while it fades out.
onPointer<IGameComponent> UiWidgetIconWithText::createSlidingTextEffect(float oldValue, float newValue,
                                                                        float ratio) const
{
    std::string const text = slidingTextFor(oldValue, newValue);
    onBitmappedFonts* fonts = onBitmappedFonts::Instance();
    onVector2 const s = fonts ? fonts->GetDimensions(mFontId, 1.0f, "%s", text.c_str()) : onVector2(0, 0);
    onVector2 const d = mSlideDirection;
    float const l = d.x * s.x + d.y * s.y;
    onVector2 const start = mPosition + getTextPositionWithOffset(d * (0.75f * l));
    onVector2 const end = start + d * l;
    return onPointer<IGameComponent>(new TextEffectSimple(gEffectDuration, text, 0.0f, 0.0f, 0.0f, onColor(1, 1, 1, 1),
                                                          onColor(1, 1, 1, 0), 1.0f, 1.0f + ratio, start, end,
                                                          mFontId));
}
