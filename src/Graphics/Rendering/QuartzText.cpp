/*
 * Breaks text into lines by measuring glyph widths, then draws them from the top of a box
 * downwards. Text is first cut at newlines, and each paragraph is filled greedily, word by word.
 * Drawing uses the same wrapping and measuring as wrapLines, so a caller can find out the line
 * count beforehand with the same font, size and width.
 */
#include "Graphics/Rendering/QuartzText.h"

#include "Host/CoreGraphics/Context.h"
#include "Host/CoreGraphics/Font.h"

namespace quartztext {

namespace {

float widthOf(const cg::Font& font, const std::string& text, float size)
{
    return font.widthOfGlyphs(font.glyphsForString(text), size);
}

// Length of the UTF-8 sequence that starts with `lead`.
size_t sequenceLength(unsigned char lead)
{
    // Tested from the highest range down, as each bound also admits the longer sequences: 0xE2
    // gives 3. A stray continuation byte counts as 1, so a scan always advances.
    if (lead >= 0xF0)
        return 4;
    if (lead >= 0xE0)
        return 3;
    if (lead >= 0xC0)
        return 2;
    return 1;
}

void wrapParagraph(const std::string& paragraph, const cg::Font& font, float size, float width,
                   std::vector<std::string>& lines)
{
    std::string line;
    size_t pos = 0;
    while (pos < paragraph.size()) {
        const size_t space = paragraph.find(' ', pos);
        const std::string word = paragraph.substr(pos, space == std::string::npos ? std::string::npos : space - pos);
        const std::string candidate = line.empty() ? word : line + " " + word;
        // An empty candidate is accepted whatever the width. Doubled spaces within a line yield
        // empty words, which keep the extra space.
        if (widthOf(font, candidate, size) <= width || candidate.empty()) {
            line = candidate;
        } else if (!line.empty() && widthOf(font, word, size) <= width) {
            lines.push_back(line);
            line = word;
        } else {
            // Too wide even alone: break between characters.
            if (!line.empty())
                lines.push_back(line);
            line.clear();
            for (size_t i = 0; i < word.size();) {
                const size_t n = sequenceLength(static_cast<unsigned char>(word[i]));
                const std::string next = line + word.substr(i, n);
                // The check for an empty line puts at least one character on each line, even if it
                // is wider than the box. The last piece stays in `line`, so the next word can
                // still join it.
                if (!line.empty() && widthOf(font, next, size) > width) {
                    lines.push_back(line);
                    line = word.substr(i, n);
                } else {
                    line = next;
                }
                i += n;
            }
        }
        if (space == std::string::npos)
            break;
        pos = space + 1;
    }
    // Also runs for an empty paragraph, which thus becomes one blank line.
    lines.push_back(line);
}

} // namespace

std::vector<std::string> wrapLines(const std::string& text, const cg::Font& font, float size, float width)
{
    std::vector<std::string> lines;
    size_t start = 0;
    // "a\n\nb" gives three lines with a blank one between, and a closing newline adds a blank line
    // at the end.
    while (true) {
        const size_t end = text.find('\n', start);
        wrapParagraph(text.substr(start, end == std::string::npos ? std::string::npos : end - start), font, size, width,
                      lines);
        if (end == std::string::npos)
            break;
        start = end + 1;
    }
    return lines;
}

void drawInRect(cg::Context& context, const std::string& text, cg::Rect box, const cg::Font& font, float size,
                int alignment)
{
    // Scales font units to the drawing size. With 1000 units per em, ascent 800, descent -200, no
    // leading and size 20, the ascent is 16 and the line height 20; the descent is negative, so
    // subtracting it adds.
    const float unit = size / float(font.unitsPerEm());
    const float ascent = float(font.ascent()) * unit;
    const float lineHeight = float(font.ascent() - font.descent() + font.leading()) * unit;
    context.saveGState();
    context.setFont(&font);
    context.setFontSize(size);
    // Turns glyphs upright again, since user space has y running down.
    context.setTextMatrix({1, 0, 0, -1, 0, 0});
    context.setTextDrawingMode(cg::kTextFill);
    float top = box.origin.y;
    for (const std::string& line : wrapLines(text, font, size, box.size.width)) {
        // Half a unit of slack keeps a last line that misses by rounding: two lines of 20.2 still
        // fit a height of 40.
        if (top + lineHeight > box.origin.y + box.size.height + 0.5f)
            break;
        const float lineWidth = widthOf(font, line, size);
        float x = box.origin.x;
        // For a box 100 wide and a line of 60, centring shifts by 20 and right alignment by 40.
        if (alignment == kCenter)
            x += (box.size.width - lineWidth) / 2;
        else if (alignment == kRight)
            x += box.size.width - lineWidth;
        const std::vector<cg::Glyph> glyphs = font.glyphsForString(line);
        // Glyphs are placed by their baseline, which lies one ascent below the line's top.
        context.showGlyphsAtPoint(x, top + ascent, glyphs.data(), glyphs.size());
        top += lineHeight;
    }
    context.restoreGState();
}

} // namespace quartztext
