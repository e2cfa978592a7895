// Icons the item definitions name: one per mastery (the six classes, the five elements) and, for
// each of a mastery's four levels, the blueprint and the weapon it forges or the magicbook and
// the skill it teaches. Same hand as the menu icons: a nominal 40 x 40 box, lit fills, dark
// outlines; the level shows as pips and as the frame metal.

#include "Blocks.h"
#include "Catalogue.h"

#include <cmath>

namespace resgen {

namespace {

// Bounds the level loops in addItemIcons and marks the top level that earns the sparkle in
// classWeapon. The painters double the level for levelMetal, so 1 to 4 ask for 2, 4, 6 and 8; a
// fifth level would ask for 10.
constexpr int kItemLevels = 4;

// The painter is captured by value, so the lambda given to addPicture holds its own copy and does
// not depend on this parameter after the call returns.
void addItemIcon(Catalogue& c, const std::string& name, std::function<void(cairo_t*)> paint)
{
    addPicture(c, name, Kind::MenuImage, 40, 40, [paint](Canvas& k) { inBox(k.cr, 0, 0, 40, 40, paint); });
}

// Level pips along the bottom edge, filled in the level's metal.
void levelPips(cairo_t* cr, int level, double y)
{
    const Rgb metal = levelMetal(level * 2);
    for (int i = 0; i < level; ++i) {
        // Centres the row on x = 20 for any count: level 1 puts its pip at 20, level 2 at 16.75
        // and 23.25, level 4 at 10.25 to 29.75. Dividing by 2.0 keeps the half step; integer
        // division would push even rows to the right.
        const double x = 20 + (i - (level - 1) / 2.0) * 6.5;
        cairo_new_path(cr);
        cairo_arc(cr, x, y, 2.4, 0, 2 * kPi);
        fillLit(cr, metal, x - 2.4, y - 2.4, 4.8, 4.8);
        strokeLine(cr, darker(metal, 0.55), 0.9);
        cairo_new_path(cr);
    }
}

void classMastery(cairo_t* cr, ClassId cl)
{
    cairo_new_path(cr);
    emblemPath(cr, Emblem::Shield, 20, 20, 38);
    dropShadow(cr, 1, 1.5, 0.45);
    fillLit(cr, darker(classColor(cl), 0.55), 1, 1, 38, 38);
    strokeLine(cr, levelMetal(8), 2.2);
    cairo_new_path(cr);
    inBox(cr, 7, 6, 26, 46, [cl](cairo_t* c2) { paintToolIcon(c2, cl, 1); });
}

void elementMastery(cairo_t* cr, Element e)
{
    cairo_new_path(cr);
    cairo_arc(cr, 20, 20, 18, 0, 2 * kPi);
    dropShadow(cr, 1, 1.5, 0.45);
    fillLit(cr, darker(elementColor(e), 0.5), 2, 2, 36, 36);
    strokeLine(cr, levelMetal(8), 2.2);
    cairo_new_path(cr);
    inBox(cr, 7, 7, 26, 46, [e](cairo_t* c2) { paintResourceIcon(c2, e); });
}

void classBlueprint(cairo_t* cr, ClassId cl, int level)
{
    cairo_new_path(cr);
    roundedRect(cr, 4, 5, 32, 30, 2);
    dropShadow(cr, 1, 1.5, 0.4);
    fillVertical(cr, hex(0x3a78d8), hex(0x1a4aa0), 5, 35);
    strokeLine(cr, hex(0x0a1a40), 1.5);
    cairo_new_path(cr);
    // Quarters the 32 x 30 sheet: verticals at 12, 20 and 28, horizontals at 12.5, 20 and 27.5,
    // all ending one unit inside the edge. They share one stroke, so the translucent crossings are
    // not painted twice.
    for (int i = 1; i < 4; ++i) {
        cairo_move_to(cr, 4 + i * 8, 6);
        cairo_line_to(cr, 4 + i * 8, 34);
        cairo_move_to(cr, 5, 5 + i * 7.5);
        cairo_line_to(cr, 35, 5 + i * 7.5);
    }
    strokeLine(cr, hex(0x9ac8ff), 0.6, 0.6);
    cairo_new_path(cr);
    emblemPath(cr, classEmblem(cl), 20, 18, 20);
    strokeLine(cr, {1, 1, 1}, 1.3, 0.95);
    cairo_new_path(cr);
    levelPips(cr, level, 31);
}

void classWeapon(cairo_t* cr, ClassId cl, int level)
{
    const Rgb metal = levelMetal(level * 2);
    // Rank shows in more than the pips: from level 1 to 4 the glow's last argument grows from 0.35
    // to 0.65, the rim's width from 2 to 3.2 and the emblem's size from 19 to 22.
    glow(cr, 20, 19, 19, lighter(classColor(cl), 0.3), 0.25 + 0.1 * level);
    cairo_new_path(cr);
    cairo_arc(cr, 20, 19, 15, 0, 2 * kPi);
    dropShadow(cr, 1, 1.5, 0.4);
    fillLit(cr, hex(0x1c2233), 5, 4, 30, 30);
    strokeLine(cr, metal, 1.6 + 0.4 * level);
    cairo_new_path(cr);
    paintEmblem(cr, classEmblem(cl), 20, 19, 18 + level, classColor(cl), 1.2);
    if (level == kItemLevels) {
        sparkle(cr, 30, 9, 4.5, 0.9);
    }
    levelPips(cr, level, 36);
}

void elementBook(cairo_t* cr, Element e, int level)
{
    const Rgb cover = darker(elementColor(e), 0.25);
    cairo_new_path(cr);
    roundedRect(cr, 7, 3, 26, 31, 3);
    dropShadow(cr, 1, 1.5, 0.4);
    fillLit(cr, cover, 7, 3, 26, 31);
    strokeLine(cr, levelMetal(level * 2), 1.5);
    cairo_new_path(cr);
    // The page edges overlay the right-hand strip of the cover, x 30 to 33, so they have to come
    // after the cover and its outline.
    cairo_rectangle(cr, 30, 5, 3, 27);
    setColor(cr, hex(0xf0e6c8));
    cairo_fill(cr);
    paintEmblem(cr, elementEmblem(e), 19, 17, 14, elementLight(e), 1);
    levelPips(cr, level, 37);
}

void elementSkill(cairo_t* cr, Element e, int level)
{
    glow(cr, 20, 19, 19, elementLight(e), 0.3 + 0.1 * level);
    cairo_new_path(cr);
    // 4 + level gives a five-pointed star at level 1 and an eight-pointed one at level 4.
    starPath(cr, 20, 19, 17, 11, 4 + level, -kPi / 2);
    dropShadow(cr, 1, 1.5, 0.4);
    fillLit(cr, elementColor(e), 3, 2, 34, 34);
    strokeLine(cr, levelMetal(level * 2), 1.4);
    cairo_new_path(cr);
    paintEmblem(cr, elementEmblem(e), 20, 19, 14, elementLight(e), 1);
    levelPips(cr, level, 37);
}

} // namespace

void addItemIcons(Catalogue& c)
{
    for (int i = 0; i < kClassCount; ++i) {
        // The index serves both as enum value and as position in kClassNames, so the two must keep
        // the same order or an icon is filed under another class's name.
        const ClassId cl = static_cast<ClassId>(i);
        const std::string name = kClassNames[i];
        addItemIcon(c, "mastery_" + name + ".png", [cl](cairo_t* cr) { classMastery(cr, cl); });
        for (int level = 1; level <= kItemLevels; ++level) {
            const std::string suffix = name + "_" + std::to_string(level) + ".png";
            addItemIcon(c, "weapon_" + suffix, [cl, level](cairo_t* cr) { classWeapon(cr, cl, level); });
            addItemIcon(c, "blueprint_" + suffix, [cl, level](cairo_t* cr) { classBlueprint(cr, cl, level); });
        }
    }
    for (int i = 0; i < kElementCount; ++i) {
        const Element e = static_cast<Element>(i);
        const std::string name = kElementNames[i];
        addItemIcon(c, "mastery_" + name + ".png", [e](cairo_t* cr) { elementMastery(cr, e); });
        for (int level = 1; level <= kItemLevels; ++level) {
            const std::string suffix = name + "_" + std::to_string(level) + ".png";
            addItemIcon(c, "skill_" + suffix, [e, level](cairo_t* cr) { elementSkill(cr, e, level); });
            addItemIcon(c, "magicbook_" + suffix, [e, level](cairo_t* cr) { elementBook(cr, e, level); });
        }
    }
}

} // namespace resgen
