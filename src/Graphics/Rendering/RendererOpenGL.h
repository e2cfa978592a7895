#pragma once
// The OpenGL ES 1.1 back end of the vygl layer. Strings are printed in the bitmapped
// "ticker_font", loaded when the renderer is made.
//
// Quads are not drawn one call each: the software renderer copies a large block of state for
// every draw whose texture or blending differs from the previous one, which made a busy board
// frame cost tens of milliseconds. So the matrix stack is kept here on the CPU, every quad is
// transformed and coloured here and collected into groups by texture and blending mode; a quad
// joins the latest group of its kind unless a later group of another kind overlaps it (then
// drawing order matters for blending and it starts a new group at the end). The groups are
// submitted in order, one vertex array each, by flush(): at the end of a scene, before point
// sprites, masks and any direct GL call that depends on what was drawn (reading pixels).

#include "Graphics/Rendering/IPlatformRenderer.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <thread>
#include <vector>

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

    // Submits every collected group; a no-op on any thread but the one that collected them.
    void flush();
    // Groups submitted by the flushes so far (draw calls of quads), for tests and benchmarks.
    unsigned long long getSubmittedGroupCount() const { return mSubmittedGroups; }

    using Matrix = std::array<float, 16>; // column-major, as GL keeps it

private:
    struct Vertex
    {
        float x, y, z;
        float s, t;
        uint8_t rgba[4];
    };
    struct Box
    {
        float minX, minY, maxX, maxY;
    };
    struct Group
    {
        unsigned int texture = 0;
        VyglBlendingMode blending = kVyglBlendingAlpha;
        float minX = 0, minY = 0, maxX = 0, maxY = 0;
        std::vector<Vertex> vertices;
        std::vector<Box> boxes; // one per quad, for the overlap test of later quads
    };

    void applyBlending(VyglBlendingMode mode);
    void multiply(Matrix const& m);
    void transform(float const* in, Vertex& out) const;

    int mFontId;
    std::vector<Matrix> mStack;
    float mColour[4] = {1, 1, 1, 1};
    unsigned int mTexture = 0;
    VyglBlendingMode mBlending = kVyglBlendingAlpha;
    bool mMaskActive = false;
    std::vector<Group> mGroups; // kept between frames so their arrays keep their room
    std::size_t mUsedGroups = 0;
    unsigned long long mSubmittedGroups = 0;
    // The thread that collected the waiting groups; read by flushes from other threads (a
    // texture released by the asset loader), which then leave the groups alone.
    std::atomic<std::thread::id> mThread;
};
