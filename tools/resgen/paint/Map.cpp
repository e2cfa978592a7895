// World map zones: three 320 x 480 grounds seen from above, each place picture sized to its hit area
// at its fixed position, and a glow that is the picture's own silhouette, blurred.

#include "Blocks.h"
#include "Catalogue.h"
#include "Places.h"
#include "Scenery.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace resgen {

namespace {

// One place on a map. x and y are the top left corner on the 320 x 480 ground and steer only the
// roads and clearings of the backgrounds; the place's own picture is painted from (0, 0) at size w
// x h. Moving a place therefore changes the background, not its picture.
struct Spot
{
    const char* picture;
    const char* glowName;
    double x, y;
    int w, h;
    void (*paint)(cairo_t*, double w, double h);
};

// The post is painted first so that the board covers its upper part. The board is a rectangle up
// to w - 18 with a point reaching w - 4, and the label is centred on (w - 10) / 2 to suit the body
// rather than the tip.
void signpost(cairo_t* cr, double w, double h, const char* label)
{
    cairo_rectangle(cr, w / 2 - 3, h * 0.25, 6, h * 0.72);
    fillVertical(cr, hex(0x8a5a30), hex(0x4a2e18), h * 0.25, h);
    strokeLine(cr, hex(0x24160a), 1);
    cairo_new_path(cr);
    cairo_move_to(cr, 6, h * 0.18);
    cairo_line_to(cr, w - 18, h * 0.18);
    cairo_line_to(cr, w - 4, h * 0.32);
    cairo_line_to(cr, w - 18, h * 0.46);
    cairo_line_to(cr, 6, h * 0.46);
    cairo_close_path(cr);
    dropShadow(cr, 2, 2, 0.4);
    fillVertical(cr, hex(0xc89858), hex(0x8a5a30), h * 0.18, h * 0.46);
    strokeLine(cr, hex(0x3a2410), 1.4);
    cairo_new_path(cr);
    text(cr, Face::SerifBold, 13, (w - 10) / 2, h * 0.37, label, Align::Centre, hex(0x2a1808));
}

// Called last by the places that use it, so the name lies over the artwork. It is part of the
// picture and so also shows up in the silhouette that glowOf makes.
void placeLabel(cairo_t* cr, double w, double h, const char* label)
{
    text(cr, Face::Title, 17, w / 2, h - 4, label, Align::Centre, {1, 1, 1}, 1, 2, hex(0x1a1208));
}

void townCluster(cairo_t* cr, double w, double h)
{
    house(cr, w * 0.3, h * 0.62, 30, 36, hex(0xd8c8a0), hex(0xb0523a));
    house(cr, w * 0.68, h * 0.58, 34, 42, hex(0xe0d0b0), hex(0x4a6ab0));
    // The house lowest in the picture is painted last, so it stands in front of the other two.
    house(cr, w * 0.5, h * 0.78, 36, 38, hex(0xd0b890), hex(0xb0523a));
    placeLabel(cr, w, h, "Town");
}

void colosseum(cairo_t* cr, double w, double h)
{
    cairo_save(cr);
    cairo_translate(cr, w / 2, h * 0.5);
    cairo_scale(cr, 1, 0.5);
    cairo_arc(cr, 0, 0, w * 0.42, 0, 2 * kPi);
    // Cairo stores path points already transformed, so the ellipse survives the restore. Restoring
    // before the outline keeps the pen round; stroking under the 1 : 0.5 scale would make the line
    // half as thick at top and bottom.
    cairo_restore(cr);
    dropShadow(cr, 2, 3, 0.4);
    fillLit(cr, hex(0xd8c090), w * 0.08, h * 0.28, w * 0.84, h * 0.44);
    strokeLine(cr, hex(0x5a4020), 1.5);
    cairo_new_path(cr);
    cairo_save(cr);
    cairo_translate(cr, w / 2, h * 0.5);
    cairo_scale(cr, 1, 0.5);
    cairo_arc(cr, 0, 0, w * 0.3, 0, 2 * kPi);
    cairo_restore(cr);
    fillVertical(cr, hex(0xa88a58), hex(0xe0c490), h * 0.35, h * 0.65);
    strokeLine(cr, hex(0x5a4020), 1);
    cairo_new_path(cr);
    for (int i = 0; i < 12; ++i) {
        const double a = 2 * kPi * i / 12;
        cairo_move_to(cr, w / 2 + w * 0.3 * std::cos(a), h * 0.5 + h * 0.15 * std::sin(a));
        cairo_line_to(cr, w / 2 + w * 0.42 * std::cos(a), h * 0.5 + h * 0.21 * std::sin(a));
    }
    strokeLine(cr, hex(0x7a6040), 1, 0.8);
    cairo_new_path(cr);
    for (double x : {w * 0.2, w * 0.8}) {
        cairo_move_to(cr, x, h * 0.35);
        cairo_line_to(cr, x, h * 0.12);
        strokeLine(cr, hex(0x4a3010), 1.5);
        cairo_new_path(cr);
        cairo_move_to(cr, x, h * 0.12);
        cairo_line_to(cr, x + 14, h * 0.16);
        cairo_line_to(cr, x, h * 0.2);
        cairo_close_path(cr);
        setColor(cr, hex(0xb02a2a));
        cairo_fill(cr);
    }
    placeLabel(cr, w, h, "Arena");
}

void tavernHouse(cairo_t* cr, double w, double h)
{
    house(cr, w * 0.45, h * 0.82, w * 0.6, h * 0.7, hex(0xa87848), hex(0x6a3a20));
    glow(cr, w * 0.3, h * 0.6, 30, hex(0xffc060), 0.5);
    cairo_move_to(cr, w * 0.78, h * 0.3);
    cairo_line_to(cr, w * 0.78, h * 0.46);
    strokeLine(cr, hex(0x2a1808), 1.5);
    cairo_new_path(cr);
    paintEmblem(cr, Emblem::Mug, w * 0.82, h * 0.55, 18, hex(0xc89050), 1);
    placeLabel(cr, w, h, "Tavern");
}

void smithy(cairo_t* cr, double w, double h)
{
    house(cr, w * 0.45, h * 0.8, w * 0.55, h * 0.6, hex(0x6a5a50), hex(0x4a3a30));
    cairo_rectangle(cr, w * 0.62, h * 0.16, 12, h * 0.3);
    fillVertical(cr, hex(0x8a4a3a), hex(0x5a2a1a), h * 0.16, h * 0.46);
    cairo_new_path(cr);
    // Smoke puffs drift right, rise and widen. At the 120 x 100 size used here they are centred at
    // y 12, 3 and -6, so the last one is largely cut off by the picture's top edge, while the
    // glow's margin leaves it room.
    for (int i = 0; i < 3; ++i) {
        glow(cr, w * 0.66 + i * 6, h * 0.12 - i * 9, 9 + i * 3, hex(0x8a8a90), 0.45);
    }
    glow(cr, w * 0.5, h * 0.72, 26, hex(0xff6a1a), 0.7);
    paintEmblem(cr, Emblem::Anvil, w * 0.82, h * 0.72, 22, hex(0x6a707a), 1);
    placeLabel(cr, w, h, "Smith");
}

void mineEntrance(cairo_t* cr, double w, double h)
{
    cairo_move_to(cr, 0, h * 0.85);
    // The control points at h * 0.1 only pull the curve upwards. The hilltop itself lies at 0.125
    // * 0.85 * 2 + 0.75 * 0.1 = 0.2875 of h, which is 28.75 for a height of 100.
    cairo_curve_to(cr, w * 0.1, h * 0.1, w * 0.9, h * 0.1, w, h * 0.85);
    cairo_close_path(cr);
    dropShadow(cr, 2, 3, 0.4);
    fillLit(cr, hex(0x7a6a58), 0, h * 0.1, w, h * 0.75);
    strokeLine(cr, hex(0x2a2018), 1.5);
    cairo_new_path(cr);
    cairo_move_to(cr, w * 0.34, h * 0.85);
    cairo_line_to(cr, w * 0.34, h * 0.5);
    // With y pointing down, kPi to 2 * kPi runs over the top from left to right. The radius w *
    // 0.16 makes the arc start at w * 0.34 and end at w * 0.66, exactly on the two door posts.
    cairo_arc(cr, w * 0.5, h * 0.5, w * 0.16, kPi, 2 * kPi);
    cairo_line_to(cr, w * 0.66, h * 0.85);
    cairo_close_path(cr);
    setColor(cr, hex(0x0c0806));
    // Keeps the opening's path so that the same shape can be stroked as the timber frame.
    cairo_fill_preserve(cr);
    strokeLine(cr, hex(0x8a5a30), 4);
    cairo_new_path(cr);
    glow(cr, w * 0.5, h * 0.7, 20, hex(0xffb347), 0.5);
    for (int i = 0; i < 3; ++i) {
        paintEmblem(cr, Emblem::Crystal, w * (0.15 + i * 0.06), h * 0.7, 12, hex(0x4fc8f0), 1);
    }
    placeLabel(cr, w, h, "Mine");
}

void store(cairo_t* cr, double w, double h)
{
    cairo_move_to(cr, w * 0.1, h * 0.45);
    cairo_line_to(cr, w * 0.5, h * 0.12);
    cairo_line_to(cr, w * 0.9, h * 0.45);
    cairo_close_path(cr);
    dropShadow(cr, 2, 3, 0.4);
    cairo_save(cr);
    cairo_clip_preserve(cr);
    for (int i = 0; i < 6; ++i) {
        cairo_rectangle(cr, w * 0.1 + i * w * 0.135, 0, w * 0.0675, h);
    }
    setColor(cr, hex(0xb02a2a));
    cairo_fill(cr);
    cairo_restore(cr);
    // cairo_fill used up the path and cairo_restore does not bring it back, so the roof is laid
    // out again for its outline. The clip is gone by now; under it the outer half of the line
    // would be lost.
    cairo_move_to(cr, w * 0.1, h * 0.45);
    cairo_line_to(cr, w * 0.5, h * 0.12);
    cairo_line_to(cr, w * 0.9, h * 0.45);
    cairo_close_path(cr);
    setColor(cr, hex(0xf0e0c0), 0.0);
    strokeLine(cr, hex(0x3a1010), 1.2);
    cairo_new_path(cr);
    cairo_rectangle(cr, w * 0.15, h * 0.45, w * 0.7, h * 0.33);
    fillVertical(cr, hex(0x9a6a3a), hex(0x5a3a1a), h * 0.45, h * 0.78);
    strokeLine(cr, hex(0x2a1808), 1);
    cairo_new_path(cr);
    paintEmblem(cr, Emblem::Coin, w * 0.35, h * 0.6, 16, hex(0xf2c94c), 1);
    potion(cr, w * 0.62, h * 0.72, 18, hex(0x7ae0c8));
    placeLabel(cr, w, h, "Store");
}

void alchemyTower(cairo_t* cr, double w, double h)
{
    towerBuilding(cr, w / 2, h * 0.88, w * 0.55, h * 0.82, hex(0x7a7090), hex(0x4a2a7a), hex(0x7ae0c8));
    glow(cr, w / 2, h * 0.1, 26, hex(0x7ae0c8), 0.6);
    placeLabel(cr, w, h, "Tower");
}

void summoningCircle(cairo_t* cr, double w, double h)
{
    cairo_save(cr);
    cairo_translate(cr, w / 2, h * 0.6);
    cairo_scale(cr, 1, 0.5);
    // Painted under the squashed scale so that the light lies flat on the ground like the circle,
    // whereas the outline is stroked after the restore to keep an even width.
    glow(cr, 0, 0, w * 0.5, hex(0x9a60ff), 0.6);
    cairo_arc(cr, 0, 0, w * 0.4, 0, 2 * kPi);
    starPath(cr, 0, 0, w * 0.4, w * 0.15, 5, -kPi / 2);
    cairo_restore(cr);
    strokeLine(cr, hex(0xd0b0ff), 1.5);
    cairo_new_path(cr);
    ghostFigure(cr, w / 2, h * 0.38, 36, hex(0xb8d8ff), 0.9);
    placeLabel(cr, w, h, "Summon");
}

void duelPlinth(cairo_t* cr, double w, double h)
{
    cairo_save(cr);
    cairo_translate(cr, w / 2, h * 0.7);
    cairo_scale(cr, 1, 0.4);
    cairo_arc(cr, 0, 0, w * 0.38, 0, 2 * kPi);
    cairo_restore(cr);
    fillLit(cr, hex(0xa89a80), w * 0.12, h * 0.55, w * 0.76, h * 0.3);
    strokeLine(cr, hex(0x4a4030), 1.2);
    cairo_new_path(cr);
    paintEmblem(cr, Emblem::Sword, w * 0.5, h * 0.42, 48, hex(0xd8dde6), 1);
    cairo_save(cr);
    // Together with the negative scale this maps x to w - x. The sword's centre at w / 2 maps to
    // itself, so the second sword is a mirror image of the first about the same middle.
    cairo_translate(cr, w, 0);
    cairo_scale(cr, -1, 1);
    paintEmblem(cr, Emblem::Sword, w * 0.5, h * 0.42, 48, hex(0xd8dde6), 1);
    cairo_restore(cr);
    placeLabel(cr, w, h, "Duel");
}

void recordsHall(cairo_t* cr, double w, double h)
{
    cairo_move_to(cr, w * 0.08, h * 0.3);
    cairo_line_to(cr, w * 0.5, h * 0.08);
    cairo_line_to(cr, w * 0.92, h * 0.3);
    cairo_close_path(cr);
    dropShadow(cr, 2, 3, 0.4);
    fillLit(cr, hex(0xe0d4b8), w * 0.08, h * 0.08, w * 0.84, h * 0.22);
    strokeLine(cr, hex(0x5a4a30), 1.2);
    cairo_new_path(cr);
    for (int i = 0; i < 5; ++i) {
        const double x = w * (0.16 + i * 0.17);
        cairo_rectangle(cr, x - 5, h * 0.32, 10, h * 0.42);
        // The gradient is tied to absolute x positions, so every column needs its own. The context
        // holds a reference after cairo_set_source, which is why the pattern can be released right
        // after the fill.
        cairo_pattern_t* g = cairo_pattern_create_linear(x - 5, 0, x + 5, 0);
        cairo_pattern_add_color_stop_rgb(g, 0, 0.95, 0.92, 0.85);
        cairo_pattern_add_color_stop_rgb(g, 1, 0.55, 0.5, 0.42);
        cairo_set_source(cr, g);
        cairo_fill(cr);
        cairo_pattern_destroy(g);
    }
    cairo_rectangle(cr, w * 0.06, h * 0.74, w * 0.88, h * 0.08);
    fillVertical(cr, hex(0xd8ccb0), hex(0x8a7a60), h * 0.74, h * 0.82);
    cairo_new_path(cr);
    paintEmblem(cr, Emblem::Scroll, w * 0.5, h * 0.22, 14, hex(0xf0d890), 1);
    placeLabel(cr, w, h, "Records Hall");
}

void trainingGround(cairo_t* cr, double w, double h)
{
    // Straw dummy and an archery target.
    cairo_move_to(cr, w * 0.3, h * 0.8);
    cairo_line_to(cr, w * 0.3, h * 0.2);
    cairo_move_to(cr, w * 0.14, h * 0.38);
    cairo_line_to(cr, w * 0.46, h * 0.38);
    strokeLine(cr, hex(0x4a2e18), 4);
    cairo_new_path(cr);
    cairo_arc(cr, w * 0.3, h * 0.22, 9, 0, 2 * kPi);
    fillLit(cr, hex(0xd8b860), w * 0.3 - 9, h * 0.22 - 9, 18, 18);
    strokeLine(cr, hex(0x5a4010), 1);
    cairo_new_path(cr);
    roundedRect(cr, w * 0.3 - 10, h * 0.32, 20, h * 0.3, 6);
    fillLit(cr, hex(0xd8b860), w * 0.3 - 10, h * 0.32, 20, h * 0.3);
    strokeLine(cr, hex(0x5a4010), 1);
    cairo_new_path(cr);
    const double tx = w * 0.72, ty = h * 0.45;
    const Rgb rings[] = {hex(0xf0f0e8), hex(0xb02a2a), hex(0xf0f0e8), hex(0xb02a2a)};
    // Radii 20, 15, 10 and 5, largest first, so that each smaller disc leaves a 5 pixel ring of
    // the one before. All four use the same 40 x 40 lighting box, which lets the shading run
    // across the target as a whole.
    for (int i = 0; i < 4; ++i) {
        cairo_arc(cr, tx, ty, 20 - i * 5, 0, 2 * kPi);
        fillLit(cr, rings[i], tx - 20, ty - 20, 40, 40);
        cairo_new_path(cr);
    }
    cairo_arc(cr, tx, ty, 20, 0, 2 * kPi);
    strokeLine(cr, hex(0x3a2a18), 1.2);
    cairo_new_path(cr);
    placeLabel(cr, w, h, "Training");
}

void menuButton(cairo_t* cr, double w, double h)
{
    // The radius is half the height of the inset box, so the ends are half circles: for h = 40 the
    // box is 36 high with radius 18. The inner line does the same with 30 and 15.
    roundedRect(cr, 2, 2, w - 4, h - 4, h / 2 - 2);
    dropShadow(cr, 1, 2, 0.5);
    fillVertical(cr, hex(0x5a6a86), hex(0x1a2232), 2, h - 2);
    strokeLine(cr, hex(0x0a0e16), 1.5);
    cairo_new_path(cr);
    roundedRect(cr, 5, 5, w - 10, h - 10, h / 2 - 5);
    strokeLine(cr, hex(0xd8b060), 1.4);
    cairo_new_path(cr);
    paintGem(cr, GemCut::Round, 20, h / 2, 8, hex(0x3aa8ff));
    text(cr, Face::Title, 20, w / 2 + 10, h / 2 + 7, "Menu", Align::Centre, {1, 1, 1}, 1, 1.5, hex(0x0a0e16));
}

// Spot::paint has no room for a label, so this fixes the text. The town and arena maps share it.
void worldSign(cairo_t* cr, double w, double h) { signpost(cr, w, h, "World"); }

// The menu button has to stay first: the world background passes skip = 1 to leave it without a
// road. The painters registered by spotsOn keep pointers into these tables, so they must outlive
// the catalogue's painting.
const Spot kWorld[] = {
    {"ZozivAzuroMapButton.png", "ZozivAzuroMapButtonGlow.png", 170, 4, 140, 40, menuButton},
    {"map_location_crafting_town.png", "map_location_crafting_town_glow.png", 31, 312, 120, 100, townCluster},
    {"map_location_world_arena.png", "map_location_world_arena_glow.png", 85, 163, 150, 100, colosseum},
    {"map_location_tavern.png", "map_location_tavern_glow.png", 158, 371, 110, 90, tavernHouse},
};
const Spot kTownSpots[] = {
    {"town_map_location_world.png", "town_map_location_world_glow.png", 5, 361, 90, 100, worldSign},
    {"map_location_alchemy_normal.png", "map_location_alchemy_normal_glow.png", 208, 312, 100, 150, alchemyTower},
    {"map_location_smith_normal.png", "map_location_smith_normal_glow.png", 25, 200, 120, 100, smithy},
    {"map_location_mine_normal.png", "map_location_mine_normal_glow.png", 60, 43, 130, 100, mineEntrance},
    {"map_location_store_normal.png", "map_location_store_normal_glow.png", 218, 142, 96, 100, store},
};
const Spot kArenaSpots[] = {
    {"map_location_arena_ghost.png", "map_location_arena_ghost_glow.png", 52, 304, 110, 100, summoningCircle},
    {"map_location_arena_duel.png", "map_location_arena_duel_glow.png", 40, 165, 120, 100, duelPlinth},
    {"map_location_arena_recordshall.png", "map_location_arena_recordshall_glow.png", 169, 58, 130, 110, recordsHall},
    {"map_location_arena_world.png", "map_location_arena_world_glow.png", 190, 331, 110, 100, worldSign},
    {"map_location_arena_training.png", "map_location_arena_training_glow.png", 173, 224, 130, 90, trainingGround},
};

// Space on each side for the blur to spread into. A glow is 40 pixels wider and higher than its
// picture, so it lines up only when placed 20 pixels further left and up.
constexpr int kGlowMargin = 20;

// Paints the place again on a scratch canvas, turns its opacity into a single colour, blurs that
// and lays it on k. The canvas must have the size spotsOn asks for, picture plus two margins, or
// the silhouette is cut off or misplaced.
void glowOf(Canvas& k, const Spot& s)
{
    Canvas tmp(k.w, k.h);
    cairo_save(tmp.cr);
    cairo_translate(tmp.cr, kGlowMargin, kGlowMargin);
    s.paint(tmp.cr, s.w, s.h);
    cairo_restore(tmp.cr);
    // Silhouette in warm light, thickened by blurring twice.
    Canvas sil(k.w, k.h);
    setColor(sil.cr, hex(0xffe6a0));
    // Only the alpha of the scratch picture counts here; its colours are dropped. Half transparent
    // parts such as drop shadows come through at reduced strength.
    cairo_mask_surface(sil.cr, tmp.surface, 0, 0);
    blur(sil.surface, 6);
    cairo_set_source_surface(k.cr, sil.surface, 0, 0);
    cairo_paint(k.cr);
    // A second layer of the same blurred image strengthens the soft edge: an alpha of 0.5 becomes
    // 0.3 + 0.5 * 0.7 = 0.65, while empty pixels stay empty.
    cairo_set_source_surface(k.cr, sil.surface, 0, 0);
    cairo_paint_with_alpha(k.cr, 0.6);
}

// Ground seen from above: mottled base colour, paths linking the places, trees elsewhere.
void ground(cairo_t* cr, Rgb a, Rgb b, uint32_t seed)
{
    // One noise unit spans 60 pixels, which sets the size of the patches. The divisor must be
    // floating point, since integer division would give 60 pixel blocks of a single colour.
    paintPixels(cr, 320, 480, [&](int x, int y) {
        const double n = fractalNoise(x / 60.0, y / 60.0, seed, 4);
        const Rgb c = mix(a, b, n);
        return Rgba{c.r, c.g, c.b, 1};
    });
}

// Only adds the curves to the path; the caller strokes them. The picture and the KeepClear mask
// both use it, so the roads and the ground kept free for them follow the same line. skip leaves
// out that many entries from the start of the table.
template <size_t N> void pathCurves(cairo_t* cr, const Spot (&spots)[N], double hubX, double hubY, int skip)
{
    for (size_t i = skip; i < N; ++i) {
        // A road ends at the middle of the place, 80% of the way down its picture. The town at
        // (31, 312), 120 x 100, gives (91, 392).
        const double x = spots[i].x + spots[i].w / 2.0, y = spots[i].y + spots[i].h * 0.8;
        cairo_move_to(cr, hubX, hubY);
        // Both control points sit at half height, one above or below each end, so a road leaves
        // the hub and reaches its place vertically and bends in between.
        cairo_curve_to(cr, hubX, (hubY + y) / 2, x, (hubY + y) / 2, x, y);
    }
}

template <size_t N> void paths(cairo_t* cr, const Spot (&spots)[N], double hubX, double hubY, Rgb dirt, int skip)
{
    pathCurves(cr, spots, hubX, hubY, skip);
    // The path is stroked twice: 16 wide in the dark tone, then 12 wide in the dirt colour,
    // leaving a 2 pixel border on each side. As all roads are in one path, no dark edge cuts
    // across another road where they meet.
    strokeLine(cr, darker(dirt, 0.4), 16, 0.8);
    strokeLine(cr, dirt, 12);
    cairo_new_path(cr);
}

void riverCurve(cairo_t* cr)
{
    // Starts at x = -10 and ends at x = 330, outside the picture, so the ends of the river are not
    // seen.
    cairo_move_to(cr, -10, 120);
    cairo_curve_to(cr, 80, 140, 40, 260, 140, 290);
    cairo_curve_to(cr, 220, 310, 260, 300, 330, 360);
}

// Ground kept clear of trees and stones: paths, water, squares and the places' own pictures.
class KeepClear
{
public:
    // The mask matches the 320 x 480 grounds pixel for pixel. Whatever is drawn on it counts as
    // taken, and clear relies on it starting out transparent.
    KeepClear() : mMask(320, 480) { setColor(mMask.cr, {1, 1, 1}); }

    cairo_t* cr() { return mMask.cr; }

    template <size_t N> void spots(const Spot (&spots)[N], double pad)
    {
        // An oval clearing: trees may stand behind a picture's empty corners.
        for (const Spot& s : spots) {
            cairo_save(mMask.cr);
            cairo_translate(mMask.cr, s.x + s.w / 2.0, s.y + s.h / 2.0);
            cairo_scale(mMask.cr, s.w / 2.0 + pad, s.h / 2.0 + pad);
            // A unit circle under a scale of half the picture size plus pad: a 90 x 100 place with
            // pad 2 gets an oval with radii 47 and 52.
            cairo_arc(mMask.cr, 0, 0, 1, 0, 2 * kPi);
            cairo_restore(mMask.cr);
            cairo_fill(mMask.cr);
        }
    }

    // Strokes the context's current path, wider by `pad` on each side.
    void stroke(double width, double pad)
    {
        // A width of 16 with pad 2 marks a strip 20 wide. cairo_stroke also empties the path, so
        // river and roads can be added one after the other, each with its own width.
        cairo_set_line_width(mMask.cr, width + 2 * pad);
        cairo_set_line_cap(mMask.cr, CAIRO_LINE_CAP_ROUND);
        cairo_set_line_join(mMask.cr, CAIRO_LINE_JOIN_ROUND);
        cairo_stroke(mMask.cr);
    }

    // True when no kept-clear pixel lies in the box.
    bool clear(double x0, double y0, double x1, double y1)
    {
        // Cairo may hold back drawing, so it must be flushed before the pixels are read directly.
        cairo_surface_flush(mMask.surface);
        const unsigned char* data = cairo_image_surface_get_data(mMask.surface);
        const int stride = cairo_image_surface_get_stride(mMask.surface);
        // Rounds the box outwards to whole pixels, then limits it to the mask: -3.4 to 10.2
        // becomes 0 to 11. Parts beyond the picture count as free, and a box entirely outside
        // leaves the loops empty and returns true.
        const int xa = std::max(0, int(std::floor(x0))), xb = std::min(mMask.w - 1, int(std::ceil(x1)));
        const int ya = std::max(0, int(std::floor(y0))), yb = std::min(mMask.h - 1, int(std::ceil(y1)));
        for (int y = ya; y <= yb; ++y) {
            // The stride is in bytes and may be larger than the row's pixels, so the row is found
            // on the byte pointer before the cast.
            const auto* row = reinterpret_cast<const uint32_t*>(data + y * stride);
            for (int x = xa; x <= xb; ++x) {
                // The top byte of a 32-bit ARGB pixel is its alpha. Any value above zero blocks,
                // including the faint antialiased rim of a shape.
                if (row[x] >> 24) {
                    return false;
                }
            }
        }
        return true;
    }

private:
    Canvas mMask;
};

// A plank bridge at (x, y) along `angle` (radians, 0 pointing down the picture).
void bridge(cairo_t* cr, double x, double y, double angle, double length, double width)
{
    cairo_save(cr);
    cairo_translate(cr, x, y);
    cairo_rotate(cr, angle);
    // The shadow is drawn in the bridge's own rotated frame, one pixel wider on each side and
    // moved 2 along its length, so it turns with the bridge.
    cairo_rectangle(cr, -width / 2 - 1, -length / 2 + 2, width + 2, length);
    setColor(cr, {0, 0, 0}, 0.35);
    cairo_fill(cr);
    cairo_rectangle(cr, -width / 2, -length / 2, width, length);
    setColor(cr, hex(0x8a5a30));
    cairo_fill(cr);
    // Plank joints every 4 pixels, kept off both ends: a length of 34 gives eight lines from -14
    // to 14.
    for (double v = -length / 2 + 3; v < length / 2 - 1; v += 4) {
        cairo_move_to(cr, -width / 2, v);
        cairo_line_to(cr, width / 2, v);
    }
    strokeLine(cr, hex(0x4a2e18), 1, 0.8);
    cairo_new_path(cr);
    for (double side : {-width / 2, width / 2}) {
        cairo_move_to(cr, side, -length / 2 - 1);
        cairo_line_to(cr, side, length / 2 + 1);
    }
    strokeLine(cr, hex(0x3a2410), 2.2);
    cairo_new_path(cr);
    cairo_restore(cr);
}

void canopy(cairo_t* cr, double x, double y, double r, Rgb c)
{
    // The shadow reaches 2 right and 3 down beyond the crown. The town's call to clear adds the
    // same 2 and 3 to its box, so change them together.
    cairo_arc(cr, x + 2, y + 3, r, 0, 2 * kPi);
    setColor(cr, {0, 0, 0}, 0.3);
    cairo_fill(cr);
    cairo_arc(cr, x, y, r, 0, 2 * kPi);
    fillLit(cr, c, x - r, y - r, 2 * r, 2 * r);
    cairo_new_path(cr);
}

template <size_t N> void spotsOn(Catalogue& c, const Spot (&spots)[N])
{
    for (const Spot& s : spots) {
        // The lambdas keep the element's address, not a copy. That holds because the tables live
        // at namespace scope; a local array would leave them dangling if painted later.
        const Spot* sp = &s;
        addPicture(c, s.picture, Kind::Texture, s.w, s.h, [sp](Canvas& k) { sp->paint(k.cr, sp->w, sp->h); });
        addPicture(c, s.glowName, Kind::Texture, s.w + 2 * kGlowMargin, s.h + 2 * kGlowMargin,
                   [sp](Canvas& k) { glowOf(k, *sp); });
    }
}

} // namespace

// Registers each place's picture and glow, then three backgrounds that read the same tables. In
// each background the order matters: ground and roads first, then a mask of what must stay free,
// then scattered trees or stones tested against it, and the vignette over everything.
void addMap(Catalogue& c)
{
    spotsOn(c, kWorld);
    spotsOn(c, kTownSpots);
    spotsOn(c, kArenaSpots);
    addPicture(c, "map_background_world.png", Kind::Texture, 320, 480, [](Canvas& k) {
        cairo_t* cr = k.cr;
        ground(cr, kForest.near, hex(0x1f4a5a), 51);
        riverCurve(cr);
        // Three strokes of one path: the 22 wide bank shows 3 pixels on each side of the 16 wide
        // water, with a thin highlight along the middle.
        strokeLine(cr, hex(0x0a2238), 22);
        strokeLine(cr, hex(0x3a78b8), 16);
        strokeLine(cr, hex(0x8ac0f0), 2, 0.5);
        cairo_new_path(cr);
        paths(cr, kWorld, 160, 270, hex(0xb8a070), 1);
        // The road south crosses the river just below the crossroads.
        bridge(cr, 160, 294, 0, 34, 16);
        // The mask repeats the hub, skip and widths used for painting above. If a road or the
        // river changes there, it must change here too, or trees will grow on it.
        KeepClear keep;
        keep.spots(kWorld, 0);
        riverCurve(keep.cr());
        keep.stroke(22, 3);
        pathCurves(keep.cr(), kWorld, 160, 270, 1);
        keep.stroke(16, 3);
        // Each attempt draws its four numbers before the test, so a rejected tree uses up as many
        // as a planted one. Moving a place then affects only the trees near it, not the whole
        // later sequence.
        Rng rng("world trees");
        for (int i = 0; i < 260; ++i) {
            const double x = rng.range(0, 320), y = rng.range(50, 480);
            const double size = rng.range(16, 28);
            const Rgb colour = mix(hex(0x2f6a7a), hex(0x4a8aa0), rng.next());
            // The pine stands on (x, y) and grows upwards, so the box lies above y: a size of 20
            // tests 8.4 x 20 pixels. Planted trees are not added to the mask and may overlap each
            // other.
            if (keep.clear(x - size * 0.21, y - size, x + size * 0.21, y)) {
                pine(cr, x, y, size, colour);
            }
        }
        mist(cr, 40, 50, 320, hex(0x9cc4ff), 0.35);
        vignette(cr, 320, 480, 0.5);
    });
    addPicture(c, "map_background.png", Kind::Texture, 320, 480, [](Canvas& k) {
        cairo_t* cr = k.cr;
        ground(cr, kTown.mid, kTown.near, 52);
        paths(cr, kTownSpots, 165, 300, hex(0xc8b088), 0);
        KeepClear keep;
        keep.spots(kTownSpots, 2);
        pathCurves(keep.cr(), kTownSpots, 165, 300, 0);
        keep.stroke(16, 2);
        // The square is painted only after the trees, with radius 24, so its ground is reserved
        // beforehand with 4 pixels to spare.
        cairo_arc(keep.cr(), 165, 300, 28, 0, 2 * kPi);
        cairo_fill(keep.cr());
        Rng rng("town trees");
        int planted = 0;
        // Stops at 36 trees or after 400 tries, so a crowded map may end up with fewer.
        for (int i = 0; i < 400 && planted < 36; ++i) {
            const double x = rng.range(0, 320), y = rng.range(50, 480);
            const double r = rng.range(7, 12);
            const Rgb colour = mix(hex(0x4a8a2a), hex(0x2a5a1a), rng.next());
            if (keep.clear(x - r, y - r, x + r + 2, y + r + 3)) {
                canopy(cr, x, y, r, colour);
                ++planted;
            }
        }
        // Town square with a fountain at the hub.
        cairo_arc(cr, 165, 300, 24, 0, 2 * kPi);
        // Covers the hub where the roads meet; the gradient runs over the circle's full height,
        // 300 - 24 to 300 + 24.
        fillVertical(cr, hex(0xd8c8a8), hex(0xa89878), 276, 324);
        strokeLine(cr, hex(0x6a5a40), 1.5);
        cairo_new_path(cr);
        cairo_arc(cr, 165, 300, 10, 0, 2 * kPi);
        fillLit(cr, hex(0x5a9ad8), 155, 290, 20, 20);
        cairo_new_path(cr);
        vignette(cr, 320, 480, 0.4);
    });
    addPicture(c, "map_background_arena.png", Kind::Texture, 320, 480, [](Canvas& k) {
        cairo_t* cr = k.cr;
        ground(cr, hex(0xd8bc88), hex(0xa88a58), 53);
        paths(cr, kArenaSpots, 160, 270, hex(0xc8c0b0), 0);
        cairo_arc(cr, 160, 270, 30, 0, 2 * kPi);
        fillVertical(cr, hex(0xe0d8c8), hex(0xa8a090), 240, 300);
        strokeLine(cr, hex(0x6a6050), 1.5);
        cairo_new_path(cr);
        KeepClear keep;
        keep.spots(kArenaSpots, 2);
        pathCurves(keep.cr(), kArenaSpots, 160, 270, 0);
        keep.stroke(16, 2);
        // Three pixels beyond the painted square of radius 30, so stones keep off its edge.
        cairo_arc(keep.cr(), 160, 270, 33, 0, 2 * kPi);
        cairo_fill(keep.cr());
        Rng rng("arena stones");
        // 40 attempts, not 40 stones: a blocked position is dropped without a retry.
        for (int i = 0; i < 40; ++i) {
            const double x = rng.range(0, 320), y = rng.range(40, 480);
            const double r = rng.range(2, 5);
            if (keep.clear(x - r, y - r, x + r, y + r)) {
                cairo_arc(cr, x, y, r, 0, 2 * kPi);
                // The lighting box is fixed at 10 x 10, the size of the largest stone, so smaller
                // ones show only the middle part of the shading.
                fillLit(cr, hex(0x9a8a70), x - 5, y - 5, 10, 10);
                cairo_new_path(cr);
            }
        }
        vignette(cr, 320, 480, 0.45);
    });
}

} // namespace resgen
