#pragma once
// Scenery pieces shared by backgrounds, maps, HUD panels and help pictures, and the palette of each
// place so every picture of a place uses the same few colours.

#include "Paint.h"

namespace resgen {

struct Palette
{
    Rgb skyTop, skyBottom; // backdrop gradient
    Rgb far, mid, near;    // depth layers, far to near
    Rgb accent;            // the place's light (moon, lantern, forge, ...)
    Rgb trim;              // frame and ornament metal
};

extern const Palette kForest, kMine, kSmithy, kTower, kTown, kArena, kTavern;

void sky(cairo_t* cr, double w, double h, Rgb top, Rgb bottom);
void stars(cairo_t* cr, Rng& rng, double w, double h, int count, double alpha);
void pineLine(cairo_t* cr, Rng& rng, double w, double baseY, double height, Rgb color, int count);
void pine(cairo_t* cr, double x, double baseY, double height, Rgb color);
void hills(cairo_t* cr, Rng& rng, double w, double baseY, double amp, Rgb color, double fill);
void mist(cairo_t* cr, double y, double band, double w, Rgb color, double alpha);
void vignette(cairo_t* cr, double w, double h, double alpha);
// Textured walls filling a rectangle.
void rockWall(cairo_t* cr, double x, double y, double w, double h, Rgb color, uint32_t seed);
void brickWall(cairo_t* cr, double x, double y, double w, double h, Rgb color, uint32_t seed);
void planks(cairo_t* cr, double x, double y, double w, double h, Rgb color, uint32_t seed);
// Metal panel with bevel, used for HUD bars and frames.
void metalPanel(cairo_t* cr, double x, double y, double w, double h, double r, Rgb metal, Rgb trim);
void rivet(cairo_t* cr, double x, double y, double r, Rgb metal);
// Little buildings and props for maps and help pictures; (x, y) is the bottom centre.
void house(cairo_t* cr, double x, double y, double w, double h, Rgb wall, Rgb roof);
void towerBuilding(cairo_t* cr, double x, double y, double w, double h, Rgb stone, Rgb roof, Rgb window);
void lightBeams(cairo_t* cr, double x, double y, double len, double spread, Rgb color, double alpha);

} // namespace resgen
