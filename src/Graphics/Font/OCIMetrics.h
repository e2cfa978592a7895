#pragma once
// Metrics of a bitmapped font (resource type "oci"): whitespace-separated decimal integers.
// Kind, cell width, cell height; then for kind 10 (character, width) pairs, the i-th pair the
// glyph in cell i (a character listed twice keeps its first pair, the later pair still takes
// a cell); for any other kind the first character, a value not used, the width of the space
// (code 32) and then the widths of the first character and those after it.
// Reading stops at the first token that is not an integer, as formatted reading does.

#include <map>
#include <string_view>

struct OCIMetrics
{
    static constexpr int kListedGlyphs = 10;
    static constexpr int kWidthCount = 512;

    struct Glyph
    {
        int width = 0;
        int cell = 0;
    };

    int kind = 0;
    int cellWidth = 0;
    int cellHeight = 0;
    int firstCharacter = 0;
    // Width by character code (range kind); codes beyond the table are not stored.
    int widths[kWidthCount] = {};
    // Listed glyphs by character (kind 10), keyed by the code as an unsigned byte.
    std::map<unsigned char, Glyph> glyphs;
};

// Parses the text of a metrics resource. Returns false when not even the kind and the cell
// size could be read (the metrics then stay zero).
bool parseOCIMetrics(std::string_view text, OCIMetrics& metrics);
