#pragma once
// The drawing call layer: free functions forwarding to the active renderer, an OpenGL ES
// RendererOpenGL made by vyglInitialize. Valid between vyglInitialize and vyglShutdown, on the
// thread where the GL context is current (the game thread).

#include "Common/onPointer.h"
#include "Graphics/Rendering/IPlatformRenderer.h"
#include "Graphics/Rendering/VyglBlendingMode.h"
#include "Host/Foundation/PixelBoxes.h"

#include <vector>

// The layer's holder of the active renderer.
class VyglData
{
public:
    VyglData();
    ~VyglData();

    onPointer<IPlatformRenderer> mRenderer;

    static VyglData* s_UniqueInstance;
};

void vyglInitialize();
void vyglShutdown();

void vyglPushMatrix();
void vyglPopMatrix();
void vyglLoadIdentity();
void vyglColor4f(float r, float g, float b, float a);
void vyglBindTexture(unsigned int texture);
// Binds a texture whose shape is known: the back end may then sample texels drawn one to one
// onto pixels without filtering, and draw opaque ones without blending (the same pixels).
void vyglBindTexture(unsigned int texture, VyglTextureShape const& shape);
void vyglBlendingSet(VyglBlendingMode mode);
void vyglBindMaskTexture(unsigned int texture, float* coordinates);
void vyglClearMaskTexture();
void vyglRotatef(float angle, float x, float y, float z);
void vyglScalef(float x, float y, float z);
void vyglTranslatef(float x, float y, float z);
void vyglRenderQuad(float* vertices, float* texCoords, unsigned char* colours);
void vyglRenderPointSprites(float* positions, float* sizes, float* colours, unsigned char stride, unsigned int count);
// Submits the quads collected so far (the OpenGL back end groups them); call before reading
// pixels, changing texture parameters or deleting a texture drawn in this frame. Does nothing
// without a renderer or on a thread other than the one that drew them.
void vyglFlush();
// Draws what is submitted from now on only inside these boxes of the framebuffer (GL window
// coordinates, rows from the bottom), each its own scissored pass, in order; an empty list
// draws everywhere the GL scissor lets it. The scissor test is the caller's to switch on.
void vyglSetClipBoxes(std::vector<ns::PixelBox> const& boxes);
