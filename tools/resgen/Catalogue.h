#pragma once
// The catalogue: every file the generator writes, with its kind, its size and the painter that draws
// it. Each family file adds its own rows.

#include "Paint.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace resgen {

enum class Kind {
    Texture,     // single picture loaded as a texture
    Sheet,       // sprite sheet (grid in SpriteSheetGrids.h)
    MenuImage,   // picture opened by the menus' image loader
    FontSheet,   // bitmapped-font glyph sheet
    FontMetrics, // bitmapped-font metrics (.oci text)
    TrueType,    // the title font file
    Notice,      // licence text shipped beside a copied file
};

const char* kindName(Kind kind);

struct Entry
{
    std::string name;
    Kind kind;
    int width = 0; // pictures only
    int height = 0;
    std::function<void(Canvas&)> paint;          // pictures
    std::function<std::vector<uint8_t>()> bytes; // non-picture files
};

using Catalogue = std::vector<Entry>;

// Adds a picture row.
void addPicture(Catalogue& c, std::string name, Kind kind, int w, int h, std::function<void(Canvas&)> paint);
// Adds a sprite sheet whose grid comes from SpriteSheetGrids.h; the cell painter draws each frame.
void addSheet(Catalogue& c, std::string name, int cellW, int cellH, CellPainter paint);

void addBlocks(Catalogue& c);
void addEffects(Catalogue& c);
void addHud(Catalogue& c);
void addMap(Catalogue& c);
void addPrototype(Catalogue& c);
void addSkins(Catalogue& c);
void addBackgrounds(Catalogue& c);
void addCharacters(Catalogue& c);
void addIcons(Catalogue& c);
void addItemIcons(Catalogue& c);
void addHelp(Catalogue& c);
void addFonts(Catalogue& c);

Catalogue buildCatalogue();

} // namespace resgen
