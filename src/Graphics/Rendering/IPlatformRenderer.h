#pragma once
// A drawing back end behind the vygl layer: OpenGL ES (RendererOpenGL) or the current Quartz
// context (RendererQuartz). Quads are four vertices top-left, top-right, bottom-left,
// bottom-right (a triangle strip); angles of the OpenGL back end are degrees.

#include "Common/onSmartObject.h"
#include "Graphics/Rendering/VyglBlendingMode.h"
#include "Math/onVector2.h"

// What a back end may know of a bound texture to draw it faster with the same pixels: its size in
// texels, the part its picture fills (texels from the top-left) and whether the texels that the
// quads drawn with it take from that part are all wholly opaque (the whole picture, or the part of
// it those quads show). All zero when unknown.
struct VyglTextureShape
{
    unsigned pixelsWide = 0;
    unsigned pixelsHigh = 0;
    float contentWide = 0;
    float contentHigh = 0;
    bool opaqueContent = false;
};

class IPlatformRenderer : public onSmartObject
{
public:
    ~IPlatformRenderer() override = default;

    virtual void pushMatrix() = 0;
    virtual void popMatrix() = 0;
    virtual void loadIdentity() = 0;
    virtual void setCurrentColor(float r, float g, float b, float a) = 0;
    virtual void setCurrentTextureId(unsigned int texture) = 0;
    virtual void setCurrentTexture(unsigned int texture, VyglTextureShape const&) { setCurrentTextureId(texture); }
    virtual void setCurrentBlendingMode(VyglBlendingMode mode) = 0;
    // `coordinates`: four (s, t) pairs of the mask texture, one per quad vertex.
    virtual void setupTextureAsMask(unsigned int texture, float* coordinates) = 0;
    virtual void clearMaskTexture() = 0;
    virtual void applyRotation(float angle, float x, float y, float z) = 0;
    virtual void applyScale(float x, float y, float z) = 0;
    virtual void applyTranslation(float x, float y, float z) = 0;
    // vertices: 4 x (x, y, z); texCoords: 4 x (s, t) or null; colours: 4 x RGBA bytes or null.
    virtual void renderQuad(float* vertices, float* texCoords, unsigned char* colours) = 0;
    // One stride (bytes) for all three arrays; sizes and colours may be null.
    virtual void renderPoints(float* positions, float* sizes, float* colours, unsigned char stride,
                              unsigned int count) = 0;
    virtual void renderRect(float x, float y, float width, float height) = 0;
    virtual void renderString(char const* text) = 0;
    virtual onVector2 getStringSizeWithActiveFont(char const* text) = 0;
};
