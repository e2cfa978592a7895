// Board blocks: five resource gems (each its own cut and emblem), six framed class blocks in eight
// mastery levels, the Tower's carved elemental stones and the iron plate, with their icons and glows.

#include "Blocks.h"
#include "Catalogue.h"

#include <cmath>
#include <string>

namespace resgen {

// Paints the blocks, resource and tool icons and glows with cairo, and registers each picture
// under its file name. addBlocks loops over elements, classes and levels, casts the counters to
// enums and hands the catalogue small painters. These look up colour, cut, emblem and metal in the
// tables below, then layer shapes from back to front. The tables are indexed directly by enum
// value, so their order must agree with the two name arrays here, or a file would show another
// element or class. Blocks and icons are designed on a 46 x 46 grid, glows on 64 x 64.
const char* const kElementNames[kElementCount] = {"fire", "water", "earth", "wind", "shadow"};
const char* const kClassNames[kClassCount] = {"sorcerer",   "strategist", "illusionist",
                                              "dreameater", "alchemist",  "timestopper"};

// There is no bounds check, so e must be one of the five elements; kElementCount itself would read
// past the end. The other lookups by Element or ClassId below share this rule.
Rgb elementColor(Element e)
{
    static const Rgb c[] = {hex(0xd3261c), hex(0x1d63d8), hex(0x3a9a2c), hex(0x8fd3dc), hex(0x7a2f8e)};
    return c[e];
}

// Partner of elementColor: engravedEmblem takes this shade for the face of the symbol and
// elementColor for the body it is cut into.
Rgb elementLight(Element e)
{
    static const Rgb c[] = {hex(0xffc04a), hex(0xc6ecff), hex(0xdff59a), hex(0xffffff), hex(0xf0c4ff)};
    return c[e];
}

// A palette apart from elementColor, read by paintElementalBlock alone, so the carved stones can
// be retinted without touching the gems.
Rgb towerColor(Element e)
{
    static const Rgb c[] = {{1, 0.15, 0.1}, {0.2, 0.45, 1}, {0.25, 0.95, 0.3}, {1, 1, 1}, {0.6, 0.4, 0.65}};
    return c[e];
}

Rgb classColor(ClassId c)
{
    static const Rgb k[] = {hex(0xff6a1a), hex(0x46a8f0), hex(0xd070ff), hex(0x2fd6a0), hex(0xa4e22f), hex(0xf2c94c)};
    return k[c];
}

// Fire's trillion is the reason for the kFire cases in emblemOffset, paintResourceBlock and
// paintResourceIcon. Giving fire another cut means adjusting those offsets and sizes too.
GemCut elementCut(Element e)
{
    static const GemCut k[] = {GemCut::Trillion, GemCut::Round, GemCut::Cushion, GemCut::Hexagon, GemCut::Rhombus};
    return k[e];
}

Emblem elementEmblem(Element e)
{
    static const Emblem k[] = {Emblem::Flame, Emblem::Drop, Emblem::Leaf, Emblem::Swirl, Emblem::Crescent};
    return k[e];
}

Emblem classEmblem(ClassId c)
{
    static const Emblem k[] = {Emblem::Bomb,  Emblem::Hammer, Emblem::Mask,
                               Emblem::Skull, Emblem::Flask,  Emblem::Hourglass};
    return k[c];
}

// Levels count from 1, hence the subtraction. The mask keeps the index within the eight entries,
// so an odd level wraps instead of reading outside the table: level 8 gives entry 7, level 9 gives
// entry 0 again, and level 0 gives entry 7.
Rgb levelMetal(int level)
{
    // iron, bronze, silver, gold, gold, gold, platinum, platinum
    static const Rgb k[] = {hex(0x80858c), hex(0xb4783a), hex(0xc9d0d8), hex(0xe8b83a),
                            hex(0xeec04a), hex(0xf2c857), hex(0xdfe9f2), hex(0xeef4ff)};
    return k[(level - 1) & 7];
}

namespace {

// Where each cut's emblem sits best (the trillion's centre of mass is low).
double emblemOffset(Element e) { return e == kFire ? 4.0 : 0.0; }

// Draws the emblem twice: first a dark copy shifted by 0.8 and 1.0, then the light face on top, so
// a thin dark edge stays visible at the lower right. s is the emblem's size, and the vertical
// gradient spans cy - s / 2 to cy + s / 2 to match it.
void engravedEmblem(cairo_t* cr, Emblem em, double cx, double cy, double s, Rgb light, Rgb body)
{
    // A carved symbol: dark cut below right, light face, soft inner light.
    cairo_save(cr);
    // Even-odd filling lets inner outlines of an emblem cut holes in it. The save and restore pair
    // keeps this rule from leaking into later fills.
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
    glow(cr, cx, cy, s * 0.75, light, 0.35);
    cairo_new_path(cr);
    emblemPath(cr, em, cx + 0.8, cy + 1.0, s);
    setColor(cr, darker(body, 0.6), 0.6);
    cairo_fill(cr);
    emblemPath(cr, em, cx, cy, s);
    fillVertical(cr, lighter(light, 0.5), light, cy - s / 2, cy + s / 2, 0.95);
    strokeLine(cr, darker(body, 0.3), 0.7, 0.5);
    // cairo_restore does not bring back or clear the path, so it is emptied by hand; otherwise the
    // emblem would join the caller's next shape.
    cairo_new_path(cr);
    cairo_restore(cr);
}

// Fills the whole rounded rectangle with a diagonal metal gradient, not just a ring, so the caller
// must paint its plate afterwards. band is the width of the visible rim.
void metalFrame(cairo_t* cr, double x, double y, double w, double h, double r, double band, Rgb metal)
{
    cairo_save(cr);
    cairo_new_path(cr);
    roundedRect(cr, x, y, w, h, r);
    dropShadow(cr, 0.8, 1.4, 0.5);
    cairo_pattern_t* p = cairo_pattern_create_linear(x, y, x + w, y + h);
    const Rgb hi = lighter(metal, 0.6), mid = metal, lo = darker(metal, 0.45);
    cairo_pattern_add_color_stop_rgb(p, 0, hi.r, hi.g, hi.b);
    cairo_pattern_add_color_stop_rgb(p, 0.45, mid.r, mid.g, mid.b);
    cairo_pattern_add_color_stop_rgb(p, 0.55, darker(metal, 0.15).r, darker(metal, 0.15).g, darker(metal, 0.15).b);
    cairo_pattern_add_color_stop_rgb(p, 1, lo.r, lo.g, lo.b);
    cairo_set_source(cr, p);
    cairo_fill_preserve(cr);
    // The context holds its own reference to the pattern, so dropping ours here frees nothing
    // still in use.
    cairo_pattern_destroy(p);
    strokeLine(cr, darker(metal, 0.75), 1.2);
    // Inner bevel: dark on the lit side, light on the shaded side (the plate sits lower).
    cairo_new_path(cr);
    // Insets the outline by band and tightens its corners to suit. For paintClassBlock's 44 x 44
    // frame at 1, 1 with radius 8 and band 5 this gives a 34 x 34 outline at 6, 6 with radius 4.5,
    // exactly the plate painted next. The floor of 1 keeps the radius positive when the band is
    // wide.
    roundedRect(cr, x + band, y + band, w - 2 * band, h - 2 * band, std::max(1.0, r - band * 0.7));
    cairo_pattern_t* q = cairo_pattern_create_linear(x, y, x + w, y + h);
    cairo_pattern_add_color_stop_rgba(q, 0, 0, 0, 0, 0.8);
    cairo_pattern_add_color_stop_rgba(q, 1, hi.r, hi.g, hi.b, 0.9);
    cairo_set_source(cr, q);
    cairo_set_line_width(cr, 1.6);
    cairo_stroke_preserve(cr);
    cairo_pattern_destroy(q);
    cairo_new_path(cr);
    cairo_restore(cr);
}

// A small lit dome, shared by level pips, corner studs and rivets. The white dot sits up and to
// the left by a fraction of r, so the highlight scales with the stud and agrees with the light on
// the frames.
void stud(cairo_t* cr, double cx, double cy, double r, Rgb c)
{
    cairo_save(cr);
    cairo_new_path(cr);
    cairo_arc(cr, cx, cy, r, 0, 2 * kPi);
    fillLit(cr, c, cx - r, cy - r, 2 * r, 2 * r);
    strokeLine(cr, darker(c, 0.7), 0.6);
    cairo_new_path(cr);
    cairo_arc(cr, cx - r * 0.3, cy - r * 0.35, r * 0.35, 0, 2 * kPi);
    setColor(cr, {1, 1, 1}, 0.8);
    cairo_fill(cr);
    cairo_restore(cr);
}

} // namespace

void paintResourceBlock(cairo_t* cr, Element e)
{
    // Fire's gem sits 1.5 lower and is one unit larger than the others. Its emblem drops further
    // by half of emblemOffset: 24.5 + 4 * 0.5 = 26.5, while the rest stay at 23.
    const double cx = 23, cy = e == kFire ? 24.5 : 23;
    paintGem(cr, elementCut(e), cx, cy, e == kFire ? 22.5 : 21.5, elementColor(e));
    const double s = e == kWind ? 20 : e == kFire ? 16 : 19;
    engravedEmblem(cr, elementEmblem(e), 23, cy + emblemOffset(e) * 0.5, s, elementLight(e), elementColor(e));
    sparkle(cr, 12.5, 12.5 + (e == kFire ? 6 : 0), 3.2, 0.85);
}

// Level features add up: 5 recolours the pips and adds the upper corner studs, 6 adds the lower
// ones, 7 lights the plate, 8 adds the rays and a sparkle. Levels 4 to 6 have nearly the same gold
// metal, so the studs and pips tell them apart.
void paintClassBlock(cairo_t* cr, ClassId c, int level)
{
    const Rgb metal = levelMetal(level);
    const Rgb col = classColor(c);
    if (level >= 8) {
        // Radiant aura behind the top tier.
        for (int i = 0; i < 12; ++i) {
            // Twelve wedges, each 0.2 radians wide, run from the centre out to 26. The opaque
            // frame painted next covers everything inside its outline, so just the tips beyond it
            // show. Painting the rays after the frame would lay them across the plate.
            const double a = 2 * kPi * i / 12;
            cairo_move_to(cr, 23, 23);
            cairo_line_to(cr, 23 + 26 * std::cos(a - 0.1), 23 + 26 * std::sin(a - 0.1));
            cairo_line_to(cr, 23 + 26 * std::cos(a + 0.1), 23 + 26 * std::sin(a + 0.1));
            cairo_close_path(cr);
        }
        setColor(cr, lighter(col, 0.5), 0.35);
        cairo_fill(cr);
    }
    metalFrame(cr, 1, 1, 44, 44, 8, 5, metal);
    // Plate: deep class-tinted enamel.
    cairo_new_path(cr);
    roundedRect(cr, 6, 6, 34, 34, 4.5);
    cairo_pattern_t* p = cairo_pattern_create_radial(19, 17, 1, 23, 23, 24);
    const Rgb hi = mix(darker(col, 0.35), hex(0x1a2236), 0.3), lo = hex(0x0b0f1c);
    cairo_pattern_add_color_stop_rgb(p, 0, hi.r, hi.g, hi.b);
    cairo_pattern_add_color_stop_rgb(p, 1, lo.r, lo.g, lo.b);
    cairo_set_source(cr, p);
    cairo_fill(cr);
    cairo_pattern_destroy(p);
    if (level >= 7) {
        glow(cr, 23, 23, 17, col, 0.55);
    }
    paintEmblem(cr, classEmblem(c), 23, 22.5, 22 + level * 0.35, col);
    // Level pips on the bottom band.
    const double spacing = 4.2;
    // Centres the row of pips on x = 23. Level 1 puts its pip at 23; level 8 starts at 23 - 4.2 *
    // 7 / 2 = 8.3 and ends at 37.7. Multiplying by spacing first makes the division a
    // floating-point one, so even levels are centred too.
    const double start = 23 - spacing * (level - 1) / 2;
    for (int i = 0; i < level; ++i) {
        stud(cr, start + spacing * i, 42.6, 1.35, level >= 5 ? lighter(col, 0.3) : lighter(metal, 0.4));
    }
    if (level >= 5) {
        stud(cr, 4.8, 4.8, 2.4, col);
        stud(cr, 41.2, 4.8, 2.4, col);
    }
    if (level >= 6) {
        stud(cr, 4.8, 41.2, 2.4, col);
        stud(cr, 41.2, 41.2, 2.4, col);
    }
    if (level >= 8) {
        sparkle(cr, 35, 11, 4.5, 0.95);
    }
    sparkle(cr, 10, 9, 2.2, 0.6);
}

// Builds the stone from the outside in: octagon, eight bevel facets, dark disc, coloured ring and
// ticks, then the symbol. Each layer hides the inner edge of the one before, so the order matters.
void paintElementalBlock(cairo_t* cr, Element e)
{
    const Rgb stone = hex(0x6d7480);
    const Rgb col = towerColor(e);
    cairo_new_path(cr);
    regularPolygon(cr, 23, 23, 23.5, 8, kPi / 8);
    dropShadow(cr, 0.8, 1.4, 0.5);
    fillLit(cr, stone, 0, 0, 46, 46);
    strokeLine(cr, hex(0x23262d), 1.3);
    cairo_new_path(cr);
    // Chiselled bevel: lighter upper-left facets, darker lower-right.
    for (int i = 0; i < 8; ++i) {
        // Corners start at an eighth of pi, which turns flat sides to the top, bottom, left and
        // right. Each facet is a quadrilateral between radius 22.5 and radius 16, and the disc of
        // radius 15.5 then fills the middle.
        const double a0 = kPi / 8 + 2 * kPi * i / 8, a1 = a0 + 2 * kPi / 8;
        cairo_move_to(cr, 23 + 22.5 * std::cos(a0), 23 + 22.5 * std::sin(a0));
        cairo_line_to(cr, 23 + 22.5 * std::cos(a1), 23 + 22.5 * std::sin(a1));
        cairo_line_to(cr, 23 + 16 * std::cos(a1), 23 + 16 * std::sin(a1));
        cairo_line_to(cr, 23 + 16 * std::cos(a0), 23 + 16 * std::sin(a0));
        cairo_close_path(cr);
        const double mid = (a0 + a1) / 2;
        // Dot product of the facet's direction with the upper-left diagonal, from -1 to 1; y grows
        // downwards. The first facet points at pi / 4, the lower right, and gets -1, so it is
        // darkened by 0.45. The fifth points the opposite way, gets 1 and is lightened by 0.45.
        const double lit = -(std::cos(mid) + std::sin(mid)) / std::sqrt(2.0); // toward the top left
        setColor(cr, lit > 0 ? lighter(stone, 0.45 * lit) : darker(stone, -0.45 * lit), 0.85);
        cairo_fill(cr);
    }
    // Inner rune disc.
    cairo_arc(cr, 23, 23, 15.5, 0, 2 * kPi);
    setColor(cr, hex(0x2a2e36));
    cairo_fill(cr);
    glow(cr, 23, 23, 16, col, 0.5);
    cairo_arc(cr, 23, 23, 12.5, 0, 2 * kPi);
    strokeLine(cr, lighter(col, 0.3), 1.0, 0.8);
    cairo_new_path(cr);
    // Rune ticks on the ring.
    for (int i = 0; i < 8; ++i) {
        const double a = 2 * kPi * i / 8;
        cairo_move_to(cr, 23 + 12.5 * std::cos(a), 23 + 12.5 * std::sin(a));
        cairo_line_to(cr, 23 + 15 * std::cos(a), 23 + 15 * std::sin(a));
    }
    strokeLine(cr, lighter(col, 0.3), 1.0, 0.8);
    cairo_new_path(cr);
    cairo_save(cr);
    // The symbol needs the even-odd rule for its holes, as in engravedEmblem, and again the path
    // has to be cleared separately after the restore.
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
    emblemPath(cr, elementEmblem(e), 23, 23, 15);
    setColor(cr, lighter(col, 0.75));
    cairo_fill_preserve(cr);
    strokeLine(cr, col, 1.2, 0.9);
    cairo_restore(cr);
    cairo_new_path(cr);
    // Cracks and wear on the stone.
    cairo_move_to(cr, 35, 6);
    cairo_line_to(cr, 33, 9.5);
    cairo_line_to(cr, 35.5, 12);
    cairo_move_to(cr, 7, 33);
    cairo_line_to(cr, 10.5, 35);
    strokeLine(cr, hex(0x2b2f36), 0.7, 0.7);
    cairo_new_path(cr);
}

void paintIronBlock(cairo_t* cr)
{
    const Rgb iron = hex(0x5d636b);
    cairo_new_path(cr);
    roundedRect(cr, 1, 1, 44, 44, 3);
    dropShadow(cr, 0.8, 1.4, 0.5);
    fillLit(cr, iron, 0, 0, 46, 46);
    strokeLine(cr, hex(0x1c1f24), 1.3);
    cairo_new_path(cr);
    // Cross braces.
    cairo_move_to(cr, 7, 7);
    cairo_line_to(cr, 39, 39);
    cairo_move_to(cr, 39, 7);
    cairo_line_to(cr, 7, 39);
    // Both strokes use the same crossed path. The dark one is 6 wide and the light one 3.5, which
    // leaves a 1.25 edge along each side of the braces.
    strokeLine(cr, darker(iron, 0.45), 6);
    strokeLine(cr, lighter(iron, 0.2), 3.5);
    cairo_new_path(cr);
    roundedRect(cr, 4, 4, 38, 38, 2);
    strokeLine(cr, darker(iron, 0.4), 1.2, 0.9);
    cairo_new_path(cr);
    const double rivets[4][2] = {{6.5, 6.5}, {39.5, 6.5}, {6.5, 39.5}, {39.5, 39.5}};
    for (const auto& r : rivets) {
        stud(cr, r[0], r[1], 2.3, lighter(iron, 0.2));
    }
    // Drawn last so that it covers the point where the braces cross.
    stud(cr, 23, 23, 3.2, lighter(iron, 0.25));
}

// Designed at 46 units like the blocks, though addBlocks fits it into 20 x 20. Fire again needs
// its own numbers: the gem moves down by 2 and its emblem by 5.
void paintResourceIcon(cairo_t* cr, Element e)
{
    glow(cr, 23, 23, 24, elementLight(e), 0.35);
    paintGem(cr, elementCut(e), 23, e == kFire ? 25 : 23, e == kFire ? 21.5 : 20, elementColor(e));
    engravedEmblem(cr, elementEmblem(e), 23, e == kFire ? 28 : 23, e == kWind ? 22 : 20, elementLight(e),
                   elementColor(e));
}

// The round counterpart of paintClassBlock, with the same metal, plate tint and pip colours, so a
// tool and its block match at each level. Change the shared thresholds in both.
void paintToolIcon(cairo_t* cr, ClassId c, int level)
{
    const Rgb metal = levelMetal(level);
    const Rgb col = classColor(c);
    if (level >= 7) {
        glow(cr, 23, 23, 24, col, 0.5);
    }
    cairo_new_path(cr);
    cairo_arc(cr, 23, 23, 21, 0, 2 * kPi);
    dropShadow(cr, 1, 1.6, 0.5);
    fillLit(cr, metal, 2, 2, 42, 42);
    strokeLine(cr, darker(metal, 0.75), 1.6);
    cairo_new_path(cr);
    cairo_arc(cr, 23, 23, 16, 0, 2 * kPi);
    cairo_pattern_t* p = cairo_pattern_create_radial(19, 18, 1, 23, 23, 20);
    const Rgb hi = mix(darker(col, 0.3), hex(0x1a2236), 0.3), lo = hex(0x0b0f1c);
    cairo_pattern_add_color_stop_rgb(p, 0, hi.r, hi.g, hi.b);
    cairo_pattern_add_color_stop_rgb(p, 1, lo.r, lo.g, lo.b);
    cairo_set_source(cr, p);
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(p);
    strokeLine(cr, darker(metal, 0.6), 1.2);
    cairo_new_path(cr);
    paintEmblem(cr, classEmblem(c), 23, 23, 24, col, 1.4);
    // Level shown as notches around the rim.
    for (int i = 0; i < level; ++i) {
        // Spreads the notches evenly around pi / 2, the bottom of the rim since y grows downwards.
        // Level 1 sits exactly there; level 8 reaches 3.5 * 0.32 = 1.12 radians to each side.
        // Dividing by 2.0 matters: with integer division level 2 would lean to one side. Radius
        // 18.6 lies between the plate's edge at 16 and the rim at 21.
        const double a = kPi / 2 + (i - (level - 1) / 2.0) * 0.32;
        stud(cr, 23 + 18.6 * std::cos(a), 23 + 18.6 * std::sin(a), 1.8,
             level >= 5 ? lighter(col, 0.3) : lighter(metal, 0.4));
    }
}

namespace {

// The outline is stroked on a canvas of its own so that the blur softens it alone and not what cr
// already holds.
void blockGlow(cairo_t* cr, double size, Rgb c, bool square)
{
    // Aura the shape of the block it surrounds, soft all round.
    Canvas tmp(static_cast<int>(size), static_cast<int>(size));
    const double m = size / 2;
    if (square) {
        // For size 64 the square spans 7 to 57, a little outside a centred 46-unit block at 9 to
        // 55. The 7-wide stroke ends at 3.5, which leaves room for the blur to fade before the
        // border.
        roundedRect(tmp.cr, m - 25, m - 25, 50, 50, 10);
    } else {
        regularPolygon(tmp.cr, m, m, 27, 8, kPi / 8);
    }
    setColor(tmp.cr, c, 1.0);
    cairo_set_line_width(tmp.cr, 7);
    cairo_stroke(tmp.cr);
    blur(tmp.surface, 4);
    cairo_set_source_surface(cr, tmp.surface, 0, 0);
    cairo_paint(cr);
    glow(cr, m, m, m, c, 0.3);
    // The second pass strengthens the soft edge: where one layer covers half, two cover three
    // quarters.
    cairo_set_source_surface(cr, tmp.surface, 0, 0);
    cairo_paint(cr);
}

// Lays a crisp ring over a blurred copy of itself, then adds ticks on the diagonals and stars on
// the axes. The stars reach 27 + 3.2 = 30.2 from the centre, inside the 32 that a size of 64
// allows; a smaller size would cut them off.
void chargeMark(cairo_t* cr, double size, Rgb c)
{
    // The strategist's mark: a target reticle hugging the block.
    const double m = size / 2;
    Canvas tmp(static_cast<int>(size), static_cast<int>(size));
    cairo_arc(tmp.cr, m, m, 24, 0, 2 * kPi);
    setColor(tmp.cr, c, 1);
    cairo_set_line_width(tmp.cr, 3);
    cairo_stroke(tmp.cr);
    blur(tmp.surface, 3);
    cairo_set_source_surface(cr, tmp.surface, 0, 0);
    cairo_paint(cr);
    cairo_arc(cr, m, m, 24, 0, 2 * kPi);
    strokeLine(cr, lighter(c, 0.6), 1.5, 0.9);
    cairo_new_path(cr);
    for (int i = 0; i < 4; ++i) {
        const double a = kPi / 4 + kPi / 2 * i;
        cairo_move_to(cr, m + 20 * std::cos(a), m + 20 * std::sin(a));
        cairo_line_to(cr, m + 30 * std::cos(a), m + 30 * std::sin(a));
    }
    strokeLine(cr, lighter(c, 0.7), 2.5, 0.95);
    cairo_new_path(cr);
    for (int i = 0; i < 4; ++i) {
        const double a = kPi / 2 * i;
        starPath(cr, m + 27 * std::cos(a), m + 27 * std::sin(a), 3.2, 1.2, 4, 0);
    }
    setColor(cr, lighter(c, 0.8), 0.95);
    cairo_fill(cr);
}

} // namespace

// Registers 20 element pictures, 102 class pictures and 4 single ones. The names are assembled
// from kElementNames, kClassNames and the level, so editing those strings renames the output. The
// lambdas capture el, id and level by value, so each painter keeps its own setting after the loop
// has moved on.
void addBlocks(Catalogue& c)
{
    for (int e = 0; e < kElementCount; ++e) {
        const Element el = static_cast<Element>(e);
        const std::string name = kElementNames[e];
        addPicture(c, name + "_block.png", Kind::Texture, 46, 46, [el](Canvas& k) { paintResourceBlock(k.cr, el); });
        // HUD counters and menu rows lay these out as 20 x 20 icons.
        addPicture(c, "resource_icon_" + name + ".png", Kind::Texture, 20, 20,
                   [el](Canvas& k) { inBox(k.cr, 0, 0, 20, 46, [el](cairo_t* cr) { paintResourceIcon(cr, el); }); });
        addPicture(c, "elemental_block_" + name + ".png", Kind::Texture, 46, 46,
                   [el](Canvas& k) { paintElementalBlock(k.cr, el); });
        // These element files hold the reticle from chargeMark, not the block-shaped aura that
        // blockGlow makes for the classes.
        addPicture(c, name + "_glow.png", Kind::Texture, 64, 64,
                   [el](Canvas& k) { chargeMark(k.cr, 64, lighter(elementColor(el), 0.25)); });
    }
    for (int cl = 0; cl < kClassCount; ++cl) {
        const ClassId id = static_cast<ClassId>(cl);
        const std::string name = kClassNames[cl];
        for (int level = 1; level <= 8; ++level) {
            const std::string L = "_L" + std::to_string(level);
            addPicture(c, "wild_block_" + name + L + ".png", Kind::Texture, 46, 46,
                       [id, level](Canvas& k) { paintClassBlock(k.cr, id, level); });
            addPicture(c, "tool_icon_" + name + L + ".png", Kind::Texture, 30, 30, [id, level](Canvas& k) {
                inBox(k.cr, 0, 0, 30, 46, [id, level](cairo_t* cr) { paintToolIcon(cr, id, level); });
            });
        }
        addPicture(c, "wild_block_glow_" + name + ".png", Kind::Texture, 64, 64,
                   [id](Canvas& k) { blockGlow(k.cr, 64, lighter(classColor(id), 0.2), true); });
    }
    addPicture(c, "elemental_block_glow.png", Kind::Texture, 64, 64,
               [](Canvas& k) { blockGlow(k.cr, 64, hex(0xfff4d8), false); });
    addPicture(c, "iron_block.png", Kind::Texture, 46, 46, [](Canvas& k) { paintIronBlock(k.cr); });
    addPicture(c, "iron_icon.png", Kind::Texture, 30, 30,
               [](Canvas& k) { inBox(k.cr, 0, 0, 30, 46, [](cairo_t* cr) { paintIronBlock(cr); }); });
    // The test state's own dreameater picture: the first-level block.
    addPicture(c, "wild_block_dreameater.png", Kind::Texture, 46, 46,
               [](Canvas& k) { paintClassBlock(k.cr, kDreameater, 1); });
}

} // namespace resgen
