/*
 * Reads font metrics as a stream of integers, each nextInt call moving a shared position on. The
 * first number selects one of two layouts, and a text that ends early keeps what was read so far.
 */
#include "Graphics/Font/OCIMetrics.h"

#include <cctype>
#include <climits>

namespace {

// The next "%d" of the text; false at the end or at a token that is not an integer.
bool nextInt(std::string_view text, size_t& pos, int& value)
{
    while (pos < text.size() && std::isspace(static_cast<unsigned char>(text[pos])))
        ++pos;
    // Works on a copy: on failure the position stays at the token that could not be read.
    size_t p = pos;
    bool negative = false;
    if (p < text.size() && (text[p] == '-' || text[p] == '+'))
        negative = text[p++] == '-';
    if (p >= text.size() || !std::isdigit(static_cast<unsigned char>(text[p])))
        return false;
    long long v = 0;
    while (p < text.size() && std::isdigit(static_cast<unsigned char>(text[p]))) {
        // Stops growing once past int range, so long digit runs cannot overflow; the remaining
        // digits are still consumed. -9999999999 ends as INT_MIN.
        if (v < INT_MAX)
            v = v * 10 + (text[p] - '0');
        ++p;
    }
    if (negative)
        v = -v;
    value = v > INT_MAX ? INT_MAX : v < INT_MIN ? INT_MIN : int(v);
    pos = p;
    return true;
}

} // namespace

bool parseOCIMetrics(std::string_view text, OCIMetrics& metrics)
{
    metrics = OCIMetrics{};
    size_t pos = 0;
    int kind = 0, cellWidth = 0, cellHeight = 0;
    if (!nextInt(text, pos, kind) || !nextInt(text, pos, cellWidth) || !nextInt(text, pos, cellHeight))
        return false;
    metrics.kind = kind;
    metrics.cellWidth = cellWidth;
    metrics.cellHeight = cellHeight;
    if (kind == OCIMetrics::kListedGlyphs) {
        int character = 0, width = 0;
        // A last character without a width is dropped.
        for (int cell = 0; nextInt(text, pos, character) && nextInt(text, pos, width); ++cell)
            metrics.glyphs.try_emplace(static_cast<unsigned char>(character), OCIMetrics::Glyph{width, cell});
        return true;
    }
    int first = 0, unused = 0, spaceWidth = 0;
    if (!nextInt(text, pos, first))
        return true;
    metrics.firstCharacter = first;
    if (!nextInt(text, pos, unused) || !nextInt(text, pos, spaceWidth))
        return true;
    metrics.widths[32] = spaceWidth;
    int width = 0;
    // Widths for codes outside the table are read and skipped, which keeps later ones aligned.
    for (long long code = first; nextInt(text, pos, width); ++code)
        if (code >= 0 && code < OCIMetrics::kWidthCount)
            metrics.widths[code] = width;
    return true;
}
