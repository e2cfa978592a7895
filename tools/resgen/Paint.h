#pragma once
// The shared painting toolkit: colours, paths, lit fills, glows, gems, emblems, grain, blur, text and
// sprite-sheet cells. Every picture of the bundle is drawn with these so the set shares one look:
// light from the top left, soft gradients, dark outlines, small highlights.

#include <cairo.h>

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace resgen {

struct Rgb
{
    double r, g, b;
};

constexpr Rgb hex(uint32_t v) { return {((v >> 16) & 0xff) / 255.0, ((v >> 8) & 0xff) / 255.0, (v & 0xff) / 255.0}; }
Rgb mix(Rgb a, Rgb b, double t);
inline Rgb lighter(Rgb c, double t) { return mix(c, {1, 1, 1}, t); }
inline Rgb darker(Rgb c, double t) { return mix(c, {0, 0, 0}, t); }

// An ARGB32 drawing surface with its context; cleared to transparent.
class Canvas
{
public:
    Canvas(int width, int height);
    ~Canvas();
    Canvas(const Canvas&) = delete;
    Canvas& operator=(const Canvas&) = delete;

    cairo_t* cr;
    cairo_surface_t* surface;
    int w, h;
};

// Deterministic random numbers (xorshift64*), seeded from a name so each picture has its own stream.
class Rng
{
public:
    explicit Rng(uint64_t seed);
    explicit Rng(std::string_view name);
    double next();                      // [0, 1)
    double range(double lo, double hi); // [lo, hi)
    int below(int n);                   // [0, n)

private:
    uint64_t mState;
};

// Paths.
void roundedRect(cairo_t* cr, double x, double y, double w, double h, double r);
void regularPolygon(cairo_t* cr, double cx, double cy, double r, int sides, double rotation);
void starPath(cairo_t* cr, double cx, double cy, double outer, double inner, int points, double rotation);

// Fills and strokes of the current path (all keep the path).
void setColor(cairo_t* cr, Rgb c, double alpha = 1.0);
void fillVertical(cairo_t* cr, Rgb top, Rgb bottom, double y0, double y1, double alpha = 1.0);
// Radial fill lit from the top left of the box: bright spot, body colour, dark rim.
void fillLit(cairo_t* cr, Rgb base, double x, double y, double w, double h, double alpha = 1.0);
void strokeLine(cairo_t* cr, Rgb c, double width, double alpha = 1.0);

// Soft radial light: colour at the centre fading to nothing at radius r.
void glow(cairo_t* cr, double cx, double cy, double r, Rgb c, double alpha = 1.0);
// A four-point twinkle.
void sparkle(cairo_t* cr, double cx, double cy, double r, double alpha = 1.0);
// Glossy crescent in the upper left of a round shape of radius r.
void gloss(cairo_t* cr, double cx, double cy, double r, double alpha = 0.55);
// Drop shadow under the current path (offset down-right), then the path is kept.
void dropShadow(cairo_t* cr, double dx, double dy, double alpha);

// Faceted gem of a given silhouette, centred, radius r, lit from the top left.
enum class GemCut { Trillion, Round, Cushion, Hexagon, Rhombus, Octagon };
void gemPath(cairo_t* cr, GemCut cut, double cx, double cy, double r);
void paintGem(cairo_t* cr, GemCut cut, double cx, double cy, double r, Rgb base);

// Emblems: a symbol filled with a lit gradient and a dark outline.
enum class Emblem {
    Flame,
    Drop,
    Leaf,
    Swirl,
    Crescent,
    Bomb,
    Hammer,
    Mask,
    Skull,
    Flask,
    Hourglass,
    Crystal,
    Clock,
    Sword,
    Shield,
    Book,
    Scroll,
    Star,
    Eye,
    Rune,
    Arrow,
    Coin,
    Chain,
    Anvil,
    Mug,
    Tower,
};
void emblemPath(cairo_t* cr, Emblem e, double cx, double cy, double s);
void paintEmblem(cairo_t* cr, Emblem e, double cx, double cy, double s, Rgb c, double outline = 1.0);

// Smooth value noise in [0, 1] (fixed lattice hash, so the same everywhere) and its fractal sum.
double valueNoise(double x, double y, uint32_t seed);
double fractalNoise(double x, double y, uint32_t seed, int octaves);

// Paints a w x h block at the origin from a per-pixel function giving straight RGBA in [0, 1].
struct Rgba
{
    double r, g, b, a;
};
void paintPixels(cairo_t* cr, int w, int h, const std::function<Rgba(int x, int y)>& pixel);

// Pixel passes on a whole canvas.
void grain(Canvas& canvas, Rng& rng, double amount);
void blur(cairo_surface_t* surface, int radius);

// Text in the bundled faces; y is the baseline. Outline 0 draws none.
enum class Face { Sans, SansBold, Serif, SerifBold, Title };
void initFonts();
void setFont(cairo_t* cr, Face face, double size);
double textWidth(cairo_t* cr, Face face, double size, const std::string& text);
enum class Align { Left, Centre, Right };
void text(cairo_t* cr, Face face, double size, double x, double y, const std::string& s, Align align, Rgb fill,
          double alpha = 1.0, double outline = 0.0, Rgb outlineColor = {0, 0, 0});
const char* facePath(Face face);

// Sprite-sheet cells: calls paint once per frame with the context translated and clipped to the cell.
using CellPainter = std::function<void(cairo_t* cr, int frame, int frames, double cw, double ch)>;
void paintSheet(Canvas& canvas, int columns, int rows, int frames, const CellPainter& paint);

// Draws a painter scaled into a box: the painter draws at nominal size `nominal`.
void inBox(cairo_t* cr, double x, double y, double size, double nominal, const std::function<void(cairo_t*)>& paint);

// Ease helpers for animation curves.
double smooth(double t);
double clamp01(double t);

constexpr double kPi = 3.14159265358979323846;

} // namespace resgen
