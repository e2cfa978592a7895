/*
 * Maps a frame number to its cell in the sheet and a time to a frame number, all from values fixed
 * at construction.
 */
#include "Graphics/Sprite/AnimationDescriptor.h"

#include "Assets/AssetRepository.h"
#include "Graphics/OpenGL/Texture2D.h"

AnimationDescriptor::AnimationDescriptor(char const* assetName, int rows, int columns, int frames, float duration,
                                         bool holdOnLastFrame)
    : mAssetName(assetName ? assetName : ""), mFrameCount(frames), mRowCount(rows), mColumnCount(columns),
      mDuration(duration), mHoldOnLastFrame(holdOnLastFrame)
{}

AnimationDescriptor::AnimationDescriptor(char const* assetName, int frames, float duration, bool holdOnLastFrame)
    : AnimationDescriptor(assetName, 1, frames, frames, duration, holdOnLastFrame)
{}

float AnimationDescriptor::getDurationOfOneFrame() const { return mDuration / float(mFrameCount); }

// On a sheet 3 columns wide, frame 7 gives column 7 % 3 = 1 and row 7 / 3 = 2.
onVector2 AnimationDescriptor::getRowAndColumnOfFrame(int n) const
{
    return {float(n % mColumnCount), float(n / mColumnCount)};
}

int AnimationDescriptor::getFrameAtTime(float t) const
{
    if (mHoldOnLastFrame && t >= mDuration)
        return mFrameCount - 1;
    // Tested before the loop below, which would never end when subtracting zero.
    if (mDuration == 0)
        return -1;
    while (t >= mDuration)
        t -= mDuration;
    // With 12 frames over 0.25 s, t = 0.1 gives 4.8, cut to frame 4.
    return int(t / mDuration * float(mFrameCount));
}

Asset<Texture2D> AnimationDescriptor::loadImage() const
{
    if (mAssetName.empty())
        return {};
    return AssetRepository::get<Texture2D>(mAssetName.c_str());
}
