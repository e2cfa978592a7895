/*
 * Paints an animated landscape with a title into one cairo surface and copies it out as packed
 * RGB. The constructor loads the font and builds the stars and ridge lines once from fixed seeds;
 * a frame then depends on its time alone, so frames can be drawn in any order. Layers go down back
 * to front, with nearer ones drifting faster to give depth. A failed constructor leaves an error
 * text and no ridges, so error() must be empty before anything is drawn.
 */
#include "trailer/TrailerArt.h"

#include "synth/Random.h"

#include <cairo-ft.h>
#include <cairo.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cmath>

namespace resgen {

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr const char* kTitle = "Quelm";

// Position and radius are in pixels; phase, in radians, keeps the stars from twinkling in step.
struct Star
{
    double x, y, size, phase;
};

// A ridge line by midpoint displacement, sampled every few pixels across a width
// wider than the screen so the layer can drift.
std::vector<double> ridge(uint64_t seed, int points, double base, double roughness)
{
    // points should be a power of two plus one, so that halving the step reaches every index. With
    // 65 the first pass sets h[32] from both ends, the next sets 16 and 48, and the sixth fills
    // the odd indices. Other counts can leave entries at base.
    Random random(seed);
    std::vector<double> h(static_cast<size_t>(points), base);
    int step = points - 1;
    double amp = roughness;
    h.front() = base + random.bipolar() * amp * 0.5;
    h.back() = base + random.bipolar() * amp * 0.5;
    while (step > 1) {
        for (int i = step / 2; i < points - 1; i += step) {
            size_t a = static_cast<size_t>(i - step / 2), b = static_cast<size_t>(std::min(i + step / 2, points - 1));
            // Both neighbours were set by coarser passes or are the ends. Values are y
            // coordinates, so a larger one lies lower on the screen.
            h[static_cast<size_t>(i)] = (h[a] + h[b]) * 0.5 + random.bipolar() * amp;
        }
        step /= 2;
        // Shrinking the displacement on finer passes keeps large hills with small bumps: 34, then
        // 18.7, then about 10.3.
        amp *= 0.55;
    }
    return h;
}

// Eases from 0 to 1 with zero slope at both edges, and holds those values outside them. The edges
// must differ, as their distance is a divisor.
double smooth(double edge0, double edge1, double x)
{
    double t = std::clamp((x - edge0) / (edge1 - edge0), 0.0, 1.0);
    return t * t * (3.0 - 2.0 * t);
}

} // namespace

struct TrailerArt::Impl
{
    double seconds = 7.0;
    FT_Library library = nullptr;
    FT_Face face = nullptr;
    cairo_font_face_t* fontFace = nullptr;
    cairo_surface_t* surface = nullptr;
    std::vector<Star> stars;
    std::vector<std::vector<double>> ridges;

    // Releases in reverse order of creation: the cairo font face uses the FreeType face, which in
    // turn belongs to the library. The null checks cover a constructor that stopped early.
    ~Impl()
    {
        if (surface)
            cairo_surface_destroy(surface);
        if (fontFace)
            cairo_font_face_destroy(fontFace);
        if (face)
            FT_Done_Face(face);
        if (library)
            FT_Done_FreeType(library);
    }

    void sky(cairo_t* cr, double t)
    {
        // The gradient ends at y = 330; cairo extends its last colour below that, so the paint
        // covers the whole surface.
        cairo_pattern_t* g = cairo_pattern_create_linear(0, 0, 0, 330);
        cairo_pattern_add_color_stop_rgb(g, 0.0, 0.05, 0.06, 0.20);
        cairo_pattern_add_color_stop_rgb(g, 0.45, 0.22, 0.17, 0.42);
        cairo_pattern_add_color_stop_rgb(g, 0.75, 0.78, 0.42, 0.38);
        cairo_pattern_add_color_stop_rgb(g, 1.0, 0.98, 0.72, 0.42);
        cairo_set_source(cr, g);
        cairo_paint(cr);
        cairo_pattern_destroy(g);
        for (const Star& s : stars) {
            // Swings between 0.10 and 1.00, so a star never goes out by twinkling.
            double twinkle = 0.55 + 0.45 * std::sin(t * 2.3 + s.phase);
            // Full strength down to y = 80, half at 155 and nothing from 230 on, which hides stars
            // near the bright horizon.
            double fadeByHeight = 1.0 - smooth(80, 230, s.y);
            cairo_set_source_rgba(cr, 1.0, 0.97, 0.9, twinkle * fadeByHeight);
            cairo_arc(cr, s.x, s.y, s.size, 0, 2 * kPi);
            cairo_fill(cr);
        }
        // A low moon with a halo.
        double mx = 246 - t * 1.5, my = 66 + t * 0.6;
        // Over seven seconds the centre moves from (246, 66) to (235.5, 70.2). The halo reaches
        // zero alpha at the circle's radius, so no rim shows.
        cairo_pattern_t* halo = cairo_pattern_create_radial(mx, my, 10, mx, my, 70);
        cairo_pattern_add_color_stop_rgba(halo, 0.0, 1.0, 0.95, 0.8, 0.35);
        cairo_pattern_add_color_stop_rgba(halo, 1.0, 1.0, 0.95, 0.8, 0.0);
        cairo_set_source(cr, halo);
        cairo_arc(cr, mx, my, 70, 0, 2 * kPi);
        cairo_fill(cr);
        cairo_pattern_destroy(halo);
        cairo_set_source_rgb(cr, 1.0, 0.96, 0.84);
        cairo_arc(cr, mx, my, 17, 0, 2 * kPi);
        cairo_fill(cr);
    }

    void layer(cairo_t* cr, const std::vector<double>& h, double shift, double r, double g, double b)
    {
        // 65 points give 7.5 pixels between samples. The strip is 480 wide, so shift must stay
        // within 0 to 160 to cover the 320-pixel screen; the fastest layer reaches 119 at seven
        // seconds.
        const double spacing = 480.0 / static_cast<double>(h.size() - 1);
        cairo_move_to(cr, -shift, kTrailerHeight);
        for (size_t i = 0; i < h.size(); ++i)
            cairo_line_to(cr, static_cast<double>(i) * spacing - shift, h[i]);
        cairo_line_to(cr, 480 - shift, kTrailerHeight);
        cairo_close_path(cr);
        cairo_set_source_rgb(cr, r, g, b);
        cairo_fill(cr);
    }

    void castle(cairo_t* cr, double shift)
    {
        // Keep on a hill: towers with crenellations and one lit window.
        double x0 = 70 - shift;
        double base = 318;
        cairo_set_source_rgb(cr, 0.10, 0.08, 0.16);
        // Walls reach well below the base so the hills in front always hide their foot.
        const double foot = 60;
        // The rectangles form one path and wind the same way, so overlaps fill solid under cairo's
        // default rule instead of cutting holes.
        cairo_rectangle(cr, x0, base - 46, 70, 46 + foot);
        cairo_rectangle(cr, x0 - 14, base - 78, 22, 78 + foot);
        cairo_rectangle(cr, x0 + 62, base - 70, 20, 70 + foot);
        cairo_rectangle(cr, x0 + 24, base - 98, 18, 52);
        // Four blocks 9 wide and 18 apart stand on the wall's top edge at base - 46.
        for (int i = 0; i < 4; ++i)
            cairo_rectangle(cr, x0 + 2 + i * 18, base - 52, 9, 6);
        cairo_fill(cr);
        // y is the top of the tower; the roof overhangs it by 3 pixels on either side.
        auto roof = [&](double x, double w, double y, double hgt) {
            cairo_move_to(cr, x - 3, y);
            cairo_line_to(cr, x + w / 2, y - hgt);
            cairo_line_to(cr, x + w + 3, y);
            cairo_close_path(cr);
            cairo_fill(cr);
        };
        roof(x0 - 14, 22, base - 78, 26);
        roof(x0 + 62, 20, base - 70, 22);
        roof(x0 + 24, 18, base - 98, 30);
        cairo_set_source_rgba(cr, 1.0, 0.78, 0.35, 0.9);
        cairo_rectangle(cr, x0 + 30, base - 84, 5, 8);
        cairo_rectangle(cr, x0 - 6, base - 60, 5, 7);
        cairo_fill(cr);
    }

    void trees(cairo_t* cr, double shift, uint64_t seed)
    {
        // Restarting from the same seed on each frame keeps every tree's shape and place, leaving
        // shift as the only motion. Adding or reordering random draws would change the whole row.
        Random random(seed);
        cairo_set_source_rgb(cr, 0.03, 0.03, 0.06);
        for (int i = 0; i < 16; ++i) {
            double x = i * 32.0 + random.range(-8, 8) - shift;
            double top = 378 + random.range(-30, 10);
            double w = random.range(16, 26);
            for (int tier = 0; tier < 3; ++tier) {
                double y = top + tier * 18;
                cairo_move_to(cr, x, y);
                // Half-widths grow through 0.5, 0.7 and 0.9 of w. Tiers are 34 tall but 18 apart,
                // so they overlap into one tree.
                cairo_line_to(cr, x - w * (0.5 + 0.2 * tier), y + 34);
                cairo_line_to(cr, x + w * (0.5 + 0.2 * tier), y + 34);
                cairo_close_path(cr);
            }
            cairo_fill(cr);
        }
        // The ground strip is plain and takes no shift, so it spans the screen at any time.
        cairo_rectangle(cr, 0, 440, kTrailerWidth, 40);
        cairo_fill(cr);
    }

    void mist(cairo_t* cr, double y, double alpha)
    {
        cairo_pattern_t* g = cairo_pattern_create_linear(0, y - 25, 0, y + 25);
        cairo_pattern_add_color_stop_rgba(g, 0.0, 0.85, 0.75, 0.85, 0.0);
        cairo_pattern_add_color_stop_rgba(g, 0.5, 0.85, 0.75, 0.85, alpha);
        cairo_pattern_add_color_stop_rgba(g, 1.0, 0.85, 0.75, 0.85, 0.0);
        cairo_set_source(cr, g);
        cairo_rectangle(cr, 0, y - 25, kTrailerWidth, 50);
        cairo_fill(cr);
        cairo_pattern_destroy(g);
    }

    void title(cairo_t* cr, double t)
    {
        double appear = smooth(1.4, 3.0, t);
        // Nothing is drawn up to 1.4 s; the title is complete at 3.0 s.
        if (appear <= 0.0)
            return;
        cairo_save(cr);
        cairo_set_font_face(cr, fontFace);
        double size = 92.0 + 6.0 * appear;
        cairo_set_font_size(cr, size);
        cairo_text_extents_t ext;
        // Measured on every frame because the size grows from 92 to 98, and the centring below has
        // to follow it.
        cairo_text_extents(cr, kTitle, &ext);
        double x = (kTrailerWidth - ext.width) / 2.0 - ext.x_bearing;
        // Centres the inked area, not the baseline, on y = 150. With height 70 and y_bearing -60
        // the baseline lands at 175 and the ink spans 115 to 185.
        double y = 150.0 - (ext.height / 2.0 + ext.y_bearing);
        // Soft glow behind the letters.
        cairo_pattern_t* glow = cairo_pattern_create_radial(160, 150, 10, 160, 150, 150);
        cairo_pattern_add_color_stop_rgba(glow, 0.0, 1.0, 0.85, 0.5, 0.35 * appear);
        cairo_pattern_add_color_stop_rgba(glow, 1.0, 1.0, 0.85, 0.5, 0.0);
        cairo_set_source(cr, glow);
        cairo_paint(cr);
        cairo_pattern_destroy(glow);
        cairo_move_to(cr, x, y);
        cairo_text_path(cr, kTitle);
        cairo_pattern_t* gold = cairo_pattern_create_linear(0, y + ext.y_bearing, 0, y + ext.y_bearing + ext.height);
        cairo_pattern_add_color_stop_rgba(gold, 0.0, 1.0, 0.93, 0.62, appear);
        cairo_pattern_add_color_stop_rgba(gold, 0.55, 0.93, 0.70, 0.25, appear);
        cairo_pattern_add_color_stop_rgba(gold, 1.0, 0.65, 0.40, 0.12, appear);
        cairo_set_source(cr, gold);
        // Keeps the letter path so that the outline can be stroked over the fill.
        cairo_fill_preserve(cr);
        cairo_pattern_destroy(gold);
        cairo_set_source_rgba(cr, 0.282353, 0.301961, 0.317647, appear);
        cairo_set_line_width(cr, 2.5);
        cairo_stroke(cr);
        cairo_restore(cr);
    }
};

// Returns early on a font failure with m_error set; surface, stars and ridges are then not
// created, so render must not be called.
TrailerArt::TrailerArt(const std::string& fontPath, double seconds) : m_impl(std::make_unique<Impl>())
{
    Impl& d = *m_impl;
    d.seconds = seconds;
    if (FT_Init_FreeType(&d.library) != 0) {
        m_error = "FreeType could not start";
        return;
    }
    if (FT_New_Face(d.library, fontPath.c_str(), 0, &d.face) != 0) {
        m_error = "cannot open title font " + fontPath;
        return;
    }
    d.fontFace = cairo_ft_font_face_create_for_ft_face(d.face, 0);
    d.surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, kTrailerWidth, kTrailerHeight);
    Random random(7001);
    for (int i = 0; i < 90; ++i)
        d.stars.push_back(
            {random.range(0, kTrailerWidth), random.range(0, 260), random.range(0.4, 1.3), random.range(0, 6.28)});
    d.ridges.push_back(ridge(7002, 65, 262, 34)); // far mountains
    d.ridges.push_back(ridge(7003, 65, 300, 26)); // middle hills
    d.ridges.push_back(ridge(7004, 65, 352, 20)); // near hills
}

TrailerArt::~TrailerArt() = default;

// Reuses one surface for all frames. The sky paints it opaquely first, so nothing of the previous
// frame shows through.
void TrailerArt::render(double t, std::vector<uint8_t>& rgb)
{
    Impl& d = *m_impl;
    cairo_t* cr = cairo_create(d.surface);
    cairo_set_antialias(cr, CAIRO_ANTIALIAS_GRAY);
    d.sky(cr, t);
    d.layer(cr, d.ridges[0], 40 + t * 2.0, 0.30, 0.22, 0.42);
    d.mist(cr, 285, 0.25);
    d.castle(cr, t * 3.0);
    d.layer(cr, d.ridges[1], 60 + t * 4.0, 0.19, 0.14, 0.30);
    d.mist(cr, 335, 0.2);
    d.layer(cr, d.ridges[2], 70 + t * 7.0, 0.10, 0.08, 0.18);
    d.trees(cr, 40 + t * 11.0, 7005);
    d.title(cr, t);
    // Fade from and to black.
    double light = smooth(0.0, 1.2, t) * (1.0 - smooth(d.seconds - 1.2, d.seconds - 0.1, t));
    // Black at alpha 1 - light scales the picture by light. In a seven-second piece light is 0.5
    // at 0.6 s, starts falling at 5.8 s and is 0 from 6.9 s on.
    if (light < 1.0) {
        cairo_set_source_rgba(cr, 0, 0, 0, 1.0 - light);
        cairo_paint(cr);
    }
    cairo_destroy(cr);
    // cairo requires a flush before its pixels are read directly.
    cairo_surface_flush(d.surface);
    const unsigned char* data = cairo_image_surface_get_data(d.surface);
    int stride = cairo_image_surface_get_stride(d.surface);
    rgb.resize(static_cast<size_t>(kTrailerWidth * kTrailerHeight * 3));
    for (int y = 0; y < kTrailerHeight; ++y) {
        // Rows are stepped by stride, which may be larger than width * 4.
        const uint32_t* row = reinterpret_cast<const uint32_t*>(data + static_cast<ptrdiff_t>(y) * stride);
        for (int x = 0; x < kTrailerWidth; ++x) {
            // An RGB24 pixel is a native-endian 32-bit word with an unused top byte, so shifting
            // the word works on either byte order.
            uint32_t p = row[x];
            size_t at = static_cast<size_t>((y * kTrailerWidth + x) * 3);
            rgb[at] = static_cast<uint8_t>((p >> 16) & 0xff);
            rgb[at + 1] = static_cast<uint8_t>((p >> 8) & 0xff);
            rgb[at + 2] = static_cast<uint8_t>(p & 0xff);
        }
    }
}

bool TrailerArt::savePng(double t, const std::string& path)
{
    std::vector<uint8_t> rgb;
    // Called for what it leaves on the surface, which is then saved; the RGB copy is dropped.
    render(t, rgb);
    return cairo_surface_write_to_png(m_impl->surface, path.c_str()) == CAIRO_STATUS_SUCCESS;
}

} // namespace resgen
