#pragma once
// Block pictures shared by the block textures, the icons and the help pictures. Each painter draws at
// a nominal 46 x 46 box at the origin; callers scale with inBox().

#include "Paint.h"

namespace resgen {

enum Element { kFire, kWater, kEarth, kWind, kShadow, kElementCount };
enum ClassId { kSorcerer, kStrategist, kIllusionist, kDreameater, kAlchemist, kTimestopper, kClassCount };

extern const char* const kElementNames[kElementCount];
extern const char* const kClassNames[kClassCount];

Rgb elementColor(Element e); // body colour of the resource gem
Rgb elementLight(Element e); // emblem and glow colour
Rgb towerColor(Element e);   // the Tower's pure element colours
Rgb classColor(ClassId c);
GemCut elementCut(Element e);
Emblem elementEmblem(Element e);
Emblem classEmblem(ClassId c);
Rgb levelMetal(int level); // frame metal of mastery level 1..8

void paintResourceBlock(cairo_t* cr, Element e);
void paintClassBlock(cairo_t* cr, ClassId c, int level);
void paintElementalBlock(cairo_t* cr, Element e);
void paintIronBlock(cairo_t* cr);
void paintResourceIcon(cairo_t* cr, Element e);        // nominal 46 too
void paintToolIcon(cairo_t* cr, ClassId c, int level); // nominal 46 too

} // namespace resgen
