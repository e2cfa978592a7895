#pragma once
// The test state's view: holds two textures, logs three OpenGL ES limits, and draws a particle
// fountain whose emitter trails a walker on the process-wide Bezier loop gPath at 200 points a
// second, in the portrait 2D space. It does not read the model.

#include "Assets/Asset.h"
#include "Game/TestState/TestCharacterModel.h"
#include "GameComponent/IGameComponent.h"
#include "Graphics/OpenGL/Texture2D.h"
#include "Graphics/Particles/ParticleSystem.h"
#include "Math/Paths/onBezierPath.h"
#include "Math/onVector2.h"

// The fountain's path, shared by every test view of the process: each view that initialises
// appends its six curves again.
extern onBezierPath gPath;

class TestCharacterView : public IGameComponent
{
public:
    ON_DECLARE_RTTI

    void onCharacterStateChanged(TestCharacterModelState) {}
    void render() override;

    ParticleSystem* getParticleSystem() const { return mParticleSystem.get(); }
    onVector2 const& getEmitterPosition() const { return mEmitterPosition; }

    // Appends the six curves of the closed loop to the path.
    static void appendLoop(onBezierPath& path);
    // The fountain, drawing with the texture.
    static onPointer<ParticleSystem> makeFountain(Asset<Texture2D> texture);

protected:
    void initializeWithComponents() override;
    bool nviTick(float dt) override;

private:
    void logGLLimits();

    Asset<Texture2D> mHeldTexture;
    Asset<Texture2D> mParticleTexture;
    onPointer<ParticleSystem> mParticleSystem;
    onVector2 mEmitterPosition;
    bool mHasLoggedLimits = false;
};
