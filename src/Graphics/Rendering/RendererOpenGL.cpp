#include "Graphics/Rendering/RendererOpenGL.h"

#include "Graphics/Font/onBitmappedFonts.h"
#include "Host/EAGL/GLES.h"

#include <cstring>

RendererOpenGL::RendererOpenGL() : mFontId(-1)
{
    if (onBitmappedFonts* fonts = onBitmappedFonts::Instance())
        mFontId = fonts->LoadFont("ticker_font.png", "ticker_font", 0);
}

RendererOpenGL::~RendererOpenGL()
{
    if (onBitmappedFonts* fonts = onBitmappedFonts::Instance(); fonts && mFontId >= 0)
        fonts->UnloadFont(mFontId);
}

void RendererOpenGL::pushMatrix() { glPushMatrix(); }
void RendererOpenGL::popMatrix() { glPopMatrix(); }
void RendererOpenGL::loadIdentity() { glLoadIdentity(); }
void RendererOpenGL::setCurrentColor(float r, float g, float b, float a) { glColor4f(r, g, b, a); }
void RendererOpenGL::setCurrentTextureId(unsigned int texture) { glBindTexture(GL_TEXTURE_2D, texture); }

void RendererOpenGL::setCurrentBlendingMode(VyglBlendingMode mode)
{
    switch (mode) {
    case kVyglBlendingAlpha:
        eagl::glBlendEquationOES(GL_FUNC_ADD_OES);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        break;
    case kVyglBlendingSubtractive:
        eagl::glBlendEquationOES(GL_FUNC_REVERSE_SUBTRACT_OES);
        glBlendFunc(GL_ONE, GL_ONE);
        break;
    case kVyglBlendingAdditive:
    default:
        eagl::glBlendEquationOES(GL_FUNC_ADD_OES);
        glBlendFunc(GL_ONE, GL_ONE);
        break;
    }
}

void RendererOpenGL::setupTextureAsMask(unsigned int texture, float* coordinates)
{
    glActiveTexture(GL_TEXTURE1);
    glClientActiveTexture(GL_TEXTURE1);
    glEnable(GL_TEXTURE_2D);
    glBindTexture(GL_TEXTURE_2D, texture);
    glEnableClientState(GL_TEXTURE_COORD_ARRAY);
    glTexCoordPointer(2, GL_FLOAT, 0, coordinates);
    // Colour passes through; alpha is the previous alpha times the mask's alpha.
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_COMBINE);
    glTexEnvi(GL_TEXTURE_ENV, GL_COMBINE_RGB, GL_REPLACE);
    glTexEnvi(GL_TEXTURE_ENV, GL_SRC0_RGB, GL_PREVIOUS);
    glTexEnvi(GL_TEXTURE_ENV, GL_OPERAND0_RGB, GL_SRC_COLOR);
    glTexEnvi(GL_TEXTURE_ENV, GL_COMBINE_ALPHA, GL_MODULATE);
    glTexEnvi(GL_TEXTURE_ENV, GL_SRC0_ALPHA, GL_PREVIOUS);
    glTexEnvi(GL_TEXTURE_ENV, GL_OPERAND0_ALPHA, GL_SRC_ALPHA);
    glTexEnvi(GL_TEXTURE_ENV, GL_SRC1_ALPHA, GL_TEXTURE);
    glTexEnvi(GL_TEXTURE_ENV, GL_OPERAND1_ALPHA, GL_SRC_ALPHA);
    glClientActiveTexture(GL_TEXTURE0);
    glActiveTexture(GL_TEXTURE0);
}

void RendererOpenGL::clearMaskTexture()
{
    glActiveTexture(GL_TEXTURE1);
    glClientActiveTexture(GL_TEXTURE1);
    glDisable(GL_TEXTURE_2D);
    glDisableClientState(GL_TEXTURE_COORD_ARRAY);
    glClientActiveTexture(GL_TEXTURE0);
    glActiveTexture(GL_TEXTURE0);
}

void RendererOpenGL::applyRotation(float angle, float x, float y, float z) { glRotatef(angle, x, y, z); }
void RendererOpenGL::applyScale(float x, float y, float z) { glScalef(x, y, z); }
void RendererOpenGL::applyTranslation(float x, float y, float z) { glTranslatef(x, y, z); }

void RendererOpenGL::renderQuad(float* vertices, float* texCoords, unsigned char* colours)
{
    glVertexPointer(3, GL_FLOAT, 0, vertices);
    if (texCoords)
        glTexCoordPointer(2, GL_FLOAT, 0, texCoords);
    else
        glDisableClientState(GL_TEXTURE_COORD_ARRAY);
    if (colours) {
        glEnableClientState(GL_COLOR_ARRAY);
        glColorPointer(4, GL_UNSIGNED_BYTE, 0, colours);
    }
    glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
    if (colours)
        glDisableClientState(GL_COLOR_ARRAY);
    if (!texCoords)
        glEnableClientState(GL_TEXTURE_COORD_ARRAY);
}

void RendererOpenGL::renderPoints(float* positions, float* sizes, float* colours, unsigned char stride,
                                  unsigned int count)
{
    glDisableClientState(GL_TEXTURE_COORD_ARRAY);
    glEnable(GL_POINT_SPRITE_OES);
    if (sizes)
        glEnableClientState(GL_POINT_SIZE_ARRAY_OES);
    if (colours)
        glEnableClientState(GL_COLOR_ARRAY);
    glTexEnvi(GL_POINT_SPRITE_OES, GL_COORD_REPLACE_OES, GL_TRUE);
    if (sizes)
        eagl::glPointSizePointerOES(GL_FLOAT, stride, sizes);
    glVertexPointer(2, GL_FLOAT, stride, positions);
    if (colours)
        glColorPointer(4, GL_FLOAT, stride, colours);
    glDrawArrays(GL_POINTS, 0, GLsizei(count));
    glDisableClientState(GL_POINT_SIZE_ARRAY_OES);
    glDisableClientState(GL_COLOR_ARRAY);
    glDisable(GL_POINT_SPRITE_OES);
    glEnableClientState(GL_TEXTURE_COORD_ARRAY);
}

void RendererOpenGL::renderRect(float x, float y, float width, float height)
{
    float vertices[] = {x, y, 0, x + width, y, 0, x, y + height, 0, x + width, y + height, 0};
    renderQuad(vertices, nullptr, nullptr);
}

void RendererOpenGL::renderString(char const* text)
{
    if (onBitmappedFonts* fonts = onBitmappedFonts::Instance())
        fonts->ProcessString(mFontId, 1.0f, onVector2(0, 0), text, int(std::strlen(text)), true);
}

onVector2 RendererOpenGL::getStringSizeWithActiveFont(char const* text)
{
    if (onBitmappedFonts* fonts = onBitmappedFonts::Instance())
        return fonts->ProcessString(mFontId, 1.0f, onVector2(0, 0), text, int(std::strlen(text)), false);
    return {};
}
