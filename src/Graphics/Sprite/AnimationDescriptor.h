#pragma once
// An immutable sprite-sheet animation: the sheet's texture asset name, the grid of cells,
// the frame count, the duration of the whole sequence and whether it holds its last frame.
// Frame n lies in column n mod columns and row n div columns (row 0 at the top).

#include "Assets/Asset.h"
#include "Common/onSmartObject.h"
#include "Math/onVector2.h"

#include <string>

#include "Graphics/OpenGL/Texture2D.h"

class AnimationDescriptor : public onSmartObject
{
public:
    AnimationDescriptor(char const* assetName, int rows, int columns, int frames, float duration, bool holdOnLastFrame);
    // One row of `frames` cells.
    AnimationDescriptor(char const* assetName, int frames, float duration, bool holdOnLastFrame);

    int getNumColumns() const { return mColumnCount; }
    int getNumRows() const { return mRowCount; }
    int getNumFrames() const { return mFrameCount; }
    float getDuration() const { return mDuration; }
    bool isHoldingOnLastFrame() const { return mHoldOnLastFrame; }
    char const* getAssetName() const { return mAssetName.c_str(); }

    float getDurationOfOneFrame() const;
    // (column, row) of frame n.
    onVector2 getRowAndColumnOfFrame(int n) const;
    int getFrameAtTime(float t) const;
    // The registered sheet texture, not loaded here; empty for an empty name.
    Asset<Texture2D> loadImage() const;

private:
    std::string mAssetName;
    int mFrameCount;
    int mRowCount;
    int mColumnCount;
    float mDuration;
    bool mHoldOnLastFrame;
};
