/*
 * Breaks an image into a grid of pieces that fly apart. onInitialized measures the cells from the
 * texture and has to come before the first launch; each launch then takes the next cell, puts the
 * particle where that piece sits in the whole image and gives it the matching part of the texture.
 * The pieces move away from the centre, spin, fall and fade out.
 */
#include "Graphics/Particles/ParticleInitializerShatter.h"
#include "Math/onMath.h"

#include "Graphics/Particles/Particle.h"
#include "Graphics/Particles/ParticleRandom.h"

ParticleInitializerShatter::ParticleInitializerShatter(onVector2 const& grid, onColor const& colour,
                                                       onVector2 const& baseSpeed, onVector2 const& randomExtraSpeed,
                                                       onVector2 const& gravity, float lifetime)
    : mGrid(grid), mColor(colour), mBaseSpeed(baseSpeed), mRandomExtraSpeed(randomExtraSpeed), mGravity(gravity),
      mLifetime(lifetime)
{}

unsigned int ParticleInitializerShatter::getNumParticlesInitializedPerPulse() const
{
    // One particle for each cell: a 4 by 3 grid gives 12.
    return static_cast<unsigned int>(mGrid.x * mGrid.y);
}

void ParticleInitializerShatter::onInitialized(Asset<Texture2D> texture)
{
    ns::Ref<Texture2D> image = texture.get();
    if (!image)
        return;
    mContentSize = onVector2(image->contentSize().width, image->contentSize().height);
    // maxS and maxT bound the used part of the texture, so the cells divide up the content and not
    // any padding.
    mCellTextureSize = onVector2(image->maxS() / mGrid.x, image->maxT() / mGrid.y);
    mCellPixelSize = onVector2(mContentSize.x / mGrid.x, mContentSize.y / mGrid.y);
}

void ParticleInitializerShatter::initializeParticle(Particle& particle, float, onVector2 const&)
{
    unsigned int const cell = mCellCounter++;
    int const columns = onMath::SATURATED<int>(mGrid.x);
    int const column = columns > 0 ? static_cast<int>(cell) % columns : 0;
    // Cells are numbered row by row: with 4 columns, cell 5 is column 1, row 1.
    int const row = onMath::SATURATED<int>(static_cast<float>(cell) / mGrid.x);
    // Centre of the cell relative to the centre of the image. For a width of 80 in 4 columns,
    // column 1 lies at 20 - 40 + 10 = -10.
    onVector2 const offset(mCellPixelSize.x * column - mContentSize.x * 0.5f + mCellPixelSize.x * 0.5f,
                           mCellPixelSize.y * row - mContentSize.y * 0.5f + mCellPixelSize.y * 0.5f);
    particle.mPosition += offset;
    particle.setTextureCoordinates(onVector2(column * mCellTextureSize.x, row * mCellTextureSize.y),
                                   onVector2((column + 1) * mCellTextureSize.x, (row + 1) * mCellTextureSize.y));
    // The random extra, in thousandths of a second, keeps the pieces from vanishing all at once.
    particle.mFullLifetime = mLifetime + static_cast<float>(particleRandMod(200)) * 0.001f;
    particle.mRemainingLifetime = particle.mFullLifetime;
    // The centre piece of an odd grid has no direction away from the centre: it only falls.
    onVector2 const away = offset == onVector2::ZERO ? onVector2::ZERO : offset.Normal();
    float const speedX =
        mBaseSpeed.x + static_cast<float>(particleRandMod(onMath::SATURATED<int>(mRandomExtraSpeed.x)));
    float const speedY =
        mBaseSpeed.y + static_cast<float>(particleRandMod(onMath::SATURATED<int>(mRandomExtraSpeed.y)));
    particle.mVelocity = onVector2(away.x * speedX, away.y * speedY);
    particle.mCurrentAngleInDegrees = 0.0f;
    float const spin = static_cast<float>(particleRandMod(15)) * 20.0f;
    // Spins in steps of 20 degrees per second, either way round; a draw of 0 gives no spin.
    particle.mAngularVelocityInDegrees = spin * randomSign();
    particle.mSize = mCellPixelSize.x;
    particle.mScale = 1.0f;
    particle.mAcceleration = onVector2::ZERO;
    // Only the strength is taken from mGravity; the direction is the one passed to
    // Particle::update.
    particle.mGravitySpeed = mGravity.Length();
    particle.mColor = mColor;
    // Keeps the colour and takes only the alpha to 0, so the pieces turn transparent without
    // darkening.
    particle.mTargetColor = onColor(mColor.r, mColor.g, mColor.b, 0.0f);
}
