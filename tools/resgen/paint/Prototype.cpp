// Pictures of the two prototype states: the puzzle-attack fighter's animations, five plain coloured
// blocks with their pop sheets, the empty cell and the spark particle.

#include "Catalogue.h"
#include "Scenery.h"

#include <cmath>

namespace resgen {

namespace {

// A small armoured fighter in a 60 x 70 cell; pose blends the arm forward and the body lean.
void fighter(cairo_t* cr, double bob, double punch, double lean, bool hurt)
{
    const Rgb armour = hurt ? hex(0xd86050) : hex(0x5a7ab0);
    cairo_save(cr);
    cairo_translate(cr, 30 + lean * 4, 0);
    cairo_rotate(cr, lean * 0.12);
    cairo_translate(cr, -30, 0);
    // Legs.
    cairo_move_to(cr, 24, 46 + bob);
    cairo_line_to(cr, 20, 68);
    cairo_move_to(cr, 36, 46 + bob);
    cairo_line_to(cr, 40, 68);
    strokeLine(cr, hex(0x2a2e3a), 6);
    cairo_new_path(cr);
    // Body.
    roundedRect(cr, 19, 22 + bob, 22, 26, 6);
    fillLit(cr, armour, 19, 22 + bob, 22, 26);
    strokeLine(cr, darker(armour, 0.7), 1.2);
    cairo_new_path(cr);
    // Punching arm.
    cairo_move_to(cr, 36, 30 + bob);
    cairo_line_to(cr, 40 + punch * 16, 32 + bob - punch * 2);
    strokeLine(cr, darker(armour, 0.5), 6);
    strokeLine(cr, armour, 4);
    cairo_new_path(cr);
    cairo_arc(cr, 41 + punch * 16, 32 + bob - punch * 2, 4, 0, 2 * kPi);
    fillLit(cr, hex(0xf0c8a0), 37 + punch * 16, 28 + bob, 8, 8);
    cairo_new_path(cr);
    // Head with helmet.
    cairo_arc(cr, 30, 14 + bob, 9, 0, 2 * kPi);
    fillLit(cr, hex(0xf0c8a0), 21, 5 + bob, 18, 18);
    strokeLine(cr, hex(0x6a3a20), 1);
    cairo_new_path(cr);
    cairo_arc(cr, 30, 13 + bob, 9.5, kPi, 2 * kPi);
    fillLit(cr, hex(0xb8c0cc), 20, 3 + bob, 20, 10);
    cairo_new_path(cr);
    cairo_arc(cr, 33, 15 + bob, 1.4, 0, 2 * kPi);
    setColor(cr, hex(0x20242c));
    cairo_fill(cr);
    cairo_restore(cr);
    if (punch > 0.7) {
        sparkle(cr, 58, 31 + bob, 6 * punch, 0.9);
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
    addSheet(c, "beenHit.png", 60, 70, [](cairo_t* cr, int, int, double, double) { fighter(cr, 2, -0.2, -1.0, true); });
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
