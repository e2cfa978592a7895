// Character pictures: the two classes' heads and full figures, the empty class, the holder frame and
// the profile separator. Figures are drawn on a 100 x 180 body; heads crop its upper part.

#include "Catalogue.h"
#include "Places.h"
#include "Scenery.h"

#include <cmath>

namespace resgen {

namespace {

// Draws the male, female and undisclosed characters, plus a holder frame and a separator line. One
// routine, figure, paints a person in 100 x 180 units, and Who selects colours and parts.
// addCharacters uses it twice for each person: enlarged and cropped over a backdrop for the head
// picture, and at full size over a glow for the body. Moving a feature in figure therefore changes
// both pictures.
enum class Who { Male, Female, Nobody };

// Paints from back to front: staff, long hair, robe, arm, head, then hood or fringe. Later parts
// hide the raw edges of earlier ones, so the order must stay. Nobody returns early, so the code
// after that branch deals with Male and Female alone.
void figure(cairo_t* cr, Who who)
{
    const Rgb skin = hex(0xf0c8a0);
    const Rgb robe = who == Who::Male ? hex(0x2a5aa8) : who == Who::Female ? hex(0x7a3aa8) : hex(0x3a4050);
    const Rgb trim = hex(0xe0b850);
    if (who == Who::Nobody) {
        // Silhouette only.
        cairo_arc(cr, 50, 48, 18, 0, 2 * kPi);
        // Starts a separate subpath, since otherwise cairo would join the head circle to the
        // shoulders. Head and body then share one gradient from the crown at y 30 to the hem at
        // 178.
        cairo_move_to(cr, 20, 178);
        cairo_curve_to(cr, 22, 100, 35, 72, 50, 72);
        cairo_curve_to(cr, 65, 72, 78, 100, 80, 178);
        cairo_close_path(cr);
        fillVertical(cr, hex(0x4a5264), hex(0x1a1e28), 30, 178);
        strokeLine(cr, hex(0x6a7488), 1.2, 0.8);
        cairo_new_path(cr);
        text(cr, Face::SerifBold, 34, 50, 132, "?", Align::Centre, hex(0x8a94a8));
        return;
    }
    // Staff behind the figure, glowing at its head.
    cairo_move_to(cr, 82, 170);
    cairo_line_to(cr, 86, 40);
    // A 3-wide stroke over a 5-wide one on the same path leaves a dark outline one unit wide. The
    // sleeve uses the same trick with 9 and 7.
    strokeLine(cr, hex(0x2a1808), 5);
    strokeLine(cr, hex(0x8a5a30), 3);
    cairo_new_path(cr);
    const Rgb orbCol = who == Who::Male ? hex(0x6ad8ff) : hex(0xe08aff);
    glow(cr, 86, 36, 18, orbCol, 0.8);
    cairo_arc(cr, 86, 36, 6, 0, 2 * kPi);
    fillLit(cr, orbCol, 80, 30, 12, 12);
    cairo_new_path(cr);
    // Hair behind (female: long).
    if (who == Who::Female) {
        cairo_move_to(cr, 32, 100);
        cairo_curve_to(cr, 26, 60, 32, 26, 50, 26);
        cairo_curve_to(cr, 68, 26, 74, 60, 68, 100);
        cairo_close_path(cr);
        fillLit(cr, hex(0x8a3a1a), 26, 26, 48, 74);
        strokeLine(cr, hex(0x3a1408), 1.2);
        cairo_new_path(cr);
    }
    // Robe.
    cairo_move_to(cr, 18, 180);
    cairo_curve_to(cr, 20, 110, 30, 78, 50, 76);
    cairo_curve_to(cr, 70, 78, 80, 110, 82, 180);
    cairo_close_path(cr);
    dropShadow(cr, 2, 2, 0.3);
    fillLit(cr, robe, 18, 76, 64, 104);
    strokeLine(cr, darker(robe, 0.7), 1.4);
    cairo_new_path(cr);
    cairo_move_to(cr, 50, 80);
    cairo_line_to(cr, 50, 180);
    strokeLine(cr, trim, 2);
    cairo_new_path(cr);
    cairo_move_to(cr, 30, 118);
    cairo_curve_to(cr, 42, 124, 58, 124, 70, 118);
    strokeLine(cr, trim, 3);
    cairo_new_path(cr);
    // Arm holding the staff.
    cairo_move_to(cr, 62, 92);
    cairo_curve_to(cr, 74, 100, 80, 108, 84, 112);
    strokeLine(cr, darker(robe, 0.5), 9);
    strokeLine(cr, robe, 7);
    cairo_new_path(cr);
    // The hand closes the end of the sleeve and sits on the staff, which passes x = 83.8 at this
    // height. Move the staff and the hand must follow.
    cairo_arc(cr, 84, 112, 4.5, 0, 2 * kPi);
    fillLit(cr, skin, 79, 107, 10, 10);
    cairo_new_path(cr);
    // Head.
    cairo_arc(cr, 50, 52, 17, 0, 2 * kPi);
    fillLit(cr, skin, 33, 35, 34, 34);
    strokeLine(cr, hex(0x6a3a20), 1);
    cairo_new_path(cr);
    for (double x : {44.0, 56.0}) {
        // cairo_arc draws a line from the current point to the start of the new arc, so the two
        // eyes are joined. That line encloses no area and vanishes in a fill, but a stroke would
        // show it.
        cairo_arc(cr, x, 52, 2, 0, 2 * kPi);
    }
    setColor(cr, hex(0x20242c));
    cairo_fill(cr);
    // Angles run clockwise on screen because y grows downwards, so this span is the lower half of
    // the circle: a smile.
    cairo_arc(cr, 50, 58, 5, 0.3, kPi - 0.3);
    strokeLine(cr, hex(0x8a4030), 1.2);
    cairo_new_path(cr);
    if (who == Who::Male) {
        // Pointed hood.
        cairo_move_to(cr, 30, 66);
        // The outer edge rises to a tip at 58, 14 and comes down the other side; the last two
        // curves return along the brow, which leaves the face open.
        cairo_curve_to(cr, 26, 40, 36, 22, 58, 14);
        cairo_curve_to(cr, 56, 24, 70, 36, 70, 66);
        cairo_curve_to(cr, 66, 50, 62, 40, 50, 38);
        cairo_curve_to(cr, 38, 40, 33, 50, 30, 66);
        cairo_close_path(cr);
        fillLit(cr, darker(robe, 0.15), 26, 14, 44, 52);
        strokeLine(cr, darker(robe, 0.7), 1.2);
        cairo_new_path(cr);
    } else {
        // Fringe and circlet with a gem.
        cairo_move_to(cr, 33, 52);
        cairo_curve_to(cr, 33, 34, 46, 30, 50, 30);
        cairo_curve_to(cr, 60, 30, 68, 38, 67, 52);
        cairo_curve_to(cr, 60, 42, 46, 40, 33, 52);
        cairo_close_path(cr);
        fillLit(cr, hex(0x8a3a1a), 33, 30, 34, 22);
        cairo_new_path(cr);
        cairo_move_to(cr, 34, 44);
        cairo_curve_to(cr, 42, 40, 58, 40, 66, 44);
        strokeLine(cr, trim, 2);
        cairo_new_path(cr);
        paintGem(cr, GemCut::Rhombus, 50, 41, 4, hex(0xe08aff));
    }
}

// Fills the background only; the gold border is stroked by addCharacters after the figure, so that
// it lies on top.
void framedBackdrop(cairo_t* cr, double w, double h, Who who)
{
    const Rgb tint = who == Who::Male ? hex(0x1a3a6a) : who == Who::Female ? hex(0x3a1a5a) : hex(0x24283a);
    cairo_rectangle(cr, 0, 0, w, h);
    fillVertical(cr, lighter(tint, 0.2), darker(tint, 0.5), 0, h);
    cairo_new_path(cr);
    glow(cr, w * 0.3, h * 0.2, w * 0.8, lighter(tint, 0.4), 0.4);
}

} // namespace

void addCharacters(Catalogue& c)
{
    const struct
    {
        const char* head;
        const char* body;
        Who who;
    } people[] = {{"character_male_cropped_head.png", "character_male_portrait.png", Who::Male},
                  {"character_female_cropped_head.png", "character_female_portrait.png", Who::Female},
                  {"character_portrait_undisclosed.png", "CharacterPortraitEmpty.png", Who::Nobody}};
    for (const auto& p : people) {
        // Copied out of the table so that the lambdas hold the value and do not depend on the
        // local array.
        const Who who = p.who;
        addPicture(c, p.head, Kind::MenuImage, 100, 75, [who](Canvas& k) {
            framedBackdrop(k.cr, 100, 75, who);
            cairo_save(k.cr);
            // Together the three calls map a point to 50 + 1.25 * (x - 50), 1.25 * (y - 18). The
            // head's centre at 50, 52 lands at 50, 42.5, and the picture shows body rows 18 to 78.
            // The tip of the hood at y 14 is cut off, and the undisclosed figure's question mark
            // lies below the crop.
            cairo_translate(k.cr, 50, 0);
            cairo_scale(k.cr, 1.25, 1.25);
            cairo_translate(k.cr, -50, -18);
            figure(k.cr, who);
            // Back to picture units before the border, which would otherwise be scaled and shifted
            // too.
            cairo_restore(k.cr);
            roundedRect(k.cr, 1, 1, 98, 73, 6);
            strokeLine(k.cr, hex(0xd8b060), 2);
        });
        addPicture(c, p.body, Kind::MenuImage, 100, 180, [who](Canvas& k) {
            glow(k.cr, 50, 100, 60,
                 who == Who::Male     ? hex(0x3a7ad8)
                 : who == Who::Female ? hex(0xa050e0)
                                      : hex(0x5a6478),
                 0.35);
            figure(k.cr, who);
        });
    }
    addPicture(c, "character_holder.png", Kind::MenuImage, 110, 85, [](Canvas& k) {
        cairo_t* cr = k.cr;
        // With the even-odd rule the inner rectangle becomes a hole. The opening, 98 x 73 at 6, 6,
        // equals the border of a head picture placed 5 units in from the holder's corner, so keep
        // the two sizes in step.
        cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
        roundedRect(cr, 1, 1, 108, 83, 9);
        roundedRect(cr, 6, 6, 98, 73, 5);
        dropShadow(cr, 1, 2, 0.5);
        fillVertical(cr, hex(0xf0d080), hex(0x8a6020), 1, 84);
        strokeLine(cr, hex(0x3a2808), 1.2);
        cairo_new_path(cr);
        for (double x : {6.0, 104.0}) {
            for (double y : {6.0, 79.0}) {
                paintGem(cr, GemCut::Round, x, y, 4, hex(0x3aa8ff));
            }
        }
    });
    addPicture(c, "CharacterIntroCellSeparator.png", Kind::MenuImage, 200, 2, [](Canvas& k) {
        cairo_pattern_t* p = cairo_pattern_create_linear(0, 0, 200, 0);
        // The three stops share one colour and differ in alpha, so the line fades out at both ends
        // without changing hue. The row below it is an even half-transparent black.
        cairo_pattern_add_color_stop_rgba(p, 0, 0.85, 0.69, 0.38, 0);
        cairo_pattern_add_color_stop_rgba(p, 0.5, 0.85, 0.69, 0.38, 1);
        cairo_pattern_add_color_stop_rgba(p, 1, 0.85, 0.69, 0.38, 0);
        cairo_rectangle(k.cr, 0, 0, 200, 1);
        cairo_set_source(k.cr, p);
        cairo_fill(k.cr);
        cairo_pattern_destroy(p);
        cairo_rectangle(k.cr, 0, 1, 200, 1);
        setColor(k.cr, {0, 0, 0}, 0.5);
        cairo_fill(k.cr);
    });
}

} // namespace resgen
