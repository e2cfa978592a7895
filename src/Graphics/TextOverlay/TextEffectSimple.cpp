/*
 * Animates one string by accumulating time in the tick and working out colour, place, scale and
 * angle afresh from it at each draw. Nothing interpolated is stored, so the elapsed time is the
 * one value that changes.
 */
#include "Graphics/TextOverlay/TextEffectSimple.h"

#include "Graphics/Font/onBitmappedFonts.h"
#include "Graphics/Rendering/vygl.h"
#include "Math/onMath.h"

#include <cstdio>

TextEffectSimple::TextEffectSimple(float duration, onRetainedPtr<NSString> text, float startRotation, float endRotation,
                                   float rotationOffset, onColor const& startColour, onColor const& endColour,
                                   float startScale, float endScale, onVector2 const& startPosition,
                                   onVector2 const& endPosition, int fontId)
    : mText(std::move(text)), mStartColour(startColour), mEndColour(endColour), mStartScale(startScale),
      mEndScale(endScale), mStartPosition(startPosition), mEndPosition(endPosition), mDuration(duration),
      mFontId(fontId), mStartRotation(startRotation), mEndRotation(endRotation), mRotationOffset(rotationOffset)
{}

bool TextEffectSimple::nviTick(float dt)
{
    // False once the elapsed time reaches the duration: at 2.0 s, a tick that lands exactly on 2.0
    // already ends the effect.
    mElapsed += dt;
    return mElapsed < mDuration;
}

void TextEffectSimple::render()
{
    const float t = mElapsed / mDuration;
    const onColor colour(onMath::LERP(mStartColour.r, mEndColour.r, t), onMath::LERP(mStartColour.g, mEndColour.g, t),
                         onMath::LERP(mStartColour.b, mEndColour.b, t), onMath::LERP(mStartColour.a, mEndColour.a, t));
    const onVector2 position(onMath::LERP(mStartPosition.x, mEndPosition.x, t),
                             onMath::LERP(mStartPosition.y, mEndPosition.y, t));
    const float scale = onMath::LERP(mStartScale, mEndScale, t);
    // The offset turns both ends alike: from 0 to 90 with offset 10, halfway gives 55.
    const float rotation = onMath::LERP(mStartRotation, mEndRotation, t) + mRotationOffset;

    // Texts longer than 31 characters are cut.
    char buffer[32];
    // The text is passed as an argument, here and when printing, so a percent sign in it is not
    // read as a format.
    std::snprintf(buffer, sizeof buffer, "%s", mText.str().c_str());

    // The last translation undoes the first, so that the turn and the scale act about the text's
    // own position instead of the origin.
    vyglPushMatrix();
    vyglColor4f(colour.r, colour.g, colour.b, colour.a);
    vyglTranslatef(position.x, position.y, 0);
    vyglRotatef(rotation, 0, 0, 1);
    vyglScalef(scale, scale, 1);
    vyglTranslatef(-position.x, -position.y, 0);
    if (onBitmappedFonts* fonts = onBitmappedFonts::Instance())
        fonts->PrintAboutCenter(mFontId, 1.0f, position, colour, "%s", buffer);
    vyglPopMatrix();
    // The colour is not part of the matrix popped above, so it is set back to white for whatever
    // is drawn next.
    vyglColor4f(1, 1, 1, 1);
}
