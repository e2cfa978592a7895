// Board-mode HUD textures: the backdrop behind the board and the frame in front of it for the Mine,
// the Smith and the Tower, the sorcerer and illusionist mini-game HUDs, counters' icons, the pause
// button and the progress bar.

#include "Blocks.h"
#include "Catalogue.h"
#include "Places.h"
#include "Scenery.h"

#include <cmath>

namespace resgen {

namespace {

// Board geometry: 46-point cells at pitch 48 from (15, top); 6 columns.
constexpr double kBoardLeft = 15, kBoardRight = 15 + 5 * 48 + 46;

struct Mode
{
    const char* suffix;
    const Palette* palette;
    void (*scene)(cairo_t*, double, double, uint32_t);
    double boardTop, boardBottom; // visible board window
};

const Mode kModes[] = {
    {"mining", &kMine, mineScene, 79, 480},
    {"smithing", &kSmithy, smithyScene, 79, 480},
    {"alchemy", &kTower, towerScene, 127, 461},
};

void boardWell(cairo_t* cr, const Mode& m)
{
    // A sunken tray behind the cells, with faint cell sockets.
    cairo_new_path(cr);
    roundedRect(cr, kBoardLeft - 4, m.boardTop - 4, kBoardRight - kBoardLeft + 8, m.boardBottom - m.boardTop + 8, 6);
    setColor(cr, hex(0x05060a), 0.55);
    cairo_fill(cr);
    for (int col = 0; col < 6; ++col) {
        for (double y = m.boardTop; y + 46 <= m.boardBottom + 46; y += 48) {
            roundedRect(cr, kBoardLeft + col * 48, y, 46, 46, 5);
        }
    }
    setColor(cr, {1, 1, 1}, 0.04);
    cairo_fill_preserve(cr);
    setColor(cr, {0, 0, 0}, 0.25);
    cairo_set_line_width(cr, 1);
    cairo_stroke(cr);
}

void hudFrame(cairo_t* cr, const Mode& m)
{
    const Palette& p = *m.palette;
    const Rgb metal = hex(0x3a4250);
    // Everything opaque except the board window, cut out with even-odd filling.
    cairo_save(cr);
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
    cairo_rectangle(cr, 0, 0, 320, 480);
    roundedRect(cr, kBoardLeft - 3, m.boardTop - 3, kBoardRight - kBoardLeft + 6,
                m.boardBottom - m.boardTop + 6 + (m.boardBottom >= 480 ? 20 : 0), 5);
    fillVertical(cr, lighter(metal, 0.15), darker(metal, 0.4), 0, 480);
    cairo_clip(cr);
    Rng rng(m.suffix);
    Canvas dummy(1, 1);
    (void)dummy;
    // Brushed texture on the metal.
    for (int i = 0; i < 160; ++i) {
        const double y = rng.range(0, 480);
        cairo_move_to(cr, 0, y);
        cairo_line_to(cr, 320, y + rng.range(-2, 2));
    }
    strokeLine(cr, {1, 1, 1}, 0.5, 0.035);
    cairo_new_path(cr);
    cairo_restore(cr);
    // Top bar where the counters sit. It reaches down to the board window: the resource counters'
    // numbers hang below their 20-point icons (centred 19 points under an icon at y 50) and end
    // just above the board, so the bar has no edge across them.
    const double barBottom = m.boardTop - 3;
    const double barH = barBottom - 2;
    metalPanel(cr, 2, 2, 316, barH, 8, hex(0x2a303c), p.trim);
    cairo_new_path(cr);
    roundedRect(cr, 48, 8, 224, barBottom - 8, 6);
    setColor(cr, hex(0x0a0c12), 0.6);
    cairo_fill(cr);
    for (double x : {10.0, 310.0}) {
        for (double y : {10.0, barH - 6}) {
            rivet(cr, x, y, 2.5, p.trim);
        }
    }
    // Inner trim round the window: light below right, shadow above left (the frame stands proud).
    cairo_new_path(cr);
    roundedRect(cr, kBoardLeft - 3, m.boardTop - 3, kBoardRight - kBoardLeft + 6,
                m.boardBottom - m.boardTop + 6 + (m.boardBottom >= 480 ? 20 : 0), 5);
    strokeLine(cr, p.trim, 2.5);
    cairo_new_path(cr);
    if (m.boardBottom < 480) {
        metalPanel(cr, 2, m.boardBottom + 6, 316, 480 - m.boardBottom - 8, 8, hex(0x2a303c), p.trim);
    }
    // Side rails with rivets.
    for (double x : {7.0, 313.0}) {
        for (double y = m.boardTop + 20; y < 470; y += 60) {
            rivet(cr, x, y, 2, p.trim);
        }
    }
}

void pauseButton(cairo_t* cr)
{
    const Rgb metal = hex(0x3a4250);
    cairo_new_path(cr);
    cairo_arc(cr, 22, 22, 17, 0, 2 * kPi);
    dropShadow(cr, 1, 2, 0.5);
    fillLit(cr, metal, 5, 5, 34, 34);
    strokeLine(cr, hex(0x0a0c12), 1.5);
    cairo_new_path(cr);
    cairo_arc(cr, 22, 22, 14, 0, 2 * kPi);
    strokeLine(cr, hex(0xc8a050), 1.5);
    cairo_new_path(cr);
    for (double x : {17.0, 27.0}) {
        roundedRect(cr, x - 2.5, 14, 5, 16, 1.5);
    }
    fillVertical(cr, {1, 1, 1}, hex(0xc8d0dc), 14, 30);
    strokeLine(cr, hex(0x101218), 0.8);
    cairo_new_path(cr);
}

void progressFrame(cairo_t* cr, double w, double h)
{
    metalPanel(cr, 1, 1, w - 2, h - 2, h / 2 - 1, hex(0x2a303c), hex(0xc8a050));
    // The frame is drawn over the bar's fill: its slot is a clear window the fill shows through,
    // with a thin dark lip so an empty bar still reads as a groove.
    cairo_new_path(cr);
    roundedRect(cr, 5, 5, w - 10, h - 10, (h - 10) / 2);
    setColor(cr, hex(0x06080c), 0.85);
    cairo_fill(cr);
    cairo_save(cr);
    cairo_set_operator(cr, CAIRO_OPERATOR_CLEAR);
    roundedRect(cr, 6, 6, w - 12, h - 12, (h - 12) / 2);
    cairo_fill(cr);
    cairo_restore(cr);
}

} // namespace

void addHud(Catalogue& c)
{
    for (const Mode& m : kModes) {
        const Mode* mode = &m;
        addPicture(c, std::string("hud_background_") + m.suffix + ".png", Kind::Texture, 320, 480, [mode](Canvas& k) {
            mode->scene(k.cr, 320, 480, 40);
            cairo_rectangle(k.cr, 0, 0, 320, 480);
            setColor(k.cr, {0, 0, 0}, 0.35);
            cairo_fill(k.cr);
            boardWell(k.cr, *mode);
        });
        addPicture(c, std::string("hud_border_") + m.suffix + ".png", Kind::Texture, 320, 480,
                   [mode](Canvas& k) { hudFrame(k.cr, *mode); });
    }
    addPicture(c, "icon_crystals.png", Kind::Texture, 20, 20, [](Canvas& k) {
        inBox(k.cr, 0, 0, 20, 46, [](cairo_t* cr) {
            glow(cr, 23, 23, 23, hex(0x8fe8ff), 0.4);
            for (int i = -1; i <= 1; ++i) {
                cairo_save(cr);
                cairo_translate(cr, 23 + i * 10, 26);
                cairo_rotate(cr, i * 0.35);
                emblemPath(cr, Emblem::Crystal, 0, -3 * (1 - std::abs(i)), i == 0 ? 40 : 28);
                fillLit(cr, hex(0x4fc8f0), -14, -20, 28, 40);
                strokeLine(cr, hex(0x0a3050), 2.2);
                cairo_new_path(cr);
                cairo_restore(cr);
            }
            sparkle(cr, 18, 10, 6, 0.9);
        });
    });
    addPicture(c, "icon_timer.png", Kind::Texture, 20, 20, [](Canvas& k) {
        inBox(k.cr, 0, 0, 20, 46, [](cairo_t* cr) { paintEmblem(cr, Emblem::Clock, 23, 23, 42, hex(0xf2d38a), 1.5); });
    });
    addPicture(c, "icon_moves.png", Kind::Texture, 20, 20, [](Canvas& k) {
        inBox(k.cr, 0, 0, 20, 46, [](cairo_t* cr) {
            paintEmblem(cr, Emblem::Arrow, 23, 15, 30, hex(0x7ae0c8), 1.5);
            cairo_save(cr);
            cairo_translate(cr, 46, 0);
            cairo_scale(cr, -1, 1);
            paintEmblem(cr, Emblem::Arrow, 23, 31, 30, hex(0x7ae0c8), 1.5);
            cairo_restore(cr);
        });
    });
    addPicture(c, "Pause_Button.png", Kind::Texture, 44, 44, [](Canvas& k) { pauseButton(k.cr); });
    addPicture(c, "Pause_Button_Glow.png", Kind::Texture, 44, 44,
               [](Canvas& k) { glow(k.cr, 22, 22, 22, hex(0xffe2a0), 0.9); });
    addPicture(c, "PowerBar.png", Kind::Texture, 220, 24, [](Canvas& k) { progressFrame(k.cr, 220, 24); });
    addPicture(c, "PowerBar_Filled.png", Kind::Texture, 208, 12, [](Canvas& k) {
        roundedRect(k.cr, 0, 0, 208, 12, 6);
        fillVertical(k.cr, hex(0x9af0ff), hex(0x1a7ad8), 0, 12);
        cairo_new_path(k.cr);
        roundedRect(k.cr, 3, 1.5, 202, 4, 2);
        setColor(k.cr, {1, 1, 1}, 0.5);
        cairo_fill(k.cr);
    });
    addPicture(c, "PowerBar_Glow.png", Kind::Texture, 24, 24, [](Canvas& k) {
        glow(k.cr, 12, 12, 12, hex(0xbff4ff), 1.0);
        sparkle(k.cr, 12, 12, 10, 0.8);
    });
    // The end cap that rides the moving end of a HUD bar's fill: a bright bead with a halo.
    addPicture(c, "progress_bar_endcap.png", Kind::Texture, 20, 20, [](Canvas& k) {
        glow(k.cr, 10, 10, 10, hex(0x9af0ff), 0.9);
        glow(k.cr, 10, 10, 4, hex(0xffffff), 1.0);
        sparkle(k.cr, 10, 10, 8, 0.6);
    });

    // Sorcerer tap-to-pop: a burning lintel at the top and a bed of coals at the bottom.
    addPicture(c, "sorcerer_HUD_top.png", Kind::Texture, 320, 70, [](Canvas& k) {
        cairo_t* cr = k.cr;
        cairo_move_to(cr, 0, 0);
        cairo_line_to(cr, 320, 0);
        cairo_line_to(cr, 320, 40);
        for (int i = 10; i >= 0; --i) {
            cairo_line_to(cr, i * 32, 40 + (i % 2 ? 14 : 4));
        }
        cairo_close_path(cr);
        fillVertical(cr, hex(0x2a1008), hex(0x5a1c08), 0, 54);
        strokeLine(cr, hex(0xff6a1a), 2, 0.9);
        cairo_new_path(cr);
        glow(cr, 160, 40, 140, hex(0xff6a1a), 0.35);
        paintEmblem(cr, Emblem::Bomb, 160, 26, 30, classColor(kSorcerer));
        text(cr, Face::Title, 20, 60, 30, "Sorcerer", Align::Centre, hex(0xffe0b0), 1, 1.5, hex(0x2a0a04));
        text(cr, Face::SansBold, 11, 262, 30, "Click to pop!", Align::Centre, hex(0xffe0b0), 1, 1.2, hex(0x2a0a04));
    });
    addPicture(c, "sorcerer_HUD_bottom.png", Kind::Texture, 320, 60, [](Canvas& k) {
        cairo_t* cr = k.cr;
        cairo_rectangle(cr, 0, 20, 320, 40);
        fillVertical(cr, hex(0x5a1c08), hex(0x1a0804), 20, 60);
        cairo_new_path(cr);
        Rng rng("coals");
        for (int i = 0; i < 40; ++i) {
            const double x = rng.range(0, 320), y = rng.range(24, 58);
            cairo_arc(cr, x, y, rng.range(3, 7), 0, 2 * kPi);
            fillLit(cr, mix(hex(0xff8a20), hex(0x6a1a08), rng.next()), x - 7, y - 7, 14, 14);
            cairo_new_path(cr);
        }
        glow(cr, 160, 40, 180, hex(0xff6a1a), 0.3);
    });
    // Illusionist drag-to-swap: a dreamy veil behind the board and a mirror frame in front.
    addPicture(c, "illusionist_background.png", Kind::Texture, 320, 480, [](Canvas& k) {
        sky(k.cr, 320, 480, hex(0x1a0a30), hex(0x40205a));
        Rng rng("illusion");
        for (int i = 0; i < 40; ++i) {
            glow(k.cr, rng.range(0, 320), rng.range(0, 480), rng.range(10, 40), hex(0xd070ff), 0.12);
        }
        stars(k.cr, rng, 320, 480, 60, 0.5);
    });
    addPicture(c, "illusionist_foreground.png", Kind::Texture, 320, 480, [](Canvas& k) {
        cairo_t* cr = k.cr;
        cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
        cairo_rectangle(cr, 0, 0, 320, 480);
        roundedRect(cr, 12, 76, 296, 404 + 20, 14);
        fillVertical(cr, hex(0x3a1a5a), hex(0x1a0a30), 0, 480, 0.92);
        cairo_new_path(cr);
        roundedRect(cr, 12, 76, 296, 424, 14);
        strokeLine(cr, hex(0xd070ff), 2.5, 0.9);
        cairo_new_path(cr);
        paintEmblem(cr, Emblem::Mask, 40, 38, 34, classColor(kIllusionist));
        text(cr, Face::Title, 22, 175, 40, "Illusionist", Align::Centre, hex(0xf0d8ff), 1, 1.5, hex(0x1a0a30));
        text(cr, Face::SansBold, 10, 175, 56, "Drag blocks anywhere", Align::Centre, hex(0xe0c8ff));
    });
}

} // namespace resgen
