#pragma once
// A pooled, pulsed particle emitter: a board view effect (and so a game component) that owns a
// fixed pool of particles, revives dead pool entries in pulses through its initializer, moves
// every particle each tick, and draws them as point sprites or as turned textured quads with
// optional motion-blur and glow passes. When it has finished it tells its listener once and
// leaves its container. Systems flagged serializable (the orbs) are saved whole.
//
// Restoring reads bytes from saves: the pool size always equals the particles actually read,
// and a system whose initializer was not saved (only fountains are) revives nothing.

#include "Assets/Asset.h"
#include "Common/onPointer.h"
#include "Game/BlockGame/IViewEffect.h"
#include "Graphics/OpenGL/Texture2D.h"
#include "Graphics/Particles/IParticleInitializer.h"
#include "Graphics/Particles/IParticleSystemListener.h"
#include "Graphics/Particles/Particle.h"
#include "Graphics/Rendering/VyglBlendingMode.h"
#include "Math/onColor.h"
#include "Math/onVector2.h"

#include <memory>
#include <vector>

class ParticleSystem : public IViewEffect
{
public:
    ON_DECLARE_RTTI

    ParticleSystem(Asset<Texture2D> texture, unsigned int maximumParticles, onVector2 position, float timeBetweenPulses,
                   int numPulses, float systemLifetime, std::unique_ptr<IParticleInitializer> initializer,
                   bool particlesHaveRotation, VyglBlendingMode blending, bool fixedDistance);
    explicit ParticleSystem(ISerializer* serializer);
    ~ParticleSystem() override;

    void pulseNow();
    void render() override;
    void createNewParticleInPlace(Particle& particle);

    void setPosition(onVector2 const& position) { mPosition = position; }
    void translatePosition(onVector2 const& offset);
    void setGravityDirection(onVector2 const& direction) { mGravityDirection = direction; }
    void setListener(onPointer<IParticleSystemListener> listener) { mListener = std::move(listener); }
    void setShouldSerialize(bool value) { mShouldSerialize = value; }
    void startEmitting() { mCanEmit = true; }
    void stopEmitting() { mCanEmit = false; }
    void terminateParticleSystem() { mIsDead = true; }
    void setGlowTexture(Asset<Texture2D> texture, VyglBlendingMode blending, onColor const& colour);
    void setMotionBlurTexture(Asset<Texture2D> texture, VyglBlendingMode blending, onColor const& colour);

    bool isSerializable() const override { return mShouldSerialize; }
    void onBoardShifted(onVector2 const&) override {}

    std::vector<Particle> const& getParticles() const { return mParticles; }
    onVector2 getPosition() const { return mPosition; }
    int getNumTimesLeftToPulse() const { return mNumTimesLeftToPulse; }
    unsigned int getMaxParticles() const { return mMaxParticles; }
    bool hasListener() const { return bool(mListener); }
    IParticleInitializer* getInitializer() const { return mInitializer.get(); }
    unsigned int countLiveParticles() const;

protected:
    bool nviTick(float dt) override;
    void nviSerialize(ISerializer* serializer) override;

private:
    std::vector<Particle> mParticles;
    onPointer<IParticleInitializer> mInitializer;
    onPointer<IParticleSystemListener> mListener;
    Asset<Texture2D> mTexture;
    Asset<Texture2D> mMotionBlurTexture;
    VyglBlendingMode mMotionBlurBlending = kVyglBlendingAlpha;
    onColor mMotionBlurColor = onColor::INVALID;
    Asset<Texture2D> mGlowTexture;
    VyglBlendingMode mGlowBlending = kVyglBlendingAlpha;
    onColor mGlowColor = onColor::INVALID;
    onVector2 mPosition;
    VyglBlendingMode mBlending = kVyglBlendingAlpha;
    float mDesiredTimeBetweenPulses = 0.0f;
    unsigned int mMaxParticles = 0;
    int mNumTimesLeftToPulse = 0;
    float mTimeTilNextPulse = 0.0f;
    float mTotalSystemLifetime = 0.0f;
    float mRemainingSystemLifetime = 0.0f;
    bool mParticlesHaveRotation = false;
    bool mHasSpecialControlTick = false;
    onVector2 mGravityDirection;
    bool mFixedDistance = false;
    bool mShouldSerialize = false;
    bool mCanEmit = true;
    bool mIsDead = false;
};
