// Menu icons: item types, help list icons, level-title insignia, win/lose marks, the lock and the
// weapon holder. Small icons are drawn at a nominal 40 x 40 and scaled, so strokes stay balanced.

#include "Blocks.h"
#include "Catalogue.h"
#include "Scenery.h"

#include <cmath>
#include <cstdio>

namespace resgen {

namespace {

using Painter = std::function<void(cairo_t*)>;

// Registers a square menu picture whose painter works in a 40-unit box. The scale is size / 40, so
// at size 20 a 34-unit emblem comes out 17 wide and a 3-unit stroke 1.5. Both size and painter are
// captured by value, so the callback does not lean on this call's arguments.
void addIcon(Catalogue& c, const std::string& name, int size, Painter paint)
{
    addPicture(c, name, Kind::MenuImage, size, size, [size, paint](Canvas& k) { inBox(k.cr, 0, 0, size, 40, paint); });
}

// Builds a painter for an icon that is a single centred emblem: 34 units in the 40-unit box leaves
// a margin of 3 on either side. The sword gets a smaller last argument than the other shapes.
Painter emblemIcon(Emblem e, Rgb col)
{
    return [e, col](cairo_t* cr) { paintEmblem(cr, e, 20, 20, 34, col, e == Emblem::Sword ? 0.5 : 1.6); };
}

// Draws a tick around (x, y), with s setting both its reach and its stroke widths. With (29, 29,
// 12), as blueprint uses it, the points are (23, 29), (27.8, 33.8) and (35.6, 23.6).
void checkMark(cairo_t* cr, double x, double y, double s)
{
    cairo_new_path(cr);
    cairo_move_to(cr, x - s * 0.5, y);
    cairo_line_to(cr, x - s * 0.1, y + s * 0.4);
    cairo_line_to(cr, x + s * 0.55, y - s * 0.45);
    // The wide dark stroke must come first: the narrower green one runs over the same path and
    // leaves a dark edge of 0.08 s on either side.
    strokeLine(cr, hex(0x0a2a0a), s * 0.38);
    strokeLine(cr, hex(0x7af06a), s * 0.22);
    cairo_new_path(cr);
}

// Disc with a question mark, shared by the small icons (r 17) and the large skill card (r 26).
// Border, glyph and glyph outline scale with r, while the shadow offset stays fixed.
void questionMedallion(cairo_t* cr, double cx, double cy, double r)
{
    cairo_new_path(cr);
    cairo_arc(cr, cx, cy, r, 0, 2 * kPi);
    dropShadow(cr, 1, 1.5, 0.4);
    fillLit(cr, hex(0x3a4458), cx - r, cy - r, 2 * r, 2 * r);
    strokeLine(cr, hex(0x8a96aa), r * 0.1);
    cairo_new_path(cr);
    // The text position is 0.45 r below the centre to bring the glyph into the middle of the disc.
    // At r 17 the size is 22.1 and the drop 7.65.
    text(cr, Face::SerifBold, r * 1.3, cx, cy + r * 0.45, "?", Align::Centre, hex(0xd8e0ee), 1, r * 0.06,
         hex(0x101420));
}

void blueprint(cairo_t* cr, bool solved)
{
    cairo_new_path(cr);
    roundedRect(cr, 5, 7, 30, 26, 2);
    dropShadow(cr, 1, 1.5, 0.4);
    fillVertical(cr, hex(0x3a78d8), hex(0x1a4aa0), 7, 33);
    strokeLine(cr, hex(0x0a1a40), 1.5);
    cairo_new_path(cr);
    // Three lines each way cut the 30 x 26 sheet into quarters: x at 12.5, 20 and 27.5, y at 13.5,
    // 20 and 26.5. They stop one unit short of the sheet's edge so they stay off its border.
    for (int i = 1; i < 4; ++i) {
        cairo_move_to(cr, 5 + i * 7.5, 8);
        cairo_line_to(cr, 5 + i * 7.5, 32);
        cairo_move_to(cr, 6, 7 + i * 6.5);
        cairo_line_to(cr, 34, 7 + i * 6.5);
    }
    strokeLine(cr, hex(0x9ac8ff), 0.6, 0.6);
    cairo_new_path(cr);
    emblemPath(cr, Emblem::Sword, 20, 20, 18);
    strokeLine(cr, {1, 1, 1}, 1.2, 0.95);
    cairo_new_path(cr);
    if (solved) {
        // Drawn last so that the tick lies over the sheet, its long arm reaching slightly past the
        // right edge at x 35.
        checkMark(cr, 29, 29, 12);
    }
}

void book(cairo_t* cr, Rgb cover, bool solved)
{
    cairo_new_path(cr);
    roundedRect(cr, 7, 5, 26, 31, 3);
    dropShadow(cr, 1, 1.5, 0.4);
    fillLit(cr, cover, 7, 5, 26, 31);
    strokeLine(cr, darker(cover, 0.7), 1.5);
    cairo_new_path(cr);
    // The page edge is a strip along the cover's right side, x 30 to 33. It is painted after the
    // cover's outline and so hides the inner half of that line there.
    cairo_rectangle(cr, 30, 7, 3, 27);
    setColor(cr, hex(0xf0e6c8));
    cairo_fill(cr);
    paintEmblem(cr, Emblem::Star, 20, 19, 13, hex(0xf2d060), 1);
    if (solved) {
        checkMark(cr, 29, 30, 12);
    }
}

// Paints a shield and then a rank mark chosen by level. Colour and shape change at different
// levels: 1 to 3 are bronze chevrons, 4 and 5 silver stars, 6 three stars in gold, 7 a crown, and
// anything higher the sun. Keep both chains of tests in step when adding a level.
void levelInsignia(cairo_t* cr, int level)
{
    // Bronze chevrons, then silver stars, then gold crown and sun.
    const Rgb metal = level <= 3 ? hex(0xc08040) : level <= 5 ? hex(0xc8d0dc) : hex(0xf0c040);
    cairo_new_path(cr);
    emblemPath(cr, Emblem::Shield, 20, 20, 38);
    dropShadow(cr, 1, 1.5, 0.45);
    fillLit(cr, hex(0x24304a), 1, 1, 38, 38);
    strokeLine(cr, metal, 2.2);
    cairo_new_path(cr);
    if (level <= 3) {
        for (int i = 0; i < level; ++i) {
            // Chevrons stack upwards from the bottom: at level 3 their feet are at y 27, 20 and
            // 13, with the peaks 6 units higher.
            const double y = 27 - i * 7;
            cairo_move_to(cr, 11, y);
            cairo_line_to(cr, 20, y - 6);
            cairo_line_to(cr, 29, y);
        }
        strokeLine(cr, darker(metal, 0.6), 4.5);
        strokeLine(cr, metal, 2.8);
        cairo_new_path(cr);
    } else if (level <= 6) {
        const int starsN = level - 3;
        for (int i = 0; i < starsN; ++i) {
            // Centres the row on x 20 with a pitch of 9: one star at 20, two at 15.5 and 24.5,
            // three at 11, 20 and 29. Dividing by 2.0 matters, since integer division would put a
            // pair at 20 and 29.
            const double x = 20 + (i - (starsN - 1) / 2.0) * 9;
            paintEmblem(cr, Emblem::Star, x, 19, starsN == 1 ? 18 : 10, metal, 1);
        }
        cairo_move_to(cr, 12, 29);
        cairo_line_to(cr, 20, 25);
        cairo_line_to(cr, 28, 29);
        strokeLine(cr, metal, 2.2);
        cairo_new_path(cr);
    } else if (level == 7) {
        // Crown outline, clockwise from the bottom left. Its extent, 11 to 29 across and 11 to 26
        // down, is the box handed to fillLit, so change the two together.
        cairo_move_to(cr, 11, 26);
        cairo_line_to(cr, 11, 14);
        cairo_line_to(cr, 15.5, 19);
        cairo_line_to(cr, 20, 11);
        cairo_line_to(cr, 24.5, 19);
        cairo_line_to(cr, 29, 14);
        cairo_line_to(cr, 29, 26);
        cairo_close_path(cr);
        fillLit(cr, metal, 11, 11, 18, 15);
        strokeLine(cr, darker(metal, 0.7), 1);
        cairo_new_path(cr);
        paintGem(cr, GemCut::Round, 20, 22, 2.5, hex(0xe03040));
    } else {
        // Catches every level above 7; addIcons passes 8. The halo goes down first, then the rays,
        // then a pale disc over their centre.
        glow(cr, 20, 19, 14, hex(0xfff0a0), 0.8);
        starPath(cr, 20, 19, 12, 6, 12, 0);
        fillLit(cr, metal, 8, 7, 24, 24);
        strokeLine(cr, darker(metal, 0.6), 0.8);
        cairo_new_path(cr);
        cairo_arc(cr, 20, 19, 5, 0, 2 * kPi);
        setColor(cr, {1, 1, 0.9});
        cairo_fill(cr);
    }
}

void padlock(cairo_t* cr)
{
    cairo_new_path(cr);
    // With y pointing down, the negative direction from 0 to pi passes over the top, giving the
    // shackle's arch from x 28 to x 12 with its peak at y 9. A plain cairo_arc would hang it
    // downwards.
    cairo_arc_negative(cr, 20, 17, 8, 0, kPi);
    strokeLine(cr, hex(0x202228), 5);
    strokeLine(cr, hex(0xb8c0cc), 3);
    cairo_new_path(cr);
    // The body follows the shackle so that it covers the arch's open ends at y 17.
    roundedRect(cr, 9, 17, 22, 18, 3);
    dropShadow(cr, 1, 1.5, 0.4);
    fillLit(cr, hex(0xd8a840), 9, 17, 22, 18);
    strokeLine(cr, hex(0x4a3410), 1.5);
    cairo_new_path(cr);
    // Keyhole: disc and slot share one path and one fill. Both run the same way round, so their
    // overlap stays solid under cairo's default winding rule.
    cairo_arc(cr, 20, 24, 2.6, 0, 2 * kPi);
    cairo_rectangle(cr, 19, 24, 2, 6);
    setColor(cr, hex(0x2a1c08));
    cairo_fill(cr);
}

void hand(cairo_t* cr, double x, double y, double s)
{
    // A fingertip: pale disc with a soft ring, used by the gesture icons.
    glow(cr, x, y, s, hex(0xffffff), 0.35);
    // The disc is 0.45 s in radius inside a halo of s, so s 12 gives 5.4. There is no
    // cairo_new_path before this arc, and cairo_arc draws a line from any current point, so
    // callers should arrive with an empty path, as arrowLine leaves it.
    cairo_arc(cr, x, y, s * 0.45, 0, 2 * kPi);
    fillLit(cr, hex(0xf0d0b0), x - s * 0.45, y - s * 0.45, s * 0.9, s * 0.9);
    strokeLine(cr, hex(0x5a3a2a), 1);
    cairo_new_path(cr);
}

// Draws a shaft from (x0, y0) to (x1, y1) and a head that runs past the end, so leave about 6
// units free beyond (x1, y1).
void arrowLine(cairo_t* cr, double x0, double y0, double x1, double y1, Rgb col)
{
    cairo_new_path(cr);
    cairo_move_to(cr, x0, y0);
    cairo_line_to(cr, x1, y1);
    strokeLine(cr, darker(col, 0.7), 5);
    strokeLine(cr, col, 3);
    cairo_new_path(cr);
    const double a = std::atan2(y1 - y0, x1 - x0);
    // The tip lies 6 units ahead of the end and the back corners 2.3 radians to either side, about
    // 4 behind and 4.5 out. For (8, 28) to (30, 28) the tip is at x 36 and the corners near (26,
    // 28 ± 4.5).
    cairo_move_to(cr, x1 + 6 * std::cos(a), y1 + 6 * std::sin(a));
    cairo_line_to(cr, x1 + 6 * std::cos(a + 2.3), y1 + 6 * std::sin(a + 2.3));
    cairo_line_to(cr, x1 + 6 * std::cos(a - 2.3), y1 + 6 * std::sin(a - 2.3));
    cairo_close_path(cr);
    setColor(cr, col);
    // The path is kept after the fill because the outline below strokes the same triangle.
    cairo_fill_preserve(cr);
    strokeLine(cr, darker(col, 0.7), 1);
    cairo_new_path(cr);
}

} // namespace

// Registers the menu pictures by file name. Entries made with addIcon draw in the 40-unit box;
// those made with addPicture draw in the picture's own units.
void addIcons(Catalogue& c)
{
    addIcon(c, "icon_skills.png", 20, emblemIcon(Emblem::Star, hex(0xf2c94c)));
    addIcon(c, "icon_weapons.png", 20, emblemIcon(Emblem::Sword, hex(0xd8dde6)));
    addIcon(c, "icon_armor.png", 20, emblemIcon(Emblem::Shield, hex(0x8a9ab8)));
    addIcon(c, "icon_accessories.png", 20, [](cairo_t* cr) {
        cairo_arc(cr, 20, 22, 11, 0, 2 * kPi);
        strokeLine(cr, hex(0x3a2a08), 6);
        strokeLine(cr, hex(0xf2c94c), 4);
        cairo_new_path(cr);
        // The gem comes last to sit over the top of the ring, which peaks at y 11.
        paintGem(cr, GemCut::Rhombus, 20, 10, 8, hex(0xd070ff));
    });
    addIcon(c, "tool_icon_strategist_small.png", 20,
            [](cairo_t* cr) { inBox(cr, -3, -3, 46, 46, [](cairo_t* c2) { paintToolIcon(c2, kStrategist, 1); }); });
    addIcon(c, "icon_magicbook.png", 20, [](cairo_t* cr) { book(cr, hex(0x6a3aa8), false); });
    addIcon(c, "icon_magicbook_solved.png", 20, [](cairo_t* cr) { book(cr, hex(0x6a3aa8), true); });
    addIcon(c, "icon_blueprint.png", 20, [](cairo_t* cr) { blueprint(cr, false); });
    addIcon(c, "icon_blueprint_solved.png", 20, [](cairo_t* cr) { blueprint(cr, true); });
    addIcon(c, "icon_scroll.png", 20, emblemIcon(Emblem::Scroll, hex(0xf0dca0)));
    // Two file names that differ in spelling get the same drawing; a change to one must be
    // repeated in the other to keep them alike.
    addIcon(c, "skill_icon_unsiclosed.png", 20, [](cairo_t* cr) { questionMedallion(cr, 20, 20, 17); });
    addIcon(c, "skill_icon_undisclosed.png", 20, [](cairo_t* cr) { questionMedallion(cr, 20, 20, 17); });
    // Not square, so it bypasses addIcon and places the medallion at the centre of 100 x 75
    // directly.
    addPicture(c, "skill_icon_undisclosed_big.png", Kind::MenuImage, 100, 75, [](Canvas& k) {
        roundedRect(k.cr, 2, 2, 96, 71, 8);
        fillVertical(k.cr, hex(0x2a3448), hex(0x121826), 2, 73);
        strokeLine(k.cr, hex(0xd8b060), 2);
        cairo_new_path(k.cr);
        questionMedallion(k.cr, 50, 37.5, 26);
    });
    addIcon(c, "gesture_icon_swipe.png", 20, [](cairo_t* cr) {
        arrowLine(cr, 8, 28, 30, 28, hex(0x9ad8ff));
        hand(cr, 12, 16, 12);
    });
    addIcon(c, "gesture_icon_pinch.png", 20, [](cairo_t* cr) {
        // The arrows point at each other along the diagonal, their tips stopping near 19.2 and
        // 20.8. The fingertip drawn afterwards covers the place where they meet.
        arrowLine(cr, 6, 6, 15, 15, hex(0x9ad8ff));
        arrowLine(cr, 34, 34, 25, 25, hex(0x9ad8ff));
        hand(cr, 20, 20, 9);
    });
    addIcon(c, "gesture_icon_pull.png", 20, [](cairo_t* cr) {
        // Since y grows downwards, going from 34 to 10 points up, with the tip at y 4.
        arrowLine(cr, 20, 34, 20, 10, hex(0x9ad8ff));
        hand(cr, 13, 30, 10);
        hand(cr, 27, 30, 10);
    });
    addIcon(c, "icon_win.png", 20, [](cairo_t* cr) {
        glow(cr, 20, 20, 20, hex(0xffe080), 0.5);
        paintEmblem(cr, Emblem::Star, 20, 20, 34, hex(0xf2c94c), 1.6);
    });
    addIcon(c, "icon_lose.png", 20, [](cairo_t* cr) {
        paintEmblem(cr, Emblem::Shield, 20, 20, 32, hex(0x6a6e78), 1.4);
        cairo_move_to(cr, 12, 12);
        cairo_line_to(cr, 28, 28);
        cairo_move_to(cr, 28, 12);
        cairo_line_to(cr, 12, 28);
        // Both diagonals are in one path, so the dark edge of the whole cross lies beneath the
        // red. Stroked one by one, the second bar's edge would cut across the first.
        strokeLine(cr, hex(0x3a0808), 6);
        strokeLine(cr, hex(0xe03a2a), 3.5);
    });
    addIcon(c, "icon_comment.png", 20, [](cairo_t* cr) {
        roundedRect(cr, 4, 6, 32, 22, 7);
        // The tail starts one unit inside the bubble, whose bottom is at y 28, so the two fills
        // join. It is left open: filling closes it implicitly, while stroking adds no line across
        // its top.
        cairo_move_to(cr, 11, 27);
        cairo_line_to(cr, 9, 35);
        cairo_line_to(cr, 18, 27);
        dropShadow(cr, 1, 1.5, 0.4);
        fillVertical(cr, {1, 1, 1}, hex(0xc8d4e4), 6, 35);
        strokeLine(cr, hex(0x2a3448), 1.6);
        cairo_new_path(cr);
        for (int i = 0; i < 3; ++i) {
            // cairo_arc links each dot to the previous one by a line, but every arc starts and
            // ends at y 17, so the links have no area and vanish in the fill. Stroking this path
            // would show them.
            cairo_arc(cr, 13 + i * 7, 17, 2, 0, 2 * kPi);
        }
        setColor(cr, hex(0x3a4a68));
        cairo_fill(cr);
    });
    addPicture(c, "littleArrowRight.png", Kind::MenuImage, 8, 8, [](Canvas& k) {
        cairo_move_to(k.cr, 2, 1);
        cairo_line_to(k.cr, 7, 4);
        cairo_line_to(k.cr, 2, 7);
        cairo_close_path(k.cr);
        setColor(k.cr, {1, 1, 1});
        cairo_fill(k.cr);
    });
    addIcon(c, "locked_glyph.png", 34, [](cairo_t* cr) { padlock(cr); });
    addPicture(c, "wild_block_holder.png", Kind::MenuImage, 56, 56, [](Canvas& k) {
        cairo_t* cr = k.cr;
        roundedRect(cr, 2, 2, 52, 52, 9);
        dropShadow(cr, 1, 2, 0.5);
        fillVertical(cr, hex(0x4a5a76), hex(0x1a2232), 2, 54);
        strokeLine(cr, hex(0xd8b060), 2);
        cairo_new_path(cr);
        roundedRect(cr, 5, 5, 46, 46, 7);
        // The gradient runs dark to light, opposite to the plate's, which makes the inner square
        // look sunken.
        fillVertical(cr, hex(0x05070c), hex(0x1a2232), 5, 51);
        strokeLine(cr, {0, 0, 0}, 1.5, 0.8);
        cairo_new_path(cr);
        for (double x : {6.0, 50.0}) {
            for (double y : {6.0, 50.0}) {
                rivet(cr, x, y, 2, hex(0xd8b060));
            }
        }
    });

    // Help list icons.
    addIcon(c, "icon_pull_up.png", 20, [](cairo_t* cr) {
        arrowLine(cr, 20, 34, 20, 10, hex(0x7ae0c8));
        hand(cr, 12, 32, 10);
        hand(cr, 28, 32, 10);
    });
    addIcon(c, "icon_rotate.png", 20, [](cairo_t* cr) {
        // The lower arc runs from 18 to 162 degrees and the upper from 198 to 342, leaving gaps of
        // 36 degrees at left and right for the arrowheads. The path is cleared between them, or a
        // line would join the two.
        cairo_arc(cr, 20, 20, 12, kPi * 0.1, kPi * 0.9);
        strokeLine(cr, hex(0x0a3040), 5);
        strokeLine(cr, hex(0x7ad8ff), 3);
        cairo_new_path(cr);
        cairo_arc(cr, 20, 20, 12, kPi * 1.1, kPi * 1.9);
        strokeLine(cr, hex(0x0a3040), 5);
        strokeLine(cr, hex(0x7ad8ff), 3);
        cairo_new_path(cr);
        for (int s : {0, 1}) {
            const double a = s ? kPi * 1.9 : kPi * 0.9;
            const double x = 20 + 12 * std::cos(a), y = 20 + 12 * std::sin(a);
            // Arc angles grow clockwise on screen, so a quarter turn past a is the direction of
            // travel at the arc's end. For the upper arc the end is about (31.4, 16.3) and the tip
            // about (33.3, 22).
            const double d = a + kPi / 2;
            cairo_move_to(cr, x + 6 * std::cos(d), y + 6 * std::sin(d));
            cairo_line_to(cr, x + 5 * std::cos(d + 2.2), y + 5 * std::sin(d + 2.2));
            cairo_line_to(cr, x + 5 * std::cos(d - 2.2), y + 5 * std::sin(d - 2.2));
            cairo_close_path(cr);
        }
        setColor(cr, hex(0x7ad8ff));
        cairo_fill(cr);
    });
    addIcon(c, "icon_mana_orb.png", 20, [](cairo_t* cr) {
        glow(cr, 20, 20, 20, hex(0x7a9aff), 0.6);
        cairo_arc(cr, 20, 20, 13, 0, 2 * kPi);
        fillLit(cr, hex(0x3a5ad8), 7, 7, 26, 26);
        strokeLine(cr, hex(0x0a1440), 1.6);
        cairo_new_path(cr);
        gloss(cr, 20, 20, 13, 0.6);
        sparkle(cr, 25, 25, 5, 0.9);
    });
    addIcon(c, "icon_iron_block.png", 20, [](cairo_t* cr) {
        // The help calls them Stone Blocks: a grey carved cube.
        inBox(cr, 0, 0, 40, 46, [](cairo_t* c2) { paintIronBlock(c2); });
    });
    addIcon(c, "icon_instapop.png", 20, [](cairo_t* cr) {
        glow(cr, 20, 20, 20, hex(0xfff0a0), 0.7);
        starPath(cr, 20, 20, 17, 7, 8, 0);
        fillLit(cr, hex(0xffd040), 3, 3, 34, 34);
        strokeLine(cr, hex(0x5a3a08), 1.2);
        cairo_new_path(cr);
        hand(cr, 20, 20, 10);
    });
    addIcon(c, "icon_chain.png", 20, [](cairo_t* cr) {
        // The block is shrunk to 32 units and set low, y 8 to 40, to leave room for the flame that
        // overlaps its top edge.
        inBox(cr, 4, 8, 32, 46, [](cairo_t* c2) { paintResourceBlock(c2, kFire); });
        paintEmblem(cr, Emblem::Flame, 20, 9, 14, hex(0xff8a20), 1);
    });
    addIcon(c, "icon_juggle.png", 20, [](cairo_t* cr) {
        text(cr, Face::SansBold, 24, 20, 29, "x2", Align::Centre, hex(0xffe080), 1, 2, hex(0x4a2a08));
    });
    addIcon(c, "icon_map.png", 20, [](cairo_t* cr) {
        // The top and bottom edges zigzag in parallel, 26 units apart at each fold, which gives
        // the look of a folded sheet.
        cairo_move_to(cr, 4, 9);
        cairo_line_to(cr, 15, 5);
        cairo_line_to(cr, 25, 9);
        cairo_line_to(cr, 36, 5);
        cairo_line_to(cr, 36, 31);
        cairo_line_to(cr, 25, 35);
        cairo_line_to(cr, 15, 31);
        cairo_line_to(cr, 4, 35);
        cairo_close_path(cr);
        dropShadow(cr, 1, 1.5, 0.4);
        fillVertical(cr, hex(0xf0dca0), hex(0xc8a868), 5, 35);
        strokeLine(cr, hex(0x5a4020), 1.4);
        cairo_new_path(cr);
        cairo_move_to(cr, 9, 26);
        cairo_curve_to(cr, 15, 14, 22, 28, 30, 13);
        const double dash[] = {2.5, 2.0};
        cairo_set_dash(cr, dash, 2, 0);
        strokeLine(cr, hex(0xb02a2a), 1.6);
        // The dash pattern belongs to the context and survives cairo_new_path, so it is reset here
        // to keep later strokes solid.
        cairo_set_dash(cr, nullptr, 0, 0);
        cairo_new_path(cr);
    });
    addIcon(c, "icon_disclosure_buy.png", 20, [](cairo_t* cr) {
        paintEmblem(cr, Emblem::Coin, 16, 22, 24, hex(0xf2c94c), 1.4);
        paintEmblem(cr, Emblem::Coin, 25, 16, 22, hex(0xf2c94c), 1.4);
    });
    addIcon(c, "icon_tavern.png", 20, emblemIcon(Emblem::Mug, hex(0xc89050)));

    // Level titles.
    for (int level = 1; level <= 8; ++level) {
        char name[32];
        std::snprintf(name, sizeof name, "level_icon%02d_big.png", level);
        addIcon(c, name, 30, [level](cairo_t* cr) { levelInsignia(cr, level); });
        std::snprintf(name, sizeof name, "level_icon%02d.png", level);
        addIcon(c, name, 20, [level](cairo_t* cr) { levelInsignia(cr, level); });
    }
    addIcon(c, "level_icon_undisclosed.png", 20, [](cairo_t* cr) { questionMedallion(cr, 20, 20, 17); });
    addIcon(c, "level_icon_undisclosed_big.png", 30, [](cairo_t* cr) { questionMedallion(cr, 20, 20, 17); });
}

} // namespace resgen
