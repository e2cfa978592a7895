/*
 * Turns the rectangle into corners ordered top-left, top-right, bottom-left, bottom-right, and
 * binds texture 0 first so that the image of an earlier draw cannot tint the fill.
 */
#include "Graphics/ITransitionBehavior.h"

#include "Graphics/Rendering/vygl.h"

void ITransitionBehavior::drawRectOfColor(cg::Rect rect, float r, float g, float b, float a)
{
    float const left = rect.origin.x;
    float const top = rect.origin.y;
    float const right = rect.origin.x + rect.size.width;
    float const bottom = rect.origin.y + rect.size.height;
    float vertices[] = {
        left, top, 0.0f, right, top, 0.0f, left, bottom, 0.0f, right, bottom, 0.0f,
    };
    vyglBindTexture(0);
    vyglColor4f(r, g, b, a);
    vyglRenderQuad(vertices, nullptr, nullptr);
}
