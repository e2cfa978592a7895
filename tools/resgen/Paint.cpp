/*
 * Drawing toolkit on cairo: paths, lit fills, gems, emblems, noise, pixel effects and text. The
 * path functions append to the context's current path, the fill and stroke helpers keep that path
 * for the next layer, and composite painters such as paintGem and paintEmblem stack these from
 * shadow to gloss. Cairo's save and restore do not cover the path, so painters clear it
 * themselves. Text reads a shared font table that initFonts fills once, before the first label.
 * Noise and random numbers depend on their seeds alone, which makes pictures repeatable.
 */
#include "Paint.h"

#include <cairo-ft.h>
#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace resgen {

// Linear blend: t = 0 gives a and t = 1 gives b. From 0.2 to 0.6 with t = 0.25 a channel becomes
// 0.3. t is not clamped, so values outside 0..1 extrapolate.
Rgb mix(Rgb a, Rgb b, double t) { return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t}; }

Canvas::Canvas(int width, int height) : w(width), h(height)
{
    // ARGB32 stores one native 32-bit word per pixel with colour premultiplied by alpha.
    // paintPixels, grain and blur rely on that layout when they touch the pixels directly.
    surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
    cr = cairo_create(surface);
    cairo_set_antialias(cr, CAIRO_ANTIALIAS_GRAY);
}

Canvas::~Canvas()
{
    cairo_destroy(cr);
    cairo_surface_destroy(surface);
}

// A zero state would stay zero through every shift and xor in next(), so a zero seed is replaced.
Rng::Rng(uint64_t seed) : mState(seed ? seed : 0x9e3779b97f4a7c15ull) {}

// Hashes the name byte by byte into the starting state, so the same name always yields the same
// sequence. The cast to unsigned char keeps bytes above 127 independent of whether char is signed.
Rng::Rng(std::string_view name) : mState(1469598103934665603ull)
{
    for (char c : name) {
        mState = (mState ^ static_cast<unsigned char>(c)) * 1099511628211ull;
    }
    if (mState == 0) {
        mState = 1;
    }
}

// Xorshift step followed by a multiplication. Shifting right by 11 leaves 53 bits, as many as a
// double holds exactly, and dividing by 2^53 gives a value from 0 up to but not including 1.
double Rng::next()
{
    mState ^= mState >> 12;
    mState ^= mState << 25;
    mState ^= mState >> 27;
    return static_cast<double>((mState * 2685821657736338717ull) >> 11) / 9007199254740992.0;
}

double Rng::range(double lo, double hi) { return lo + (hi - lo) * next(); }
// Gives 0 to n - 1: a draw of 0.5 with n = 6 gives 3. n must be at least 1, since 0 would give -1.
int Rng::below(int n) { return std::min(n - 1, static_cast<int>(next() * n)); }

void roundedRect(cairo_t* cr, double x, double y, double w, double h, double r)
{
    // Limits the radius to half the shorter side, so opposite corners cannot overlap: a 10 x 4 box
    // asked for radius 5 gets 2 and becomes a pill.
    r = std::min({r, w / 2, h / 2});
    // Without a new subpath cairo would draw a line from the previous point to the first arc.
    // Between the four arcs that same joining line is wanted: it forms the straight sides.
    cairo_new_sub_path(cr);
    cairo_arc(cr, x + w - r, y + r, r, -kPi / 2, 0);
    cairo_arc(cr, x + w - r, y + h - r, r, 0, kPi / 2);
    cairo_arc(cr, x + r, y + h - r, r, kPi / 2, kPi);
    cairo_arc(cr, x + r, y + r, r, kPi, 1.5 * kPi);
    cairo_close_path(cr);
}

// The first corner lies at angle rotation. Since y grows downwards, -kPi / 2 puts it at the top
// and increasing angles run clockwise.
void regularPolygon(cairo_t* cr, double cx, double cy, double r, int sides, double rotation)
{
    cairo_new_sub_path(cr);
    for (int i = 0; i < sides; ++i) {
        const double a = rotation + 2 * kPi * i / sides;
        cairo_line_to(cr, cx + r * std::cos(a), cy + r * std::sin(a));
    }
    cairo_close_path(cr);
}

// Alternates outer tips and inner notches in steps of kPi / points, so five points give ten
// corners 36 degrees apart. The first tip lies at angle rotation.
void starPath(cairo_t* cr, double cx, double cy, double outer, double inner, int points, double rotation)
{
    cairo_new_sub_path(cr);
    for (int i = 0; i < points * 2; ++i) {
        const double a = rotation + kPi * i / points;
        const double r = (i % 2) ? inner : outer;
        cairo_line_to(cr, cx + r * std::cos(a), cy + r * std::sin(a));
    }
    cairo_close_path(cr);
}

void setColor(cairo_t* cr, Rgb c, double alpha) { cairo_set_source_rgba(cr, c.r, c.g, c.b, alpha); }

// Fills the current path and keeps it for a later stroke. y0 and y1 place the gradient, not the
// shape; parts of the path beyond them take the nearer end colour.
void fillVertical(cairo_t* cr, Rgb top, Rgb bottom, double y0, double y1, double alpha)
{
    cairo_pattern_t* p = cairo_pattern_create_linear(0, y0, 0, y1);
    cairo_pattern_add_color_stop_rgba(p, 0, top.r, top.g, top.b, alpha);
    cairo_pattern_add_color_stop_rgba(p, 1, bottom.r, bottom.g, bottom.b, alpha);
    cairo_set_source(cr, p);
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(p);
}

// The box positions the light and need not match the path. For a 100 x 100 box at the origin the
// highlight sits at (30, 25) and fades to the dark tone on a circle of radius 80 around (45, 45).
// The path is kept.
void fillLit(cairo_t* cr, Rgb base, double x, double y, double w, double h, double alpha)
{
    const double r = std::max(w, h);
    cairo_pattern_t* p = cairo_pattern_create_radial(x + w * 0.3, y + h * 0.25, 0, x + w * 0.45, y + h * 0.45, r * 0.8);
    const Rgb hi = lighter(base, 0.55), lo = darker(base, 0.5);
    cairo_pattern_add_color_stop_rgba(p, 0, hi.r, hi.g, hi.b, alpha);
    cairo_pattern_add_color_stop_rgba(p, 0.45, base.r, base.g, base.b, alpha);
    cairo_pattern_add_color_stop_rgba(p, 1, lo.r, lo.g, lo.b, alpha);
    cairo_set_source(cr, p);
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(p);
}

// Keeps the path, so a caller must clear it before starting an unrelated shape. Colour, line
// width, join and cap also stay set on the context.
void strokeLine(cairo_t* cr, Rgb c, double width, double alpha)
{
    setColor(cr, c, alpha);
    cairo_set_line_width(cr, width);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_stroke_preserve(cr);
}

// Radial fade to full transparency at r; with r = 20 and alpha 0.8 the opacity is 0.44 at distance
// 7 and 0.12 at 14. A radius of zero or less draws nothing. Otherwise the caller's current path is
// lost, as save and restore do not protect it.
void glow(cairo_t* cr, double cx, double cy, double r, Rgb c, double alpha)
{
    if (r <= 0) {
        return;
    }
    cairo_save(cr);
    cairo_new_path(cr);
    cairo_pattern_t* p = cairo_pattern_create_radial(cx, cy, 0, cx, cy, r);
    cairo_pattern_add_color_stop_rgba(p, 0, c.r, c.g, c.b, alpha);
    cairo_pattern_add_color_stop_rgba(p, 0.35, c.r, c.g, c.b, alpha * 0.55);
    cairo_pattern_add_color_stop_rgba(p, 0.7, c.r, c.g, c.b, alpha * 0.15);
    cairo_pattern_add_color_stop_rgba(p, 1, c.r, c.g, c.b, 0);
    cairo_set_source(cr, p);
    cairo_arc(cr, cx, cy, r, 0, 2 * kPi);
    cairo_fill(cr);
    cairo_pattern_destroy(p);
    cairo_restore(cr);
}

void sparkle(cairo_t* cr, double cx, double cy, double r, double alpha)
{
    cairo_save(cr);
    cairo_new_path(cr);
    // The halo goes first so the star lies on top. It also leaves the path empty for starPath.
    glow(cr, cx, cy, r * 0.6, {1, 1, 1}, alpha * 0.8);
    starPath(cr, cx, cy, r, r * 0.18, 4, -kPi / 2);
    setColor(cr, {1, 1, 1}, alpha);
    cairo_fill(cr);
    cairo_restore(cr);
}

// Builds a crescent at the upper left: an outer arc from 189 to 288 degrees, then a smaller arc
// back, its centre moved to the lower right. The difference between the two arcs is the highlight.
// Any path the caller had is discarded.
void gloss(cairo_t* cr, double cx, double cy, double r, double alpha)
{
    cairo_save(cr);
    cairo_new_path(cr);
    cairo_arc(cr, cx, cy, r * 0.8, kPi * 1.05, kPi * 1.6);
    cairo_arc_negative(cr, cx + r * 0.12, cy + r * 0.12, r * 0.62, kPi * 1.55, kPi * 1.1);
    cairo_close_path(cr);
    setColor(cr, {1, 1, 1}, alpha);
    cairo_fill(cr);
    cairo_restore(cr);
}

// Paints an offset black copy of the current path and then puts the original path back, ready to
// be filled on top. The copy is in user coordinates, so appending it after the translation moves
// it by (dx, dy), and appending it after the restore returns it to its place. The fill uses the
// current fill rule, so holes stay open in the shadow too.
void dropShadow(cairo_t* cr, double dx, double dy, double alpha)
{
    cairo_save(cr);
    cairo_path_t* path = cairo_copy_path(cr);
    cairo_new_path(cr);
    cairo_translate(cr, dx, dy);
    cairo_append_path(cr, path);
    setColor(cr, {0, 0, 0}, alpha);
    cairo_fill(cr);
    cairo_restore(cr);
    cairo_new_path(cr);
    cairo_append_path(cr, path);
    cairo_path_destroy(path);
}

// Appends the outline without clearing the path first, so callers start from an empty one. r is a
// nominal size: the cuts scale it slightly, and Rhombus is narrower than it is tall.
void gemPath(cairo_t* cr, GemCut cut, double cx, double cy, double r)
{
    switch (cut) {
    case GemCut::Trillion: {
        // Rounded upward triangle, a little taller than wide.
        cairo_new_sub_path(cr);
        const double pts[3][2] = {{0, -1.0}, {0.98, 0.78}, {-0.98, 0.78}};
        for (int i = 0; i < 3; ++i) {
            const double* a = pts[(i + 2) % 3];
            const double* b = pts[i];
            const double* c = pts[(i + 1) % 3];
            // Each corner starts and ends 16 percent of the way along its two edges, with both
            // control points on the sharp corner. For the top corner (0, -1) the curve begins at
            // about (-0.16, -0.72) on the left edge and ends mirrored on the right.
            const double t = 0.16;
            cairo_line_to(cr, cx + r * (b[0] + (a[0] - b[0]) * t), cy + r * (b[1] + (a[1] - b[1]) * t));
            cairo_curve_to(cr, cx + r * b[0], cy + r * b[1], cx + r * b[0], cy + r * b[1],
                           cx + r * (b[0] + (c[0] - b[0]) * t), cy + r * (b[1] + (c[1] - b[1]) * t));
        }
        cairo_close_path(cr);
        break;
    }
    case GemCut::Round:
        cairo_new_sub_path(cr);
        cairo_arc(cr, cx, cy, r * 0.95, 0, 2 * kPi);
        break;
    case GemCut::Cushion:
        roundedRect(cr, cx - r * 0.86, cy - r * 0.86, r * 1.72, r * 1.72, r * 0.42);
        break;
    case GemCut::Hexagon:
        regularPolygon(cr, cx, cy, r * 0.98, 6, 0);
        break;
    case GemCut::Rhombus:
        cairo_new_sub_path(cr);
        cairo_move_to(cr, cx, cy - r);
        cairo_line_to(cr, cx + r * 0.78, cy);
        cairo_line_to(cr, cx, cy + r);
        cairo_line_to(cr, cx - r * 0.78, cy);
        cairo_close_path(cr);
        break;
    case GemCut::Octagon:
        // Turning by kPi / 8 gives a flat top and flat sides. paintGem uses the same offset for
        // its facet lines, so both must change together.
        regularPolygon(cr, cx, cy, r * 0.98, 8, kPi / 8);
        break;
    }
}

// Layers a stone from back to front: shadow, lit body, inner table, facet lines, rim, gloss. The
// path survives dropShadow and fillLit, which is why one gemPath call serves the first three steps
// up to the clip.
void paintGem(cairo_t* cr, GemCut cut, double cx, double cy, double r, Rgb base)
{
    cairo_save(cr);
    cairo_new_path(cr);
    gemPath(cr, cut, cx, cy, r);
    dropShadow(cr, r * 0.06, r * 0.1, 0.45);
    fillLit(cr, base, cx - r, cy - r, 2 * r, 2 * r);
    // Facets: a smaller table inside, joined to the outline.
    cairo_save(cr);
    // Keeps the table and the facet lines inside the stone. The lines run out to 1.1 r, and this
    // clip trims them exactly at the outline whatever the cut.
    cairo_clip_preserve(cr);
    cairo_new_path(cr);
    const double k = 0.52;
    gemPath(cr, cut, cx - r * 0.04, cy - r * 0.04, r * k);
    cairo_pattern_t* p = cairo_pattern_create_linear(cx - r, cy - r, cx + r, cy + r);
    const Rgb hi = lighter(base, 0.45), lo = darker(base, 0.15);
    cairo_pattern_add_color_stop_rgba(p, 0, hi.r, hi.g, hi.b, 0.9);
    cairo_pattern_add_color_stop_rgba(p, 1, lo.r, lo.g, lo.b, 0.9);
    cairo_set_source(cr, p);
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(p);
    strokeLine(cr, lighter(base, 0.6), r * 0.05, 0.7);
    // Facet lines from the table outwards at the corners of the cut.
    cairo_new_path(cr);
    const int spokes = cut == GemCut::Trillion ? 3 : cut == GemCut::Rhombus ? 4 : cut == GemCut::Hexagon ? 6 : 8;
    for (int i = 0; i < spokes; ++i) {
        double a = 2 * kPi * i / spokes;
        // Hexagon keeps the 60-degree steps set above, which match its corners. Trillion starts at
        // the top and steps by 120 degrees, Rhombus by 90 from the right, and the others use eight
        // directions offset by 22.5 degrees.
        if (cut == GemCut::Trillion) {
            a = -kPi / 2 + 2 * kPi * i / 3;
        } else if (cut == GemCut::Rhombus) {
            a = kPi / 2 * i;
        } else if (cut == GemCut::Octagon || cut == GemCut::Cushion || cut == GemCut::Round) {
            a = kPi / 8 + 2 * kPi * i / 8;
        }
        cairo_move_to(cr, cx + r * k * 0.95 * std::cos(a), cy + r * k * 0.95 * std::sin(a));
        cairo_line_to(cr, cx + r * 1.1 * std::cos(a), cy + r * 1.1 * std::sin(a));
    }
    setColor(cr, lighter(base, 0.5), 0.35);
    cairo_set_line_width(cr, r * 0.04);
    cairo_stroke(cr);
    // The facet clip must end here, or it would cut away the outer half of the rim stroke, which
    // is centred on the outline.
    cairo_restore(cr);
    // Rim: dark outline, then a thin light edge on the lit side.
    gemPath(cr, cut, cx, cy, r);
    strokeLine(cr, darker(base, 0.7), r * 0.09, 0.95);
    cairo_new_path(cr);
    // Gloss on the lit shoulder, kept inside the stone.
    gemPath(cr, cut, cx, cy, r * 0.9);
    // Clipping also consumes the path, and the last restore removes the clip. At 0.9 r the
    // highlight stays off most of the rim.
    cairo_clip(cr);
    gloss(cr, cx, cy, r * 0.95, 0.4);
    cairo_restore(cr);
}

// Emblem paths on a size s box centred at (cx, cy); u = half the size.
void emblemPath(cairo_t* cr, Emblem e, double cx, double cy, double s)
{
    const double u = s / 2;
    // Converts emblem coordinates, where the box spans -1 to 1 and y grows downwards, into user
    // space. With s = 40 centred at (100, 100), P(0, -1) is (100, 80). All the shapes below are
    // written in these units, so they scale with s.
    auto P = [&](double x, double y) { return std::pair<double, double>(cx + x * u, cy + y * u); };
    auto move = [&](double x, double y) {
        auto p = P(x, y);
        cairo_move_to(cr, p.first, p.second);
    };
    auto line = [&](double x, double y) {
        auto p = P(x, y);
        cairo_line_to(cr, p.first, p.second);
    };
    auto curve = [&](double x1, double y1, double x2, double y2, double x3, double y3) {
        auto a = P(x1, y1), b = P(x2, y2), c = P(x3, y3);
        cairo_curve_to(cr, a.first, a.second, b.first, b.second, c.first, c.second);
    };
    auto circle = [&](double x, double y, double r) {
        auto p = P(x, y);
        // Starts separately so that no line joins the circle to the shape before it.
        cairo_new_sub_path(cr);
        cairo_arc(cr, p.first, p.second, r * u, 0, 2 * kPi);
    };
    auto rect = [&](double x, double y, double w, double h, double r) {
        roundedRect(cr, cx + x * u, cy + y * u, w * u, h * u, r * u);
    };
    // Only a new subpath is begun; earlier subpaths remain, so callers clear the path beforehand.
    // Emblems made of several subpaths count on the even-odd rule that paintEmblem sets: a shape
    // inside another becomes a hole, as with the sockets of Skull and the pupil of Eye.
    cairo_new_sub_path(cr);
    switch (e) {
    case Emblem::Flame:
        move(0, -1);
        curve(0.35, -0.55, 0.85, -0.2, 0.75, 0.35);
        curve(0.68, 0.8, 0.3, 1.0, 0, 1.0);
        curve(-0.3, 1.0, -0.72, 0.8, -0.75, 0.35);
        curve(-0.78, -0.05, -0.45, -0.25, -0.38, -0.55);
        curve(-0.2, -0.3, -0.1, -0.2, -0.05, -0.15);
        curve(0.05, -0.45, -0.05, -0.7, 0, -1);
        cairo_close_path(cr);
        break;
    case Emblem::Drop:
        move(0, -1);
        curve(0.25, -0.55, 0.72, -0.1, 0.72, 0.32);
        curve(0.72, 0.75, 0.38, 1.0, 0, 1.0);
        curve(-0.38, 1.0, -0.72, 0.75, -0.72, 0.32);
        curve(-0.72, -0.1, -0.25, -0.55, 0, -1);
        cairo_close_path(cr);
        break;
    case Emblem::Leaf:
        move(-0.75, 0.8);
        curve(-0.9, 0.0, -0.4, -0.85, 0.85, -0.85);
        curve(0.85, 0.3, 0.2, 0.95, -0.55, 0.6);
        curve(-0.62, 0.72, -0.68, 0.8, -0.75, 0.8);
        cairo_close_path(cr);
        break;
    case Emblem::Swirl:
        move(-0.9, 0.15);
        curve(-0.9, -0.7, 0.2, -1.0, 0.7, -0.55);
        curve(1.05, -0.2, 0.9, 0.45, 0.4, 0.5);
        curve(0.05, 0.55, -0.05, 0.1, 0.25, 0.0);
        curve(0.0, -0.2, -0.35, 0.05, -0.1, 0.35);
        curve(0.3, 0.85, 1.0, 0.55, 0.95, 0.0);
        curve(1.0, 0.8, 0.2, 1.1, -0.3, 0.85);
        curve(-0.75, 0.65, -0.9, 0.4, -0.9, 0.15);
        cairo_close_path(cr);
        break;
    case Emblem::Crescent:
        move(0.25, -0.95);
        curve(-0.55, -0.85, -0.95, -0.2, -0.8, 0.35);
        curve(-0.6, 0.95, 0.15, 1.15, 0.65, 0.7);
        curve(0.05, 0.75, -0.35, 0.25, -0.3, -0.15);
        curve(-0.25, -0.55, 0.0, -0.85, 0.25, -0.95);
        cairo_close_path(cr);
        break;
    case Emblem::Bomb:
        circle(-0.08, 0.18, 0.72);
        rect(0.18, -0.72, 0.42, 0.4, 0.08);
        starPath(cr, cx + 0.62 * u, cy - 0.8 * u, 0.3 * u, 0.12 * u, 6, 0);
        break;
    case Emblem::Hammer:
        // Turns the upright shape 45 degrees anticlockwise about the emblem's centre, which puts
        // the head at the upper left. Cairo transforms points as they are added, so restoring the
        // matrix afterwards leaves the turned path intact.
        cairo_save(cr);
        cairo_translate(cr, cx, cy);
        cairo_rotate(cr, -kPi / 4);
        cairo_translate(cr, -cx, -cy);
        rect(-0.12, -0.3, 0.24, 1.3, 0.1);
        rect(-0.72, -0.85, 1.44, 0.6, 0.12);
        cairo_restore(cr);
        break;
    case Emblem::Mask:
        move(-0.95, -0.55);
        curve(-0.4, -0.75, 0.4, -0.75, 0.95, -0.55);
        curve(1.0, 0.2, 0.55, 0.85, 0, 0.95);
        curve(-0.55, 0.85, -1.0, 0.2, -0.95, -0.55);
        cairo_close_path(cr);
        // Eye holes cut out by even-odd filling.
        move(-0.62, -0.18);
        curve(-0.45, -0.42, -0.2, -0.38, -0.12, -0.15);
        curve(-0.3, -0.02, -0.5, -0.02, -0.62, -0.18);
        cairo_close_path(cr);
        move(0.62, -0.18);
        curve(0.45, -0.42, 0.2, -0.38, 0.12, -0.15);
        curve(0.3, -0.02, 0.5, -0.02, 0.62, -0.18);
        cairo_close_path(cr);
        break;
    case Emblem::Skull:
        move(-0.78, -0.1);
        curve(-0.85, -0.95, 0.85, -0.95, 0.78, -0.1);
        curve(0.75, 0.25, 0.5, 0.35, 0.45, 0.5);
        line(0.45, 0.9);
        line(-0.45, 0.9);
        line(-0.45, 0.5);
        curve(-0.5, 0.35, -0.75, 0.25, -0.78, -0.1);
        cairo_close_path(cr);
        circle(-0.33, -0.1, 0.22);
        circle(0.33, -0.1, 0.22);
        move(0, 0.15);
        line(0.12, 0.38);
        line(-0.12, 0.38);
        cairo_close_path(cr);
        break;
    case Emblem::Flask:
        move(-0.22, -0.95);
        line(0.22, -0.95);
        line(0.22, -0.35);
        curve(0.75, -0.15, 0.9, 0.35, 0.75, 0.7);
        curve(0.6, 1.0, -0.6, 1.0, -0.75, 0.7);
        curve(-0.9, 0.35, -0.75, -0.15, -0.22, -0.35);
        cairo_close_path(cr);
        break;
    case Emblem::Hourglass:
        // The two caps end at -0.78 and begin at 0.78, exactly where the glass starts and stops.
        // Touching without overlapping matters, since an overlap would turn into a hole under
        // even-odd filling.
        rect(-0.75, -1.0, 1.5, 0.22, 0.08);
        rect(-0.75, 0.78, 1.5, 0.22, 0.08);
        move(-0.58, -0.78);
        line(0.58, -0.78);
        curve(0.58, -0.3, 0.12, -0.15, 0.12, 0);
        curve(0.12, 0.15, 0.58, 0.3, 0.58, 0.78);
        line(-0.58, 0.78);
        curve(-0.58, 0.3, -0.12, 0.15, -0.12, 0);
        curve(-0.12, -0.15, -0.58, -0.3, -0.58, -0.78);
        cairo_close_path(cr);
        break;
    case Emblem::Crystal:
        move(0, -1);
        line(0.55, -0.35);
        line(0.4, 0.9);
        line(-0.4, 0.9);
        line(-0.55, -0.35);
        cairo_close_path(cr);
        break;
    case Emblem::Clock:
        // Only the dial belongs to the path; paintEmblem draws the hands and the hour marks over
        // it.
        circle(0, 0, 0.92);
        break;
    case Emblem::Sword:
        cairo_save(cr);
        cairo_translate(cr, cx, cy);
        // Turned 45 degrees clockwise, so the point faces the upper right. The blade may reach
        // -1.15 because after turning its tip lies at about (0.81, -0.81), inside the box.
        cairo_rotate(cr, kPi / 4);
        cairo_translate(cr, -cx, -cy);
        move(0, -1.15);
        line(0.16, -0.9);
        line(0.16, 0.35);
        line(-0.16, 0.35);
        line(-0.16, -0.9);
        cairo_close_path(cr);
        rect(-0.5, 0.35, 1.0, 0.18, 0.08);
        rect(-0.1, 0.53, 0.2, 0.45, 0.06);
        circle(0, 1.05, 0.13);
        cairo_restore(cr);
        break;
    case Emblem::Shield:
        move(0, -0.95);
        curve(0.35, -0.75, 0.6, -0.75, 0.85, -0.8);
        curve(0.9, 0.1, 0.6, 0.7, 0, 1.0);
        curve(-0.6, 0.7, -0.9, 0.1, -0.85, -0.8);
        curve(-0.6, -0.75, -0.35, -0.75, 0, -0.95);
        cairo_close_path(cr);
        break;
    case Emblem::Book:
        move(-0.95, -0.7);
        curve(-0.6, -0.85, -0.25, -0.85, 0, -0.6);
        curve(0.25, -0.85, 0.6, -0.85, 0.95, -0.7);
        line(0.95, 0.8);
        curve(0.6, 0.65, 0.25, 0.65, 0, 0.9);
        curve(-0.25, 0.65, -0.6, 0.65, -0.95, 0.8);
        cairo_close_path(cr);
        break;
    case Emblem::Scroll:
        rect(-0.6, -0.8, 1.2, 1.6, 0.1);
        circle(-0.6, -0.8, 0.2);
        circle(0.6, 0.8, 0.2);
        break;
    case Emblem::Star:
        // A five-pointed star with its tip up reaches 1 above its centre but only about 0.81
        // below. Lowering it by 0.05 evens out the margins to 0.95 and 0.86.
        starPath(cr, cx, cy + 0.05 * u, u, 0.42 * u, 5, -kPi / 2);
        break;
    case Emblem::Eye:
        move(-1, 0);
        curve(-0.5, -0.75, 0.5, -0.75, 1, 0);
        curve(0.5, 0.75, -0.5, 0.75, -1, 0);
        cairo_close_path(cr);
        circle(0, 0, 0.3);
        break;
    case Emblem::Rune:
        move(-0.15, -0.95);
        line(0.15, -0.95);
        line(0.15, -0.2);
        line(0.6, -0.6);
        line(0.78, -0.4);
        line(0.15, 0.2);
        line(0.15, 0.95);
        line(-0.15, 0.95);
        line(-0.15, 0.2);
        line(-0.78, -0.4);
        line(-0.6, -0.6);
        line(-0.15, -0.2);
        cairo_close_path(cr);
        break;
    case Emblem::Arrow:
        move(-0.8, -0.22);
        line(0.2, -0.22);
        line(0.2, -0.6);
        line(0.9, 0);
        line(0.2, 0.6);
        line(0.2, 0.22);
        line(-0.8, 0.22);
        cairo_close_path(cr);
        break;
    case Emblem::Coin:
        circle(0, 0, 0.9);
        break;
    case Emblem::Chain:
        // A link is a pill with a smaller pill inside it, which even-odd filling opens into a
        // ring. Each radius is half the height, so the ends are fully round.
        rect(-0.95, -0.35, 1.1, 0.7, 0.35);
        rect(-0.7, -0.15, 0.6, 0.3, 0.15);
        rect(-0.15, -0.35, 1.1, 0.7, 0.35);
        rect(0.1, -0.15, 0.6, 0.3, 0.15);
        break;
    case Emblem::Anvil:
        move(-0.95, -0.45);
        line(0.75, -0.45);
        curve(0.95, -0.45, 1.0, -0.3, 0.95, -0.2);
        line(0.45, -0.05);
        line(0.3, 0.4);
        line(0.6, 0.75);
        line(-0.6, 0.75);
        line(-0.3, 0.4);
        line(-0.4, -0.05);
        curve(-0.8, -0.1, -0.95, -0.25, -0.95, -0.45);
        cairo_close_path(cr);
        break;
    case Emblem::Mug:
        // The body's right edge is at -0.65 + 0.95 = 0.3, and the handle starts on that same line,
        // so the two meet without overlapping.
        rect(-0.65, -0.7, 0.95, 1.6, 0.12);
        move(0.3, -0.4);
        curve(0.95, -0.45, 0.95, 0.55, 0.3, 0.5);
        line(0.3, 0.3);
        curve(0.65, 0.3, 0.65, -0.2, 0.3, -0.2);
        cairo_close_path(cr);
        break;
    case Emblem::Tower:
        move(-0.5, 1.0);
        line(-0.38, -0.45);
        line(-0.55, -0.45);
        line(0, -1.0);
        line(0.55, -0.45);
        line(0.38, -0.45);
        line(0.5, 1.0);
        cairo_close_path(cr);
        break;
    }
}

// Draws shadow, lit body and outline from a single path, then the details of certain emblems, then
// a clipped gloss. outline multiplies the line width, and 0 leaves the outline out.
void paintEmblem(cairo_t* cr, Emblem e, double cx, double cy, double s, Rgb c, double outline)
{
    cairo_save(cr);
    cairo_new_path(cr);
    // Must be set before the first fill, because the shadow, the body and the final clip all
    // follow it. The closing restore brings back the caller's rule.
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
    emblemPath(cr, e, cx, cy, s);
    dropShadow(cr, s * 0.04, s * 0.06, 0.5);
    fillLit(cr, c, cx - s / 2, cy - s / 2, s, s);
    if (outline > 0) {
        // The lower bound keeps outlines visible on small emblems: at s = 10 the width is 0.8
        // instead of 0.6 before outline is applied, while at s = 40 it is 2.4.
        strokeLine(cr, darker(c, 0.75), std::max(0.8, s * 0.06) * outline, 0.9);
    }
    cairo_new_path(cr);
    // Details that read as part of the symbol.
    const double u = s / 2;
    if (e == Emblem::Clock) {
        cairo_move_to(cr, cx, cy);
        cairo_line_to(cr, cx, cy - 0.6 * u);
        cairo_move_to(cr, cx, cy);
        cairo_line_to(cr, cx + 0.42 * u, cy + 0.1 * u);
        strokeLine(cr, darker(c, 0.8), std::max(1.0, s * 0.09));
        cairo_new_path(cr);
        // Twelve marks 30 degrees apart, running from 0.72 to 0.82 of the half size and so inside
        // the dial's radius of 0.92.
        for (int i = 0; i < 12; ++i) {
            const double a = 2 * kPi * i / 12;
            cairo_move_to(cr, cx + 0.72 * u * std::cos(a), cy + 0.72 * u * std::sin(a));
            cairo_line_to(cr, cx + 0.82 * u * std::cos(a), cy + 0.82 * u * std::sin(a));
        }
        strokeLine(cr, darker(c, 0.7), std::max(0.6, s * 0.04));
    } else if (e == Emblem::Hourglass) {
        cairo_move_to(cr, cx - 0.35 * u, cy + 0.7 * u);
        cairo_curve_to(cr, cx - 0.2 * u, cy + 0.35 * u, cx + 0.2 * u, cy + 0.35 * u, cx + 0.35 * u, cy + 0.7 * u);
        cairo_close_path(cr);
        setColor(cr, lighter(c, 0.7), 0.9);
        cairo_fill(cr);
    } else if (e == Emblem::Flask) {
        // The rectangle becomes a clip whose upper edge is the liquid's surface; for s = 40 it
        // lies 4 units below the centre. The flask is then filled again at 92 percent size, which
        // leaves a rim of glass around the liquid.
        cairo_rectangle(cr, cx - 0.7 * u, cy + 0.2 * u, 1.4 * u, 0.8 * u);
        cairo_save(cr);
        cairo_clip(cr);
        emblemPath(cr, e, cx, cy, s * 0.92);
        setColor(cr, lighter(c, 0.5), 0.75);
        cairo_fill(cr);
        cairo_restore(cr);
    } else if (e == Emblem::Coin) {
        cairo_arc(cr, cx, cy, 0.62 * u, 0, 2 * kPi);
        strokeLine(cr, darker(c, 0.4), std::max(0.6, s * 0.05), 0.8);
    }
    cairo_new_path(cr);
    // The path is built again because the details replaced it. Clipping to it keeps the gloss
    // inside the symbol and out of its holes.
    emblemPath(cr, e, cx, cy, s);
    cairo_clip(cr);
    gloss(cr, cx, cy, u * 0.9, 0.3);
    cairo_restore(cr);
}

namespace {

// Hashes a grid point and seed to a fixed value from 0 to 1, both ends included. The arithmetic is
// unsigned, so it wraps in a defined way and negative coordinates work too.
double lattice(int x, int y, uint32_t seed)
{
    uint32_t h = static_cast<uint32_t>(x) * 374761393u + static_cast<uint32_t>(y) * 668265263u + seed * 2246822519u;
    h = (h ^ (h >> 13)) * 1274126177u;
    h ^= h >> 16;
    return (h & 0xffffff) / 16777215.0;
}

} // namespace

double valueNoise(double x, double y, uint32_t seed)
{
    // floor rather than a plain cast, which would round towards zero: x = -0.25 belongs to cell -1
    // with fraction 0.75. Otherwise the cells on both sides of zero would be confused.
    const int x0 = static_cast<int>(std::floor(x)), y0 = static_cast<int>(std::floor(y));
    // Smoothing the fractions makes the slope zero at cell borders, so neighbouring cells join
    // without visible creases.
    const double fx = smooth(x - x0), fy = smooth(y - y0);
    const double a = lattice(x0, y0, seed), b = lattice(x0 + 1, y0, seed);
    const double c = lattice(x0, y0 + 1, seed), d = lattice(x0 + 1, y0 + 1, seed);
    // Interpolates along x on the upper and lower cell edges, then between those two results along
    // y. At whole coordinates it returns the lattice value itself.
    return (a + (b - a) * fx) + ((c + (d - c) * fx) - (a + (b - a) * fx)) * fy;
}

// Adds layers of noise, each about twice as fine and half as strong as the last. Three octaves
// weigh 0.5, 0.25 and 0.125; dividing by their sum 0.875 keeps the result within 0 to 1. octaves
// must be at least 1, or the division is 0 by 0.
double fractalNoise(double x, double y, uint32_t seed, int octaves)
{
    double sum = 0, amp = 0.5, norm = 0;
    for (int i = 0; i < octaves; ++i) {
        sum += valueNoise(x, y, seed + i * 101) * amp;
        norm += amp;
        x *= 2.03;
        y *= 2.03;
        amp *= 0.5;
    }
    return sum / norm;
}

// Calls pixel once per position, row by row, and composites the result at the user-space origin,
// so the caller's transform, clip and existing picture all apply.
void paintPixels(cairo_t* cr, int w, int h, const std::function<Rgba(int x, int y)>& pixel)
{
    Canvas tmp(w, h);
    // Cairo requires a flush before its pixels are accessed directly and mark_dirty afterwards, so
    // that it does not work from stale contents.
    cairo_surface_flush(tmp.surface);
    unsigned char* data = cairo_image_surface_get_data(tmp.surface);
    const int stride = cairo_image_surface_get_stride(tmp.surface);
    for (int y = 0; y < h; ++y) {
        // The stride counts bytes, so the offset is added before the cast to 32-bit pixels.
        uint32_t* row = reinterpret_cast<uint32_t*>(data + static_cast<size_t>(y) * stride);
        for (int x = 0; x < w; ++x) {
            const Rgba p = pixel(x, y);
            const double a = clamp01(p.a);
            // pixel returns plain colour, and this premultiplies it. Red 1, green 0.5, blue 0 at
            // alpha 0.5 is stored as alpha 128, red 128, green 64, blue 0.
            auto ch = [&](double v) { return static_cast<uint32_t>(std::lround(clamp01(v) * a * 255)); };
            row[x] = (static_cast<uint32_t>(std::lround(a * 255)) << 24) | (ch(p.r) << 16) | (ch(p.g) << 8) | ch(p.b);
        }
    }
    cairo_surface_mark_dirty(tmp.surface);
    // The context holds its own reference to the surface as its source, so tmp may be destroyed on
    // return.
    cairo_set_source_surface(cr, tmp.surface, 0, 0);
    cairo_paint(cr);
}

// Shifts brightness pixel by pixel in place. It takes one random number per pixel, transparent
// ones included, so the generator always advances by w * h.
void grain(Canvas& canvas, Rng& rng, double amount)
{
    cairo_surface_flush(canvas.surface);
    unsigned char* data = cairo_image_surface_get_data(canvas.surface);
    const int stride = cairo_image_surface_get_stride(canvas.surface);
    for (int y = 0; y < canvas.h; ++y) {
        uint32_t* row = reinterpret_cast<uint32_t*>(data + static_cast<size_t>(y) * stride);
        for (int x = 0; x < canvas.w; ++x) {
            const uint32_t p = row[x];
            const int a = static_cast<int>(p >> 24);
            // One offset serves all three channels, so the hue shifts little. It scales with
            // alpha: for amount 0.1, an opaque pixel and a draw of 0.9 it is 20, and for a
            // transparent pixel it is 0.
            const int d = static_cast<int>((rng.next() - 0.5) * 2 * amount * a);
            // The upper bound is alpha, not 255, because a premultiplied channel may not exceed
            // its alpha.
            auto ch = [&](int shift) { return std::clamp(static_cast<int>((p >> shift) & 0xff) + d, 0, a); };
            row[x] = (static_cast<uint32_t>(a) << 24) | (static_cast<uint32_t>(ch(16)) << 16) |
                     (static_cast<uint32_t>(ch(8)) << 8) | static_cast<uint32_t>(ch(0));
        }
    }
    cairo_surface_mark_dirty(canvas.surface);
}

// Repeated box averages, which together come close to a Gaussian blur. Alpha is averaged along
// with the premultiplied colours, so transparent neighbours do not tint the edges. A radius below
// 1 leaves the surface untouched.
void blur(cairo_surface_t* surface, int radius)
{
    if (radius < 1) {
        return;
    }
    cairo_surface_flush(surface);
    const int w = cairo_image_surface_get_width(surface);
    const int h = cairo_image_surface_get_height(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    unsigned char* data = cairo_image_surface_get_data(surface);
    std::vector<uint32_t> buf(static_cast<size_t>(std::max(w, h)));
    auto pass = [&](bool horizontal) {
        const int lines = horizontal ? h : w;
        const int len = horizontal ? w : h;
        for (int l = 0; l < lines; ++l) {
            auto at = [&](int i) -> uint32_t& {
                const int x = horizontal ? i : l, y = horizontal ? l : i;
                return reinterpret_cast<uint32_t*>(data + static_cast<size_t>(y) * stride)[x];
            };
            // The line is copied because results are written in place, while the sliding sum still
            // has to subtract the original values.
            for (int i = 0; i < len; ++i) {
                buf[i] = at(i);
            }
            int sum[4] = {0, 0, 0, 0};
            // Positions outside the line add nothing, but the divisor stays the full window width,
            // so the picture fades at its borders. With radius 1, the first pixel of a line filled
            // with 90 becomes 180 / 3 = 60.
            auto add = [&](int i, int sign) {
                if (i < 0 || i >= len) {
                    return;
                }
                for (int c = 0; c < 4; ++c) {
                    sum[c] += sign * static_cast<int>((buf[i] >> (c * 8)) & 0xff);
                }
            };
            for (int i = -radius; i < radius; ++i) {
                add(i, 1);
            }
            const int n = 2 * radius + 1;
            for (int i = 0; i < len; ++i) {
                add(i + radius, 1);
                uint32_t out = 0;
                for (int c = 0; c < 4; ++c) {
                    out |= static_cast<uint32_t>(sum[c] / n) << (c * 8);
                }
                at(i) = out;
                add(i - radius, -1);
            }
        }
    };
    // Three rounds of both directions, so a pixel can spread up to three times the radius along
    // each axis.
    for (int k = 0; k < 3; ++k) {
        pass(true);
        pass(false);
    }
    cairo_surface_mark_dirty(surface);
}

namespace {

// pattern is the fontconfig query and fallback the file used when the query finds another family.
// path and cairoFace stay empty until initFonts fills them.
struct LoadedFace
{
    Face face;
    const char* pattern;
    const char* fallback;
    std::string path;
    cairo_font_face_t* cairoFace = nullptr;
};

// Also serves as the mark that initFonts has already run. The library stays open because the
// loaded faces depend on it.
FT_Library gLibrary = nullptr;
LoadedFace gFaces[] = {
    {Face::Sans,
     "Liberation Sans:style=Regular",
     "/usr/share/fonts/truetype/liberation/LiberationSans-Regular.ttf",
     {}},
    {Face::SansBold, "Liberation Sans:style=Bold", "/usr/share/fonts/truetype/liberation/LiberationSans-Bold.ttf", {}},
    {Face::Serif,
     "Liberation Serif:style=Regular",
     "/usr/share/fonts/truetype/liberation/LiberationSerif-Regular.ttf",
     {}},
    {Face::SerifBold,
     "Liberation Serif:style=Bold",
     "/usr/share/fonts/truetype/liberation/LiberationSerif-Bold.ttf",
     {}},
    {Face::Title, "Blankenburg", "/usr/share/fonts/truetype/blankenburg/Blankenburg_UNZ1A.ttf", {}},
};

// Does not test whether the fallback file exists; initFonts finds out when it opens the path. The
// strings fontconfig returns belong to match, so path is copied before match is destroyed.
std::string findFontFile(const char* pattern, const char* fallback)
{
    std::string path;
    FcPattern* pat = FcNameParse(reinterpret_cast<const FcChar8*>(pattern));
    FcConfigSubstitute(nullptr, pat, FcMatchPattern);
    FcDefaultSubstitute(pat);
    FcResult result;
    FcPattern* match = FcFontMatch(nullptr, pat, &result);
    FcChar8* file = nullptr;
    FcChar8* family = nullptr;
    if (match && FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch &&
        FcPatternGetString(match, FC_FAMILY, 0, &family) == FcResultMatch) {
        // Take the match only when it is the family asked for, so output never depends on
        // whatever substitute a machine happens to have.
        std::string want(pattern);
        // Leaves the family name alone: "Liberation Sans:style=Bold" becomes "Liberation Sans".
        // Without a colon find returns npos and the whole pattern is kept.
        want = want.substr(0, want.find(':'));
        if (want == reinterpret_cast<const char*>(family)) {
            path = reinterpret_cast<const char*>(file);
        }
    }
    if (match) {
        FcPatternDestroy(match);
    }
    FcPatternDestroy(pat);
    return path.empty() ? std::string(fallback) : path;
}

} // namespace

// Has to run before text is drawn or measured. Later calls return at once, but the check has no
// lock, so the first call belongs before any threads start; after that the table is only read.
void initFonts()
{
    if (gLibrary) {
        return;
    }
    FcInit();
    FT_Init_FreeType(&gLibrary);
    for (LoadedFace& f : gFaces) {
        f.path = findFontFile(f.pattern, f.fallback);
        FT_Face ft = nullptr;
        // A missing font ends the program, since drawing with a different face would change the
        // pictures.
        if (FT_New_Face(gLibrary, f.path.c_str(), 0, &ft) != 0) {
            std::fprintf(stderr, "quelm-resgen-art: cannot open font %s\n", f.path.c_str());
            std::exit(1);
        }
        // Cairo does not take over the FT_Face, which must outlive the font face made from it, so
        // it is not closed here.
        f.cairoFace = cairo_ft_font_face_create_for_ft_face(ft, 0);
    }
}

// The pointer refers to the table's own string, which is empty before initFonts. The size rule in
// setFont plays no part here: Title gives the title font's file.
const char* facePath(Face face)
{
    for (const LoadedFace& f : gFaces) {
        if (f.face == face) {
            return f.path.c_str();
        }
    }
    return "";
}

// Below this size the blackletter title face is not legible ("Tower" reads "Lower"): such
// labels are set in the bold serif instead.
constexpr double kSmallestTitleSize = 24;

void setFont(cairo_t* cr, Face face, double size)
{
    // Compares the size in user units, before any scaling of the context. The limit itself keeps
    // the title face: 24 uses it, while 20 falls back to SerifBold.
    if (face == Face::Title && size < kSmallestTitleSize) {
        face = Face::SerifBold;
    }
    for (const LoadedFace& f : gFaces) {
        if (f.face == face) {
            cairo_set_font_face(cr, f.cairoFace);
        }
    }
    cairo_set_font_size(cr, size);
    // Unhinted grey outlines: the same pixels on every machine with these font files.
    cairo_font_options_t* options = cairo_font_options_create();
    cairo_font_options_set_antialias(options, CAIRO_ANTIALIAS_GRAY);
    cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
    cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
    // Cairo copies the options, so they can be destroyed right away.
    cairo_set_font_options(cr, options);
    cairo_font_options_destroy(options);
}

// Returns the advance, which includes side bearings and trailing spaces, not the extent of the
// ink. text() aligns by the same measure, so a layout computed from this width matches what is
// drawn. The caller's font is restored.
double textWidth(cairo_t* cr, Face face, double size, const std::string& s)
{
    cairo_save(cr);
    setFont(cr, face, size);
    cairo_text_extents_t ext;
    cairo_text_extents(cr, s.c_str(), &ext);
    cairo_restore(cr);
    return ext.x_advance;
}

// y is the baseline, not the top of the letters. x is the left edge, centre or right edge
// depending on align: a label 40 wide at x = 100 starts at 100, 80 or 60.
void text(cairo_t* cr, Face face, double size, double x, double y, const std::string& s, Align align, Rgb fill,
          double alpha, double outline, Rgb outlineColor)
{
    cairo_save(cr);
    setFont(cr, face, size);
    cairo_text_extents_t ext;
    cairo_text_extents(cr, s.c_str(), &ext);
    double left = x;
    if (align == Align::Centre) {
        left = x - ext.x_advance / 2;
    } else if (align == Align::Right) {
        left = x - ext.x_advance;
    }
    cairo_new_path(cr);
    cairo_move_to(cr, left, y);
    cairo_text_path(cr, s.c_str());
    if (outline > 0) {
        setColor(cr, outlineColor, alpha * 0.9);
        // The stroke is centred on the letter edge and the fill then covers its inner half.
        // Doubling the width leaves the requested amount visible outside.
        cairo_set_line_width(cr, outline * 2);
        cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
        cairo_stroke_preserve(cr);
    }
    setColor(cr, fill, alpha);
    cairo_fill(cr);
    cairo_restore(cr);
}

// Draws frames row by row, each with its origin at its cell's corner: in 4 columns, frame 6 goes
// to column 2 of row 1. When frames is less than columns * rows, the last cells are left as they
// were.
void paintSheet(Canvas& canvas, int columns, int rows, int frames, const CellPainter& paint)
{
    const double cw = static_cast<double>(canvas.w) / columns;
    const double ch = static_cast<double>(canvas.h) / rows;
    for (int f = 0; f < frames; ++f) {
        cairo_save(canvas.cr);
        cairo_translate(canvas.cr, cw * (f % columns), ch * (f / columns));
        cairo_rectangle(canvas.cr, 0, 0, cw, ch);
        // Stops a frame from spilling into its neighbours, where it would show up as stray pixels
        // in another frame.
        cairo_clip(canvas.cr);
        cairo_new_path(canvas.cr);
        paint(canvas.cr, f, frames, cw, ch);
        cairo_restore(canvas.cr);
    }
}

// Maps a nominal square onto one of side size at (x, y). With size 23 and nominal 46 everything is
// halved, line widths included, and the point (46, 46) lands at (x + 23, y + 23). nominal must not
// be 0.
void inBox(cairo_t* cr, double x, double y, double size, double nominal, const std::function<void(cairo_t*)>& paint)
{
    cairo_save(cr);
    cairo_translate(cr, x, y);
    cairo_scale(cr, size / nominal, size / nominal);
    paint(cr);
    cairo_restore(cr);
}

double clamp01(double t) { return std::clamp(t, 0.0, 1.0); }
// Eases from 0 to 1 with zero slope at both ends; 0.25 gives 0.15625 and 0.5 stays 0.5. Input
// outside the range is clamped first, since the cubic would turn back beyond it.
double smooth(double t)
{
    t = clamp01(t);
    return t * t * (3 - 2 * t);
}

} // namespace resgen
