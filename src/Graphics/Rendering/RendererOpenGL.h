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
//
// The software renderer's cost is then the pixels filled, and filtering and blending are most of
// it. A quad of a texture of known shape that lands texel for pixel on the pixel grid is sampled
// without filtering (filtering at texel centres gives the texels themselves), and such a quad of
// opaque texels in a full colour, or an untextured one, replaces what is under it without blending
// (alpha blending of full alpha gives the source itself): the same pixels, cheaper. Both are part
// of a group's kind.

#include "Graphics/Rendering/IPlatformRenderer.h"
#include "Host/Foundation/PixelBoxes.h"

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
    void setCurrentTexture(unsigned int texture, VyglTextureShape const& shape) override;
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
    // See vyglSetClipBoxes.
    void setClipBoxes(std::vector<ns::PixelBox> boxes) { mClipBoxes = std::move(boxes); }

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
    // How a quad's pixels are made, beyond its texture and blending.
    struct Fill
    {
        bool unfiltered = false; // texels land one to one on pixels
        bool opaque = false;     // drawn without blending
        bool operator==(Fill const&) const = default;
    };
    struct Group
    {
        unsigned int texture = 0;
        VyglBlendingMode blending = kVyglBlendingAlpha;
        Fill fill;
        float minX = 0, minY = 0, maxX = 0, maxY = 0;
        std::vector<Vertex> vertices;
        std::vector<Box> boxes; // one per quad, for the overlap test of later quads
    };

    void applyBlending(VyglBlendingMode mode);
    // The fill of a transformed quad of the current texture (0: untextured) and blending.
    Fill fillOf(Vertex const (&quad)[4], unsigned int texture) const;
    // Sets the texture's filtering for quads drawn one to one or not (texture bound).
    static void applyFiltering(unsigned int texture, bool unfiltered);
    void multiply(Matrix const& m);
    void transform(float const* in, Vertex& out) const;

    int mFontId;
    std::vector<Matrix> mStack;
    float mColour[4] = {1, 1, 1, 1};
    unsigned int mTexture = 0;
    VyglTextureShape mShape; // of mTexture, when known
    VyglBlendingMode mBlending = kVyglBlendingAlpha;
    bool mMaskActive = false;
    std::vector<Group> mGroups; // kept between frames so their arrays keep their room
    std::size_t mUsedGroups = 0;
    unsigned long long mSubmittedGroups = 0;
    std::vector<ns::PixelBox> mClipBoxes;
    // glDrawArrays once, or once per clip box under its scissor.
    void draw(unsigned mode, int count) const;
    // The thread that collected the waiting groups; read by flushes from other threads (a
    // texture released by the asset loader), which then leave the groups alone.
    std::atomic<std::thread::id> mThread;
};
