/*
 * Moves, fades and draws one pooled particle. reset leaves the record dead, an initializer then
 * fills in lifetime, motion and colours, update advances it by one time step, and the render
 * methods draw from the results: the current colour, scale, angle and position or trail points. A
 * target point changes the rules: such a particle ignores its lifetime, keeps its base colour and
 * ends on reaching the target. Once dead, a particle is neither updated nor drawn.
 */
#include "Graphics/Particles/Particle.h"

#include "Graphics/Rendering/vygl.h"
#include "Kernel/IO/ISerializer.h"
#include "Math/onInterpolation.h"
#include "Math/onMath.h"

#include <algorithm>

// Compared exactly by hasTarget, so a real target can't lie at (-1, -1).
onVector2 const Particle::NoTargetPoint{-1.0f, -1.0f};

namespace {

// Fade times up to this count as no fade, which also keeps the divisions by them away from zero.
constexpr float cgFadeEpsilon = 0.00001f;

float dot(onVector2 const& a, onVector2 const& b) { return a.x * b.x + a.y * b.y; }

} // namespace

bool Particle::isDead() const
{
    if (hasTarget())
        return mHasReachedTarget;
    return mRemainingLifetime <= 0.0f;
}

// With no target and no lifetime left, the record counts as dead until an initializer gives it a
// life. Clearing the special coordinates flag is enough to retire the old UV pair.
void Particle::reset()
{
    mIndexInPulse = 0;
    mRemainingLifetime = 0.0f;
    mFullLifetime = 0.0f;
    mAge = 0.0f;
    mLogicalAge = 0.0f;
    mPosition = onVector2::ZERO;
    mVelocity = onVector2::ZERO;
    mAcceleration = onVector2::ZERO;
    mTargetPoint = NoTargetPoint;
    mGravitySpeed = 0.0f;
    mGravityDelay = 0.0f;
    mPreGravityDrag = 0.0f;
    mCurrentAngleInDegrees = 0.0f;
    mAngularVelocityInDegrees = 0.0f;
    mSize = -1.0f;
    mScale = 1.0f;
    mScaleGrowthPerSec = 0.0f;
    mMaxScale = -1.0f;
    mFadeInTime = 0.0f;
    mFadeOutTime = 0.0f;
    mColor = onColor(0.0f, 0.0f, 0.0f, 0.0f);
    mTargetColor = onColor(0.0f, 0.0f, 0.0f, 0.0f);
    mCurrentColor = onColor(0.0f, 0.0f, 0.0f, 0.0f);
    mStartupDelay = 0.0f;
    mPreviousPositions[0] = onVector2::ZERO;
    mPreviousPositions[1] = onVector2::ZERO;
    mFadeAlpha = 1.0f;
    mHasSpecialTextureCoordinates = false;
    mHasReachedTarget = false;
}

// The flag makes drawing use this part of the texture until the next reset, so call this after
// reset, not before.
void Particle::setTextureCoordinates(onVector2 const& bottomLeft, onVector2 const& topRight)
{
    mBottomLeftUV = bottomLeft;
    mTopRightUV = topRight;
    mHasSpecialTextureCoordinates = true;
}

void Particle::update(float dt, onVector2 const& gravityDirection)
{
    if (isDead())
        return;

    // Runs during the startup delay as well, unlike mLogicalAge, which drives the fade-in and the
    // gravity delay. A particle with a fade-in therefore stays at alpha 0 while it waits.
    mAge += dt;
    mFadeAlpha = 1.0f;
    if (mFadeInTime > cgFadeEpsilon && mLogicalAge < mFadeInTime)
        mFadeAlpha = std::max(0.0f, mLogicalAge / mFadeInTime);

    if (hasTarget()) {
        mCurrentColor = mColor;
        mCurrentColor.a = mColor.a * mFadeAlpha;
    } else {
        // The smaller of the two fades wins when they overlap. With a full lifetime of 2, 0.5 left
        // and a fade-out of 1, the fade is 0.5 and p is 0.75, so an alpha going from 1 to 0 ends
        // up as 0.25 * 0.5 = 0.125.
        if (mFadeOutTime > cgFadeEpsilon && mFadeOutTime > mRemainingLifetime)
            mFadeAlpha = std::min(mFadeAlpha, std::max(0.0f, mRemainingLifetime / mFadeOutTime));
        float const p = 1.0f - mRemainingLifetime / mFullLifetime;
        mCurrentColor.r = mColor.r + p * (mTargetColor.r - mColor.r);
        mCurrentColor.g = mColor.g + p * (mTargetColor.g - mColor.g);
        mCurrentColor.b = mColor.b + p * (mTargetColor.b - mColor.b);
        mCurrentColor.a = (mColor.a + p * (mTargetColor.a - mColor.a)) * mFadeAlpha;
    }

    mCurrentAngleInDegrees += dt * mAngularVelocityInDegrees;

    // A waiting particle already spins and has its colour set, but doesn't move or use up its
    // life. The update that ends the delay returns too and its leftover time is dropped: a delay
    // of 0.1 with steps of 0.06 goes to 0.04, then 0, and the third update is the first to move
    // it.
    if (mStartupDelay > 0.0f) {
        mStartupDelay = std::max(0.0f, mStartupDelay - dt);
        return;
    }

    mLogicalAge += dt;
    mRemainingLifetime -= dt;

    onVector2 toTarget;
    if (hasTarget()) {
        toTarget = mTargetPoint - mPosition;
        float const distance = toTarget.Length();
        // Sitting on the target: there is no direction left to turn to, it has arrived.
        if (distance <= 0.0f) {
            mHasReachedTarget = true;
            return;
        }
        toTarget.Normalize();
        // Steers only while the particle is already heading towards the target, and changes the
        // direction but not the speed. A positive dot product also means the velocity isn't zero,
        // so Normal has a direction to work with.
        if (dot(toTarget, mVelocity) > 0.0f) {
            float const speed = mVelocity.Length();
            float t = dt * kLerpStrength;
            // Closer than one second of travel, the distance sets the turn instead of the time
            // step: at speed 300 and distance 150, t is 0.5. The test keeps t below 1.
            if (distance < speed && speed > cgFadeEpsilon)
                t = distance / speed;
            onVector2 const unitVelocity = mVelocity.Normal();
            mVelocity = onVector2::Lerp(unitVelocity, toTarget, t).Normal() * speed;
        }
    }

    // A homing particle's gravity pulls it onto its target (the orbs set off away from it and
    // would never come back); the others fall along the system's direction.
    onVector2 const& pull = hasTarget() ? toTarget : gravityDirection;
    // Until the gravity delay is over, only drag acts, without gravity or acceleration. A drag of
    // 2 with a step of 0.1 leaves 0.8 of the velocity; the floor of 0 stops a long step from
    // reversing it.
    if (mLogicalAge < mGravityDelay)
        mVelocity *= std::max(0.0f, 1.0f - dt * mPreGravityDrag);
    else
        mVelocity += dt * (mGravitySpeed * pull) + dt * mAcceleration;

    // The position uses the velocity just updated. toTarget still holds the direction from before
    // this move, so the check below can see an overshoot: with the target 10 ahead and a move of
    // 12, the rest points backwards and the dot product is negative.
    mPosition += dt * mVelocity;
    // Landing exactly on the target counts as passing it.
    if (hasTarget() && dot(mTargetPoint - mPosition, toTarget) <= 0.0f)
        mHasReachedTarget = true;

    mScale += dt * mScaleGrowthPerSec;
    // A maximum of 0 or less, such as the default -1, means no limit.
    if (mMaxScale > 0.0f)
        mScale = std::min(mScale, mMaxScale);

    // Moves the trail on by one step, then pulls the older point in along the same line if the gap
    // is too long: points 30 apart end up 24 apart, with the newer one unmoved.
    mPreviousPositions[0] = mPreviousPositions[1];
    mPreviousPositions[1] = mPosition;
    onVector2 const trail = mPreviousPositions[0] - mPreviousPositions[1];
    if (trail.Length() > kMaxTrailLength)
        mPreviousPositions[0] = mPreviousPositions[1] + trail.Normal() * kMaxTrailLength;
}

void Particle::renderAtPointWithAlpha(Asset<Texture2D> const& texture, float alphaFactor, float colourFactor,
                                      onVector2 const& point, float scale, onColor const* colour) const
{
    if (isDead())
        return;
    ns::Ref<Texture2D> image = texture.get();
    vyglPushMatrix();
    // A given colour replaces the current one completely, including its fades; only the two
    // factors still apply to it.
    onColor const& base = colour ? *colour : mCurrentColor;
    vyglColor4f(base.r * colourFactor, base.g * colourFactor, base.b * colourFactor, base.a * alphaFactor);
    // The calls act on the image in reverse order: it is rotated and scaled about its own origin,
    // then moved to the point.
    vyglTranslatef(point.x, point.y, 0.0f);
    float const s = scale * mScale;
    vyglScalef(s, s, 1.0f);
    vyglRotatef(mCurrentAngleInDegrees, 0.0f, 0.0f, 1.0f);
    if (image) {
        if (mHasSpecialTextureCoordinates)
            image->drawAtPoint(cg::Point{0.0f, 0.0f}, cg::Point{mBottomLeftUV.x, mBottomLeftUV.y},
                               cg::Point{mTopRightUV.x, mTopRightUV.y});
        else
            image->drawAtPoint(cg::Point{0.0f, 0.0f});
    }
    // Popping the matrix doesn't restore the colour, so without this later drawing would be
    // tinted.
    vyglColor4f(1.0f, 1.0f, 1.0f, 1.0f);
    vyglPopMatrix();
}

void Particle::render(Asset<Texture2D> const& texture, onColor const* colour) const
{
    renderAtPointWithAlpha(texture, 1.0f, 1.0f, mPosition, 1.0f, colour);
}

void Particle::renderMotionBlur(Asset<Texture2D> const& texture, VyglBlendingMode mode, onColor const* colour) const
{
    // When the trail points coincide, one image is enough. The older point is drawn at alpha 0.5
    // and the newer at 0.75; outside alpha blending the colour is dimmed by the same factor.
    int const points = mPreviousPositions[0] == mPreviousPositions[1] ? 1 : 2;
    for (int i = 0; i < points; ++i) {
        float const alpha = onInterpolation::LERP(0.25f, 0.75f, (i + 1) * 0.5f);
        float const colourFactor = mode == kVyglBlendingAlpha ? 1.0f : alpha;
        renderAtPointWithAlpha(texture, alpha, colourFactor, mPreviousPositions[i], 1.0f, colour);
    }
}

void Particle::serialize(ISerializer* serializer)
{
    serializer->io("indexInPulse", mIndexInPulse);
    serializer->io("remainingLifetime", mRemainingLifetime);
    serializer->io("fullLifetime", mFullLifetime);
    serializer->io("age", mAge);
    serializer->io("logicalAge", mLogicalAge);
    serializer->io("origin", mPosition);
    serializer->io("velocity", mVelocity);
    serializer->io("acceleration", mAcceleration);
    serializer->io("targetPoint", mTargetPoint);
    serializer->io("gravitySpeed", mGravitySpeed);
    serializer->io("gravityDelay", mGravityDelay);
    serializer->io("preGravityDrag", mPreGravityDrag);
    serializer->io("currentAngleInDegrees", mCurrentAngleInDegrees);
    serializer->io("angularVelocityInDegrees", mAngularVelocityInDegrees);
    serializer->io("size", mSize);
    serializer->io("scale", mScale);
    serializer->io("scaleGrowthPerSec", mScaleGrowthPerSec);
    serializer->io("maxScale", mMaxScale);
    serializer->io("fadeInTime", mFadeInTime);
    serializer->io("fadeOutTime", mFadeOutTime);
    serializer->io("color", mColor);
    serializer->io("targetColor", mTargetColor);
    serializer->io("currentColor", mCurrentColor);
    serializer->io("startupDelay", mStartupDelay);
    {
        // Both points are stored under the same name, so their order, older first, is what tells
        // them apart.
        ISerializer::Scope trail(serializer, "previous_positions");
        serializer->io("pos", mPreviousPositions[0]);
        serializer->io("pos", mPreviousPositions[1]);
    }
    serializer->io("bottomLeftUV", mBottomLeftUV);
    serializer->io("topRightUV", mTopRightUV);
    serializer->io("fadeAlpha", mFadeAlpha);
    serializer->io("hasSpecialTextureCoordinates", mHasSpecialTextureCoordinates);
    serializer->io("hasReachedTarget", mHasReachedTarget);
}
