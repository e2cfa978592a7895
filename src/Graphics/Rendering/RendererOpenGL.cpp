/*
 * Collects quads in groups that share texture, blending mode and fill, and sends each group to
 * OpenGL ES in one draw call. Vertices are transformed on the CPU as they arrive, so quads drawn
 * under different matrices can share a group. A quad may join an earlier group only if nothing
 * drawn in between overlaps it, which keeps the visible order. The groups go out in flush, which
 * must run before GL state that pending quads depend on is changed. Quads under a mask bypass the
 * groups, and points, rectangles and text end up as quads too.
 */
#include "Graphics/Rendering/RendererOpenGL.h"

#include "Graphics/Font/onBitmappedFonts.h"
#include "Host/EAGL/GLES.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>

namespace {

// Matrices are column-major: the element at (row, column) sits at column * 4 + row, so a
// translation fills indices 12 to 14.
constexpr RendererOpenGL::Matrix kIdentity{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
// How far back a quad looks for a group of its kind; a bound on the work per quad.
constexpr std::size_t kGroupLookBack = 48;

// Clamping comes first because a colour outside 0 to 1 would wrap around in a byte. 0.5 becomes
// 127.5 and rounds to 128.
uint8_t toByte(float v) { return uint8_t(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); }

// How far (pixels, texels) a quad may be off the grid and still count as on it: far below what
// filtering resolves, far above the rounding of the vertex transform.
constexpr float kGridSlack = 1.0f / 1024.0f;

bool near(float a, float b) { return std::fabs(a - b) <= kGridSlack; }
// 12.0005 counts as whole, 12.01 does not.
bool whole(float a) { return near(a, std::round(a)); }

} // namespace

// The stack starts with one identity matrix, as the methods here use its top without checking. The
// font id stays -1 when there is no font manager, and the destructor then unloads nothing.
RendererOpenGL::RendererOpenGL() : mFontId(-1), mStack{kIdentity}
{
    if (onBitmappedFonts* fonts = onBitmappedFonts::Instance())
        mFontId = fonts->LoadFont("ticker_font.png", "ticker_font", 0);
}

RendererOpenGL::~RendererOpenGL()
{
    if (onBitmappedFonts* fonts = onBitmappedFonts::Instance(); fonts && mFontId >= 0)
        fonts->UnloadFont(mFontId);
}

// Pushing a reference to the vector's own last element is allowed: push_back copes with it even
// when the storage grows.
void RendererOpenGL::pushMatrix() { mStack.push_back(mStack.back()); }

void RendererOpenGL::popMatrix()
{
    // The last matrix is never popped, so a surplus pop does nothing and back() stays valid.
    if (mStack.size() > 1)
        mStack.pop_back();
}

void RendererOpenGL::loadIdentity() { mStack.back() = kIdentity; }

void RendererOpenGL::setCurrentColor(float r, float g, float b, float a)
{
    // The colour is copied into each quad's vertices as the quad arrives, so changing it needs no
    // flush.
    mColour[0] = r;
    mColour[1] = g;
    mColour[2] = b;
    mColour[3] = a;
}

// An all-zero shape means unknown, and quads with this texture are then filtered and blended.
void RendererOpenGL::setCurrentTextureId(unsigned int texture) { setCurrentTexture(texture, VyglTextureShape{}); }

void RendererOpenGL::setCurrentTexture(unsigned int texture, VyglTextureShape const& shape)
{
    // Pending groups keep their own texture id, so switching here needs no flush. The shape must
    // describe this very texture, as fillOf judges the following quads by it.
    mTexture = texture;
    mShape = shape;
    // Kept bound too: callers set texture parameters right after binding.
    glBindTexture(GL_TEXTURE_2D, texture);
}

// Decides whether a quad can do without filtering and without blending, with the same pixels as a
// result. A 64-texel-wide texture drawn with s from 0 to 0.5 across pixels 10 to 42 maps 32 texels
// to 32 pixels and can be unfiltered; shifted by half a pixel, it cannot.
RendererOpenGL::Fill RendererOpenGL::fillOf(Vertex const (&q)[4], unsigned int texture) const
{
    Fill fill;
    // All four corners count, because alpha is interpolated between them.
    bool const fullAlpha = q[0].rgba[3] == 255 && q[1].rgba[3] == 255 && q[2].rgba[3] == 255 && q[3].rgba[3] == 255;
    if (texture == 0) {
        fill.opaque = fullAlpha && mBlending == kVyglBlendingAlpha;
        return fill;
    }
    float const w = float(mShape.pixelsWide), h = float(mShape.pixelsHigh);
    // Without a size, texture coordinates cannot be turned into texels, so both flags keep their
    // defaults.
    if (w == 0.0f || h == 0.0f)
        return fill;
    // Corners top-left, top-right, bottom-left, bottom-right: an axis-aligned quad whose texture
    // runs along its sides (mirrored or not), one texel a pixel, corners on texel and pixel edges.
    float const s0 = q[0].s * w, s1 = q[1].s * w, t0 = q[0].t * h, t2 = q[2].t * h;
    bool const aligned = near(q[0].y, q[1].y) && near(q[2].y, q[3].y) && near(q[0].x, q[2].x) && near(q[1].x, q[3].x) &&
                         near(q[2].s * w, s0) && near(q[3].s * w, s1) && near(q[1].t * h, t0) && near(q[3].t * h, t2);
    // Sizes under one pixel are excluded below; a collapsed quad with equally collapsed
    // coordinates would otherwise pass as a perfect match.
    float const wide = std::fabs(q[1].x - q[0].x), high = std::fabs(q[2].y - q[0].y);
    // Checking one corner against the grid is enough: with equal extents in pixels and texels,
    // each later pixel centre falls on a texel centre too.
    fill.unfiltered = aligned && wide >= 1.0f && high >= 1.0f && near(wide, std::fabs(s1 - s0)) &&
                      near(high, std::fabs(t2 - t0)) && whole(q[0].x) && whole(q[0].y) && whole(s0) && whole(t0);
    // Only texels of the picture are sampled then, so the picture's opacity is the quad's.
    bool const insideContent = std::min(s0, s1) >= -kGridSlack && std::max(s0, s1) <= mShape.contentWide + kGridSlack &&
                               std::min(t0, t2) >= -kGridSlack && std::max(t0, t2) <= mShape.contentHigh + kGridSlack;
    // An unfiltered quad is required because filtering could mix in texels from outside the
    // picture. With alpha 1 everywhere, alpha blending yields just the source colour, so it can be
    // switched off.
    fill.opaque =
        fill.unfiltered && insideContent && mShape.opaqueContent && fullAlpha && mBlending == kVyglBlendingAlpha;
    return fill;
}

// Works on the texture bound to the active unit, so bind first. The filters are stored in the
// texture object, and the same texture may appear in filtered and unfiltered groups, so they are
// set before each draw.
void RendererOpenGL::applyFiltering(unsigned int texture, bool unfiltered)
{
    if (texture == 0)
        return;
    GLint const filter = unfiltered ? GL_NEAREST : GL_LINEAR;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
}

// Only noted here; GL's blending state changes when the quads are drawn.
void RendererOpenGL::setCurrentBlendingMode(VyglBlendingMode mode) { mBlending = mode; }

void RendererOpenGL::applyBlending(VyglBlendingMode mode)
{
    switch (mode) {
    case kVyglBlendingAlpha:
        eagl::glBlendEquationOES(GL_FUNC_ADD_OES);
        // Source 0.8 with alpha 0.5 over 0.4 gives 0.4 + 0.2 = 0.6.
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        break;
    case kVyglBlendingSubtractive:
        // Computes destination minus source, clamped at 0: 0.2 drawn over 0.7 leaves 0.5. Alpha
        // does not weigh in, and neither does it in the additive mode.
        eagl::glBlendEquationOES(GL_FUNC_REVERSE_SUBTRACT_OES);
        glBlendFunc(GL_ONE, GL_ONE);
        break;
    case kVyglBlendingAdditive:
    // Values outside the enum are drawn as additive.
    default:
        eagl::glBlendEquationOES(GL_FUNC_ADD_OES);
        glBlendFunc(GL_ONE, GL_ONE);
        break;
    }
}

void RendererOpenGL::setupTextureAsMask(unsigned int texture, float* coordinates)
{
    // Quads collected so far were drawn without a mask and must go out before the second texture
    // unit is switched on.
    flush();
    mMaskActive = true;
    glActiveTexture(GL_TEXTURE1);
    glClientActiveTexture(GL_TEXTURE1);
    glEnable(GL_TEXTURE_2D);
    glBindTexture(GL_TEXTURE_2D, texture);
    applyFiltering(texture, false);
    glEnableClientState(GL_TEXTURE_COORD_ARRAY);
    // GL keeps the pointer and reads it at draw time, so the caller's array must stay alive and
    // hold its values until the masked quads are drawn.
    glTexCoordPointer(2, GL_FLOAT, 0, coordinates);
    // Colour passes through; alpha is the previous alpha times the mask's alpha.
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_COMBINE);
    glTexEnvi(GL_TEXTURE_ENV, GL_COMBINE_RGB, GL_REPLACE);
    glTexEnvi(GL_TEXTURE_ENV, GL_SRC0_RGB, GL_PREVIOUS);
    glTexEnvi(GL_TEXTURE_ENV, GL_OPERAND0_RGB, GL_SRC_COLOR);
    // A fragment alpha of 0.5 under a mask alpha of 0.5 comes out as 0.25.
    glTexEnvi(GL_TEXTURE_ENV, GL_COMBINE_ALPHA, GL_MODULATE);
    glTexEnvi(GL_TEXTURE_ENV, GL_SRC0_ALPHA, GL_PREVIOUS);
    glTexEnvi(GL_TEXTURE_ENV, GL_OPERAND0_ALPHA, GL_SRC_ALPHA);
    glTexEnvi(GL_TEXTURE_ENV, GL_SRC1_ALPHA, GL_TEXTURE);
    glTexEnvi(GL_TEXTURE_ENV, GL_OPERAND1_ALPHA, GL_SRC_ALPHA);
    // The other methods bind textures and set arrays without choosing a unit, so unit 0 must be
    // selected again.
    glClientActiveTexture(GL_TEXTURE0);
    glActiveTexture(GL_TEXTURE0);
}

void RendererOpenGL::clearMaskTexture()
{
    flush();
    // From here on quads are collected in groups again.
    mMaskActive = false;
    glActiveTexture(GL_TEXTURE1);
    glClientActiveTexture(GL_TEXTURE1);
    glDisable(GL_TEXTURE_2D);
    glDisableClientState(GL_TEXTURE_COORD_ARRAY);
    glClientActiveTexture(GL_TEXTURE0);
    glActiveTexture(GL_TEXTURE0);
}

void RendererOpenGL::multiply(Matrix const& m)
{
    Matrix const& a = mStack.back();
    // Built in a separate matrix, since `a` refers to the stack top and is read until the last
    // element. Multiplying from the right makes the newest transform act first: translate by 10,
    // then scale by 2, and x = 3 lands at 16.
    Matrix r{};
    for (int c = 0; c < 4; ++c)
        for (int row = 0; row < 4; ++row) {
            float sum = 0;
            for (int k = 0; k < 4; ++k)
                sum += a[std::size_t(k * 4 + row)] * m[std::size_t(c * 4 + k)];
            r[std::size_t(c * 4 + row)] = sum;
        }
    mStack.back() = r;
}

void RendererOpenGL::applyRotation(float angle, float x, float y, float z)
{
    float const length = std::sqrt(x * x + y * y + z * z);
    // A zero axis has no direction and would divide by zero, so the call changes nothing.
    if (length == 0.0f)
        return;
    x /= length;
    y /= length;
    z /= length;
    // Degrees in, radians for the maths: 90 about positive z takes (1, 0) to (0, 1).
    float const radians = angle * float(M_PI) / 180.0f;
    float const c = std::cos(radians), s = std::sin(radians), t = 1.0f - c;
    // The rotation matrix of glRotate, column-major.
    multiply(Matrix{t * x * x + c, t * x * y + s * z, t * x * z - s * y, 0, t * x * y - s * z, t * y * y + c,
                    t * y * z + s * x, 0, t * x * z + s * y, t * y * z - s * x, t * z * z + c, 0, 0, 0, 0, 1});
}

void RendererOpenGL::applyScale(float x, float y, float z)
{
    multiply(Matrix{x, 0, 0, 0, 0, y, 0, 0, 0, 0, z, 0, 0, 0, 0, 1});
}

void RendererOpenGL::applyTranslation(float x, float y, float z)
{
    multiply(Matrix{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, x, y, z, 1});
}

void RendererOpenGL::transform(float const* in, Vertex& out) const
{
    // Treats the input as a point with w = 1 and drops the resulting w, which is right as long as
    // the stack holds only affine matrices, as the three apply methods build.
    Matrix const& m = mStack.back();
    out.x = m[0] * in[0] + m[4] * in[1] + m[8] * in[2] + m[12];
    out.y = m[1] * in[0] + m[5] * in[1] + m[9] * in[2] + m[13];
    out.z = m[2] * in[0] + m[6] * in[1] + m[10] * in[2] + m[14];
}

// Transforms and colours the quad, then either draws it at once under a mask or files it in a
// group for flush. Null coordinates make it untextured, and null colours give it the current
// colour.
void RendererOpenGL::renderQuad(float* vertices, float* texCoords, unsigned char* colours)
{
    Vertex quad[4];
    for (int i = 0; i < 4; ++i) {
        Vertex& v = quad[i];
        transform(vertices + i * 3, v);
        v.s = texCoords ? texCoords[i * 2] : 0.0f;
        v.t = texCoords ? texCoords[i * 2 + 1] : 0.0f;
        for (int c = 0; c < 4; ++c)
            v.rgba[c] = colours ? colours[i * 4 + c] : toByte(mColour[c]);
    }
    // Texture 0 draws untextured: GL treats the incomplete texture as texturing switched off.
    unsigned int const texture = texCoords ? mTexture : 0u;

    if (mMaskActive) {
        // The mask's coordinates are tied to this one quad: draw it at once.
        glMatrixMode(GL_MODELVIEW);
        // The vertices already carry the stack's transform, so GL must not apply another one.
        glLoadIdentity();
        applyBlending(mBlending);
        glBindTexture(GL_TEXTURE_2D, texture);
        applyFiltering(texture, false);
        // Only the colour array is switched on here; the vertex and texture coordinate arrays have
        // to be on already, as flush leaves them.
        glEnableClientState(GL_COLOR_ARRAY);
        glVertexPointer(3, GL_FLOAT, sizeof(Vertex), &quad[0].x);
        glTexCoordPointer(2, GL_FLOAT, sizeof(Vertex), &quad[0].s);
        glColorPointer(4, GL_UNSIGNED_BYTE, sizeof(Vertex), quad[0].rgba);
        draw(GL_TRIANGLE_STRIP, 4);
        glDisableClientState(GL_COLOR_ARRAY);
        // An untextured quad has bound texture 0, so the current texture is put back for callers
        // that set its parameters next.
        glBindTexture(GL_TEXTURE_2D, mTexture);
        ++mSubmittedGroups;
        return;
    }

    // The box is taken after the transform, so boxes of quads drawn under different matrices can
    // be compared. For a turned quad it is larger than the quad itself, which may only block a
    // merge, never allow a wrong one.
    float minX = quad[0].x, maxX = quad[0].x, minY = quad[0].y, maxY = quad[0].y;
    for (Vertex const& v : quad) {
        minX = std::min(minX, v.x);
        maxX = std::max(maxX, v.x);
        minY = std::min(minY, v.y);
        maxY = std::max(maxY, v.y);
    }

    Fill const fill = fillOf(quad, texture);

    // The latest group of this kind that no later group of another kind overlaps.
    Group* target = nullptr;
    // With 60 groups in use the search covers indices 59 down to 12.
    std::size_t const stop = mUsedGroups > kGroupLookBack ? mUsedGroups - kGroupLookBack : 0;
    for (std::size_t i = mUsedGroups; i > stop; --i) {
        Group& group = mGroups[i - 1];
        // Tested before any overlap, as overlapping quads within one group are fine: vertices are
        // appended and so drawn in order of arrival.
        if (group.texture == texture && group.blending == mBlending && group.fill == fill) {
            target = &group;
            break;
        }
        // Additive quads add up the same in any order: one may pass another freely.
        bool const commutes = mBlending == kVyglBlendingAdditive && group.blending == kVyglBlendingAdditive &&
                              !group.fill.opaque && !fill.opaque;
        // The strict comparisons let quads that merely share an edge pass each other, as
        // neighbouring tiles do.
        if (!commutes && group.minX < maxX && minX < group.maxX && group.minY < maxY && minY < group.maxY) {
            // The group's outline is only a bound: look at its quads.
            bool covered = false;
            for (Box const& box : group.boxes)
                if (box.minX < maxX && minX < box.maxX && box.minY < maxY && minY < box.maxY) {
                    covered = true;
                    break;
                }
            // Joining anything earlier would draw this quad beneath one it should cover, so the
            // search ends and a new group is opened.
            if (covered)
                break;
        }
    }
    if (mUsedGroups == 0)
        mThread.store(std::this_thread::get_id()); // the drawing thread owns the groups until they go out
    if (!target) {
        // Entries beyond mUsedGroups are left over from earlier flushes and reused with their
        // allocated vectors; the list grows only when all are taken.
        if (mUsedGroups == mGroups.size())
            mGroups.emplace_back();
        target = &mGroups[mUsedGroups++];
        target->texture = texture;
        target->blending = mBlending;
        target->fill = fill;
        target->vertices.clear();
        target->boxes.clear();
        target->minX = minX;
        target->maxX = maxX;
        target->minY = minY;
        target->maxY = maxY;
    } else {
        // The outline has to grow with each quad, or a later overlap test could miss this one.
        target->minX = std::min(target->minX, minX);
        target->maxX = std::max(target->maxX, maxX);
        target->minY = std::min(target->minY, minY);
        target->maxY = std::max(target->maxY, maxY);
    }
    target->boxes.push_back(Box{minX, minY, maxX, maxY});
    // Two triangles of the strip's order: (0, 1, 2) and (2, 1, 3).
    target->vertices.insert(target->vertices.end(), {quad[0], quad[1], quad[2], quad[2], quad[1], quad[3]});
}

// Repeats the draw once per clip box, or draws once without touching the scissor if there is none.
// Boxes that overlapped would blend their shared pixels twice.
void RendererOpenGL::draw(unsigned mode, int count) const
{
    if (mClipBoxes.empty()) {
        glDrawArrays(GLenum(mode), 0, GLsizei(count));
        return;
    }
    for (ns::PixelBox const& box : mClipBoxes) {
        glScissor(box.x, box.y, box.width, box.height);
        glDrawArrays(GLenum(mode), 0, GLsizei(count));
    }
}

void RendererOpenGL::flush()
{
    // Only the thread that stored the first pending quad may send the groups out; a call from
    // another thread returns without touching them.
    if (std::this_thread::get_id() != mThread.load() || mUsedGroups == 0)
        return;
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glEnableClientState(GL_VERTEX_ARRAY);
    glEnableClientState(GL_TEXTURE_COORD_ARRAY);
    glEnableClientState(GL_COLOR_ARRAY);
    bool blending = true; // as the scene keeps it between flushes
    for (std::size_t i = 0; i < mUsedGroups; ++i) {
        Group& group = mGroups[i];

        // Opaque groups want blending off and the others want it on. GL is told only when that
        // changes, so runs of the same kind cost no state calls.
        if (group.fill.opaque != !blending) {
            blending = !group.fill.opaque;
            if (blending)
                glEnable(GL_BLEND);
            else
                glDisable(GL_BLEND);
        }
        if (blending)
            applyBlending(group.blending);
        glBindTexture(GL_TEXTURE_2D, group.texture);
        applyFiltering(group.texture, group.fill.unfiltered);
        // The three pointers lead into the group's interleaved vertices, so the vector must stay
        // untouched until the draw below.
        glVertexPointer(3, GL_FLOAT, sizeof(Vertex), &group.vertices[0].x);
        glTexCoordPointer(2, GL_FLOAT, sizeof(Vertex), &group.vertices[0].s);
        glColorPointer(4, GL_UNSIGNED_BYTE, sizeof(Vertex), group.vertices[0].rgba);
        draw(GL_TRIANGLES, int(group.vertices.size()));
        // Clearing keeps the capacity, so the next frame can fill the group without allocating
        // again.
        group.vertices.clear();
        group.boxes.clear();
    }
    glDisableClientState(GL_COLOR_ARRAY);
    // Restores the state that the next flush assumes at its start.
    if (!blending)
        glEnable(GL_BLEND);
    mSubmittedGroups += mUsedGroups;
    mUsedGroups = 0;
    // The loop left the last group's texture bound; callers expect the current one.
    glBindTexture(GL_TEXTURE_2D, mTexture);
}

void RendererOpenGL::renderPoints(float* positions, float* sizes, float* colours, unsigned char stride,
                                  unsigned int count)
{
    // Point sprites become textured squares of the point's size in pixels (the 2D space maps
    // one point to one pixel), so that they join the groups like any other quad. The sprite's
    // texture runs left to right and top to bottom over the square, as point sprites do.
    auto const* base = reinterpret_cast<unsigned char const*>(positions);
    std::size_t const step = stride ? stride : 2 * sizeof(float);
    // The current colour is the preset and serves every point when no colour array is given.
    unsigned char colour[4];
    for (int c = 0; c < 4; ++c)
        colour[c] = toByte(mColour[c]);
    for (unsigned int i = 0; i < count; ++i) {
        float const* position = reinterpret_cast<float const*>(base + i * step);
        float const size =
            sizes ? *reinterpret_cast<float const*>(reinterpret_cast<unsigned char const*>(sizes) + i * step) : 1.0f;
        // Points without a size are left out before they can open a group.
        if (size <= 0.0f)
            continue;
        float const in[3] = {position[0], position[1], 0.0f};
        Vertex centre{};
        // Only the centre is transformed, so a scale or rotation on the stack moves the sprite but
        // neither resizes nor turns it.
        transform(in, centre);
        if (colours) {
            float const* rgba =
                reinterpret_cast<float const*>(reinterpret_cast<unsigned char const*>(colours) + i * step);
            for (int c = 0; c < 4; ++c)
                colour[c] = toByte(rgba[c]);
        }
        // A size of 8 puts the corners 4 pixels to each side of the centre.
        float const h = size * 0.5f;
        // Screen-space corners (the 2D space's y runs up in GL's eye space after the flip).
        float corners[12] = {centre.x - h, centre.y + h, centre.z, centre.x + h, centre.y + h, centre.z,
                             centre.x - h, centre.y - h, centre.z, centre.x + h, centre.y - h, centre.z};
        float coordinates[8] = {0, 0, 1, 0, 0, 1, 1, 1};
        unsigned char vertexColours[16];
        for (int v = 0; v < 4; ++v)
            for (int c = 0; c < 4; ++c)
                vertexColours[v * 4 + c] = colour[c];
        // renderQuad applies the stack's top, so without the swap the centre would be transformed
        // twice. Restoring it lets the next point be transformed correctly.
        Matrix const saved = mStack.back();
        mStack.back() = kIdentity; // corners are already in eye space
        renderQuad(corners, coordinates, vertexColours);
        mStack.back() = saved;
    }
}

void RendererOpenGL::renderRect(float x, float y, float width, float height)
{
    float vertices[] = {x, y, 0, x + width, y, 0, x, y + height, 0, x + width, y + height, 0};
    // Null arguments select no texture and the current colour.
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
    // Without a font manager the size is a default vector.
    return {};
}
