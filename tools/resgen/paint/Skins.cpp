// Menu skins: the heavy-metal box every panel and dialog wears (edges that stretch or tile along
// their length and corners that continue them exactly), its buttons and bars, the unused skins'
// parts in matching styles, and the table cell strips.

#include "Catalogue.h"
#include "Scenery.h"

#include <algorithm>
#include <cmath>

namespace resgen {

namespace {

struct FrameStyle
{
    Rgb dark, light, trim, gem;
    int left, right, top, bottom; // band thickness per side
};

const FrameStyle kHeavyMetal{hex(0x1c2433), hex(0x6a7a96), hex(0xd8b060), hex(0x3aa8ff), 24, 22, 27, 20};
const FrameStyle kForestBox{hex(0x2a1c10), hex(0x8a6238), hex(0x7ab050), hex(0x6fd06a), 18, 20, 32, 15};
const FrameStyle kMetalBox{hex(0x2a2e36), hex(0x9aa2ae), hex(0xb8c0cc), hex(0xe05040), 12, 12, 27, 12};

enum Side { kLeft, kRight, kTop, kBottom };

// One band of the frame across its thickness; identical wherever it is drawn, so edge and corner
// pieces meet without a seam. (x, y, w, h) is the band's rectangle.
void band(cairo_t* cr, const FrameStyle& s, Side side, double x, double y, double w, double h)
{
    const bool vertical = side == kLeft || side == kRight;
    const double t = vertical ? w : h;
    // Outer edge of the box is at x (left), x + w (right), y (top), y + h (bottom).
    double ox0, oy0, ox1, oy1;
    if (side == kLeft) {
        ox0 = x;
        oy0 = 0;
        ox1 = x + w;
        oy1 = 0;
    } else if (side == kRight) {
        ox0 = x + w;
        oy0 = 0;
        ox1 = x;
        oy1 = 0;
    } else if (side == kTop) {
        ox0 = 0;
        oy0 = y;
        ox1 = 0;
        oy1 = y + h;
    } else {
        ox0 = 0;
        oy0 = y + h;
        ox1 = 0;
        oy1 = y;
    }
    cairo_pattern_t* p = cairo_pattern_create_linear(ox0, oy0, ox1, oy1);
    // Lit from the top left: left and top bands catch more light on their outer half.
    const bool lit = side == kLeft || side == kTop;
    const Rgb outer = lit ? s.light : mix(s.light, s.dark, 0.45);
    const Rgb inner = s.dark;
    cairo_pattern_add_color_stop_rgb(p, 0, darker(outer, 0.5).r, darker(outer, 0.5).g, darker(outer, 0.5).b);
    cairo_pattern_add_color_stop_rgb(p, 0.12, outer.r, outer.g, outer.b);
    cairo_pattern_add_color_stop_rgb(p, 0.55, mix(outer, inner, 0.6).r, mix(outer, inner, 0.6).g,
                                     mix(outer, inner, 0.6).b);
    cairo_pattern_add_color_stop_rgb(p, 0.78, inner.r, inner.g, inner.b);
    cairo_pattern_add_color_stop_rgb(p, 1, darker(inner, 0.5).r, darker(inner, 0.5).g, darker(inner, 0.5).b);
    cairo_rectangle(cr, x, y, w, h);
    cairo_set_source(cr, p);
    cairo_fill(cr);
    cairo_pattern_destroy(p);
    // Trim line at a fixed depth into the band.
    const double d = t * 0.62;
    cairo_new_path(cr);
    if (side == kLeft) {
        cairo_move_to(cr, x + d, y);
        cairo_line_to(cr, x + d, y + h);
    } else if (side == kRight) {
        cairo_move_to(cr, x + w - d, y);
        cairo_line_to(cr, x + w - d, y + h);
    } else if (side == kTop) {
        cairo_move_to(cr, x, y + d);
        cairo_line_to(cr, x + w, y + d);
    } else {
        cairo_move_to(cr, x, y + h - d);
        cairo_line_to(cr, x + w, y + h - d);
    }
    setColor(cr, s.trim, 0.95);
    cairo_set_line_width(cr, 1.6);
    cairo_stroke(cr);
}

// A corner piece of size (w, h) for the given corner; bands run to the piece's far edges.
void corner(cairo_t* cr, const FrameStyle& s, bool right, bool bottom, double w, double h)
{
    const int vert = right ? s.right : s.left;
    const int horz = bottom ? s.bottom : s.top;
    const double vx = right ? w - vert : 0, hy = bottom ? h - horz : 0;
    band(cr, s, right ? kRight : kLeft, vx, 0, vert, h);
    band(cr, s, bottom ? kBottom : kTop, 0, hy, w, horz);
    // Mitre: redraw the vertical band's triangle so the join reads as a corner.
    cairo_save(cr);
    cairo_new_path(cr);
    const double cx = right ? w : 0, cy = bottom ? h : 0;
    const double sx = right ? -1 : 1, sy = bottom ? -1 : 1;
    cairo_move_to(cr, cx, cy + sy * horz);
    cairo_line_to(cr, cx + sx * vert, cy + sy * horz);
    cairo_line_to(cr, cx + sx * vert, cy + sy * h);
    cairo_line_to(cr, cx, cy + sy * h);
    cairo_close_path(cr);
    cairo_clip(cr);
    band(cr, s, right ? kRight : kLeft, vx, 0, vert, h);
    cairo_restore(cr);
    // Rosette with a gem over the join.
    // Wholly inside the piece (rays, outline and shadow), so a box that meets the screen edge
    // does not cut the rosette.
    const double gx = cx + sx * std::max(vert * 0.55, 20.0), gy = cy + sy * std::max(horz * 0.55, 20.0);
    cairo_new_path(cr);
    starPath(cr, gx, gy, 15, 9, 8, kPi / 8);
    dropShadow(cr, 1, 1.5, 0.5);
    fillLit(cr, s.trim, gx - 15, gy - 15, 30, 30);
    strokeLine(cr, darker(s.trim, 0.7), 1);
    cairo_new_path(cr);
    paintGem(cr, GemCut::Round, gx, gy, 8, s.gem);
    // Rivets along the bands.
    rivet(cr, cx + sx * vert * 0.35, cy + sy * (horz + 28), 2.2, s.trim);
    rivet(cr, cx + sx * (vert + 28), cy + sy * horz * 0.35, 2.2, s.trim);
}

void edge(Canvas& k, const FrameStyle& s, Side side) { band(k.cr, s, side, 0, 0, k.w, k.h); }

void boxBackground(Canvas& k, Rgb base, double alpha)
{
    // Seamless tile: a faint diamond lattice with a period that divides the tile.
    cairo_t* cr = k.cr;
    cairo_rectangle(cr, 0, 0, k.w, k.h);
    setColor(cr, base, alpha);
    cairo_fill(cr);
    for (int i = -1; i <= 1; ++i) {
        cairo_move_to(cr, i * k.w, 0);
        cairo_line_to(cr, i * k.w + k.w, k.h);
        cairo_move_to(cr, i * k.w + k.w, 0);
        cairo_line_to(cr, i * k.w, k.h);
    }
    setColor(cr, lighter(base, 0.3), 0.18);
    cairo_set_line_width(cr, 1);
    cairo_stroke(cr);
    cairo_arc(cr, k.w / 2.0, k.h / 2.0, 1.5, 0, 2 * kPi);
    cairo_arc(cr, 0, 0, 1.5, 0, 2 * kPi);
    setColor(cr, lighter(base, 0.45), 0.3);
    cairo_fill(cr);
}

void button(Canvas& k, bool pressed, Rgb face, Rgb trim)
{
    cairo_t* cr = k.cr;
    const double w = k.w, h = k.h;
    roundedRect(cr, 1, 1, w - 2, h - 2, h / 2 - 2);
    fillVertical(cr, pressed ? darker(face, 0.35) : lighter(face, 0.35),
                 pressed ? lighter(face, 0.05) : darker(face, 0.4), 1, h - 1);
    strokeLine(cr, darker(face, 0.8), 1.5);
    cairo_new_path(cr);
    roundedRect(cr, 3.5, 3.5, w - 7, h - 7, h / 2 - 4);
    strokeLine(cr, trim, 1.2, pressed ? 0.6 : 0.9);
    cairo_new_path(cr);
    if (!pressed) {
        roundedRect(cr, 6, 4.5, w - 12, h * 0.32, h * 0.16);
        setColor(cr, {1, 1, 1}, 0.18);
        cairo_fill(cr);
    } else {
        glow(cr, w / 2, h / 2, w * 0.4, hex(0x7ac8ff), 0.25);
    }
}

// Arrow-shaped back or forward button filling the canvas.
void arrowButton(Canvas& k, bool pointsLeft, bool pressed)
{
    cairo_t* cr = k.cr;
    const double w = k.w, h = k.h;
    cairo_save(cr);
    if (!pointsLeft) {
        cairo_translate(cr, w, 0);
        cairo_scale(cr, -1, 1);
    }
    const double m = 4, tip = 20, top = 8, bottom = h - 8;
    cairo_move_to(cr, m, (top + bottom) / 2);
    cairo_line_to(cr, m + tip, top);
    cairo_line_to(cr, w - m - 6, top);
    cairo_curve_to(cr, w - m, top, w - m, top, w - m, top + 6);
    cairo_line_to(cr, w - m, bottom - 6);
    cairo_curve_to(cr, w - m, bottom, w - m, bottom, w - m - 6, bottom);
    cairo_line_to(cr, m + tip, bottom);
    cairo_close_path(cr);
    cairo_restore(cr);
    dropShadow(cr, 1, 2, 0.45);
    const Rgb face = hex(0x34445e);
    fillVertical(cr, pressed ? darker(face, 0.3) : lighter(face, 0.35), pressed ? face : darker(face, 0.35), 8, h - 8);
    strokeLine(cr, hex(0x0a0e16), 1.5);
    strokeLine(cr, hex(0xd8b060), 0.8, 0.9);
    cairo_new_path(cr);
    if (pressed) {
        glow(cr, w / 2, h / 2, w * 0.45, hex(0x7ac8ff), 0.3);
    }
}

void navBar(Canvas& k, bool footer)
{
    cairo_t* cr = k.cr;
    const double w = k.w, h = k.h;
    cairo_rectangle(cr, 0, 0, w, h);
    fillVertical(cr, footer ? hex(0x1a2232) : hex(0x4a5a76), footer ? hex(0x4a5a76) : hex(0x141a26), 0, h);
    cairo_new_path(cr);
    const double ly = footer ? 2.5 : h - 3.5;
    cairo_move_to(cr, 0, ly);
    cairo_line_to(cr, w, ly);
    strokeLine(cr, hex(0xd8b060), 1.6);
    cairo_new_path(cr);
    cairo_move_to(cr, 0, footer ? 0.5 : 0.5);
    cairo_line_to(cr, w, 0.5);
    strokeLine(cr, {1, 1, 1}, 1, footer ? 0.25 : 0.35);
    cairo_new_path(cr);
    for (double x = 12; x < w; x += 74) {
        rivet(cr, x, footer ? 10 : h - 12, 2, hex(0xd8b060));
    }
}

void addFrameSet(Catalogue& c, const FrameStyle& s, const char* l, const char* r, const char* t, const char* b,
                 const char* tl, const char* tr, const char* bl, const char* br, int cornerW, int cornerH, int length)
{
    const FrameStyle* st = &s;
    addPicture(c, l, Kind::MenuImage, s.left, length, [st](Canvas& k) { edge(k, *st, kLeft); });
    addPicture(c, r, Kind::MenuImage, s.right, length, [st](Canvas& k) { edge(k, *st, kRight); });
    addPicture(c, t, Kind::MenuImage, length, s.top, [st](Canvas& k) { edge(k, *st, kTop); });
    addPicture(c, b, Kind::MenuImage, length, s.bottom, [st](Canvas& k) { edge(k, *st, kBottom); });
    addPicture(c, tl, Kind::MenuImage, cornerW, cornerH,
               [st](Canvas& k) { corner(k.cr, *st, false, false, k.w, k.h); });
    addPicture(c, tr, Kind::MenuImage, cornerW, cornerH, [st](Canvas& k) { corner(k.cr, *st, true, false, k.w, k.h); });
    addPicture(c, bl, Kind::MenuImage, cornerW, cornerH, [st](Canvas& k) { corner(k.cr, *st, false, true, k.w, k.h); });
    addPicture(c, br, Kind::MenuImage, cornerW, cornerH, [st](Canvas& k) { corner(k.cr, *st, true, true, k.w, k.h); });
}

void horizontalStrip(Canvas& k, Rgb a, Rgb b, double alpha)
{
    cairo_pattern_t* p = cairo_pattern_create_linear(0, 0, k.w, 0);
    cairo_pattern_add_color_stop_rgba(p, 0, a.r, a.g, a.b, alpha);
    cairo_pattern_add_color_stop_rgba(p, 0.5, b.r, b.g, b.b, alpha);
    cairo_pattern_add_color_stop_rgba(p, 1, a.r, a.g, a.b, alpha);
    cairo_rectangle(k.cr, 0, 0, k.w, k.h);
    cairo_set_source(k.cr, p);
    cairo_fill(k.cr);
    cairo_pattern_destroy(p);
}

} // namespace

void addSkins(Catalogue& c)
{
    // Skin 4: the heavy-metal box. Edge images are uniform along their length (stretched between
    // the 80-point insets); corners are 80 x 80 and continue the bands to their far edges.
    // Partly transparent: a chosen table row is lit from behind (the table's white highlight lies
    // under the row's background), which a nearly opaque tile would hide; dark enough to read on.
    addPicture(c, "ZozivAzuroSkinBackground.png", Kind::MenuImage, 64, 64,
               [](Canvas& k) { boxBackground(k, hex(0x101828), 0.65); });
    addFrameSet(c, kHeavyMetal, "ZozivAzuroSkinLeftEdge.png", "ZozivAzuroSkinRightEdge.png",
                "ZozivAzuroSkinTopEdge.png", "ZozivAzuroSkinBottomEdge.png", "ZozivAzuroSkinTopLeftCorner.png",
                "ZozivAzuroSkinTopRightCorner.png", "ZozivAzuroSkinBottomLeftCorner.png",
                "ZozivAzuroSkinBottomRightCorner.png", 80, 80, 80);
    addPicture(c, "ZozivAzuroButtonUp.png", Kind::MenuImage, 300, 30,
               [](Canvas& k) { button(k, false, hex(0x34445e), hex(0xd8b060)); });
    addPicture(c, "ZozivAzuroButtonDown.png", Kind::MenuImage, 300, 30,
               [](Canvas& k) { button(k, true, hex(0x34445e), hex(0xd8b060)); });
    addPicture(c, "GradientNavigationBar.png", Kind::MenuImage, 320, 40, [](Canvas& k) { navBar(k, false); });
    addPicture(c, "GradientNavigationFooterBar.png", Kind::MenuImage, 320, 40, [](Canvas& k) { navBar(k, true); });
    addPicture(c, "ZozivAzuroDingBat.png", Kind::MenuImage, 120, 12, [](Canvas& k) {
        cairo_t* cr = k.cr;
        for (int sgn : {-1, 1}) {
            cairo_move_to(cr, 60 + sgn * 10, 6);
            cairo_curve_to(cr, 60 + sgn * 30, 0, 60 + sgn * 40, 12, 60 + sgn * 58, 6);
        }
        strokeLine(cr, hex(0xd8b060), 1.5);
        cairo_new_path(cr);
        paintGem(cr, GemCut::Rhombus, 60, 6, 6, hex(0x3aa8ff));
    });
    addPicture(c, "HeaveMetalLeftArrow.png", Kind::MenuImage, 110, 46, [](Canvas& k) { arrowButton(k, true, false); });
    addPicture(c, "ZozivAzuroLeftArrowSmall.png", Kind::MenuImage, 110, 46,
               [](Canvas& k) { arrowButton(k, true, true); });
    addPicture(c, "ZozivAzuroRightArrow.png", Kind::MenuImage, 110, 46,
               [](Canvas& k) { arrowButton(k, false, false); });
    for (int side = 0; side < 2; ++side) {
        addPicture(c, side ? "ZozivAzuroSkinRightCorner.png" : "ZozivAzuroSkinLeftCorner.png", Kind::MenuImage, 36, 24,
                   [side](Canvas& k) {
                       cairo_t* cr = k.cr;
                       if (side) {
                           cairo_translate(cr, 36, 0);
                           cairo_scale(cr, -1, 1);
                       }
                       cairo_move_to(cr, 4, 20);
                       cairo_curve_to(cr, 4, 6, 18, 2, 32, 6);
                       strokeLine(cr, hex(0xd8b060), 2.2);
                       cairo_new_path(cr);
                       paintGem(cr, GemCut::Round, 10, 14, 5.5, hex(0x3aa8ff));
                   });
    }
    addPicture(c, "ZozivAzuroRightArrowSmall.png", Kind::MenuImage, 23, 23, [](Canvas& k) {
        cairo_t* cr = k.cr;
        cairo_arc(cr, 11.5, 11.5, 10, 0, 2 * kPi);
        fillLit(cr, hex(0x34445e), 1.5, 1.5, 20, 20);
        strokeLine(cr, hex(0xd8b060), 1.2);
        cairo_new_path(cr);
        cairo_move_to(cr, 9, 6.5);
        cairo_line_to(cr, 14.5, 11.5);
        cairo_line_to(cr, 9, 16.5);
        strokeLine(cr, {1, 1, 1}, 2.4);
    });

    // Common skin values (shown by no skin in use): plain back and action buttons and a bar.
    addPicture(c, "button_arrow_left_cap_right_press.png", Kind::MenuImage, 80, 26,
               [](Canvas& k) { arrowButton(k, true, true); });
    addPicture(c, "button_arrow_left_cap_right.png", Kind::MenuImage, 80, 26,
               [](Canvas& k) { arrowButton(k, true, false); });
    addPicture(c, "navigation_bar.png", Kind::MenuImage, 320, 44, [](Canvas& k) { navBar(k, false); });
    addPicture(c, "menu_action_button.png", Kind::MenuImage, 300, 30,
               [](Canvas& k) { button(k, false, hex(0x3a5a3a), hex(0xb8d890)); });
    addPicture(c, "menu_action_button_dark.png", Kind::MenuImage, 300, 30,
               [](Canvas& k) { button(k, true, hex(0x3a5a3a), hex(0xb8d890)); });

    // Skin 0 (forest box) and skin 3 (metal) in the same construction.
    addPicture(c, "ForestSkinBoxBackgroundTiling.png", Kind::MenuImage, 64, 64,
               [](Canvas& k) { boxBackground(k, hex(0x1c2a18), 0.9); });
    addPicture(c, "ForestSkinBoxBackgroundTop.png", Kind::MenuImage, 64, 40, [](Canvas& k) {
        cairo_rectangle(k.cr, 0, 0, 64, 40);
        fillVertical(k.cr, hex(0x2e4426), hex(0x1c2a18), 0, 40, 0.9);
    });
    addPicture(c, "ForestSkinBoxBackgroundBottom.png", Kind::MenuImage, 64, 30, [](Canvas& k) {
        cairo_rectangle(k.cr, 0, 0, 64, 30);
        fillVertical(k.cr, hex(0x1c2a18), hex(0x10180c), 0, 30, 0.9);
    });
    addFrameSet(c, kForestBox, "ForestSkinBoxLeftBorder.png", "ForestSkinBoxRightBorder.png",
                "ForestSkinBoxTopBorder.png", "ForestSkinBoxBottomBorder.png", "ForestSkinBoxTopLeftCorner.png",
                "ForestSkinBoxTopRightCorner.png", "ForestSkinBoxBottomLeftCorner.png",
                "ForestSkinBoxBottomRightCorner.png", 80, 90, 64);
    addFrameSet(c, kMetalBox, "MetalSkinLeftEdge.png", "MetalSkinRightEdge.png", "MetalSkinTopEdge.png",
                "MetalSkinBottomEdge.png", "MetalSkinTopLeftCorner.png", "MetalSkinTopRightCorner.png",
                "MetalSkinBottomLeftCorner.png", "MetalSkinBottomRightCorner.png", 75, 85, 64);

    // Skin 2 (menu border): thin strips.
    addPicture(c, "menu_border_with_background_middle.png", Kind::MenuImage, 64, 64,
               [](Canvas& k) { boxBackground(k, hex(0x182030), 0.85); });
    const struct
    {
        const char* name;
        bool top;
    } strips[] = {{"menu_table_top.png", true},
                  {"menu_table_bottom.png", false},
                  {"menu_border_top_2.png", true},
                  {"menu_border_bottom_2.png", false}};
    for (const auto& s : strips) {
        const bool top = s.top;
        addPicture(c, s.name, Kind::MenuImage, 300, 10,
                   [top](Canvas& k) { band(k.cr, kHeavyMetal, top ? kTop : kBottom, 0, 0, 300, 10); });
    }
    // Table cells: one-pixel-high strips tiled down a 34-point cell.
    addPicture(c, "menu_table_middle.png", Kind::MenuImage, 300, 1,
               [](Canvas& k) { horizontalStrip(k, hex(0x141c2c), hex(0x24324a), 0.85); });
    addPicture(c, "menu_border_middle.png", Kind::MenuImage, 300, 1, [](Canvas& k) {
        cairo_t* cr = k.cr;
        for (double x : {0.0, 298.0}) {
            cairo_rectangle(cr, x, 0, 2, 1);
        }
        setColor(cr, hex(0xd8b060), 0.9);
        cairo_fill(cr);
        cairo_rectangle(cr, 2, 0, 2, 1);
        cairo_rectangle(cr, 296, 0, 2, 1);
        setColor(cr, {0, 0, 0}, 0.5);
        cairo_fill(cr);
    });
}

} // namespace resgen
