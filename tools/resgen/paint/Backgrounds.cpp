// Menu backgrounds (320 x 480 scenes of each place), the blue-forest parallax layers, banners and
// advertisement pictures.

#include "Catalogue.h"
#include "Places.h"
#include "Scenery.h"

namespace resgen {

namespace {

constexpr double kHorizon = 250; // forest horizon in screen points; every forest layer shares it

// The advertisements' bottom caption: between the frame of their button (down to y 412) and
// the footer's label (from y 431), descenders included.
constexpr double kAdCaptionBaseline = 426;

void titleBanner(cairo_t* cr, double w, double y, const std::string& title, Rgb trim)
{
    text(cr, Face::Title, 40, w / 2, y, title, Align::Centre, {1, 1, 1}, 1, 2.5, darker(trim, 0.7));
}

} // namespace

void addBackgrounds(Catalogue& c)
{
    // Forest parallax: back (sky and far trees), middle (the full scene, also shown alone on the
    // loading screen), front (near trunks on a transparent sky). Each is taller than the screen by a
    // different amount and all share the horizon line, so they slide apart without gaps.
    addPicture(c, "BlueForestBackground.png", Kind::MenuImage, 320, 600,
               [](Canvas& k) { forestScene(k.cr, 320, 600, kHorizon, kForestSky | kForestFar, 11); });
    addPicture(c, "BlueForestMidground.png", Kind::MenuImage, 320, 480,
               [](Canvas& k) { forestScene(k.cr, 320, 480, kHorizon, kForestAll, 11); });
    addPicture(c, "BlueForestForeground.png", Kind::MenuImage, 320, 720,
               [](Canvas& k) { forestScene(k.cr, 320, 720, kHorizon, kForestNear, 11); });
    addPicture(c, "BlueForestMenuBackground.png", Kind::MenuImage, 320, 480, [](Canvas& k) {
        // Menus write their texts across the sky, so the moon's disc would sit behind a word.
        forestScene(k.cr, 320, 480, kHorizon, kForestAll, 11, false);
        // Menus lay panels over the middle: darken it a little for text.
        cairo_rectangle(k.cr, 0, 0, 320, 480);
        setColor(k.cr, hex(0x050c1c), 0.25);
        cairo_fill(k.cr);
    });
    addPicture(c, "mining_details_view_background.png", Kind::MenuImage, 320, 480,
               [](Canvas& k) { mineScene(k.cr, 320, 480, 21); });
    addPicture(c, "smithing_details_view_background.png", Kind::MenuImage, 320, 480,
               [](Canvas& k) { smithyScene(k.cr, 320, 480, 22); });
    addPicture(c, "alchemy_details_view_background.png", Kind::MenuImage, 320, 480,
               [](Canvas& k) { towerScene(k.cr, 320, 480, 23); });
    addPicture(c, "tavern_background_image.png", Kind::MenuImage, 320, 480,
               [](Canvas& k) { tavernScene(k.cr, 320, 480, 24); });
    addPicture(c, "records_hall_background.png", Kind::MenuImage, 320, 480,
               [](Canvas& k) { hallScene(k.cr, 320, 480, 25); });
    addPicture(c, "hud_background_arena_ghost.png", Kind::MenuImage, 320, 480,
               [](Canvas& k) { summoningScene(k.cr, 320, 480, 26); });
    addPicture(c, "hud_background_arena_duel.png", Kind::MenuImage, 320, 480,
               [](Canvas& k) { duelScene(k.cr, 320, 480, 27); });

    addPicture(c, "ad_tower.png", Kind::MenuImage, 320, 80, [](Canvas& k) {
        towerScene(k.cr, 320, 80, 31);
        cairo_rectangle(k.cr, 0, 0, 320, 80);
        setColor(k.cr, hex(0x0e0820), 0.35);
        cairo_fill(k.cr);
        cairo_new_path(k.cr);
        potion(k.cr, 40, 70, 44, hex(0x7ae0c8));
        // Title and caption keep to the upper part: the button's frame writes its line below them.
        text(k.cr, Face::Title, 30, 175, 34, "The Tower", Align::Centre, {1, 1, 1}, 1, 2, hex(0x1c1630));
        text(k.cr, Face::SansBold, 12, 175, 52, "Solve magicbooks, master the elements", Align::Centre, hex(0xd8ccff));
        cairo_rectangle(k.cr, 1, 1, 318, 78);
        strokeLine(k.cr, hex(0xa890e0), 2);
    });
    addPicture(c, "ad_tower_button.png", Kind::MenuImage, 320, 80, [](Canvas& k) {
        // A pulsing frame laid over the banner: clear inside so the banner shows.
        roundedRect(k.cr, 3, 3, 314, 74, 8);
        strokeLine(k.cr, hex(0x7ae0c8), 3, 0.9);
        cairo_new_path(k.cr);
        roundedRect(k.cr, 6, 6, 308, 68, 6);
        strokeLine(k.cr, {1, 1, 1}, 1, 0.5);
        cairo_new_path(k.cr);
        text(k.cr, Face::SansBold, 11, 300, 70, "Click to learn more", Align::Right, {1, 1, 1}, 0.9, 1.2,
             hex(0x1c1630));
    });
    addPicture(c, "ad_arena_summon_ghost.png", Kind::MenuImage, 320, 480, [](Canvas& k) {
        summoningScene(k.cr, 320, 480, 32);
        titleBanner(k.cr, 320, 80, "Create Ghosts!", hex(0x9a60ff));
        text(k.cr, Face::SansBold, 14, 160, kAdCaptionBaseline, "Your moves live on to duel other players",
             Align::Centre, {1, 1, 1}, 1, 1.5, hex(0x100820));
    });
    addPicture(c, "ad_arena_duel_ghosts.png", Kind::MenuImage, 320, 480, [](Canvas& k) {
        duelScene(k.cr, 320, 480, 33);
        titleBanner(k.cr, 320, 80, "Duel Friends!", hex(0xb02a2a));
        text(k.cr, Face::SansBold, 14, 160, kAdCaptionBaseline, "Challenge ghosts in the Battlegrounds", Align::Centre,
             {1, 1, 1}, 1, 1.5, hex(0x2a1808));
    });
    addPicture(c, "ad_button.png", Kind::MenuImage, 320, 298, [](Canvas& k) {
        roundedRect(k.cr, 4, 4, 312, 290, 12);
        strokeLine(k.cr, hex(0xffd27a), 3, 0.85);
        cairo_new_path(k.cr);
        glow(k.cr, 160, 149, 150, hex(0xffd27a), 0.08);
    });
    addPicture(c, "button_draw_attention_glow.png", Kind::MenuImage, 320, 50, [](Canvas& k) {
        Canvas tmp(320, 50);
        roundedRect(tmp.cr, 10, 10, 300, 30, 8);
        setColor(tmp.cr, hex(0xffe090), 1);
        cairo_set_line_width(tmp.cr, 6);
        cairo_stroke(tmp.cr);
        blur(tmp.surface, 4);
        cairo_set_source_surface(k.cr, tmp.surface, 0, 0);
        cairo_paint(k.cr);
    });
    addPicture(c, "ticker_art_bottom.png", Kind::MenuImage, 320, 12, [](Canvas& k) {
        cairo_rectangle(k.cr, 0, 2, 320, 8);
        fillVertical(k.cr, hex(0x8a5a30), hex(0x3a2210), 2, 10);
        cairo_new_path(k.cr);
        cairo_move_to(k.cr, 0, 2.5);
        cairo_line_to(k.cr, 320, 2.5);
        strokeLine(k.cr, hex(0xe0b070), 1, 0.8);
        cairo_new_path(k.cr);
        for (int x = 10; x < 320; x += 40) {
            rivet(k.cr, x, 6, 2.2, hex(0xb8863a));
        }
    });
}

} // namespace resgen
