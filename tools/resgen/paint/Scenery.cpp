/*
 * Paints scene backdrops and props with cairo: skies, tree lines, hills, textured walls, framed
 * panels and small buildings. Shapes go straight over what the context already holds, so a scene
 * is built from back to front. The context's current path is shared state: shadow, fill and stroke
 * helpers run in a row on one outline, so cairo_new_path has to separate it from the next.
 * Variation comes from a caller's Rng, which moves on with each draw, or from a seed. Cairo's y
 * grows downwards, so heights are subtracted from a base line.
 */
#include "Scenery.h"

#include <cmath>

namespace resgen {

// Colours are matched by position, so the palettes must all list their seven in the same order.
const Palette kForest{hex(0x07132e), hex(0x1f4f86), hex(0x2a5a8f), hex(0x173a66),
                      hex(0x0a1d3a), hex(0xd8ecff), hex(0x8fb8e8)};
const Palette kMine{hex(0x120c08), hex(0x3a2818), hex(0x4e3a26), hex(0x362618),
                    hex(0x1e140c), hex(0xffb347), hex(0xc08a4a)};
const Palette kSmithy{hex(0x140908), hex(0x4a1c10), hex(0x5a2a1c), hex(0x3a1a12),
                      hex(0x1e0e0a), hex(0xff6a1a), hex(0xb8763a)};
const Palette kTower{hex(0x0e0820), hex(0x2e1c52), hex(0x3c2a66), hex(0x281a48),
                     hex(0x140c28), hex(0x7ae0c8), hex(0xa890e0)};
const Palette kTown{hex(0x5a94c8), hex(0xbfe0f0), hex(0x7aa858), hex(0x5f8f3a),
                    hex(0x3f6a28), hex(0xffd27a), hex(0xc8a870)};
const Palette kArena{hex(0x6a88b0), hex(0xe8d0a0), hex(0xc8a870), hex(0xa88a60),
                     hex(0x7a6040), hex(0xb02a2a), hex(0xd8b060)};
const Palette kTavern{hex(0x1a0e06), hex(0x4a2a14), hex(0x6a4020), hex(0x4a2c16),
                      hex(0x24140a), hex(0xffc060), hex(0xc89050)};

void sky(cairo_t* cr, double w, double h, Rgb top, Rgb bottom)
{
    cairo_new_path(cr);
    cairo_rectangle(cr, 0, 0, w, h);
    fillVertical(cr, top, bottom, 0, h);
    cairo_new_path(cr);
}

void stars(cairo_t* cr, Rng& rng, double w, double h, int count, double alpha)
{
    for (int i = 0; i < count; ++i) {
        const double x = rng.range(0, w), y = rng.range(0, h), r = rng.range(0.4, 1.2);
        // cairo_arc draws a line from any existing current point, so the path must be empty on
        // entry; cairo_fill empties it again for the next star.
        cairo_arc(cr, x, y, r, 0, 2 * kPi);
        // Stars dim towards the horizon: the last factor falls from 1 at y = 0 through 0.65 at
        // half height to 0.3 at y = h.
        setColor(cr, {1, 1, 1}, alpha * rng.range(0.3, 1.0) * (1 - y / h * 0.7));
        cairo_fill(cr);
    }
}

void pine(cairo_t* cr, double x, double baseY, double height, Rgb color)
{
    const double w = height * 0.42;
    cairo_new_path(cr);
    cairo_move_to(cr, x, baseY - height);
    const int tiers = 4;
    // Walks down the right side, each tier a branch tip followed by a notch slightly higher and
    // closer in. For height 100 the tips lie 77.5, 55, 32.5 and 10 above the base, with half
    // widths 5.25 to 21.
    for (int i = 1; i <= tiers; ++i) {
        const double y = baseY - height + height * 0.9 * i / tiers;
        const double hw = w * 0.5 * i / tiers;
        cairo_line_to(cr, x + hw, y);
        cairo_line_to(cr, x + hw * 0.45, y - height * 0.04);
    }
    cairo_line_to(cr, x + w * 0.06, baseY);
    cairo_line_to(cr, x - w * 0.06, baseY);
    // The left side mirrors the right from the bottom up, notch before tip, so the outline closes
    // without crossing itself.
    for (int i = tiers; i >= 1; --i) {
        const double y = baseY - height + height * 0.9 * i / tiers;
        const double hw = w * 0.5 * i / tiers;
        cairo_line_to(cr, x - hw * 0.45, y - height * 0.04);
        cairo_line_to(cr, x - hw, y);
    }
    cairo_close_path(cr);
    setColor(cr, color);
    cairo_fill(cr);
}

void pineLine(cairo_t* cr, Rng& rng, double w, double baseY, double height, Rgb color, int count)
{
    // Solid ground under the trees, in their colour, hides trunks that end below baseY.
    cairo_rectangle(cr, 0, baseY - 1, w, 2000);
    setColor(cr, color);
    cairo_fill(cr);
    for (int i = 0; i < count; ++i) {
        // Needs a count of at least 2, since the gaps number count - 1. With w = 300 and count = 4
        // the trees stand near 0, 100, 200 and 300, each shifted by up to 30.
        const double x = (i + rng.range(-0.3, 0.3)) * w / (count - 1);
        pine(cr, x, baseY + rng.range(0, height * 0.1), height * rng.range(0.7, 1.15), color);
    }
}

void hills(cairo_t* cr, Rng& rng, double w, double baseY, double amp, Rgb color, double fill)
{
    cairo_new_path(cr);
    cairo_move_to(cr, 0, baseY + fill);
    const double p1 = rng.range(0, 6), p2 = rng.range(0, 6);
    for (int x = 0; x <= static_cast<int>(w); x += 4) {
        // The weights 0.6 and 0.4 add up to 1, so the ridge stays within amp of baseY; fill should
        // exceed amp to keep the bottom edge below the deepest dip.
        cairo_line_to(cr, x, baseY - amp * (0.6 * std::sin(x / w * 5 + p1) + 0.4 * std::sin(x / w * 11 + p2)));
    }
    cairo_line_to(cr, w, baseY + fill);
    cairo_close_path(cr);
    setColor(cr, color);
    cairo_fill(cr);
}

void mist(cairo_t* cr, double y, double band, double w, Rgb color, double alpha)
{
    // band is half the height: y = 200 and band = 30 fade in from 170, peak at 200 and vanish at
    // 230.
    cairo_pattern_t* p = cairo_pattern_create_linear(0, y - band, 0, y + band);
    cairo_pattern_add_color_stop_rgba(p, 0, color.r, color.g, color.b, 0);
    cairo_pattern_add_color_stop_rgba(p, 0.5, color.r, color.g, color.b, alpha);
    cairo_pattern_add_color_stop_rgba(p, 1, color.r, color.g, color.b, 0);
    cairo_set_source(cr, p);
    cairo_rectangle(cr, 0, y - band, w, band * 2);
    cairo_fill(cr);
    // cairo_set_source holds its own reference, so this releases only the local one.
    cairo_pattern_destroy(p);
}

void vignette(cairo_t* cr, double w, double h, double alpha)
{
    // The clear inner circle sits up and left of the centre, so the lower right darkens more. At
    // 400 x 300 its radius is 90 and the outer one 300; the corners, 250 from the centre, stay
    // short of full alpha.
    cairo_pattern_t* p =
        cairo_pattern_create_radial(w * 0.45, h * 0.4, std::min(w, h) * 0.3, w / 2, h / 2, std::max(w, h) * 0.75);
    cairo_pattern_add_color_stop_rgba(p, 0, 0, 0, 0, 0);
    cairo_pattern_add_color_stop_rgba(p, 1, 0, 0, 0, alpha);
    cairo_set_source(cr, p);
    cairo_rectangle(cr, 0, 0, w, h);
    cairo_fill(cr);
    cairo_pattern_destroy(p);
}

void rockWall(cairo_t* cr, double x, double y, double w, double h, Rgb color, uint32_t seed)
{
    cairo_save(cr);
    cairo_translate(cr, x, y);
    paintPixels(cr, static_cast<int>(w), static_cast<int>(h), [&](int px, int py) {
        const double n = fractalNoise(px / 38.0, py / 38.0, seed, 4);
        // Folding the noise about 0.5 makes crests of its middle values: 0.5 gives 1, while 0.3
        // and 0.7 both give 0.6.
        const double ridge = 1 - std::fabs(fractalNoise(px / 22.0, py / 22.0, seed + 9, 3) * 2 - 1);
        // Light from the top left: compare with the noise a step up-left.
        const double n2 = fractalNoise((px - 2) / 38.0, (py - 2) / 38.0, seed, 4);
        // n - n2 is the slope along the light. With n = 0.55, n2 = 0.54 and ridge = 0.9 the shade
        // is 0.75 + 0.06 + 0.225 + 0.025 = 1.06.
        const double shade = 0.75 + (n - n2) * 6 + ridge * 0.25 + (n - 0.5) * 0.5;
        return Rgba{color.r * shade, color.g * shade, color.b * shade, 1};
    });
    cairo_restore(cr);
}

void brickWall(cairo_t* cr, double x, double y, double w, double h, Rgb color, uint32_t seed)
{
    cairo_save(cr);
    cairo_rectangle(cr, x, y, w, h);
    cairo_clip(cr);
    setColor(cr, darker(color, 0.6));
    cairo_paint(cr);
    // A local generator keeps the wall independent of other drawing. One draw is spent per brick,
    // clipped ones too, so a changed column count reshuffles the shades of later rows.
    Rng rng(seed);
    const double bw = 28, bh = 13;
    for (int row = 0; row * bh < h + bh; ++row) {
        // Starting at -1 fills the gap that the half-brick shift leaves at the left of odd rows;
        // the clip trims the overhang.
        for (int col = -1; col * bw < w + bw; ++col) {
            const double bx = x + col * bw + (row % 2 ? bw / 2 : 0), by = y + row * bh;
            const Rgb c = mix(color, darker(color, 0.35), rng.next());
            cairo_new_path(cr);
            roundedRect(cr, bx + 1, by + 1, bw - 2, bh - 2, 2);
            fillVertical(cr, lighter(c, 0.12), darker(c, 0.12), by, by + bh);
            cairo_new_path(cr);
            cairo_move_to(cr, bx + 2, by + 1.5);
            cairo_line_to(cr, bx + bw - 3, by + 1.5);
            strokeLine(cr, lighter(c, 0.3), 0.8, 0.5);
            cairo_new_path(cr);
        }
    }
    cairo_restore(cr);
}

void planks(cairo_t* cr, double x, double y, double w, double h, Rgb color, uint32_t seed)
{
    cairo_save(cr);
    cairo_rectangle(cr, x, y, w, h);
    cairo_clip(cr);
    cairo_translate(cr, x, y);
    paintPixels(cr, static_cast<int>(w), static_cast<int>(h), [&](int px, int py) {
        const int plank = px / 32;
        // The noise changes ten times faster down than across, giving streaks; the plank number
        // alters offset and seed, so the grain breaks at each joint.
        const double grainV = fractalNoise(px / 40.0 + plank * 3.1, py / 4.0, seed + plank, 3);
        // The last term tints neighbouring planks differently: 0, 0.06, 0.12, 0.03, 0.09, then
        // again from 0.
        double shade = 0.8 + 0.35 * grainV + ((plank * 37) % 5) * 0.03;
        const int edge = px % 32;
        if (edge == 0) {
            shade *= 0.45;
        } else if (edge == 1) {
            shade *= 1.2;
        }
        return Rgba{color.r * shade, color.g * shade, color.b * shade, 1};
    });
    cairo_restore(cr);
}

void rivet(cairo_t* cr, double x, double y, double r, Rgb metal)
{
    cairo_new_path(cr);
    cairo_arc(cr, x, y, r, 0, 2 * kPi);
    fillLit(cr, lighter(metal, 0.2), x - r, y - r, 2 * r, 2 * r);
    strokeLine(cr, darker(metal, 0.7), 0.6);
    cairo_new_path(cr);
}

void metalPanel(cairo_t* cr, double x, double y, double w, double h, double r, Rgb metal, Rgb trim)
{
    cairo_save(cr);
    cairo_new_path(cr);
    roundedRect(cr, x, y, w, h, r);
    dropShadow(cr, 1.5, 2.5, 0.45);
    fillVertical(cr, lighter(metal, 0.25), darker(metal, 0.35), y, y + h);
    strokeLine(cr, darker(metal, 0.8), 1.5);
    cairo_new_path(cr);
    // The inset frames need w and h above 9. Their radii shrink with the inset but stop at 1: r =
    // 8 gives 6 and 5, r = 2 gives 1 and 1.
    roundedRect(cr, x + 3, y + 3, w - 6, h - 6, std::max(1.0, r - 2));
    strokeLine(cr, trim, 1.6, 0.9);
    cairo_new_path(cr);
    roundedRect(cr, x + 4.5, y + 4.5, w - 9, h - 9, std::max(1.0, r - 3));
    strokeLine(cr, darker(trim, 0.6), 0.8, 0.7);
    cairo_new_path(cr);
    // Top highlight line.
    cairo_move_to(cr, x + r, y + 1.2);
    cairo_line_to(cr, x + w - r, y + 1.2);
    strokeLine(cr, {1, 1, 1}, 1, 0.35);
    // cairo_restore does not bring back the path, so it must be cleared by hand.
    cairo_new_path(cr);
    cairo_restore(cr);
}

void house(cairo_t* cr, double x, double y, double w, double h, Rgb wall, Rgb roof)
{
    // x is the middle and y the ground line. For h = 100 the walls take 55 and the roof the
    // remaining 45.
    const double wallH = h * 0.55;
    cairo_new_path(cr);
    cairo_rectangle(cr, x - w / 2, y - wallH, w, wallH);
    dropShadow(cr, 2, 2, 0.35);
    fillVertical(cr, lighter(wall, 0.15), darker(wall, 0.2), y - wallH, y);
    strokeLine(cr, darker(wall, 0.7), 1);
    cairo_new_path(cr);
    cairo_move_to(cr, x - w / 2 - 3, y - wallH);
    cairo_line_to(cr, x, y - h);
    cairo_line_to(cr, x + w / 2 + 3, y - wallH);
    cairo_close_path(cr);
    fillLit(cr, roof, x - w / 2, y - h, w, h - wallH);
    strokeLine(cr, darker(roof, 0.7), 1);
    cairo_new_path(cr);
    // Lit window and door.
    cairo_rectangle(cr, x - w * 0.3, y - wallH * 0.7, w * 0.18, wallH * 0.3);
    setColor(cr, hex(0xffd27a));
    cairo_fill(cr);
    cairo_rectangle(cr, x + w * 0.08, y - wallH * 0.6, w * 0.2, wallH * 0.6);
    setColor(cr, darker(wall, 0.6));
    cairo_fill(cr);
}

void towerBuilding(cairo_t* cr, double x, double y, double w, double h, Rgb stone, Rgb roof, Rgb window)
{
    cairo_new_path(cr);
    cairo_move_to(cr, x - w / 2, y);
    cairo_line_to(cr, x - w * 0.4, y - h * 0.7);
    // The shaft tapers to 0.8 w here, while the roof starts at full w and so overhangs by 0.1 w on
    // each side.
    cairo_line_to(cr, x + w * 0.4, y - h * 0.7);
    cairo_line_to(cr, x + w / 2, y);
    cairo_close_path(cr);
    dropShadow(cr, 2, 2, 0.35);
    cairo_pattern_t* p = cairo_pattern_create_linear(x - w / 2, 0, x + w / 2, 0);
    const Rgb a = lighter(stone, 0.25), b = darker(stone, 0.35);
    cairo_pattern_add_color_stop_rgb(p, 0, a.r, a.g, a.b);
    cairo_pattern_add_color_stop_rgb(p, 1, b.r, b.g, b.b);
    cairo_set_source(cr, p);
    // Preserving the path lets the outline stroke below reuse it.
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(p);
    strokeLine(cr, darker(stone, 0.7), 1);
    cairo_new_path(cr);
    cairo_move_to(cr, x - w * 0.5, y - h * 0.7);
    cairo_line_to(cr, x, y - h);
    cairo_line_to(cr, x + w * 0.5, y - h * 0.7);
    cairo_close_path(cr);
    fillLit(cr, roof, x - w / 2, y - h, w, h * 0.3);
    strokeLine(cr, darker(roof, 0.7), 1);
    cairo_new_path(cr);
    for (int i = 0; i < 2; ++i) {
        const double wy = y - h * (0.25 + 0.25 * i);
        roundedRect(cr, x - w * 0.08, wy - h * 0.08, w * 0.16, h * 0.1, w * 0.06);
        setColor(cr, window);
        cairo_fill(cr);
        // The pane spans wy - 0.08 h to wy + 0.02 h, so wy - 0.03 h centres the glow on it.
        glow(cr, x, wy - h * 0.03, w * 0.3, window, 0.35);
    }
}

void lightBeams(cairo_t* cr, double x, double y, double len, double spread, Rgb color, double alpha)
{
    for (int i = 0; i < 5; ++i) {
        // The middle beam points 45 degrees down and right, with two on either side. Each is 0.08
        // radians wide, so a smaller spread makes them overlap and brighten.
        const double a = kPi * 0.25 + (i - 2) * spread;
        cairo_new_path(cr);
        cairo_move_to(cr, x, y);
        cairo_line_to(cr, x + len * std::cos(a - 0.04), y + len * std::sin(a - 0.04));
        cairo_line_to(cr, x + len * std::cos(a + 0.04), y + len * std::sin(a + 0.04));
        cairo_close_path(cr);
        cairo_pattern_t* p = cairo_pattern_create_radial(x, y, 0, x, y, len);
        cairo_pattern_add_color_stop_rgba(p, 0, color.r, color.g, color.b, alpha);
        cairo_pattern_add_color_stop_rgba(p, 1, color.r, color.g, color.b, 0);
        cairo_set_source(cr, p);
        cairo_fill(cr);
        cairo_pattern_destroy(p);
    }
}

} // namespace resgen
