/*
 * Builds the list of output files in memory, pairing each name, kind and size with a painter that
 * runs later. buildCatalogue passes one shared list through the family functions, so rows stand in
 * call order. Nothing is drawn here; a painter draws when a caller hands it a canvas of the row's
 * size.
 */
#include "Catalogue.h"

#include "Graphics/Sprite/SpriteSheetGrids.h"

#include <cstdio>
#include <cstdlib>

namespace resgen {

const char* kindName(Kind kind)
{
    switch (kind) {
    case Kind::Texture:
        return "texture";
    case Kind::Sheet:
        return "sheet";
    case Kind::MenuImage:
        return "menu image";
    case Kind::FontSheet:
        return "font sheet";
    case Kind::FontMetrics:
        return "font metrics";
    case Kind::TrueType:
        return "truetype";
    case Kind::Notice:
        return "notice";
    }
    return "?";
}

void addPicture(Catalogue& c, std::string name, Kind kind, int w, int h, std::function<void(Canvas&)> paint)
{
    Entry e;
    e.name = std::move(name);
    e.kind = kind;
    e.width = w;
    e.height = h;
    e.paint = std::move(paint);
    c.push_back(std::move(e));
}

void addSheet(Catalogue& c, std::string name, int cellW, int cellH, CellPainter paint)
{
    // Looked up before name is moved into the row below. The grid counts are copied so that the
    // stored painter holds plain values: 32-pixel cells in 4 columns and 2 rows give a 128 x 64
    // picture.
    const SpriteSheetGrid* grid = findSpriteSheetGrid(name);
    if (!grid) {
        std::fprintf(stderr, "quelm-resgen-art: no grid for sheet %s\n", name.c_str());
        std::abort();
    }
    const int columns = grid->columns, rows = grid->rows, frames = grid->frames;
    addPicture(c, std::move(name), Kind::Sheet, cellW * columns, cellH * rows,
               [=](Canvas& canvas) { paintSheet(canvas, columns, rows, frames, paint); });
}

Catalogue buildCatalogue()
{
    Catalogue c;
    addBlocks(c);
    addEffects(c);
    addHud(c);
    addMap(c);
    addPrototype(c);
    addSkins(c);
    addBackgrounds(c);
    addCharacters(c);
    addIcons(c);
    addItemIcons(c);
    addHelp(c);
    addFonts(c);
    return c;
}

} // namespace resgen
