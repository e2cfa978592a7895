#pragma once
// Full scenes of each place at any size: menu backgrounds, HUD backdrops, help pictures and
// advertisements all paint from these, so a place looks the same everywhere.

#include "Paint.h"

namespace resgen {

// Which parallax layers of the forest to paint (all of them make the full scene).
enum ForestLayers { kForestSky = 1, kForestFar = 2, kForestMid = 4, kForestNear = 8, kForestAll = 15 };
// The moon's disc is left out where pages write over the sky (its glow stays).
void forestScene(cairo_t* cr, double w, double h, double horizon, int layers, uint32_t seed, bool moonDisc = true);
void mineScene(cairo_t* cr, double w, double h, uint32_t seed);
void smithyScene(cairo_t* cr, double w, double h, uint32_t seed);
void towerScene(cairo_t* cr, double w, double h, uint32_t seed);
void tavernScene(cairo_t* cr, double w, double h, uint32_t seed);
void hallScene(cairo_t* cr, double w, double h, uint32_t seed);
void summoningScene(cairo_t* cr, double w, double h, uint32_t seed);
void duelScene(cairo_t* cr, double w, double h, uint32_t seed);

// A potion bottle standing at (x, y) (bottom centre).
void potion(cairo_t* cr, double x, double y, double size, Rgb liquid);
// A pale hooded ghost figure centred at (x, y).
void ghostFigure(cairo_t* cr, double x, double y, double size, Rgb tint, double alpha);

} // namespace resgen
