#include "Game/TestState/TestCharacterView.h"

#include "Assets/AssetRepository.h"
#include "Graphics/OpenGL/Setup2DRenderingState.h"
#include "Graphics/Particles/ParticleInitializerRing.h"
#include "Host/Foundation/Log.h"

#include "Host/EAGL/GLES.h"

ON_IMPLEMENT_RTTI(TestCharacterView, IGameComponent);

onBezierPath gPath(200.0f, 10.0f, false, 5);

void TestCharacterView::appendLoop(onBezierPath& path)
{
    using V = onVector2;
    path.addComponent(onBezierCurve(V(148, 468), V(39, 467), V(-29, 44), V(31, 35)));
    path.addComponent(
        onBezierCurve(V(31, 35), V(70.13146f, 29.13028f), V(54.39237f, 91.31707f), V(75.32852f, 170.23923f)));
    path.addComponent(onBezierCurve(V(75.32852f, 170.23923f), V(80.90529f, 191.26175f), V(45.08429f, 241.89912f),
                                    V(84.595703f, 241.89912f)));
    path.addComponent(
        onBezierCurve(V(84.595703f, 241.89912f), V(109.13306f, 171.37305f), V(131.02084f, 281.06534f), V(154, 303)));
    path.addComponent(onBezierCurve(V(154, 303), V(310.12396f, 162.06746f), V(205, 26), V(276, 40)));
    path.addComponent(onBezierCurve(V(276, 40), V(345.96207f, 53.795334f), V(252.93365f, 468.96271f), V(148, 468)));
}

onPointer<ParticleSystem> TestCharacterView::makeFountain(Asset<Texture2D> texture)
{
    std::unique_ptr<IParticleInitializer> ring(
        new ParticleInitializerRing(2, onVector2(0, 0), onVector2(2, 2), onVector2(2, 2), 10.0f, 1.0f, 90,
                                    onColor(1, 1, 1, 0.75f), onColor(1, 1, 1, 0), 0.0f));
    onPointer<ParticleSystem> fountain(new ParticleSystem(std::move(texture), 1300, onVector2(160, 240), 0.01f, 1000000,
                                                          0.0f, std::move(ring), false, kVyglBlendingAlpha, true));
    fountain->setGravityDirection(onVector2(0, -1));
    return fountain;
}

void TestCharacterView::initializeWithComponents()
{
    // Queued at the high priority rather than loaded here: a state is built on the main thread,
    // which holds no GL context; the loading screen holds the state back until both are in.
    if (AssetRepository* assets = AssetRepository::Instance()) {
        assets->_queueLoad<Texture2D>(kAssetPriorityHigh, "wild_block_dreameater", "wild_block_dreameater.png");
        assets->_queueLoad<Texture2D>(kAssetPriorityHigh, "elemental_block_earth", "elemental_block_earth.png");
        mHeldTexture = assets->_get<Texture2D>("wild_block_dreameater");
        mParticleTexture = assets->_get<Texture2D>("elemental_block_earth");
    }
    mParticleSystem = makeFountain(mParticleTexture);
    mEmitterPosition = onVector2(0, 0);
    appendLoop(gPath);
}

void TestCharacterView::logGLLimits()
{
    GLint textureUnits = 0;
    GLint vertexUnits = 0;
    GLint paletteMatrices = 0;
    glGetIntegerv(GL_MAX_TEXTURE_UNITS, &textureUnits);
    glGetIntegerv(GL_MAX_VERTEX_UNITS_OES, &vertexUnits);
    glGetIntegerv(GL_MAX_PALETTE_MATRICES_OES, &paletteMatrices);
    // Limits a renderer does not know leave an error behind; it is no error of the frame.
    while (glGetError() != GL_NO_ERROR) {
    }
    ns::logInfo("Units: %d", textureUnits);
    ns::logInfo("Num Vertex Units: %d", vertexUnits);
    ns::logInfo("Matrix Palettes: %d", paletteMatrices);
}

bool TestCharacterView::nviTick(float dt)
{
    // The emitter trails the walker by one tick.
    mEmitterPosition = gPath.getCurrentPosition();
    gPath.tick(dt);
    mParticleSystem->tick(dt);
    mParticleSystem->setPosition(mEmitterPosition);
    return true;
}

void TestCharacterView::render()
{
    // At the first frame, on the thread that holds the GL context.
    if (!mHasLoggedLimits) {
        mHasLoggedLimits = true;
        logGLLimits();
    }
    Setup2DRenderingState portrait(false);
    mParticleSystem->render();
}
