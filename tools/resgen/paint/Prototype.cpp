// Pictures of the two prototype states: the puzzle-attack fighter's animations, five plain coloured
// blocks with their pop sheets, the empty cell and the spark particle.

#include "Catalogue.h"
#include "Scenery.h"

#include <cmath>

namespace resgen {

namespace {

// A limb from (x0, y0) to (x1, y1): a dark outline under the lit colour, round-capped.
void limb(cairo_t* cr, double x0, double y0, double x1, double y1, double width, Rgb col)
{
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_move_to(cr, x0, y0);
    cairo_line_to(cr, x1, y1);
    strokeLine(cr, darker(col, 0.55), width + 2);
    cairo_move_to(cr, x0, y0);
    cairo_line_to(cr, x1, y1);
    strokeLine(cr, col, width);
    cairo_move_to(cr, x0 - 0.6, y0 - 0.8);
    cairo_line_to(cr, x1 - 0.6, y1 - 0.8);
    strokeLine(cr, mix(col, {1, 1, 1}, 0.35), width * 0.3, 0.6);
    cairo_new_path(cr);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_BUTT);
}

// A gauntleted fist at (x, y).
void fist(cairo_t* cr, double x, double y, double r, Rgb metal)
{
    cairo_arc(cr, x, y, r, 0, 2 * kPi);
    dropShadow(cr, 0.6, 0.8, 0.35);
    fillLit(cr, metal, x - r, y - r, 2 * r, 2 * r);
    strokeLine(cr, darker(metal, 0.5), 1);
    cairo_new_path(cr);
    for (int k = -1; k <= 1; ++k) {
        cairo_arc(cr, x + r * 0.55, y + k * r * 0.45, 0.7, 0, 2 * kPi);
    }
    setColor(cr, mix(metal, {1, 1, 1}, 0.6));
    cairo_fill(cr);
}

// The brawler of the prototype fight in a 60 x 70 cell, facing right: steel helmet with a red
// plume, blue tabard over mail, leather boots and steel gauntlets. bob lifts the body, punch
// (0..1, negative winds up) reaches the front fist out, lean tips the body (positive forward);
// hurt flushes the figure red and shows the blow's stars.
void fighter(cairo_t* cr, double bob, double punch, double lean, bool hurt)
{
    const Rgb skin = hex(0xeab890);
    const Rgb tabard = hurt ? hex(0xb04a40) : hex(0x2f5aa0);
    const Rgb mail = hex(0x8a929e);
    const Rgb steel = hex(0xc4ccd8);
    const Rgb leather = hex(0x6a4226);
    const Rgb trim = hex(0xe0b850);
    const Rgb plume = hex(0xc83a2a);

    // Shadow on the ground, under the feet whatever the pose.
    cairo_save(cr);
    cairo_translate(cr, 30, 67);
    cairo_scale(cr, 1, 0.25);
    cairo_arc(cr, 0, 0, 16, 0, 2 * kPi);
    cairo_restore(cr);
    setColor(cr, {0, 0, 0}, 0.28);
    cairo_fill(cr);

    cairo_save(cr);
    cairo_translate(cr, 30 + lean * 4, 66);
    cairo_rotate(cr, lean * 0.12);
    cairo_translate(cr, -30, -66);
    const double b = bob;

    // Legs: the back one first, thighs and shins in mail, boots of leather.
    const double stride = 3 + std::max(0.0, punch) * 3;
    limb(cr, 27, 45 + b, 23 - stride, 57, 6, mail);
    limb(cr, 23 - stride, 57, 21 - stride, 63, 5, mail);
    limb(cr, 33, 45 + b, 37 + stride * 0.6, 56, 6.5, mail);
    limb(cr, 37 + stride * 0.6, 56, 38 + stride * 0.6, 63, 5.5, mail);
    for (double x : {21.0 - stride, 38.0 + stride * 0.6}) {
        roundedRect(cr, x - 4, 62, 10, 5, 2);
        fillLit(cr, leather, x - 4, 62, 10, 5);
        strokeLine(cr, darker(leather, 0.5), 0.9);
        cairo_new_path(cr);
    }

    // Back arm, guarding the chest.
    limb(cr, 26, 28 + b, 21, 36 + b, 4.5, mail);
    limb(cr, 21, 36 + b, 28, 34 + b, 4, steel);
    fist(cr, 29, 33.5 + b, 3, steel);

    // Body: mail shirt with a tabard, a belt with a buckle.
    cairo_move_to(cr, 21, 26 + b);
    cairo_curve_to(cr, 24, 22 + b, 36, 22 + b, 39, 26 + b);
    cairo_curve_to(cr, 41, 34 + b, 40, 42 + b, 38, 47 + b);
    cairo_line_to(cr, 22, 47 + b);
    cairo_curve_to(cr, 20, 42 + b, 19, 34 + b, 21, 26 + b);
    cairo_close_path(cr);
    dropShadow(cr, 1, 1.2, 0.35);
    fillLit(cr, mail, 19, 22 + b, 22, 25);
    strokeLine(cr, darker(mail, 0.5), 1);
    cairo_new_path(cr);
    cairo_move_to(cr, 24, 25 + b);
    cairo_curve_to(cr, 28, 24 + b, 33, 24 + b, 37, 25 + b);
    cairo_line_to(cr, 36, 48 + b);
    cairo_line_to(cr, 30, 50 + b);
    cairo_line_to(cr, 25, 48 + b);
    cairo_close_path(cr);
    fillLit(cr, tabard, 24, 24 + b, 13, 26);
    strokeLine(cr, darker(tabard, 0.55), 0.9);
    cairo_new_path(cr);
    // A gold cross on the tabard.
    cairo_move_to(cr, 30.5, 28 + b);
    cairo_line_to(cr, 30.5, 37 + b);
    cairo_move_to(cr, 27.5, 31 + b);
    cairo_line_to(cr, 33.5, 31 + b);
    strokeLine(cr, trim, 1.6);
    cairo_new_path(cr);
    cairo_rectangle(cr, 21.5, 40 + b, 17.5, 3);
    fillLit(cr, leather, 21.5, 40 + b, 17.5, 3);
    cairo_new_path(cr);
    cairo_rectangle(cr, 29, 39.6 + b, 3.5, 3.8);
    fillLit(cr, trim, 29, 39.6 + b, 3.5, 3.8);
    cairo_new_path(cr);

    // Head: face in profile under an open steel helmet with a nasal and a plume.
    const double hx = 31, hy = 14 + b;
    cairo_arc(cr, hx, hy, 7.5, 0, 2 * kPi);
    fillLit(cr, skin, hx - 7.5, hy - 7.5, 15, 15);
    strokeLine(cr, hex(0x7a4428), 0.9);
    cairo_new_path(cr);
    cairo_arc(cr, hx + 4, hy + 0.5, 1.1, 0, 2 * kPi);
    setColor(cr, hex(0x20242c));
    cairo_fill(cr);
    cairo_move_to(cr, hx + 2.6, hy - 2);
    cairo_line_to(cr, hx + 5.6, hy - 2.6);
    strokeLine(cr, hex(0x5a3418), 0.9);
    cairo_new_path(cr);
    cairo_move_to(cr, hx + 3, hy + 4.5);
    cairo_line_to(cr, hx + 6, hy + 4);
    strokeLine(cr, hex(0x8a4030), 0.8);
    cairo_new_path(cr);
    // Helmet bowl and brim.
    cairo_arc(cr, hx, hy - 1, 8.2, kPi * 1.02, kPi * 1.98);
    cairo_line_to(cr, hx + 8.4, hy);
    cairo_line_to(cr, hx - 8.4, hy);
    cairo_close_path(cr);
    fillLit(cr, steel, hx - 8.4, hy - 9.2, 16.8, 9.2);
    strokeLine(cr, darker(steel, 0.5), 0.9);
    cairo_new_path(cr);
    cairo_rectangle(cr, hx + 4.8, hy - 1, 1.6, 5);
    fillLit(cr, steel, hx + 4.8, hy - 1, 1.6, 5);
    cairo_new_path(cr);
    cairo_move_to(cr, hx - 3, hy - 8.5);
    cairo_curve_to(cr, hx - 7, hy - 12.5, hx - 13, hy - 11, hx - 15, hy - 5);
    cairo_curve_to(cr, hx - 11, hy - 8.5, hx - 7, hy - 8, hx - 3, hy - 6);
    cairo_close_path(cr);
    fillLit(cr, plume, hx - 15, hy - 12.5, 12, 7.5);
    strokeLine(cr, darker(plume, 0.55), 0.8);
    cairo_new_path(cr);

    // Front arm: shoulder plate, mail sleeve, steel vambrace and fist reaching out.
    const double reach = std::max(-0.4, punch);
    const double ex = 38 + reach * 6, ey = 33 + b - reach * 1.5;
    const double fx = 40 + reach * 16, fy = 31 + b - reach * 2;
    limb(cr, 34, 27 + b, ex, ey, 4.8, mail);
    limb(cr, ex, ey, fx - 2, fy, 4.2, steel);
    fist(cr, fx, fy, 3.6, steel);
    cairo_arc(cr, 34, 26.5 + b, 5, kPi, 2.1 * kPi);
    cairo_close_path(cr);
    fillLit(cr, steel, 29, 21.5 + b, 10, 6);
    strokeLine(cr, darker(steel, 0.5), 0.9);
    cairo_new_path(cr);
    cairo_restore(cr);

    if (punch > 0.5) {
        // Speed lines behind the fist and a flash where it lands.
        for (int k = 0; k < 3; ++k) {
            const double y = 28 + bob + k * 3 - punch * 2;
            cairo_move_to(cr, 34 + lean * 4 + punch * 6 - k * 2, y);
            cairo_line_to(cr, 44 + lean * 4 + punch * 10 - k * 2, y);
        }
        strokeLine(cr, {1, 1, 1}, 0.9, 0.55 * punch);
        cairo_new_path(cr);
    }
    if (punch > 0.7) {
        sparkle(cr, 58, 31 + bob, 6 * punch, 0.9);
    }
    if (hurt) {
        // Stars circling the dazed head.
        for (int k = 0; k < 3; ++k) {
            const double a = kPi * (0.9 + 0.55 * k);
            sparkle(cr, 26 + std::cos(a) * 11, 8 + bob + std::sin(a) * 4, 3.2, 0.95);
        }
    }
}

void plainBlock(cairo_t* cr, Rgb col, double scale, double alpha)
{
    cairo_save(cr);
    cairo_translate(cr, 24, 24);
    cairo_scale(cr, scale, scale);
    roundedRect(cr, -22, -22, 44, 44, 8);
    dropShadow(cr, 1, 1.5, 0.4 * alpha);
    fillLit(cr, col, -22, -22, 44, 44, alpha);
    strokeLine(cr, darker(col, 0.65), 1.5, alpha);
    cairo_new_path(cr);
    roundedRect(cr, -17, -18, 34, 12, 6);
    setColor(cr, {1, 1, 1}, 0.3 * alpha);
    cairo_fill(cr);
    cairo_restore(cr);
}

} // namespace

void addPrototype(Catalogue& c)
{
    addSheet(c, "standing.png", 60, 70, [](cairo_t* cr, int f, int n, double, double) {
        fighter(cr, std::sin(2 * kPi * f / n) * 1.5, 0, 0, false);
    });
    addSheet(c, "fastPunch.png", 60, 70, [](cairo_t* cr, int f, int n, double, double) {
        fighter(cr, 0, std::sin(kPi * f / (n - 1)), 0.3 * std::sin(kPi * f / (n - 1)), false);
    });
    addSheet(c, "fierce.png", 60, 70, [](cairo_t* cr, int f, int n, double, double) {
        const double t = static_cast<double>(f) / (n - 1);
        fighter(cr, -2 * std::sin(kPi * t), t < 0.4 ? -0.3 : std::sin(kPi * (t - 0.4) / 0.6) * 1.15,
                t < 0.4 ? -0.6 : 0.8, false);
    });
    addSheet(c, "beenHit.png", 60, 70, [](cairo_t* cr, int, int, double, double) { fighter(cr, 1, -0.3, -1.0, true); });
    const struct
    {
        const char* small;
        const char* animated;
        uint32_t col;
    } blocks[] = {{"yellow_small.png", "yellow_animated.png", 0xf2d040},
                  {"orange_small.png", "orange_animated.png", 0xf08a2a},
                  {"red_small.png", "red_animated.png", 0xd83a2a},
                  {"blue_small.png", "blue_animated.png", 0x3a78d8},
                  {"green_small.png", "green_animated.png", 0x4ab03a}};
    for (const auto& b : blocks) {
        const Rgb col = hex(b.col);
        addPicture(c, b.small, Kind::Texture, 48, 48, [col](Canvas& k) { plainBlock(k.cr, col, 1, 1); });
        addSheet(c, b.animated, 48, 48, [col](cairo_t* cr, int f, int n, double, double) {
            const double t = static_cast<double>(f) / (n - 1);
            plainBlock(cr, lighter(col, t * 0.6), 1 + 0.25 * t, 1 - t);
            glow(cr, 24, 24, 24 * (0.4 + t), {1, 1, 1}, 0.8 * (1 - t));
        });
    }
    addPicture(c, "empty_set.png", Kind::Texture, 48, 48, [](Canvas& k) {
        roundedRect(k.cr, 3, 3, 42, 42, 8);
        setColor(k.cr, {0, 0, 0}, 0.25);
        cairo_fill_preserve(k.cr);
        strokeLine(k.cr, {1, 1, 1}, 1, 0.15);
    });
    addPicture(c, "particle.png", Kind::Texture, 16, 16, [](Canvas& k) {
        glow(k.cr, 8, 8, 8, hex(0xfff0c0), 1.0);
        sparkle(k.cr, 8, 8, 7, 0.8);
    });
}

} // namespace resgen
