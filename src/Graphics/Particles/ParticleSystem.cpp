/*
 * Runs a fixed vector of particles whose dead entries are reused, so emitting never resizes it. A
 * tick updates the entries, works out from the remaining lifetime or the pulses left whether new
 * ones may start, and returns whether the system is to be kept. Batches are started by pulseNow,
 * while a pulse count of -1 also refills entries one at a time inside the tick. Rendering reads
 * the same vector, either as interleaved point data or particle by particle.
 */
#include "Graphics/Particles/ParticleSystem.h"

#include "Graphics/Rendering/vygl.h"
#include "Kernel/IO/ISerializer.h"

ON_IMPLEMENT_RTTI_DESERIALIZABLE(ParticleSystem, IViewEffect);

namespace {

void serializeAsset(ISerializer* serializer, char const* name, Asset<Texture2D>& asset)
{
    ISerializer::Scope scope(serializer, name);
    asset.serialize(serializer);
}

void serializeBlending(ISerializer* serializer, char const* key, VyglBlendingMode& mode)
{
    // The enum passes through an int that io can fill, and is copied back so that one function
    // serves both loading and saving.
    int value = static_cast<int>(mode);
    serializer->io(key, value);
    mode = static_cast<VyglBlendingMode>(value);
}

// Null stands for "no colour override". Otherwise the result points at the argument itself, so
// pass a member or another object that outlives the use, not a temporary.
onColor const* optionalColour(onColor const& colour) { return colour == onColor::INVALID ? nullptr : &colour; }

} // namespace

// Takes over the initializer. The countdown starts at a full interval, so the first particles
// appear one interval later unless the caller uses pulseNow at once.
ParticleSystem::ParticleSystem(Asset<Texture2D> texture, unsigned int maximumParticles, onVector2 position,
                               float timeBetweenPulses, int numPulses, float systemLifetime,
                               std::unique_ptr<IParticleInitializer> initializer, bool particlesHaveRotation,
                               VyglBlendingMode blending, bool fixedDistance)
    : mParticles(maximumParticles), mInitializer(initializer.release()), mTexture(std::move(texture)),
      mPosition(position), mBlending(blending), mDesiredTimeBetweenPulses(timeBetweenPulses),
      mMaxParticles(maximumParticles), mNumTimesLeftToPulse(numPulses), mTimeTilNextPulse(timeBetweenPulses),
      mTotalSystemLifetime(systemLifetime), mRemainingSystemLifetime(systemLifetime),
      mParticlesHaveRotation(particlesHaveRotation), mFixedDistance(fixedDistance)
{
    // Cached so that the tick needs no virtual call to find out. The flag is saved too, and may
    // therefore be set while the initializer is null; nviTick checks both.
    mHasSpecialControlTick = mInitializer && mInitializer->hasSpecialControlFunction();
    if (mInitializer)
        mInitializer->onInitialized(mTexture);
}

ParticleSystem::ParticleSystem(ISerializer* serializer) { serialize(serializer); }

ParticleSystem::~ParticleSystem() = default;

void ParticleSystem::setGlowTexture(Asset<Texture2D> texture, VyglBlendingMode blending, onColor const& colour)
{
    mGlowTexture = std::move(texture);
    mGlowBlending = blending;
    mGlowColor = colour;
}

void ParticleSystem::setMotionBlurTexture(Asset<Texture2D> texture, VyglBlendingMode blending, onColor const& colour)
{
    mMotionBlurTexture = std::move(texture);
    mMotionBlurBlending = blending;
    mMotionBlurColor = colour;
}

void ParticleSystem::translatePosition(onVector2 const& offset)
{
    // New particles start from mPosition, so it moves in either mode. Only fixed-distance systems
    // carry the particles already in flight along; otherwise these stay behind as a trail.
    mPosition += offset;
    if (!mFixedDistance)
        return;
    for (Particle& particle : mParticles)
        particle.mPosition += offset;
}

unsigned int ParticleSystem::countLiveParticles() const
{
    unsigned int live = 0;
    for (Particle const& particle : mParticles)
        live += particle.isDead() ? 0 : 1;
    return live;
}

void ParticleSystem::createNewParticleInPlace(Particle& particle)
{
    if (!mCanEmit || !mInitializer)
        return;
    // -1 marks the size as not chosen. If the initializer leaves it so, the size becomes the scale
    // times the image's content width: scale 0.5 and a width of 32 give 16, and a missing image
    // gives 0.
    particle.mSize = -1.0f;
    particle.mPosition = mPosition;
    mInitializer->initializeParticle(particle, mDesiredTimeBetweenPulses, mGravityDirection);
    if (particle.mSize == -1.0f) {
        ns::Ref<Texture2D> image = mTexture.get();
        particle.mSize = particle.mScale * (image ? image->contentSize().width : 0.0f);
    }
    // Both history entries start at the birth position, or a reused entry would still hold places
    // from its previous life.
    particle.mPreviousPositions[0] = particle.mPosition;
    particle.mPreviousPositions[1] = particle.mPosition;
}

// Revives up to one batch of dead entries in pool order. If fewer are dead than wanted, the rest
// of the batch is dropped, not postponed.
void ParticleSystem::pulseNow()
{
    if (mInitializer) {
        unsigned int const wanted = mInitializer->getNumParticlesInitializedPerPulse();
        // Has to come before the first particle of the batch, since initializers may restart their
        // per-pulse counters here.
        mInitializer->onBeforePulse();
        unsigned int revived = 0;
        for (Particle& particle : mParticles) {
            if (revived >= wanted)
                break;
            if (!particle.isDead())
                continue;
            createNewParticleInPlace(particle);
            ++revived;
        }
    }
    // Only a positive count goes down; -1 means endless and must survive unchanged.
    if (mNumTimesLeftToPulse > 0)
        --mNumTimesLeftToPulse;
    mTimeTilNextPulse = mDesiredTimeBetweenPulses;
}

bool ParticleSystem::nviTick(float dt)
{
    // A terminated system leaves without its listener being told.
    if (mIsDead)
        return false;

    bool mayEmit = false;
    // A positive total lifetime decides alone whether emission is allowed; the pulse count matters
    // only without one.
    if (mTotalSystemLifetime > 0.0f) {
        mRemainingSystemLifetime -= dt;
        mayEmit = mRemainingSystemLifetime > 0.0f;
    } else {
        mayEmit = mNumTimesLeftToPulse > 0 || mNumTimesLeftToPulse == -1;
    }
    bool const continuous = mNumTimesLeftToPulse == -1;
    if (continuous)
        mTimeTilNextPulse -= dt;

    bool hasLiveParticles = false;
    bool const controlled = mHasSpecialControlTick && mInitializer;
    for (Particle& particle : mParticles) {
        particle.update(dt, mGravityDirection);
        // Runs after update so that the computed position replaces the one update left.
        if (controlled)
            mInitializer->tickControlFunction(particle, mPosition);
        if (!particle.isDead()) {
            hasLiveParticles = true;
        } else if (continuous && mTimeTilNextPulse <= 0.0f && mayEmit) {
            createNewParticleInPlace(particle);
            // Resetting the countdown inside the loop limits a positive interval to one new
            // particle per tick. With an interval of 0 the condition holds again at once, and
            // every dead entry is refilled in the same tick.
            mTimeTilNextPulse = mDesiredTimeBetweenPulses;
            hasLiveParticles = hasLiveParticles || !particle.isDead();
        }
    }

    // Systems with pulses to come are kept even while no particle lives. An endless system without
    // a total lifetime does not get here and is kept by its live particles alone.
    if (mNumTimesLeftToPulse > 0 || (continuous && mTotalSystemLifetime > 0.0f)) {
        mTimeTilNextPulse -= dt;
        if (mTimeTilNextPulse <= 0.0f && mayEmit)
            pulseNow();
        return true;
    }
    if (hasLiveParticles)
        return true;
    if (mListener) {
        // The listener is moved to a local first, so it is held during the call while the system
        // has already given it up.
        onPointer<IParticleSystemListener> listener = std::move(mListener);
        listener->onParticleSystemDied();
    }
    return false;
}

void ParticleSystem::render()
{
    vyglBlendingSet(mBlending);
    if (!mParticlesHaveRotation) {
        ns::Ref<Texture2D> image = mTexture.get();
        if (image && !mParticles.empty()) {
            // The first particle's fields serve as the starts of three interleaved arrays, one
            // Particle apart. The whole pool is passed, dead entries included, and front() needs
            // the check for an empty pool.
            Particle& first = mParticles.front();
            vyglBindTexture(image->name());
            vyglRenderPointSprites(&first.mPosition.x, &first.mSize, &first.mCurrentColor.r,
                                   static_cast<unsigned char>(sizeof(Particle)),
                                   static_cast<unsigned int>(mParticles.size()));
        }
    } else {
        bool const hasMotionBlur = !mMotionBlurTexture.isEmpty() && mMotionBlurTexture.get();
        bool const hasGlow = !mGlowTexture.isEmpty() && mGlowTexture.get();
        // Blur, image and glow are drawn per particle, so a later particle's blur may cover an
        // earlier one's glow. Each extra pass puts the system's blending back afterwards.
        for (Particle const& particle : mParticles) {
            if (hasMotionBlur) {
                vyglBlendingSet(mMotionBlurBlending);
                particle.renderMotionBlur(mMotionBlurTexture, mMotionBlurBlending, optionalColour(mMotionBlurColor));
                vyglBlendingSet(mBlending);
            }
            particle.render(mTexture, nullptr);
            if (hasGlow) {
                vyglBlendingSet(mGlowBlending);
                particle.render(mGlowTexture, optionalColour(mGlowColor));
                vyglBlendingSet(mBlending);
            }
        }
    }
    // Leaves alpha blending selected for whatever is drawn next.
    vyglBlendingSet(kVyglBlendingAlpha);
}

// One list of keys serves both directions. The keys are part of the save format, so a renamed one
// no longer matches existing saves.
void ParticleSystem::nviSerialize(ISerializer* serializer)
{
    serializer->serialize("particles", "particle", mParticles);
    serializer->serializePolymorphic("initializer", mInitializer);
    serializer->serializePolymorphic("listener", mListener);
    serializeAsset(serializer, "texture", mTexture);
    serializeAsset(serializer, "motion_blur_texture", mMotionBlurTexture);
    serializeBlending(serializer, "motion_blur_blending_mode", mMotionBlurBlending);
    serializer->io("motion_blur_color", mMotionBlurColor);
    serializeAsset(serializer, "glow_texture", mGlowTexture);
    serializeBlending(serializer, "glow_blending_mode", mGlowBlending);
    serializer->io("glow_color", mGlowColor);
    serializer->io("position", mPosition);
    serializeBlending(serializer, "blending_mode", mBlending);
    serializer->io("desired_time_between_pulses", mDesiredTimeBetweenPulses);
    serializer->io("max_particles", mMaxParticles);
    serializer->io("num_times_left_to_pulse", mNumTimesLeftToPulse);
    serializer->io("time_til_next_pulse", mTimeTilNextPulse);
    serializer->io("total_system_lifetime", mTotalSystemLifetime);
    serializer->io("remaining_system_lifetime", mRemainingSystemLifetime);
    serializer->io("particles_have_rotation", mParticlesHaveRotation);
    serializer->io("has_special_control_tick", mHasSpecialControlTick);
    serializer->io("gravity_direction", mGravityDirection);
    serializer->io("fixed_distance", mFixedDistance);
    serializer->io("should_serialize", mShouldSerialize);
    serializer->io("can_emit", mCanEmit);
    serializer->io("is_dead", mIsDead);
    // Must follow the io of max_particles, which would otherwise put the stored number back over
    // the real pool size.
    if (serializer->isReading())
        mMaxParticles = static_cast<unsigned int>(mParticles.size());
}
