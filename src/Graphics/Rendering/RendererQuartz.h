#pragma once
// The Quartz back end: draws rectangles and strings into the calling thread's current Quartz
// context (a view's drawing); textures, masks, quads and points do nothing here. Keeps its own
// stack of transforms, whose top applies to what it draws.

#include "Graphics/Rendering/IPlatformRenderer.h"
#include "Host/CoreGraphics/Geometry.h"

#include <vector>

namespace cg {
class Context;
}

class RendererQuartz : public IPlatformRenderer
{
public:
    RendererQuartz();
    ~RendererQuartz() override;

    void pushMatrix() override;
    void popMatrix() override;
    void loadIdentity() override;
    void setCurrentColor(float r, float g, float b, float a) override;
    void setCurrentTextureId(unsigned int texture) override {}
    void setCurrentBlendingMode(VyglBlendingMode mode) override;
    void setupTextureAsMask(unsigned int texture, float* coordinates) override {}
    void clearMaskTexture() override {}
    // The angle goes to the Quartz rotation unchanged (radians there); the axis is ignored.
    void applyRotation(float angle, float x, float y, float z) override;
    void applyScale(float x, float y, float z) override;
    void applyTranslation(float x, float y, float z) override;
    void renderQuad(float* vertices, float* texCoords, unsigned char* colours) override {}
    void renderPoints(float* positions, float* sizes, float* colours, unsigned char stride, unsigned int count) override
    {}
    void renderRect(float x, float y, float width, float height) override;
    // In "ArialMT" 12 with its top left at the point the top transform makes of (0, 0).
    void renderString(char const* text) override;
    onVector2 getStringSizeWithActiveFont(char const* text) override;

    cg::AffineTransform const& currentTransform() const { return mTransforms.back(); }

    static void addRoundedRectToPath(cg::Context* context, cg::Rect rect, float ovalWidth, float ovalHeight);
    static void fillRoundedRect(cg::Context* context, cg::Rect rect, float ovalWidth, float ovalHeight);

private:
    std::vector<cg::AffineTransform> mTransforms;
};
