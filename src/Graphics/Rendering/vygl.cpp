/*
 * Keeps one global holder of the active renderer and forwards each drawing call to it.
 * vyglInitialize must come before the plain forwarders, which go through an unchecked accessor;
 * flushing and clip boxes first test that the holder exists and reach the OpenGL renderer by a
 * cast.
 */
#include "Graphics/Rendering/vygl.h"

#include "Graphics/Rendering/RendererOpenGL.h"

VyglData* VyglData::s_UniqueInstance = nullptr;

VyglData::VyglData() : mRenderer(new RendererOpenGL()) {}

VyglData::~VyglData() = default;

void vyglInitialize()
{
    // The new renderer is made before the old one is deleted, so if its construction throws, the
    // old instance stays in place. Calling this again replaces the renderer.
    VyglData* fresh = new VyglData();
    delete VyglData::s_UniqueInstance;
    VyglData::s_UniqueInstance = fresh;
}

void vyglShutdown()
{
    if (!VyglData::s_UniqueInstance)
        return;
    // The renderer goes first, while s_UniqueInstance is still set; the pointer is cleared last,
    // so a second shutdown returns early.
    VyglData::s_UniqueInstance->mRenderer.reset();
    delete VyglData::s_UniqueInstance;
    VyglData::s_UniqueInstance = nullptr;
}

namespace {
IPlatformRenderer& renderer() { return *VyglData::s_UniqueInstance->mRenderer; }
} // namespace

void vyglPushMatrix() { renderer().pushMatrix(); }
void vyglPopMatrix() { renderer().popMatrix(); }
void vyglLoadIdentity() { renderer().loadIdentity(); }
void vyglColor4f(float r, float g, float b, float a) { renderer().setCurrentColor(r, g, b, a); }
void vyglBindTexture(unsigned int texture) { renderer().setCurrentTextureId(texture); }
void vyglBindTexture(unsigned int texture, VyglTextureShape const& shape)
{
    renderer().setCurrentTexture(texture, shape);
}
void vyglBlendingSet(VyglBlendingMode mode) { renderer().setCurrentBlendingMode(mode); }
void vyglBindMaskTexture(unsigned int texture, float* coordinates)
{
    renderer().setupTextureAsMask(texture, coordinates);
}
void vyglClearMaskTexture() { renderer().clearMaskTexture(); }
void vyglRotatef(float angle, float x, float y, float z) { renderer().applyRotation(angle, x, y, z); }
void vyglScalef(float x, float y, float z) { renderer().applyScale(x, y, z); }
void vyglTranslatef(float x, float y, float z) { renderer().applyTranslation(x, y, z); }
void vyglRenderQuad(float* vertices, float* texCoords, unsigned char* colours)
{
    renderer().renderQuad(vertices, texCoords, colours);
}
void vyglRenderPointSprites(float* positions, float* sizes, float* colours, unsigned char stride, unsigned int count)
{
    renderer().renderPoints(positions, sizes, colours, stride, count);
}

void vyglSetClipBoxes(std::vector<ns::PixelBox> const& boxes)
{
    if (!VyglData::s_UniqueInstance)
        return;
    // The cast gives null for another kind of renderer or for none, and the call then does
    // nothing. The list replaces the previous one and is not preceded by a flush, so quads still
    // waiting are drawn under the new boxes.
    if (auto* gl = dynamic_cast<RendererOpenGL*>(VyglData::s_UniqueInstance->mRenderer.get()))
        gl->setClipBoxes(boxes);
}

void vyglFlush()
{
    if (!VyglData::s_UniqueInstance)
        return;
    if (auto* gl = dynamic_cast<RendererOpenGL*>(VyglData::s_UniqueInstance->mRenderer.get()))
        gl->flush();
}
