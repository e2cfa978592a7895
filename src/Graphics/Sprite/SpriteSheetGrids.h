#pragma once
// Cell layout of every multi-frame sprite sheet in the bundle: the one table that both the resource
// generator (which paints the cells) and the code that builds animation descriptors read, so the two
// can never disagree about which way a sheet is laid out.
//
// Columns and rows are named fields, never positional: the animation descriptor's constructor takes
// rows before columns, while several effects describe their sheets as "columns, rows". Every entry
// here is the grid as the drawing code describes it in words (frame n in column n mod columns, row
// n div columns, row 0 at the top).

#include <string_view>

struct SpriteSheetGrid
{
    const char* fileName;  // bundle file name of the sheet
    const char* assetName; // asset id the sheet is registered under (the file name for prototype sheets)
    int columns;
    int rows;
    int frames;     // may be fewer than columns x rows (the ripple leaves its last cell empty)
    float duration; // seconds for the whole sequence
    bool holdOnLastFrame;
};

inline constexpr SpriteSheetGrid kSpriteSheetGrids[] = {
    // Shared block sheets.
    {"block_chain_charge_buildup.png", "tex_block_chain_charge_buildup", 3, 4, 12, 0.25f, true},
    {"block_chain_charge_loop.png", "tex_block_chain_charge_loop", 5, 2, 10, 0.75f, false},
    {"color_typed_explosion.png", "tex_resource_explosion_animation", 6, 6, 36, 0.6f, false},
    // Class pop sheets.
    {"tool_pop_animation_sorcerer.png", "tex_block_pop_sorcerer", 5, 5, 25, 0.83f, false},
    {"tool_pop_animation_strategist.png", "tex_block_pop_strategist", 5, 5, 25, 0.83f, false},
    {"tool_pop_animation_dreameater.png", "tex_block_pop_dreameater", 5, 5, 25, 0.83f, false},
    {"tool_pop_animation_timestopper.png", "tex_block_pop_timestopper", 5, 5, 25, 0.83f, false},
    // Class power effects.
    {"sorcerer_flamesprite_wide.png", "tex_fx_sorcerer_flamesprite_wide", 9, 2, 18, 2.0f, false},
    {"sorcerer_explosion.png", "tex_fx_pop_sorcerer_explosion", 4, 4, 16, 1.5f, false},
    {"illusionist_ripple.png", "tex_fx_pop_illusionist_ripple", 3, 5, 14, 0.83f, false},
    {"dreameater_beam.png", "tex_fx_pop_dreameater_beam", 1, 5, 5, 1.75f, true},
    {"dreameater_stasis_transition.png", "tex_fx_pop_dreameater_transition", 2, 4, 8, 1.0f, false},
    {"dreameater_stasis.png", "tex_fx_pop_dreameater_stasis", 16, 2, 32, 2.0f, false},
    {"alchemist_hole.png", "tex_fx_pop_alchemist_hole", 5, 4, 20, 2.5f, false},
    {"alchemist_holeborder.png", "tex_fx_pop_alchemist_hole_border", 5, 4, 20, 2.5f, false},
    // Prototype puzzle-attack sheets (one-row form).
    {"standing.png", "standing.png", 3, 1, 3, 1.0f, false},
    {"fastPunch.png", "fastPunch.png", 5, 1, 5, 0.5f, false},
    {"fierce.png", "fierce.png", 5, 1, 5, 1.0f, false},
    {"beenHit.png", "beenHit.png", 1, 1, 1, 0.25f, false},
    {"yellow_animated.png", "yellow_animated.png", 8, 1, 8, 0.5f, false},
    {"orange_animated.png", "orange_animated.png", 8, 1, 8, 0.5f, false},
    {"red_animated.png", "red_animated.png", 8, 1, 8, 0.5f, false},
    {"blue_animated.png", "blue_animated.png", 8, 1, 8, 0.5f, false},
    {"green_animated.png", "green_animated.png", 8, 1, 8, 0.5f, false},
};

// The grid of a sheet by bundle file name; null for single-frame pictures.
constexpr const SpriteSheetGrid* findSpriteSheetGrid(std::string_view fileName)
{
    for (const SpriteSheetGrid& grid : kSpriteSheetGrids) {
        if (fileName == grid.fileName) {
            return &grid;
        }
    }
    return nullptr;
}
