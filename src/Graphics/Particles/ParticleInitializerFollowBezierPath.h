/*
 * Replaces free flight with motion along shared paths. The launch gives each particle a number and
 * a lifetime; the control hook turns these into a path and a place on it, and overwrites the
 * position that the normal update worked out.
 */
#pragma once
// Sends each particle along one of its paths (particle n along path n mod count), reaching the
// path's end when its life ends.

#include "Common/onPointer.h"
#include "Graphics/Particles/IParticleInitializer.h"
#include "Graphics/Particles/onRange.h"
#include "Math/Paths/onBezierPath.h"
#include "Math/onColor.h"

#include <vector>

class ParticleInitializerFollowBezierPath : public IParticleInitializer
{
public:
    // The scale multiplies the path's points about the emitter, so one path can serve at several
    // sizes. A null path is skipped.
    struct PathInfo
    {
        onPointer<onBezierPath const> mPath;
        float mScale = 1.0f;
    };

    ParticleInitializerFollowBezierPath(onColor const& colour, onColor const& targetColour, onRange<float> const& scale,
                                        onRange<float> const& lifetime, onRange<float> const& angularVelocity,
                                        onRange<float> const& fadeIn, onRange<float> const& fadeOut,
                                        onVector2 const& accelerationSpread);

    void addPath(onPointer<onBezierPath const> path, float scale);

    // Asked once when the system is built; without true here tickControlFunction wouldn't run and
    // the particles would leave their paths.
    bool hasSpecialControlFunction() const override { return true; }
    void tickControlFunction(Particle& particle, onVector2 const& emitterPosition) override;
    void initializeParticle(Particle& particle, float timeBetweenPulses, onVector2 const& gravityDirection) override;
    unsigned int getNumParticlesInitializedPerPulse() const override { return 1; }

private:
    onColor mColor;
    onColor mTargetColor;
    onRange<float> mScale;
    onRange<float> mLifetime;
    onRange<float> mAngularVelocity;
    onRange<float> mFadeIn;
    onRange<float> mFadeOut;
    onVector2 mAccelerationSpread;
    std::vector<PathInfo> mPaths;
    // Number for the next particle; it is not reset between pulses.
    unsigned int mCounter = 0;
};
