/*
 * Drawing calls become plain data a test can inspect. The colour and texture setters change a
 * current state, and renderQuad stores that state with each quad in drawing order. Matrix and
 * transform calls do nothing, so vertices are kept just as they were passed. RecordingScope
 * installs the recorder and gives access to it.
 */
#pragma once
// A drawing back end that records what reaches it, installed behind the vygl layer without a
// GL context.

#include "Graphics/Rendering/IPlatformRenderer.h"
#include "Graphics/Rendering/vygl.h"
#include "Math/onColor.h"

#include <array>
#include <vector>

namespace recording {

class RecordingRenderer : public IPlatformRenderer
{
public:
    struct Quad
    {
        std::array<float, 12> vertices;
        onColor colour;
        bool textured;
        bool coloured;
        unsigned int texture;
    };

    void pushMatrix() override {}
    void popMatrix() override {}
    void loadIdentity() override {}
    void setCurrentColor(float r, float g, float b, float a) override { mColour = onColor(r, g, b, a); }
    void setCurrentTextureId(unsigned int texture) override { mTexture = texture; }
    // Modes are listed in the order they were set, with no link to the quads drawn under them.
    void setCurrentBlendingMode(VyglBlendingMode mode) override { mBlending.push_back(mode); }
    void setupTextureAsMask(unsigned int, float*) override {}
    void clearMaskTexture() override {}
    void applyRotation(float, float, float, float) override {}
    void applyScale(float, float, float) override {}
    void applyTranslation(float, float, float) override {}
    // Needs 12 floats, which are copied so that the record does not depend on the caller's array.
    // Of the texture coordinates and colours only their presence is kept.
    void renderQuad(float* vertices, float* texCoords, unsigned char* colours) override
    {
        Quad quad{};
        for (int i = 0; i < 12; ++i)
            quad.vertices[i] = vertices[i];
        quad.colour = mColour;
        quad.textured = texCoords != nullptr;
        quad.coloured = colours != nullptr;
        quad.texture = mTexture;
        mQuads.push_back(quad);
    }
    void renderPoints(float*, float*, float*, unsigned char, unsigned int count) override { mPoints += count; }
    void renderRect(float, float, float, float) override {}
    void renderString(char const*) override {}
    onVector2 getStringSizeWithActiveFont(char const*) override { return {}; }

    onColor mColour;
    unsigned int mTexture = 0;
    std::vector<VyglBlendingMode> mBlending;
    std::vector<Quad> mQuads;
    unsigned int mPoints = 0;
};

// Installs a recording back end for the scope's lifetime.
class RecordingScope
{
public:
    RecordingScope() : mRenderer(new RecordingRenderer())
    {
        // Has to come first, since the next line reaches into the shared vygl instance to replace
        // its renderer.
        vyglInitialize();
        VyglData::s_UniqueInstance->mRenderer = onPointer<IPlatformRenderer>(mRenderer.get());
    }
    // Members are destroyed after this body, so the recorder is still held while vygl shuts down.
    ~RecordingScope() { vyglShutdown(); }
    RecordingRenderer& operator*() const { return *mRenderer; }
    RecordingRenderer* operator->() const { return mRenderer.get(); }

private:
    onPointer<RecordingRenderer> mRenderer;
};

} // namespace recording
