// Texture2D drawing: one quad per call, vertices top-left, top-right, bottom-left,
// bottom-right of the y-down 2D space at z = 0 unless stated, coordinates in the same order.

#include "Graphics/OpenGL/Texture2D.h"

#include "Graphics/Rendering/vygl.h"
#include "Host/EAGL/GLES.h"

#include <algorithm>
#include <iterator>

namespace {

// Filled by bindAsMask and consumed by the next draws (game thread only).
float sMaskCoordinates[8];

// Takes positions and texture coordinates already worked out, and binds the texture with its shape
// so that the renderer learns its size, content size and opacity along with its name.
void drawQuad(const Texture2D& texture, float x0, float y0, float x1, float y1, float z, float s0, float t0, float s1,
              float t1)
{
    float vertices[] = {x0, y0, z, x1, y0, z, x0, y1, z, x1, y1, z};
    float coordinates[] = {s0, t0, s1, t0, s0, t1, s1, t1};
    vyglBindTexture(texture.name(),
                    VyglTextureShape{texture.pixelsWide(), texture.pixelsHigh(), texture.contentSize().width,
                                     texture.contentSize().height, texture.isOpaque()});
    vyglRenderQuad(vertices, coordinates, nullptr);
}

} // namespace

void Texture2D::drawAtPoint(cg::Point point) const { drawAtPoint(point, 0.0f); }

void Texture2D::drawAtPoint(cg::Point point, float depth) const { drawAtPoint(point, {0, 0}, {_maxS, _maxT}); }

// `a` and `b` are the top-left and bottom-right texture coordinates, and the quad's size follows
// from them: in a texture 256 wide, a.x = 0.25 and b.x = 0.75 draw 128 units, centred on `point`.
void Texture2D::drawAtPoint(cg::Point point, cg::Point a, cg::Point b) const
{
    const float width = float(_width) * (b.x - a.x);
    const float height = float(_height) * (b.y - a.y);
    drawQuad(*this, point.x - width / 2, point.y - height / 2, point.x + width / 2, point.y + height / 2, 0, a.x, a.y,
             b.x, b.y);
}

// drawAtPoint centres on its point, so half the content size is added to bring the top-left corner
// to `point`.
void Texture2D::drawWithTopLeftPoint(cg::Point point) const
{
    drawAtPoint({point.x + _size.width / 2, point.y + _size.height / 2});
}

void Texture2D::drawInRect(cg::Rect rect) const { drawInRect(rect, 0.0f); }

// Stretches the picture over the rectangle whatever its size; `depth` becomes the z of all four
// corners.
void Texture2D::drawInRect(cg::Rect rect, float depth) const
{
    drawQuad(*this, rect.origin.x, rect.origin.y, rect.origin.x + rect.size.width, rect.origin.y + rect.size.height,
             depth, 0, 0, _maxS, _maxT);
}

// Places each part at its own offset from the rectangle's origin, one texel to one unit. The
// rectangle's size is not read, so callers must first check that it equals the content size.
// `opaque` stands in for the texture's own flag.
void Texture2D::drawPartsInRect(cg::Rect rect, const std::vector<cg::Rect>& parts, bool opaque) const
{
    VyglTextureShape const shape{_width, _height, _size.width, _size.height, opaque};
    for (const cg::Rect& part : parts) {
        const float x = rect.origin.x + part.origin.x, y = rect.origin.y + part.origin.y;
        float vertices[] = {
            x, y, 0, x + part.size.width, y, 0, x, y + part.size.height, 0, x + part.size.width, y + part.size.height,
            0};
        // Divided by the size of the whole texture, padding included: a part at x = 64 and 32 wide
        // in a texture of 256 runs from s = 0.25 to 0.375.
        const float s0 = part.origin.x / float(_width), t0 = part.origin.y / float(_height);
        const float s1 = (part.origin.x + part.size.width) / float(_width);
        const float t1 = (part.origin.y + part.size.height) / float(_height);
        float coordinates[] = {s0, t0, s1, t0, s0, t1, s1, t1};
        vyglBindTexture(_name, shape);
        vyglRenderQuad(vertices, coordinates, nullptr);
    }
}

void Texture2D::drawVisiblePartsInRect(cg::Rect rect) const
{
    // Parts fit only at the picture's own size. Both lists are also empty for a wholly opaque
    // picture, a small one, or one whose alpha is zero throughout; the single quad then serves.
    if ((_coverage.opaqueParts.empty() && _coverage.translucentParts.empty()) || rect.size.width != _size.width ||
        rect.size.height != _size.height) {
        drawInRect(rect);
        return;
    }
    // The opaque parts say so: drawn texel for pixel in a full colour they need no blending.
    drawPartsInRect(rect, _coverage.opaqueParts, true);
    // No tile is in both lists, so nothing is drawn twice, and fully transparent tiles are left
    // out altogether.
    drawPartsInRect(rect, _coverage.translucentParts, false);
}

// The parts come from `cover` but the texels from this texture, so both contents must have the
// rectangle's size for them to line up. A cover without parts, which includes a wholly opaque one,
// leaves this texture drawn in full.
void Texture2D::drawInRectWhereSeenThrough(cg::Rect rect, const Texture2D& cover) const
{
    if (cover._coverage.showThroughParts.empty() || rect.size.width != _size.width ||
        rect.size.height != _size.height || rect.size.width != cover._size.width ||
        rect.size.height != cover._size.height) {
        drawInRect(rect);
        return;
    }
    drawPartsInRect(rect, cover._coverage.showThroughParts, isOpaque());
}

// `src` is in content pixels and is scaled so that the full content ends at _maxS and _maxT. With
// content 100 wide and _maxS = 0.5, a source from 50 to 100 runs from s = 0.25 to 0.5.
void Texture2D::compositeToRect(cg::Rect dst, cg::Rect src, int flipHorizontallyAmount) const
{
    const float s0 = src.origin.x / _size.width * _maxS;
    const float t0 = src.origin.y / _size.height * _maxT;
    const float s1 = (src.origin.x + src.size.width) / _size.width * _maxS;
    const float t1 = (src.origin.y + src.size.height) / _size.height * _maxT;
    vyglPushMatrix();
    vyglTranslatef(dst.origin.x, dst.origin.y, 0);
    // The half turn about the y axis sends x to -x, so the quad runs leftward from dst.origin.x +
    // flipHorizontallyAmount. Passing the width of `dst` keeps the mirrored picture in its place;
    // 0 means no flip.
    if (flipHorizontallyAmount != 0) {
        vyglTranslatef(float(flipHorizontallyAmount), 0, 0);
        vyglRotatef(180, 0, 1, 0);
    }
    drawQuad(*this, 0, 0, dst.size.width, dst.size.height, 0, s0, t0, s1, t1);
    vyglPopMatrix();
}

// `f`, a fraction from 0 to 1, scales the quad and its right coordinate alike, so the picture is
// uncovered and not squeezed: 0.25 draws the left quarter of it in the left quarter of the
// rectangle.
void Texture2D::revealInRectHorizontallyFromLeft(cg::Rect r, float f) const
{
    drawQuad(*this, r.origin.x, r.origin.y, r.origin.x + f * r.size.width, r.origin.y + r.size.height, 0, 0, 0,
             f * _maxS, _maxT);
}

void Texture2D::revealInRectVerticallyFromBottom(cg::Rect r, float f) const
{
    // The bottom edge stays fixed while the top edge and its coordinate move together: f = 0.25
    // draws the lowest quarter, with t starting at 0.75 * _maxT.
    const float bottom = r.origin.y + r.size.height;
    drawQuad(*this, r.origin.x, bottom - f * r.size.height, r.origin.x + r.size.width, bottom, 0, 0, _maxT * (1 - f),
             _maxS, _maxT);
}

void Texture2D::bindAsMask(cg::Rect r) const
{
    const float s0 = r.origin.x / _size.width * _maxS;
    const float t0 = r.origin.y / _size.height * _maxT;
    const float s1 = (r.origin.x + r.size.width) / _size.width * _maxS;
    const float t1 = (r.origin.y + r.size.height) / _size.height * _maxT;
    const float coordinates[] = {s0, t0, s1, t0, s0, t1, s1, t1};
    // Kept in static storage because later draws read the coordinates after this call has
    // returned. Another bindAsMask overwrites them.
    std::copy(std::begin(coordinates), std::end(coordinates), sMaskCoordinates);
    vyglBindMaskTexture(_name, sMaskCoordinates);
}

void Texture2D::revealInRectHorizontally(cg::Rect r) const
{
    drawQuad(*this, r.origin.x, r.origin.y, r.origin.x + r.size.width, r.origin.y + r.size.height, 0, 0, 0,
             r.size.width / float(_width) * _maxS, _maxT);
}

void Texture2D::revealInRectHorizontally(cg::Rect dst, cg::Rect src) const { compositeToRect(dst, src, 0); }

void Texture2D::tileInRectHorizontally(cg::Rect r) const
{
    // The wrap mode is texture state: the quads collected before and this one are submitted
    // while it holds.
    vyglFlush();
    vyglBindTexture(_name);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
    // The right coordinate may pass 1, where GL_REPEAT wraps it: 300 units over a texture 128 wide
    // reach s = 2.34375, a little over two copies. Vertically the picture is stretched, not tiled.
    drawQuad(*this, r.origin.x, r.origin.y, r.origin.x + r.size.width, r.origin.y + r.size.height, 0, 0, 0,
             r.size.width / float(_width), _maxT);
    // Submits the quad while repeating still holds. glTexParameteri acts on the texture bound at
    // that moment, so it is bound again before clamping is put back.
    vyglFlush();
    vyglBindTexture(_name);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
}

// Puts the texture through a real draw that leaves no mark: under identity matrices the view spans
// -1 to 1, and the quad lies between -2 and -1.9.
void Texture2D::preload() const
{
    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glLoadIdentity();
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glLoadIdentity();
    drawInRect(cg::makeRect(-2, -2, 0.1f, 0.1f));
    // Must come before the matrices are popped, so that the collected quad is submitted under the
    // identity ones.
    vyglFlush();
    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
    glMatrixMode(GL_MODELVIEW);
    glPopMatrix();
}
