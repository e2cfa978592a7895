// Help pictures (280 x 200, shown above each help text): each illustrates what its text explains,
// built from the same blocks, icons and scenes as the game.

#include "Blocks.h"
#include "Catalogue.h"
#include "Places.h"
#include "Scenery.h"

#include <cmath>
#include <string>

namespace resgen {

namespace {

// Draws the pictures of the help pages as cairo scenes and adds them to the Catalogue. addHelp
// passes a name and a scene callback to addHelpPicture, which clips to a rounded frame, runs the
// scene and strokes the border on top. A scene paints its backdrop first, then usually a board
// given as rows of letters, then glows, arrows, fingers and captions, as later strokes cover
// earlier ones. The overlays hold hand-worked pixel positions that follow from the board's origin
// and cell size, so moving a board means moving them too.
constexpr int kW = 280, kH = 200;

// One block by letter: f w e a s resource, F W E A S Tower elementals, 1-6 class blocks, i iron.
void blockAt(cairo_t* cr, char code, double x, double y, double size)
{
    // The block painters work in a 46-unit cell and inBox fits that cell to size pixels at (x, y),
    // so one set of drawings serves boards of any scale. Icons further down are drawn the same
    // way, centred on 23. The letter is captured by value, and a letter with no case paints
    // nothing, which leaves the cell showing the backdrop.
    inBox(cr, x, y, size, 46, [code](cairo_t* c) {
        switch (code) {
        case 'f':
            paintResourceBlock(c, kFire);
            break;
        case 'w':
            paintResourceBlock(c, kWater);
            break;
        case 'e':
            paintResourceBlock(c, kEarth);
            break;
        case 'a':
            paintResourceBlock(c, kWind);
            break;
        case 's':
            paintResourceBlock(c, kShadow);
            break;
        case 'F':
            paintElementalBlock(c, kFire);
            break;
        case 'W':
            paintElementalBlock(c, kWater);
            break;
        case 'E':
            paintElementalBlock(c, kEarth);
            break;
        case 'A':
            paintElementalBlock(c, kWind);
            break;
        case 'S':
            paintElementalBlock(c, kShadow);
            break;
        case 'i':
            paintIronBlock(c);
            break;
        default:
            // '1' to '6' become ClassId values 0 to 5, so the order of that enum decides which
            // weapon a digit shows. The weapon pages at the end rely on it, with '1' on the
            // sorcerer's page and '6' on the timestopper's.
            if (code >= '1' && code <= '6') {
                paintClassBlock(c, static_cast<ClassId>(code - '1'), 1);
            }
        }
    });
}

// Rows of letters, top row first; '.' is empty.
void board(cairo_t* cr, double x, double y, double cell, std::initializer_list<const char*> rows)
{
    int r = 0;
    for (const char* row : rows) {
        // A row ends at its terminating zero, so rows may differ in length, and a '.' still takes
        // up its column. Blocks are 2 px smaller than the cell, which leaves the gap between them.
        // With origin (20, 40) and cell 40, column 2 of row 1 covers 100..138 by 80..118, and its
        // centre is (119, 99).
        for (int c = 0; row[c]; ++c) {
            if (row[c] != '.') {
                blockAt(cr, row[c], x + c * cell, y + r * cell, cell - 2);
            }
        }
        ++r;
    }
}

void frame(cairo_t* cr, Rgb top, Rgb bottom)
{
    roundedRect(cr, 0, 0, kW, kH, 10);
    fillVertical(cr, top, bottom, 0, kH);
    // fillVertical and strokeLine leave the path in place, which lets border stroke one outline
    // twice. An outline left over here would join the next shape drawn, so it is cleared before
    // returning.
    cairo_new_path(cr);
}

void border(cairo_t* cr)
{
    // Inset by 1.5 so that the outer edge of the 3 px dark stroke falls on the picture's edge. The
    // 1.5 px gold stroke on the same path leaves 0.75 px of dark on either side.
    roundedRect(cr, 1.5, 1.5, kW - 3, kH - 3, 9);
    strokeLine(cr, hex(0x0a0e16), 3);
    strokeLine(cr, hex(0xd8b060), 1.5);
    cairo_new_path(cr);
}

void label(cairo_t* cr, double x, double y, const std::string& s, double size = 12)
{
    text(cr, Face::SansBold, size, x, y, s, Align::Centre, {1, 1, 1}, 1, 1.6, hex(0x0a0e16));
}

void arrow(cairo_t* cr, double x0, double y0, double x1, double y1, Rgb col)
{
    cairo_new_path(cr);
    cairo_move_to(cr, x0, y0);
    cairo_line_to(cr, x1, y1);
    strokeLine(cr, darker(col, 0.7), 7);
    strokeLine(cr, col, 4);
    cairo_new_path(cr);
    // The head's three corners lie 9 px from (x1, y1), with the tip straight ahead and the others
    // 2.4 rad, about 138 degrees, to each side. The tip therefore passes the given end by 9 px: an
    // arrow from x = 60 to 24 points at 15. Callers stop short of their target to allow for it.
    const double a = std::atan2(y1 - y0, x1 - x0);
    cairo_move_to(cr, x1 + 9 * std::cos(a), y1 + 9 * std::sin(a));
    cairo_line_to(cr, x1 + 9 * std::cos(a + 2.4), y1 + 9 * std::sin(a + 2.4));
    cairo_line_to(cr, x1 + 9 * std::cos(a - 2.4), y1 + 9 * std::sin(a - 2.4));
    cairo_close_path(cr);
    setColor(cr, col);
    cairo_fill_preserve(cr);
    strokeLine(cr, darker(col, 0.7), 1.2);
    cairo_new_path(cr);
}

void finger(cairo_t* cr, double x, double y, bool tapRings)
{
    if (tapRings) {
        // Rings of radius 14 and 20, the outer one at half the opacity. The path is cleared after
        // each, because cairo_arc would otherwise draw a line from the end of one circle to the
        // start of the next.
        for (int i = 1; i <= 2; ++i) {
            cairo_arc(cr, x, y, 8 + i * 6, 0, 2 * kPi);
            strokeLine(cr, {1, 1, 1}, 1.5, 0.8 / i);
            cairo_new_path(cr);
        }
    }
    glow(cr, x, y, 16, {1, 1, 1}, 0.4);
    cairo_arc(cr, x, y, 8, 0, 2 * kPi);
    fillLit(cr, hex(0xf0d0b0), x - 8, y - 8, 16, 16, 0.9);
    strokeLine(cr, hex(0x5a3a2a), 1.2);
    cairo_new_path(cr);
}

void highlight(cairo_t* cr, double x, double y, double w, double h, Rgb col)
{
    roundedRect(cr, x, y, w, h, 6);
    strokeLine(cr, col, 2.5, 0.95);
    cairo_new_path(cr);
    glow(cr, x + w / 2, y + h / 2, std::max(w, h) * 0.6, col, 0.2);
}

void hudBar(cairo_t* cr, const Palette& p) { metalPanel(cr, 10, 10, 260, 60, 8, hex(0x2a303c), p.trim); }

void counter(cairo_t* cr, double x, double y, std::function<void(cairo_t*)> icon, const std::string& value)
{
    inBox(cr, x, y, 20, 46, std::move(icon));
    text(cr, Face::SansBold, 13, x + 24, y + 15, value, Align::Left, {1, 1, 1}, 1, 1.2, hex(0x0a0e16));
}

void progress(cairo_t* cr, double x, double y, double w, double fill, Rgb col)
{
    roundedRect(cr, x, y, w, 12, 6);
    setColor(cr, hex(0x05070c));
    cairo_fill_preserve(cr);
    strokeLine(cr, hex(0xc8a050), 1.2);
    cairo_new_path(cr);
    // fill is a share from 0 to 1 and isn't clamped. The bar keeps 2 px clear of the frame on each
    // side, so w = 200 and fill = 0.6 give 117.6 px.
    roundedRect(cr, x + 2, y + 2, (w - 4) * fill, 8, 4);
    fillVertical(cr, lighter(col, 0.5), col, y + 2, y + 10);
    cairo_new_path(cr);
}

void manaOrb(cairo_t* cr, double x, double y, double r, Rgb col, double level)
{
    glow(cr, x, y, r * 1.8, col, 0.5);
    cairo_arc(cr, x, y, r, 0, 2 * kPi);
    setColor(cr, hex(0x0a0e16), 0.8);
    cairo_fill_preserve(cr);
    // The fill_preserve above keeps the circle, which becomes the clip here, so the liquid can be
    // a plain rectangle rising from the bottom. With y = 55, r = 28 and level = 0.7 it is 39.2 px
    // high and reaches from 83 up to 43.8. The restore lifts the clip again before the gold rim,
    // which lies half outside the circle.
    cairo_save(cr);
    cairo_clip(cr);
    cairo_rectangle(cr, x - r, y + r - 2 * r * level, 2 * r, 2 * r * level);
    fillLit(cr, col, x - r, y - r, 2 * r, 2 * r);
    cairo_restore(cr);
    cairo_arc(cr, x, y, r, 0, 2 * kPi);
    strokeLine(cr, hex(0xd8b060), 2);
    cairo_new_path(cr);
    gloss(cr, x, y, r, 0.5);
}

using Scene = std::function<void(cairo_t*)>;

void addHelpPicture(Catalogue& c, const std::string& name, Scene scene)
{
    // The scene is captured by value, so the painter keeps its own copy. Save and restore surround
    // it, which drops the clip and any colour or transform the scene set before the border is
    // stroked. A scene that saves the context itself must restore it as often.
    addPicture(c, name, Kind::MenuImage, kW, kH, [scene](Canvas& k) {
        cairo_save(k.cr);
        roundedRect(k.cr, 0, 0, kW, kH, 10);
        cairo_clip(k.cr);
        scene(k.cr);
        cairo_restore(k.cr);
        border(k.cr);
    });
}

Scene dimmed(void (*place)(cairo_t*, double, double, uint32_t), uint32_t seed, double veil)
{
    // Returns a painter instead of drawing at once, which is why the scenes below call it as
    // dimmed(...)(cr). The black veil goes over the whole place, so 0.3 leaves 70% of its
    // brightness and blocks and captions stand out.
    return [place, seed, veil](cairo_t* cr) {
        place(cr, kW, kH, seed);
        cairo_rectangle(cr, 0, 0, kW, kH);
        setColor(cr, {0, 0, 0}, veil);
        cairo_fill(cr);
    };
}

const Rgb kBoardTop = hex(0x14203a), kBoardBottom = hex(0x070b16);

} // namespace

void addHelp(Catalogue& c)
{
    addHelpPicture(c, "help_slide_blocks.png", [](cairo_t* cr) {
        frame(cr, kBoardTop, kBoardBottom);
        // Three rows, so the slide arrows and the caption sit below the board, not over it.
        board(cr, 20, 20, 40, {"wsaewf", "efswea", "fwfffs"});
        // Surrounds the three 'f' blocks in columns 2 to 4 of the bottom row. Those cover 100..218
        // by 100..138, and the frame runs from 96 to 220 and from 96 to 140. The finger at x = 60
        // rests where columns 0 and 1 meet.
        highlight(cr, 96, 96, 124, 44, hex(0xffe080));
        arrow(cr, 60, 160, 24, 160, hex(0x7ae0c8));
        arrow(cr, 60, 160, 96, 160, hex(0x7ae0c8));
        finger(cr, 60, 118, false);
        label(cr, 190, 186, "Match 3 or more!");
    });
    addHelpPicture(c, "help_pull_up.png", [](cairo_t* cr) {
        frame(cr, kBoardTop, kBoardBottom);
        board(cr, 20, 40, 40, {"......", "as....", "fwse.a", "eawfsw"});
        arrow(cr, 140, 190, 140, 90, hex(0x7ae0c8));
        finger(cr, 118, 170, false);
        finger(cr, 162, 170, false);
        label(cr, 140, 28, "Right button: drag up");
    });
    addHelpPicture(c, "help_rotate.png", [](cairo_t* cr) {
        frame(cr, kBoardTop, kBoardBottom);
        cairo_save(cr);
        // Moves the origin to the middle of the picture and then tilts, so the device and its
        // small board are given round (0, 0) and turn as one. The negative angle leans them
        // anticlockwise. The restore puts the arrows and the caption back upright.
        cairo_translate(cr, 140, 100);
        cairo_rotate(cr, -0.35);
        roundedRect(cr, -45, -80, 90, 160, 14);
        fillVertical(cr, hex(0x3a3e48), hex(0x14161c), -80, 80);
        strokeLine(cr, hex(0xa0a8b8), 2);
        cairo_new_path(cr);
        cairo_rectangle(cr, -36, -62, 72, 118);
        setColor(cr, hex(0x0a1020));
        cairo_fill(cr);
        board(cr, -34, 8, 23, {"fwa", "sef"});
        cairo_restore(cr);
        cairo_arc(cr, 140, 100, 80, -kPi * 0.35, kPi * 0.05);
        strokeLine(cr, hex(0x7ad8ff), 3.5);
        cairo_new_path(cr);
        arrow(cr, 230, 80, 240, 110, hex(0x7ad8ff));
        arrow(cr, 40, 70, 40, 150, hex(0xffe080));
        label(cr, 40, 170, "gravity", 11);
    });
    const Scene tools = [](cairo_t* cr) {
        smithyScene(cr, kW, kH, 61);
        cairo_rectangle(cr, 0, 0, kW, kH);
        setColor(cr, {0, 0, 0}, 0.45);
        cairo_fill(cr);
        for (int i = 0; i < 6; ++i) {
            const double x = 20 + i * 42, y = 70;
            roundedRect(cr, x - 2, y - 2, 40, 40, 7);
            fillVertical(cr, hex(0x4a5a76), hex(0x1a2232), y, y + 40);
            strokeLine(cr, hex(0xd8b060), 1.5);
            cairo_new_path(cr);
            // The digits '1' to '6' show the six class blocks in enum order. Slots are 40 px wide
            // at a pitch of 42, so the last one ends at 268, inside the border.
            blockAt(cr, static_cast<char>('1' + i), x + 2, y + 2, 32);
        }
        label(cr, 140, 40, "Weapons", 16);
        label(cr, 140, 150, "Forge them at the Smith", 12);
    };
    addHelpPicture(c, "help_tools.png", tools);
    addHelpPicture(c, "help_tool_use.png", [](cairo_t* cr) {
        frame(cr, kBoardTop, kBoardBottom);
        board(cr, 20, 40, 40, {"wsae", "fwfs", "saew"});
        finger(cr, 100, 100, true);
        // The four columns end at 178. The arrow's tip reaches 224, one pixel before the weapon
        // block at 225.
        arrow(cr, 190, 100, 215, 100, hex(0xffe080));
        blockAt(cr, '2', 225, 80, 40);
        label(cr, 140, 28, "Double-click a block");
        label(cr, 245, 140, "Weapon!", 11);
    });
    addHelpPicture(c, "help_iron_meter.png", [](cairo_t* cr) {
        summoningScene(cr, kW, kH, 62);
        manaOrb(cr, 140, 55, 28, hex(0x3a78d8), 0.7);
        board(cr, 50, 120, 36, {"wwwww"});
        for (int i = 0; i < 5; ++i) {
            glow(cr, 68 + i * 36, 110 - i * 4, 6, hex(0x8ac0ff), 0.9);
        }
        label(cr, 140, 188, "Match 5 of the Orb's colour", 11);
    });
    addHelpPicture(c, "help_iron_blocks.png", [](cairo_t* cr) {
        frame(cr, kBoardTop, kBoardBottom);
        board(cr, 20, 30, 40, {"wiaeia", "efiwei", "iwfsaw"});
        label(cr, 140, 175, "Stone blocks cannot move", 12);
        label(cr, 140, 192, "Pop their neighbours", 11);
    });
    addHelpPicture(c, "help_instapop.png", [](cairo_t* cr) {
        frame(cr, kBoardTop, kBoardBottom);
        board(cr, 20, 40, 40, {"wsaews", "efffwa", "saewse"});
        // Glows first, then the same three places are painted again as blocks, so the light shows
        // round them and not over them. The second board starts at (100, 80), two columns and one
        // row into the first, and so stays on its grid.
        for (int i = 0; i < 3; ++i) {
            glow(cr, 119 + i * 40, 99, 28, hex(0xffe080), 0.6);
        }
        board(cr, 100, 80, 40, {"fff"});
        finger(cr, 160, 100, true);
        label(cr, 140, 28, "Click a glowing match");
    });
    addHelpPicture(c, "help_chain.png", [](cairo_t* cr) {
        frame(cr, kBoardTop, kBoardBottom);
        board(cr, 60, 20, 40, {".w..", ".w..", "eeea", "sfws"});
        // Flames on the blocks above the popping row.
        for (int i = 0; i < 2; ++i) {
            glow(cr, 99, 39 + i * 40, 26, hex(0xff8a20), 0.6);
            paintEmblem(cr, Emblem::Flame, 88, 30 + i * 40, 12, hex(0xff8a20), 1);
        }
        // These centres are columns 0 to 2 of row 2, the three 'e' blocks: 60 + 19 = 79 across and
        // 20 + 2 * 40 + 19 = 119 down.
        for (int i = 0; i < 3; ++i) {
            glow(cr, 79 + i * 40, 119, 24, {1, 1, 1}, 0.45);
        }
        text(cr, Face::SansBold, 30, 240, 60, "x2", Align::Centre, hex(0xffe080), 1, 2.5, hex(0x4a2a08));
    });
    addHelpPicture(c, "help_juggle.png", [](cairo_t* cr) {
        frame(cr, kBoardTop, kBoardBottom);
        board(cr, 20, 60, 40, {"saewsa", "wwwfee"});
        highlight(cr, 18, 98, 124, 44, hex(0xffe080));
        text(cr, Face::SansBold, 40, 140, 46, "x4", Align::Centre, hex(0xffe080), 1, 3, hex(0x4a2a08));
        label(cr, 140, 180, "Keep matching to keep the multiplier", 11);
    });
    addHelpPicture(c, "help_mine.png", [](cairo_t* cr) {
        // Builds the veiled backdrop and paints it straight away. It must come first, or the veil
        // would darken the board too.
        dimmed(mineScene, 63, 0.3)(cr);
        board(cr, 40, 110, 34, {"wsaewf", "efswea"});
        inBox(cr, 110, 30, 60, 46,
              [](cairo_t* c2) { paintEmblem(c2, Emblem::Crystal, 23, 23, 40, hex(0x4fc8f0), 1.2); });
        arrow(cr, 250, 150, 250, 110, hex(0xff8a60));
        label(cr, 140, 190, "Don't let the blocks reach the top", 11);
    });
    addHelpPicture(c, "help_mining_hud.png", [](cairo_t* cr) {
        dimmed(mineScene, 64, 0.5)(cr);
        hudBar(cr, kMine);
        counter(
            cr, 30, 22, [](cairo_t* c2) { paintEmblem(c2, Emblem::Crystal, 23, 23, 40, hex(0x4fc8f0), 1.2); }, "1250");
        for (int e = 0; e < 5; ++e) {
            // Walks the elements by their numeric values 0 to 4. The icon painter captures its own
            // copy of el, so it doesn't refer to the loop.
            const Element el = static_cast<Element>(e);
            counter(
                cr, 30 + e * 48, 46, [el](cairo_t* c2) { paintResourceIcon(c2, el); }, std::to_string(12 + e * 7));
        }
        progress(cr, 40, 90, 200, 0.6, hex(0x1a7ad8));
        label(cr, 140, 125, "Crystals, resources, progress", 12);
        board(cr, 40, 140, 34, {"wsaewf"});
    });
    addHelpPicture(c, "help_smith.png", [](cairo_t* cr) {
        dimmed(smithyScene, 65, 0.35)(cr);
        // The blueprint is drawn in a 40-unit box shown at 80 px, so its lines and sizes double.
        // The arrow ends at 170 with its tip at 179, just before the block at 180.
        inBox(cr, 40, 50, 80, 40, [](cairo_t* c2) {
            roundedRect(c2, 5, 7, 30, 26, 2);
            fillVertical(c2, hex(0x3a78d8), hex(0x1a4aa0), 7, 33);
            strokeLine(c2, hex(0x0a1a40), 1.5);
            cairo_new_path(c2);
            emblemPath(c2, Emblem::Sword, 20, 20, 18);
            strokeLine(c2, {1, 1, 1}, 1.2);
        });
        arrow(cr, 130, 90, 170, 90, hex(0xffe080));
        blockAt(cr, '1', 180, 60, 60);
        label(cr, 140, 180, "Complete blueprints to forge weapons", 11);
    });
    addHelpPicture(c, "help_smithing_hud.png", [](cairo_t* cr) {
        dimmed(smithyScene, 66, 0.5)(cr);
        hudBar(cr, kSmithy);
        counter(
            cr, 30, 22, [](cairo_t* c2) { paintEmblem(c2, Emblem::Clock, 23, 23, 42, hex(0xf2d38a), 1.5); }, "87");
        // Five quotas share the bar: smaller icons and figures than one counter, so none overlaps the next.
        for (int e = 0; e < 5; ++e) {
            const Element el = static_cast<Element>(e);
            // A pitch of 50 puts the last icon at 220 and its figures at 238, which leaves them 32
            // px before the bar ends at 270.
            const double x = 20 + e * 50;
            inBox(cr, x, 47, 16, 46, [el](cairo_t* c2) { paintResourceIcon(c2, el); });
            text(cr, Face::SansBold, 11, x + 18, 59, std::to_string(4 + e * 3) + "/30", Align::Left, {1, 1, 1}, 1, 1.2,
                 hex(0x0a0e16));
        }
        label(cr, 140, 110, "Time left and resource quotas", 12);
        board(cr, 40, 130, 34, {"wsaewf", "efswea"});
    });
    addHelpPicture(c, "help_tower.png", [](cairo_t* cr) {
        dimmed(towerScene, 67, 0.35)(cr);
        board(cr, 50, 70, 36, {"FWEAS", "SAEWF"});
        inBox(cr, 118, 14, 44, 40, [](cairo_t* c2) {
            roundedRect(c2, 7, 5, 26, 31, 3);
            fillLit(c2, hex(0x6a3aa8), 7, 5, 26, 31);
            strokeLine(c2, hex(0x24104a), 1.5);
            cairo_new_path(c2);
            paintEmblem(c2, Emblem::Star, 20, 19, 13, hex(0xf2d060), 1);
        });
        label(cr, 140, 180, "Solve the magicbook's puzzle", 12);
    });
    addHelpPicture(c, "help_tower_hud.png", [](cairo_t* cr) {
        dimmed(towerScene, 68, 0.5)(cr);
        hudBar(cr, kTower);
        inBox(cr, 40, 28, 26, 46, [](cairo_t* c2) { paintEmblem(c2, Emblem::Arrow, 23, 15, 30, hex(0x7ae0c8), 1.5); });
        text(cr, Face::SansBold, 18, 150, 48, "5 Moves Left", Align::Centre, {1, 1, 1}, 1, 1.6, hex(0x0a0e16));
        board(cr, 50, 100, 36, {"FWEAS", "SAEWF"});
    });
    addHelpPicture(c, "help_summon.png", [](cairo_t* cr) {
        summoningScene(cr, kW, kH, 69);
        label(cr, 140, 30, "Create your Ghost", 14);
    });
    addHelpPicture(c, "help_summoning_hud.png", [](cairo_t* cr) {
        dimmed(summoningScene, 70, 0.5)(cr);
        hudBar(cr, kTower);
        ghostFigure(cr, 40, 40, 30, hex(0xff8a8a), 1);
        text(cr, Face::SansBold, 14, 90, 36, "Score 3400", Align::Left, {1, 1, 1}, 1, 1.2, hex(0x0a0e16));
        text(cr, Face::SansBold, 14, 90, 58, "0:42   x3", Align::Left, hex(0xffe080), 1, 1.2, hex(0x0a0e16));
        manaOrb(cr, 235, 40, 20, hex(0x3a78d8), 0.5);
        label(cr, 140, 110, "Hostility, score, orb, time, multiplier", 11);
        board(cr, 40, 130, 34, {"wsaewf", "efswea"});
    });
    addHelpPicture(c, "help_arena.png", [](cairo_t* cr) {
        dimmed(duelScene, 71, 0.35)(cr);
        for (int i = 0; i < 3; ++i) {
            const double y = 30 + i * 50;
            roundedRect(cr, 30, y, 220, 42, 8);
            fillVertical(cr, hex(0x34445e), hex(0x141a26), y, y + 42);
            strokeLine(cr, hex(0xd8b060), 1.5);
            cairo_new_path(cr);
            ghostFigure(cr, 54, y + 21, 26, hex(0xb8d8ff), 1);
            text(cr, Face::SansBold, 12, 80, y + 18,
                 i == 0   ? "Instant Action"
                 : i == 1 ? "Ghost of Mira"
                          : "Ghost of Tor",
                 Align::Left, {1, 1, 1});
            // k * 2 picks every other class, ClassId 0, 2 and 4, so the three icons in a row
            // differ.
            for (int k = 0; k < 3; ++k) {
                inBox(cr, 80 + k * 22, y + 22, 18, 46,
                      [k](cairo_t* c2) { paintToolIcon(c2, static_cast<ClassId>(k * 2), 3); });
            }
        }
    });
    addHelpPicture(c, "help_duel_hud.png", [](cairo_t* cr) {
        dimmed(duelScene, 72, 0.45)(cr);
        hudBar(cr, kArena);
        // The gauges cover 24..124 and 156..256. The orb at x = 140 with radius 16 covers
        // 124..156, so it fits the gap between them exactly; changing one width means changing the
        // others.
        progress(cr, 24, 24, 100, 0.7, hex(0xd83a2a));
        progress(cr, 156, 24, 100, 0.45, hex(0x3a78d8));
        manaOrb(cr, 140, 50, 16, hex(0x9a60ff), 0.8);
        text(cr, Face::SansBold, 11, 74, 54, "You", Align::Centre, hex(0xffb0a0));
        text(cr, Face::SansBold, 11, 206, 54, "Ghost", Align::Centre, hex(0xa0c8ff));
        label(cr, 140, 110, "First to fill the gauge wins", 12);
        board(cr, 40, 130, 34, {"wsaewf", "efswea"});
    });
    addHelpPicture(c, "help_store.png", [](cairo_t* cr) {
        frame(cr, hex(0x2a1c10), hex(0x120a04));
        const char* names[] = {"Blueprint", "Magicbook", "Blueprint"};
        for (int i = 0; i < 3; ++i) {
            const double y = 20 + i * 52;
            roundedRect(cr, 20, y, 240, 44, 8);
            fillVertical(cr, hex(0x34445e), hex(0x141a26), y, y + 44);
            strokeLine(cr, hex(0xd8b060), 1.5);
            cairo_new_path(cr);
            paintEmblem(cr, i == 1 ? Emblem::Book : Emblem::Scroll, 44, y + 22, 26,
                        i == 1 ? hex(0x8a5ad8) : hex(0x5a98e8), 1);
            text(cr, Face::SansBold, 13, 66, y + 27, names[i], Align::Left, {1, 1, 1});
            // Prices come out as 100, 250 and 400. Right alignment ends them all at 226, clear of
            // the crystal centred on 242.
            text(cr, Face::SansBold, 13, 226, y + 27, std::to_string(100 + i * 150), Align::Right, hex(0xffe080));
            paintEmblem(cr, Emblem::Crystal, 242, y + 22, 16, hex(0x4fc8f0), 1);
        }
    });
    addHelpPicture(c, "help_records_hall.png", [](cairo_t* cr) {
        dimmed(hallScene, 73, 0.45)(cr);
        const char* names[] = {"1. Aldric", "2. Mira", "3. Tor", "4. Yenna"};
        for (int i = 0; i < 4; ++i) {
            const double y = 30 + i * 36;
            roundedRect(cr, 40, y, 200, 30, 6);
            setColor(cr, hex(0x141a26), 0.85);
            cairo_fill_preserve(cr);
            strokeLine(cr, hex(0xd8b060), 1);
            cairo_new_path(cr);
            text(cr, Face::SansBold, 13, 54, y + 20, names[i], Align::Left, {1, 1, 1});
            text(cr, Face::SansBold, 13, 226, y + 20, std::to_string(98000 - i * 13750), Align::Right, hex(0xffe080));
        }
    });
    addHelpPicture(c, "help_tavern.png", [](cairo_t* cr) {
        dimmed(tavernScene, 74, 0.3)(cr);
        const char* lines[] = {"Anyone beat the Tower?", "Try the Alchemist!"};
        for (int i = 0; i < 2; ++i) {
            const double x = i ? 100 : 20, y = 40 + i * 60;
            // The body and the tail form one path that is filled and stroked together. The tail
            // starts 2 px inside the bottom edge to overlap the body, and the gradient runs to y +
            // 52 to cover its tip. The first bubble's tail points left and the second's right, as
            // if two people were talking.
            roundedRect(cr, x, y, 160, 40, 10);
            cairo_move_to(cr, x + (i ? 130 : 20), y + 38);
            cairo_line_to(cr, x + (i ? 140 : 14), y + 52);
            cairo_line_to(cr, x + (i ? 120 : 34), y + 38);
            fillVertical(cr, {1, 1, 1}, hex(0xd8e0ee), y, y + 52);
            strokeLine(cr, hex(0x2a3448), 1.2);
            cairo_new_path(cr);
            text(cr, Face::Sans, 12, x + 80, y + 25, lines[i], Align::Centre, hex(0x1a2232));
        }
    });

    // Weapons: the class block beside a picture of its power.
    addHelpPicture(c, "help_tool_alchemist.png", [](cairo_t* cr) {
        frame(cr, kBoardTop, kBoardBottom);
        board(cr, 20, 40, 40, {"wsw5ea", "ewsawf"});
        // The numbers count cells of a six-column board row by row: i % 6 is the column and i / 6
        // the row. For example, 9 is column 3 of row 1, so x = 140 and y = 80, and adding 19 gives
        // the middle of the block.
        for (int i : {0, 2, 9}) {
            const double x = 20 + (i % 6) * 40, y = 40 + (i / 6) * 40;
            glow(cr, x + 19, y + 19, 26, classColor(kAlchemist), 0.7);
        }
        label(cr, 140, 160, "Dissolves every block of the matched colour", 11);
    });
    addHelpPicture(c, "help_tool_dreameater.png", [](cairo_t* cr) {
        frame(cr, kBoardTop, kBoardBottom);
        board(cr, 20, 40, 40, {"sawfes", "we4.aw", "fsaewf"});
        // The band is centred on y = 100, the middle of the row that holds the '4'. Creating the
        // pattern and setting it as source doesn't touch the path, so this rectangle is what the
        // fill below paints.
        cairo_rectangle(cr, 10, 88, 260, 24);
        cairo_pattern_t* p = cairo_pattern_create_linear(0, 88, 0, 112);
        const Rgb col = classColor(kDreameater);
        cairo_pattern_add_color_stop_rgba(p, 0, col.r, col.g, col.b, 0);
        cairo_pattern_add_color_stop_rgba(p, 0.5, 1, 1, 1, 0.85);
        cairo_pattern_add_color_stop_rgba(p, 1, col.r, col.g, col.b, 0);
        cairo_set_source(cr, p);
        cairo_fill(cr);
        cairo_pattern_destroy(p);
        label(cr, 140, 180, "An anti-gravity field across the board", 11);
    });
    addHelpPicture(c, "help_tool_illusionist.png", [](cairo_t* cr) {
        frame(cr, hex(0x2a1448), hex(0x0e0820));
        board(cr, 20, 40, 40, {"wsaews", "e3.wea"});
        // Column 4 of row 2 on the board's grid, below its last row, so the block looks dragged
        // out of the board. The curve starts at the empty cell's corner and ends beside it, and
        // the rings and finger share its centre (199, 139).
        blockAt(cr, 'f', 180, 120, 38);
        cairo_move_to(cr, 100, 100);
        cairo_curve_to(cr, 120, 160, 160, 160, 178, 138);
        strokeLine(cr, hex(0xd070ff), 3, 0.9);
        cairo_new_path(cr);
        for (int i = 1; i <= 3; ++i) {
            // Radii 23, 30 and 37, with opacity falling as 0.8 / i, so the ripples weaken
            // outwards.
            cairo_arc(cr, 199, 139, 16 + i * 7, 0, 2 * kPi);
            strokeLine(cr, lighter(classColor(kIllusionist), 0.3), 1.5, 0.8 / i);
            cairo_new_path(cr);
        }
        finger(cr, 199, 139, false);
        label(cr, 140, 188, "Drag blocks anywhere on the board", 11);
    });
    addHelpPicture(c, "help_tool_sorcerer.png", [](cairo_t* cr) {
        frame(cr, hex(0x3a1408), hex(0x120604));
        board(cr, 20, 40, 40, {"ws1ews", "efswea", "sawfaw"});
        for (int i : {4, 8, 13}) {
            const double x = 20 + (i % 6) * 40 + 19, y = 40 + (i / 6) * 40 + 19;
            glow(cr, x, y, 26, hex(0xff8a20), 0.8);
            starPath(cr, x, y, 16, 6, 8, 0);
            setColor(cr, hex(0xffe080), 0.8);
            cairo_fill(cr);
        }
        finger(cr, 199, 99, true);
        label(cr, 140, 180, "Click blocks quickly to destroy them", 11);
    });
    addHelpPicture(c, "help_tool_strategist.png", [](cairo_t* cr) {
        frame(cr, kBoardTop, kBoardBottom);
        board(cr, 20, 40, 40, {"wsa2ew", "fwsawe"});
        for (int i : {0, 5, 7}) {
            const double x = 20 + (i % 6) * 40 + 19, y = 40 + (i / 6) * 40 + 19;
            cairo_arc(cr, x, y, 19, 0, 2 * kPi);
            strokeLine(cr, hex(0x9ac8ff), 2.5);
            cairo_new_path(cr);
            glow(cr, x, y, 26, hex(0x46a8f0), 0.5);
        }
        label(cr, 140, 160, "Charges every block of the matched colour", 11);
    });
    addHelpPicture(c, "help_tool_timestopper.png", [](cairo_t* cr) {
        frame(cr, hex(0x2a2410), hex(0x0e0c06));
        board(cr, 20, 80, 40, {"ws6ews", "efswea"});
        inBox(cr, 115, 10, 50, 46, [](cairo_t* c2) { paintEmblem(c2, Emblem::Clock, 23, 23, 42, hex(0xf2d38a), 1.5); });
        Rng rng("whisps");
        // The fixed seed gives the same streaks on every run; adding, dropping or reordering draws
        // would move the ones after it. A streak starts between y = 60 and 180 and rises 20 to 40
        // px, so it stays inside the picture. The caption comes last and lies over them.
        for (int i = 0; i < 10; ++i) {
            const double x = rng.range(10, 270), y = rng.range(60, 180);
            cairo_move_to(cr, x, y);
            cairo_line_to(cr, x, y - rng.range(20, 40));
            strokeLine(cr, hex(0xfff0c0), 1.5, 0.5);
            cairo_new_path(cr);
        }
        label(cr, 140, 185, "Time slows to a crawl", 12);
    });
}

} // namespace resgen
