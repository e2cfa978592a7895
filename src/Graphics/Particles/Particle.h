#pragma once
// One particle of a ParticleSystem's pool, a plain record stored by value. Point-sprite
// systems hand the pool to the renderer as interleaved arrays (position, size and current
// colour, one record apart), so those fields keep their places in the record.

#include "Assets/Asset.h"
#include "Graphics/OpenGL/Texture2D.h"
#include "Graphics/Rendering/VyglBlendingMode.h"
#include "Math/onColor.h"
#include "Math/onVector2.h"

class ISerializer;

class Particle
{
public:
    // No target point.
    static onVector2 const NoTargetPoint;
    // How fast a homing particle turns towards its target.
    static constexpr float kLerpStrength = 2.0f;
    // Longest distance between the two trail points.
    static constexpr float kMaxTrailLength = 24.0f;

    Particle() { reset(); }

    // Dead without a target when its life is over, with a target once it has passed it.
    bool isDead() const;
    // Defaults: numbers 0 except size -1, scale 1, maximum scale -1 and fade alpha 1; no
    // target; colours and trail zero; flags false. The UV pair is left as it was.
    void reset();
    void update(float dt, onVector2 const& gravityDirection);
    void setTextureCoordinates(onVector2 const& bottomLeft, onVector2 const& topRight);

    void render(Asset<Texture2D> const& texture, onColor const* colour) const;
    void renderMotionBlur(Asset<Texture2D> const& texture, VyglBlendingMode mode, onColor const* colour) const;
    void renderAtPointWithAlpha(Asset<Texture2D> const& texture, float alphaFactor, float colourFactor,
                                onVector2 const& point, float scale, onColor const* colour) const;

    void serialize(ISerializer* serializer);

    unsigned int mIndexInPulse = 0;
    float mRemainingLifetime = 0.0f;
    float mFullLifetime = 0.0f;
    float mAge = 0.0f;
    float mLogicalAge = 0.0f;
    onVector2 mPosition;
    onVector2 mVelocity;
    onVector2 mAcceleration;
    onVector2 mTargetPoint;
    float mGravitySpeed = 0.0f;
    float mGravityDelay = 0.0f;
    float mPreGravityDrag = 0.0f;
    float mCurrentAngleInDegrees = 0.0f;
    float mAngularVelocityInDegrees = 0.0f;
    float mSize = -1.0f;
    float mScale = 1.0f;
    float mScaleGrowthPerSec = 0.0f;
    float mMaxScale = -1.0f;
    float mFadeInTime = 0.0f;
    float mFadeOutTime = 0.0f;
    onColor mColor;
    onColor mTargetColor;
    onColor mCurrentColor;
    float mStartupDelay = 0.0f;
    // The motion trail: older, newer.
    onVector2 mPreviousPositions[2];
    onVector2 mBottomLeftUV;
    onVector2 mTopRightUV;
    float mFadeAlpha = 1.0f;
    bool mHasSpecialTextureCoordinates = false;
    bool mHasReachedTarget = false;

    bool hasTarget() const { return mTargetPoint != NoTargetPoint; }
};

static_assert(sizeof(Particle) <= 255, "point sprites pass the record size as an 8-bit stride");
