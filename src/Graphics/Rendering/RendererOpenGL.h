#pragma once
// The OpenGL ES 1.1 back end of the vygl layer. Strings are printed in the bitmapped
// "ticker_font", loaded when the renderer is made.

#include "Graphics/Rendering/IPlatformRenderer.h"

class RendererOpenGL : public IPlatformRenderer
{
public:
    RendererOpenGL();
    ~RendererOpenGL() override;

    void pushMatrix() override;
    void popMatrix() override;
    void loadIdentity() override;
    void setCurrentColor(float r, float g, float b, float a) override;
    void setCurrentTextureId(unsigned int texture) override;
    void setCurrentBlendingMode(VyglBlendingMode mode) override;
    void setupTextureAsMask(unsigned int texture, float* coordinates) override;
    void clearMaskTexture() override;
    void applyRotation(float angle, float x, float y, float z) override;
    void applyScale(float x, float y, float z) override;
    void applyTranslation(float x, float y, float z) override;
    void renderQuad(float* vertices, float* texCoords, unsigned char* colours) override;
    void renderPoints(float* positions, float* sizes, float* colours, unsigned char stride,
                      unsigned int count) override;
    void renderRect(float x, float y, float width, float height) override;
    void renderString(char const* text) override;
    onVector2 getStringSizeWithActiveFont(char const* text) override;

private:
    int mFontId;
};
