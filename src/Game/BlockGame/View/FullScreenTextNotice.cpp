/*
 * Shows a line of text over a band by playing a timeline of visual and sound events. The
 * constructor only stores its values and makes an empty timeline; initializeWithComponents makes
 * the text's texture, adds the events and starts playback. From then on nviTick and render pass
 * straight through to the timeline, whose tick result becomes the notice's own.
 */
#include "Game/BlockGame/View/FullScreenTextNotice.h"

#include "Assets/AssetRepository.h"
#include "Audio/SoundEffect.h"
#include "Graphics/Effects/EffectFactory.h"
#include "Graphics/Font/QuartzFont.h"
#include "Timeline/NonVisual/EventSoundEffect.h"
#include "Timeline/Visual/EventExpandLinearGradient.h"
#include "Timeline/Visual/EventSlideInTexture.h"

// A null text or font name becomes an empty string, because both are dereferenced later without a
// check.
FullScreenTextNotice::FullScreenTextNotice(onRetainedPtr<NSString> text, float fontSize,
                                           onRetainedPtr<NSString> fontAssetName, onVector2 const& centre,
                                           onVector2 const& textOffset, float bandHalfHeight, float holdTime)
    : mTimeline(new Timeline(2)), mText(text ? std::move(text) : onRetainedPtr<NSString>("")),
      mFontAssetName(fontAssetName ? std::move(fontAssetName) : onRetainedPtr<NSString>("")), mFontSize(fontSize),
      mCentre(centre), mBandHalfHeight(bandHalfHeight), mTextOffset(textOffset), mHoldTime(holdTime)
{}

void FullScreenTextNotice::initializeWithComponents()
{
    AssetRepository* repository = AssetRepository::Instance();
    Asset<QuartzFont> font = repository ? repository->_get<QuartzFont>(mFontAssetName->c_str()) : Asset<QuartzFont>();
    EffectFactory* factory = EffectFactory::Instance();
    // Without the font the notice shows nothing and ends at its first tick.
    if (!font || !font.get() || !factory)
        return;
    ns::Ref<Texture2D> texture = factory->createFancyTextTexture(mFontSize, mTextOffset, *mText, font);
    float const h = mHoldTime;
    float const s = 0.2f * h;
    // The second sound falls where start, slide and hold add up: a hold of 2 gives s = 0.4 and t =
    // 0.1 + 0.4 + 2 = 2.5.
    float const t = slideOutTime(h);
    mTimeline->addEventAt(0.0f, new EventExpandLinearGradient(0.2f, t, mCentre.y, mBandHalfHeight));
    // If no texture could be made, the band and both sounds still play.
    if (texture)
        mTimeline->addEventAt(0.1f, new EventSlideInTexture(onRetainedPtr<Texture2D>(texture.get()), mCentre,
                                                            onVector2(1.0f, 0.0f), s, h, onVector2(0.0f, 0.0f), 0.1f,
                                                            0.1f, true));
    // The whooshes are loaded at once when a pack did not load them.
    if (repository) {
        // Looks the sound up first, so the blocking load runs only when it is not there yet.
        if (!repository->_get<SoundEffect>("sfx_text_fly_in").get())
            repository->_blockAndLoad<SoundEffect>("sfx_text_fly_in", "text_fly_in");
        if (!repository->_get<SoundEffect>("sfx_text_fly_out").get())
            repository->_blockAndLoad<SoundEffect>("sfx_text_fly_out", "text_fly_out");
    }
    mTimeline->addEventAt(0.1f, new EventSoundEffect("sfx_text_fly_in"));
    mTimeline->addEventAt(t, new EventSoundEffect("sfx_text_fly_out"));
    mTimeline->playOrResume();
}

bool FullScreenTextNotice::nviTick(float dt) { return mTimeline->tick(dt); }

void FullScreenTextNotice::render() { mTimeline->render(); }
