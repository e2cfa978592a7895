/*
 * Paints the backdrop pictures onto a cairo context, plus two figures reused as props: potion on
 * the tower's shelves and ghostFigure above the summoning circle. Scenes are built back to front,
 * so the order of calls decides what covers what. Positions are mostly fractions of w and h, while
 * many small sizes are fixed units that do not grow with the picture. All shapes share the
 * context's one current path, which cairo_save and cairo_restore do not cover, hence the many
 * cairo_new_path calls between shapes. Random detail comes from generators built from the caller's
 * seed, and every scene but the forest ends with a vignette over the finished picture.
 */
#include "Places.h"

#include "Scenery.h"

#include <cmath>

namespace resgen {

// Paints whichever layers have their bit set in the mask, always in the order sky, far, mid, near.
// With no known bit set nothing is drawn, and no layer clears what is already on the context, so
// layers can go to separate surfaces or be stacked on one. The horizon must be the same for all
// layers of one forest or they will not line up.
void forestScene(cairo_t* cr, double w, double h, double horizon, int layers, uint32_t seed, bool moonDisc)
{
    Rng rng(seed);
    const Palette& p = kForest;
    if (layers & kForestSky) {
        sky(cr, w, h, p.skyTop, p.skyBottom);
        stars(cr, rng, w, horizon, 90, 0.8);
        // The moon sits top left: the light of every picture comes from there. It hangs at the same
        // height in every layer (tied to the shared horizon), below the band where screens put titles
        // and clear of the tall near pine.
        const double moonX = w * 0.31, moonY = horizon * 0.5;
        glow(cr, moonX, moonY, w * 0.55, hex(0x9cc4ff), 0.35);
        // Without the disc only the halo is painted, leaving the place free for a moon drawn by
        // other means.
        if (moonDisc) {
            cairo_arc(cr, moonX, moonY, 16, 0, 2 * kPi);
            fillLit(cr, p.accent, moonX - 16, moonY - 16, 32, 32);
        }
        cairo_new_path(cr);
    }
    // Each layer has its own generator, seeded one apart. A layer therefore gets the same numbers
    // whether or not the others are drawn; with one shared generator, leaving out the sky would
    // move every hill and tree.
    Rng layerRng(seed + 1);
    if (layers & kForestFar) {
        // The ridge is blended part-way to the lower sky colour so that it looks distant. The mist
        // after it must come before the pines, which would otherwise be veiled by the ridge's
        // haze.
        hills(cr, layerRng, w, horizon - 30, 18, mix(p.far, p.skyBottom, 0.35), 2000);
        mist(cr, horizon - 30, 26, w, hex(0x9cc4ff), 0.25);
        pineLine(cr, layerRng, w, horizon, 60, p.far, 14);
        mist(cr, horizon + 5, 24, w, hex(0x8ab4e8), 0.3);
    }
    Rng midRng(seed + 2);
    if (layers & kForestMid) {
        // Nearness is shown by numbers: this row stands 70 below the far one and has size 120
        // against 60.
        pineLine(cr, midRng, w, horizon + 70, 120, p.mid, 8);
        mist(cr, horizon + 75, 30, w, hex(0x6f9ad0), 0.28);
        // Fireflies among the trees.
        for (int i = 0; i < 14; ++i) {
            glow(cr, midRng.range(0, w), midRng.range(horizon, horizon + 140), 5, hex(0xd6f7a0), 0.6);
        }
    }
    Rng nearRng(seed + 3);
    if (layers & kForestNear) {
        for (int i = 0; i < 3; ++i) {
            // Gives x = 0.02w, 0.95w and 0.12w with sizes 0.75h, 0.85h and 0.95h: two pines at the
            // left edge and one at the right, leaving the middle open. The foot lies 10 below the
            // picture so that no trunk base shows.
            pine(cr, i == 1 ? w * 0.95 : w * (0.02 + i * 0.05), h + 10, h * (0.75 + 0.1 * i), p.near);
        }
        hills(cr, nearRng, w, h - 30, 10, p.near, 100);
        // Rim light from the moon on the near ground.
        cairo_new_path(cr);
        for (int i = 0; i < 40; ++i) {
            // Here y is the tip of a blade 8 high. A draw of 10 puts it between h - 2 and h - 10,
            // a draw of 40 between h - 32 and h - 40, so blades stay within the bottom strip. All
            // 40 are collected in one path and stroked once.
            const double x = nearRng.range(0, w), y = h - nearRng.range(10, 40);
            cairo_move_to(cr, x, y + 8);
            cairo_line_to(cr, x + nearRng.range(-3, 3), y);
        }
        strokeLine(cr, mix(p.near, p.accent, 0.25), 1.2, 0.8);
        cairo_new_path(cr);
    }
}

// Draws a round flask standing on (x, y): the bulb's lowest point is exactly y, and the cork's top
// is at y - 1.02 * size. Callers can pass a shelf's top edge as y.
void potion(cairo_t* cr, double x, double y, double size, Rgb liquid)
{
    const double s = size;
    cairo_new_path(cr);
    cairo_arc(cr, x, y - s * 0.35, s * 0.35, 0, 2 * kPi);
    // The neck reaches 0.1 * size down into the bulb. Both are in one path filled once, so the
    // translucent glass does not double where they overlap.
    cairo_rectangle(cr, x - s * 0.1, y - s * 0.95, s * 0.2, s * 0.35);
    setColor(cr, hex(0xbfd8e8), 0.35);
    cairo_fill(cr);
    cairo_save(cr);
    // The liquid is a plain rectangle cut to shape by a clip slightly smaller than the bulb. For
    // size 20 the clip circle is centred at y - 7 with radius 6.6 and the surface lies at y - 9, a
    // little above the middle.
    cairo_arc(cr, x, y - s * 0.35, s * 0.33, 0, 2 * kPi);
    cairo_clip(cr);
    cairo_rectangle(cr, x - s, y - s * 0.45, 2 * s, s);
    fillLit(cr, liquid, x - s * 0.35, y - s * 0.7, s * 0.7, s * 0.7);
    // Lifts the clip; the outline, cork and glow below reach outside it and would be cut off.
    cairo_restore(cr);
    cairo_new_path(cr);
    cairo_arc(cr, x, y - s * 0.35, s * 0.35, 0, 2 * kPi);
    strokeLine(cr, hex(0x20242c), 0.8, 0.8);
    cairo_new_path(cr);
    cairo_rectangle(cr, x - s * 0.12, y - s * 1.02, s * 0.24, s * 0.12);
    setColor(cr, hex(0x8a5a30));
    cairo_fill(cr);
    glow(cr, x, y - s * 0.3, s * 0.6, liquid, 0.3);
    cairo_arc(cr, x - s * 0.13, y - s * 0.48, s * 0.07, 0, 2 * kPi);
    setColor(cr, {1, 1, 1}, 0.7);
    cairo_fill(cr);
}

// The figure spans y - 0.55 * size to y + 0.5 * size, so (x, y) is near its middle, not its foot.
// Every part multiplies its own opacity by alpha, so alpha fades the whole ghost evenly.
void ghostFigure(cairo_t* cr, double x, double y, double size, Rgb tint, double alpha)
{
    const double s = size;
    glow(cr, x, y, s * 0.9, tint, 0.35 * alpha);
    cairo_new_path(cr);
    cairo_move_to(cr, x - s * 0.35, y + s * 0.5);
    cairo_curve_to(cr, x - s * 0.45, y - s * 0.1, x - s * 0.35, y - s * 0.55, x, y - s * 0.55);
    cairo_curve_to(cr, x + s * 0.35, y - s * 0.55, x + s * 0.45, y - s * 0.1, x + s * 0.35, y + s * 0.5);
    for (int i = 0; i < 4; ++i) {
        // Cuts the hem into four notches from right to left. For i = 0 the notch peaks at x +
        // 0.2625s and comes down at x + 0.175s; for i = 3 it comes down at x - 0.35s, the starting
        // point. The 0.0875 is half of 0.7 / 4, so changing the count means changing it too.
        const double x0 = x + s * 0.35 - s * 0.7 * (i + 0.5) / 4;
        cairo_line_to(cr, x0, y + s * 0.38);
        cairo_line_to(cr, x0 - s * 0.0875, y + s * 0.5);
    }
    cairo_close_path(cr);
    fillVertical(cr, lighter(tint, 0.6), tint, y - s * 0.55, y + s * 0.5, 0.85 * alpha);
    strokeLine(cr, darker(tint, 0.3), 1, 0.6 * alpha);
    cairo_new_path(cr);
    cairo_arc(cr, x - s * 0.12, y - s * 0.2, s * 0.06, 0, 2 * kPi);
    // cairo joins this arc to the first eye with a line, but closing the path for the fill runs
    // back along the same line, so no extra area is painted.
    cairo_arc(cr, x + s * 0.12, y - s * 0.2, s * 0.06, 0, 2 * kPi);
    setColor(cr, hex(0x101828), alpha);
    cairo_fill(cr);
}

void mineScene(cairo_t* cr, double w, double h, uint32_t seed)
{
    const Palette& p = kMine;
    rockWall(cr, 0, 0, w, h, p.mid, seed);
    Rng rng(seed);
    // Timber supports.
    for (double x : {w * 0.08, w * 0.92}) {
        cairo_rectangle(cr, x - 9, 0, 18, h);
        fillVertical(cr, hex(0x7a5230), hex(0x4a2e18), 0, h);
        strokeLine(cr, hex(0x24160a), 1.2);
        cairo_new_path(cr);
    }
    cairo_rectangle(cr, 0, h * 0.08, w, 16);
    fillVertical(cr, hex(0x8a5e36), hex(0x4a2e18), h * 0.08, h * 0.08 + 16);
    strokeLine(cr, hex(0x24160a), 1.2);
    cairo_new_path(cr);
    // Crystal veins glinting in the rock.
    for (int i = 0; i < 9; ++i) {
        // The range keeps the centre of each cluster between the two posts, which stand at 0.08w
        // and 0.92w.
        const double x = rng.range(w * 0.15, w * 0.85), y = rng.range(h * 0.2, h * 0.95);
        const double s = rng.range(8, 18);
        glow(cr, x, y, s * 2, hex(0x6fe3ff), 0.35);
        // Three shards make a cluster: the middle one upright at full size, the side ones at 0.7
        // of it, tilted 0.4 radians outward. For s = 10 the side shards have size 7 and stand 3.5
        // to either side.
        for (int k = -1; k <= 1; ++k) {
            // Saved per shard, or each shift and turn would add to the one before.
            cairo_save(cr);
            cairo_translate(cr, x + k * s * 0.35, y);
            cairo_rotate(cr, k * 0.4);
            emblemPath(cr, Emblem::Crystal, 0, -s * 0.3 * (1 - std::abs(k) * 0.3), s * (1 - std::abs(k) * 0.3));
            fillLit(cr, hex(0x4fc8f0), -s / 2, -s, s, s);
            strokeLine(cr, hex(0x104060), 0.8);
            cairo_new_path(cr);
            cairo_restore(cr);
        }
    }
    // Lanterns hanging from the beam: the warm light of the mine.
    for (double x : {w * 0.28, w * 0.72}) {
        // The lamp's centre is 40 below the beam's top. The beam is 16 thick and the lamp reaches
        // 10 up, which leaves a cord 14 long.
        const double y = h * 0.08 + 40;
        glow(cr, x, y, w * 0.35, p.accent, 0.35);
        cairo_move_to(cr, x, h * 0.08 + 16);
        cairo_line_to(cr, x, y - 10);
        strokeLine(cr, hex(0x201810), 1.2);
        cairo_new_path(cr);
        roundedRect(cr, x - 7, y - 10, 14, 20, 3);
        setColor(cr, hex(0xffe2a0));
        cairo_fill_preserve(cr);
        strokeLine(cr, hex(0x3a2a18), 2);
        cairo_new_path(cr);
    }
    vignette(cr, w, h, 0.6);
}

void smithyScene(cairo_t* cr, double w, double h, uint32_t seed)
{
    const Palette& p = kSmithy;
    brickWall(cr, 0, 0, w, h, p.mid, seed);
    // Forge mouth with fire, bottom centre.
    const double fx = w * 0.5, fy = h * 0.62;
    glow(cr, fx, fy, w * 0.7, p.accent, 0.55);
    cairo_new_path(cr);
    cairo_move_to(cr, fx - w * 0.28, fy + h * 0.12);
    cairo_line_to(cr, fx - w * 0.28, fy - h * 0.02);
    // Angles grow clockwise on screen because y points down, so pi to 2 pi runs over the top. The
    // arc starts where the left side ended and finishes above the right foot.
    cairo_arc(cr, fx, fy - h * 0.02, w * 0.28, kPi, 2 * kPi);
    cairo_line_to(cr, fx + w * 0.28, fy + h * 0.12);
    cairo_close_path(cr);
    setColor(cr, hex(0x1a0a06));
    cairo_fill_preserve(cr);
    strokeLine(cr, hex(0x2a1410), 6);
    cairo_new_path(cr);
    Rng rng(seed + 5);
    for (int i = 0; i < 9; ++i) {
        // Nine flames spaced 0.055w run from fx - 0.22w to fx + 0.22w, inside the mouth's
        // half-width of 0.28w.
        const double x = fx - w * 0.22 + i * w * 0.055;
        const double fh = h * rng.range(0.08, 0.16);
        cairo_move_to(cr, x - 9, fy + h * 0.1);
        cairo_curve_to(cr, x - 10, fy + h * 0.1 - fh * 0.5, x + 2, fy + h * 0.1 - fh * 0.8, x, fy + h * 0.1 - fh);
        cairo_curve_to(cr, x + 6, fy + h * 0.1 - fh * 0.6, x + 10, fy + h * 0.1 - fh * 0.3, x + 9, fy + h * 0.1);
        cairo_close_path(cr);
    }
    // The flames are filled as one path and share one gradient, given from the bottom up: pale at
    // the base, orange at fy - 0.06h. That is the tip of the tallest possible flame, 0.16h above
    // the base, so shorter ones stay paler.
    fillVertical(cr, hex(0xfff0a0), hex(0xff5a10), fy + h * 0.1, fy - h * 0.06);
    cairo_new_path(cr);
    // Sparks rising.
    for (int i = 0; i < 30; ++i) {
        glow(cr, fx + rng.range(-w * 0.3, w * 0.3), rng.range(h * 0.1, fy), rng.range(1.5, 3), hex(0xffc060), 0.9);
    }
    // Anvil in front.
    cairo_save(cr);
    emblemPath(cr, Emblem::Anvil, w * 0.5, h * 0.88, w * 0.45);
    fillLit(cr, hex(0x50545c), w * 0.28, h * 0.78, w * 0.45, h * 0.2);
    strokeLine(cr, hex(0x14161a), 1.5);
    cairo_new_path(cr);
    cairo_restore(cr);
    // Tools leaning at the foot of the wall either side of the anvil. (The upper wall stays bare:
    // the Smith's screens put their titles, buttons and weapon slots there.)
    paintEmblem(cr, Emblem::Hammer, w * 0.14, h * 0.84, w * 0.11, hex(0x8a8e96));
    paintEmblem(cr, Emblem::Sword, w * 0.86, h * 0.84, w * 0.11, hex(0x8a8e96));
    vignette(cr, w, h, 0.6);
}

void towerScene(cairo_t* cr, double w, double h, uint32_t seed)
{
    const Palette& p = kTower;
    brickWall(cr, 0, 0, w, h, hex(0x4a4060), seed);
    cairo_rectangle(cr, 0, 0, w, h);
    setColor(cr, p.skyTop, 0.35);
    cairo_fill(cr);
    // Arched window onto the night, upper left.
    const double wx = w * 0.3, wy = h * 0.1, ww = w * 0.3, wh = h * 0.3;
    cairo_new_path(cr);
    cairo_move_to(cr, wx, wy + wh);
    cairo_line_to(cr, wx, wy + ww / 2);
    cairo_arc(cr, wx + ww / 2, wy + ww / 2, ww / 2, kPi, 2 * kPi);
    cairo_line_to(cr, wx + ww, wy + wh);
    cairo_close_path(cr);
    cairo_save(cr);
    // Keeps the arch as the current path, so the night sky can fill it at once while the clip
    // holds back what follows. The stars are given the whole picture's width and rely on the clip
    // to stay in the window.
    cairo_clip_preserve(cr);
    fillVertical(cr, p.skyTop, p.skyBottom, wy, wy + wh);
    Rng rng(seed);
    stars(cr, rng, w, wy + wh, 60, 0.9);
    cairo_arc(cr, wx + ww * 0.3, wy + ww * 0.35, ww * 0.12, 0, 2 * kPi);
    setColor(cr, hex(0xe8f0ff));
    cairo_fill(cr);
    cairo_restore(cr);
    strokeLine(cr, hex(0x1c1630), 5);
    cairo_new_path(cr);
    cairo_move_to(cr, wx + ww / 2, wy);
    cairo_line_to(cr, wx + ww / 2, wy + wh);
    cairo_move_to(cr, wx, wy + wh * 0.6);
    cairo_line_to(cr, wx + ww, wy + wh * 0.6);
    strokeLine(cr, hex(0x1c1630), 2.5);
    cairo_new_path(cr);
    lightBeams(cr, wx + ww * 0.5, wy + wh * 0.5, h * 0.6, 0.08, hex(0xb0c8ff), 0.12);
    // Shelves of potions on the right; none in the band where the Tower's success screen writes
    // its large title (about 0.36 to 0.47 of the height).
    const Rgb liquids[] = {hex(0x7ae0c8), hex(0xd070ff), hex(0xff6a4a), hex(0xa4e22f), hex(0x46a8f0)};
    const double shelves[] = {0.22, 0.56, 0.72};
    // The bound must match the number of entries in shelves.
    for (int s = 0; s < 3; ++s) {
        const double sy = h * shelves[s];
        cairo_rectangle(cr, w * 0.68, sy, w * 0.3, 5);
        fillVertical(cr, hex(0x7a5230), hex(0x3a2410), sy, sy + 5);
        cairo_new_path(cr);
        for (int k = 0; k < 4; ++k) {
            // The colour index starts two further on for each shelf and wraps at the five colours:
            // shelf 0 shows 0, 1, 2, 3, shelf 1 shows 2, 3, 4, 0 and shelf 2 shows 4, 0, 1, 2.
            // Bottles stand right on sy, the board's top edge.
            potion(cr, w * (0.71 + k * 0.075), sy, w * 0.06, liquids[(s * 2 + k) % 5]);
        }
    }
    // Magic circle glowing on the floor.
    cairo_save(cr);
    cairo_translate(cr, w * 0.5, h * 0.85);
    cairo_scale(cr, 1, 0.35);
    glow(cr, 0, 0, w * 0.45, p.accent, 0.5);
    cairo_arc(cr, 0, 0, w * 0.32, 0, 2 * kPi);
    // Restoring before the stroke keeps the flattened ellipse but drops the scale from the pen.
    // Stroked under the scale, the line would be thinner at the front and back than at the sides.
    cairo_restore(cr);
    strokeLine(cr, lighter(p.accent, 0.3), 1.5, 0.8);
    cairo_new_path(cr);
    vignette(cr, w, h, 0.6);
}

void tavernScene(cairo_t* cr, double w, double h, uint32_t seed)
{
    const Palette& p = kTavern;
    planks(cr, 0, 0, w, h, p.mid, seed);
    // Hearth glow at the lower left, candles on the beam.
    glow(cr, w * 0.2, h * 0.75, w * 0.7, p.accent, 0.45);
    cairo_rectangle(cr, 0, h * 0.15, w, 14);
    fillVertical(cr, hex(0x6a4222), hex(0x2a1808), h * 0.15, h * 0.15 + 14);
    cairo_new_path(cr);
    for (int i = 0; i < 4; ++i) {
        const double x = w * (0.15 + i * 0.23);
        // The candle's foot is the beam's top edge at 0.15h, so it has to move with the beam.
        cairo_rectangle(cr, x - 3, h * 0.15 - 14, 6, 14);
        setColor(cr, hex(0xf0e0c0));
        cairo_fill(cr);
        glow(cr, x, h * 0.15 - 18, 26, p.accent, 0.7);
        emblemPath(cr, Emblem::Flame, x, h * 0.15 - 19, 8);
        setColor(cr, hex(0xffe090));
        cairo_fill(cr);
    }
    // Mugs on the counter.
    cairo_rectangle(cr, 0, h * 0.8, w, h * 0.2);
    fillVertical(cr, hex(0x7a4a22), hex(0x2a1608), h * 0.8, h);
    cairo_new_path(cr);
    for (int i = 0; i < 3; ++i) {
        // Raised by 12, half the mug's size of 24, to rest on the counter's edge.
        paintEmblem(cr, Emblem::Mug, w * (0.55 + i * 0.14), h * 0.8 - 12, 24, hex(0xc89050));
    }
    vignette(cr, w, h, 0.55);
}

// Nothing here is random, so any seed gives the same hall.
void hallScene(cairo_t* cr, double w, double h, uint32_t seed)
{
    const Palette& p = kArena;
    sky(cr, w, h, hex(0x2a2418), hex(0x4a3a24));
    // Marble columns with red banners between them.
    for (int i = 0; i < 4; ++i) {
        const double x = w * (0.1 + i * 0.27);
        cairo_rectangle(cr, x - 14, h * 0.08, 28, h * 0.85);
        cairo_pattern_t* g = cairo_pattern_create_linear(x - 14, 0, x + 14, 0);
        cairo_pattern_add_color_stop_rgb(g, 0, 0.92, 0.88, 0.8);
        cairo_pattern_add_color_stop_rgb(g, 1, 0.5, 0.45, 0.38);
        cairo_set_source(cr, g);
        cairo_fill(cr);
        // Drops only this function's reference; the context holds its own for as long as the
        // pattern is its source.
        cairo_pattern_destroy(g);
        for (int k = -1; k <= 1; ++k) {
            cairo_move_to(cr, x + k * 7, h * 0.1);
            cairo_line_to(cr, x + k * 7, h * 0.92);
        }
        strokeLine(cr, hex(0x6a604c), 1, 0.6);
        cairo_new_path(cr);
        if (i < 3) {
            // Half of the 0.27w column spacing, which centres the banner in the gap; four columns
            // leave three gaps.
            const double bx = x + w * 0.135;
            cairo_move_to(cr, bx - 18, h * 0.12);
            cairo_line_to(cr, bx + 18, h * 0.12);
            cairo_line_to(cr, bx + 18, h * 0.42);
            cairo_line_to(cr, bx, h * 0.36);
            cairo_line_to(cr, bx - 18, h * 0.42);
            cairo_close_path(cr);
            fillLit(cr, p.accent, bx - 18, h * 0.12, 36, h * 0.3);
            strokeLine(cr, hex(0x3a0a0a), 1);
            cairo_new_path(cr);
            paintEmblem(cr, Emblem::Scroll, bx, h * 0.24, 18, hex(0xf0d890));
        }
    }
    // Lintel and floor are painted after the columns and overlap their ends by 0.01h each, hiding
    // the cut edges.
    cairo_rectangle(cr, 0, h * 0.02, w, h * 0.07);
    fillVertical(cr, hex(0xd8ccb0), hex(0x8a7a60), h * 0.02, h * 0.09);
    cairo_new_path(cr);
    cairo_rectangle(cr, 0, h * 0.92, w, h * 0.08);
    fillVertical(cr, hex(0x8a7a60), hex(0x3a3020), h * 0.92, h);
    cairo_new_path(cr);
    glow(cr, w * 0.2, h * 0.1, w * 0.7, hex(0xfff0c0), 0.25);
    (void)seed;
    vignette(cr, w, h, 0.6);
}

void summoningScene(cairo_t* cr, double w, double h, uint32_t seed)
{
    sky(cr, w, h, hex(0x0c0820), hex(0x2a1448));
    Rng rng(seed);
    stars(cr, rng, w, h * 0.5, 70, 0.7);
    cairo_save(cr);
    cairo_translate(cr, w * 0.5, h * 0.72);
    cairo_scale(cr, 1, 0.38);
    glow(cr, 0, 0, w * 0.55, hex(0x9a60ff), 0.6);
    for (double r : {w * 0.42, w * 0.34}) {
        cairo_arc(cr, 0, 0, r, 0, 2 * kPi);
    }
    // The star's outer radius equals the inner ring's, so its points touch that ring, and the -pi
    // / 2 turns one point upward.
    starPath(cr, 0, 0, w * 0.34, w * 0.13, 5, -kPi / 2);
    cairo_restore(cr);
    // Stroked after the restore so the line has an even width all round the flattened rings.
    strokeLine(cr, hex(0xd0b0ff), 1.6, 0.9);
    cairo_new_path(cr);
    ghostFigure(cr, w * 0.5, h * 0.5, w * 0.3, hex(0xb8d8ff), 0.9);
    for (int i = 0; i < 20; ++i) {
        glow(cr, rng.range(0, w), rng.range(h * 0.4, h), 4, hex(0xd0b0ff), 0.6);
    }
    vignette(cr, w, h, 0.5);
}

void duelScene(cairo_t* cr, double w, double h, uint32_t seed)
{
    const Palette& p = kArena;
    sky(cr, w, h * 0.5, p.skyTop, p.skyBottom);
    // Stands of the arena.
    for (int i = 0; i < 5; ++i) {
        const double y = h * (0.22 + i * 0.05);
        cairo_rectangle(cr, 0, y, w, h * 0.05);
        // Dividing by 5.0 keeps the blend fractional, 0 to 0.8 over the five rows; with an integer
        // 5 it would be 0 for each row.
        fillVertical(cr, mix(p.mid, p.near, i / 5.0), darker(p.mid, 0.3), y, y + h * 0.05);
        cairo_new_path(cr);
    }
    Rng rng(seed);
    for (int i = 0; i < 120; ++i) {
        // Spectators reach down to 0.46h at most, and the sand painted next from 0.47h covers any
        // dot that hangs over the edge.
        cairo_arc(cr, rng.range(0, w), h * (0.22 + rng.range(0, 0.24)), 2, 0, 2 * kPi);
        const Rgb crowd[] = {hex(0x8a3a2a), hex(0x3a5a8a), hex(0xd8c090), hex(0x4a6a3a)};
        setColor(cr, crowd[rng.below(4)], 0.8);
        cairo_fill(cr);
    }
    cairo_rectangle(cr, 0, h * 0.47, w, h * 0.53);
    fillVertical(cr, hex(0xe0c490), hex(0xa88a58), h * 0.47, h);
    cairo_new_path(cr);
    paintEmblem(cr, Emblem::Sword, w * 0.5, h * 0.68, w * 0.42, hex(0xd8dde6));
    cairo_save(cr);
    // Shift and flip together map x to w - x. The centre 0.5w maps onto itself, so the mirrored
    // sword crosses the first at the same spot.
    cairo_translate(cr, w, 0);
    cairo_scale(cr, -1, 1);
    paintEmblem(cr, Emblem::Sword, w * 0.5, h * 0.68, w * 0.42, hex(0xd8dde6));
    cairo_restore(cr);
    vignette(cr, w, h, 0.45);
}

} // namespace resgen
