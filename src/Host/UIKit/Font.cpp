/*
 * Measures, breaks and draws UTF-8 text on top of the drawing layer's fonts. Text goes through
 * layoutLines, which splits it at newlines and then wraps or truncates; sizeWithFont and
 * drawInRect both use it, so they break lines by the same rules. Widths come from widthOfString,
 * and the helpers cut only between whole characters. Drawing goes to the current context in the
 * fill colour the caller has set. A font without a drawing font measures as zero and draws
 * nothing.
 */
#include "Host/UIKit/Font.h"

#include "Host/CoreGraphics/Context.h"

#include <cmath>

namespace ui {

Font Font::systemFontOfSize(float size) { return Font(cg::Font::systemFont(false), size); }

Font Font::boldSystemFontOfSize(float size) { return Font(cg::Font::systemFont(true), size); }

Font Font::fontWithName(const std::string& name, float size) { return Font(cg::Font::createWithName(name), size); }

// Font units become points by size / unitsPerEm: 1900 units of 2048 at size 15 give about 13.9.
float Font::ascender() const
{
    return m_font ? static_cast<float>(m_font->ascent()) * m_size / static_cast<float>(m_font->unitsPerEm()) : 0;
}

float Font::descender() const
{
    return m_font ? static_cast<float>(m_font->descent()) * m_size / static_cast<float>(m_font->unitsPerEm()) : 0;
}

float Font::lineHeight() const
{
    if (!m_font)
        return 0;
    // Descent is subtracted because it lies below the baseline as a negative number; a negative
    // leading is ignored. With ascent 1900, descent -500, no leading, 2048 units and size 15: 2400
    // * 15 / 2048 = 17.6, rounded up to 18.
    float units = static_cast<float>(m_font->ascent() - m_font->descent() + std::max(0, m_font->leading()));
    return std::ceil(units * m_size / static_cast<float>(m_font->unitsPerEm()));
}

float widthOfString(const std::string& text, const Font& font)
{
    if (!font.isValid())
        return 0;
    return font.cgFont()->widthOfGlyphs(font.cgFont()->glyphsForString(text), font.pointSize());
}

namespace {

// Byte offsets where UTF-8 characters begin.
std::vector<size_t> characterStarts(const std::string& s)
{
    std::vector<size_t> starts;
    for (size_t i = 0; i < s.size(); ++i)
        if ((static_cast<unsigned char>(s[i]) & 0xC0) != 0x80)
            starts.push_back(i);
    return starts;
}

// The longest prefix of `s` (whole characters) that fits in `width`.
size_t fittingPrefix(const std::string& s, const Font& font, float width)
{
    std::vector<size_t> starts = characterStarts(s);
    size_t best = 0;
    // Tries prefixes one character longer each time, where the next start is the current end. The
    // result stays 0 when not even the first character fits.
    for (size_t i = 1; i <= starts.size(); ++i) {
        size_t end = i < starts.size() ? starts[i] : s.size();
        if (widthOfString(s.substr(0, end), font) > width)
            break;
        best = end;
    }
    return best;
}

// Where a word longer than a line is best split, within its first `fit` bytes: after its last
// '/', '-' or '_' there (a folder's path between its folders, a file's name between its parts),
// never before its first character; 0 when it has none.
size_t lastJointBefore(const std::string& word, size_t fit)
{
    // A joint at index 0 does not count, so fewer than two bytes cannot hold one; this also keeps
    // fit - 1 from wrapping around at zero.
    if (fit < 2)
        return 0;
    size_t const joint = word.find_last_of("/-_", fit - 1);
    // The joint stays on the upper line: "abc-def" with fit 5 finds '-' at 3 and returns 4, giving
    // "abc-" and "def".
    return joint != std::string::npos && joint > 0 ? joint + 1 : 0;
}

std::string truncateTail(const std::string& line, const Font& font, float width)
{
    if (width <= 0 || widthOfString(line, font) <= width)
        return line;
    // The dots take their share first: with a width of 100 and dots 12 wide, the text gets 88.
    // When no room is left, the dots stand alone.
    float room = width - widthOfString("...", font);
    std::string head = room > 0 ? line.substr(0, fittingPrefix(line, font, room)) : std::string();
    // Dots follow the last word directly, without a gap.
    while (!head.empty() && head.back() == ' ')
        head.pop_back();
    return head + "...";
}

} // namespace

std::vector<std::string> layoutLines(const std::string& text, const Font& font, float width, LineBreakMode mode,
                                     int maxLines)
{
    std::vector<std::string> lines;
    bool wraps = mode == LineBreakMode::WordWrap || mode == LineBreakMode::CharacterWrap;
    bool cut = false;
    size_t pos = 0;
    // The <= lets an empty text, or the end after a final newline, yield one empty line. The last
    // paragraph sets pos to size + 1, which ends the loop.
    while (pos <= text.size()) {
        size_t nl = text.find('\n', pos);
        std::string paragraph = text.substr(pos, nl == std::string::npos ? std::string::npos : nl - pos);
        pos = nl == std::string::npos ? text.size() + 1 : nl + 1;
        // A width of zero or less means no limit, so nothing is wrapped.
        if (!wraps || width <= 0) {
            lines.push_back(paragraph);
        } else {
            std::string rest = paragraph;
            do {
                if (widthOfString(rest, font) <= width) {
                    lines.push_back(rest);
                    break;
                }
                size_t fit = fittingPrefix(rest, font, width);
                size_t breakAt = fit;
                if (mode == LineBreakMode::WordWrap) {
                    // The search starts at fit itself, so a word that ends exactly at the limit
                    // stays whole: "hello world" with fit 5 finds the space at 5. Without a usable
                    // space the joint is tried, then the plain character limit.
                    size_t space = rest.rfind(' ', fit);
                    if (space != std::string::npos && space > 0)
                        breakAt = space;
                    else if (size_t joint = lastJointBefore(rest, fit); joint > 0)
                        breakAt = joint;
                }
                // Reached when not one character fits. At least one is taken anyway, since
                // otherwise rest would never shrink and the loop would not end.
                if (breakAt == 0)
                    breakAt = std::max<size_t>(fit, characterStarts(rest).size() > 1 ? characterStarts(rest)[1]
                                                                                     : rest.size());
                std::string line = rest.substr(0, breakAt);
                while (!line.empty() && line.back() == ' ')
                    line.pop_back();
                lines.push_back(line);
                rest = rest.substr(breakAt);
                // Spaces at the break belong to neither line; if only spaces were left, no further
                // line is made.
                while (!rest.empty() && rest.front() == ' ')
                    rest.erase(0, 1);
            } while (!rest.empty());
        }
        if (maxLines > 0 && static_cast<int>(lines.size()) >= maxLines) {
            // Text was dropped if this paragraph gave too many lines or more paragraphs remain;
            // pos <= size means that there is still something to read.
            cut = static_cast<int>(lines.size()) > maxLines || pos <= text.size();
            lines.resize(static_cast<size_t>(maxLines));
            break;
        }
    }
    if (!lines.empty() && width > 0 &&
        (mode == LineBreakMode::TailTruncation || mode == LineBreakMode::MiddleTruncation ||
         mode == LineBreakMode::HeadTruncation)) {
        std::string& last = lines.back();
        // Shows that lines were dropped even when this one fits; truncateTail then shortens it if
        // the dots made it too wide.
        if (cut)
            last += "...";
        last = truncateTail(last, font, width);
    }
    return lines;
}

Size sizeWithFont(const std::string& text, const Font& font)
{
    // Zero sizes mean no limits, so lines break only at newlines.
    return sizeWithFont(text, font, {0, 0}, LineBreakMode::Clip);
}

Size sizeWithFont(const std::string& text, const Font& font, Size constrainedTo, LineBreakMode mode)
{
    if (!font.isValid() || text.empty())
        return {0, 0};
    std::vector<std::string> lines = layoutLines(text, font, constrainedTo.width, mode);
    float lineHeight = font.lineHeight();
    if (constrainedTo.height > 0) {
        // Counts whole lines, but at least one: a height of 50 with lines of 18 gives 2, and a
        // height of 10 still gives 1.
        size_t fit = std::max<size_t>(1, static_cast<size_t>(constrainedTo.height / lineHeight));
        if (lines.size() > fit)
            lines.resize(fit);
    }
    float w = 0;
    for (const std::string& line : lines)
        w = std::max(w, widthOfString(line, font));
    // A line can be wider than the limit when it was not wrapped or holds a single wide character;
    // the reported width is capped.
    if (constrainedTo.width > 0)
        w = std::min(w, constrainedTo.width);
    return {std::ceil(w), lineHeight * static_cast<float>(lines.size())};
}

namespace {

void showLine(cg::Context& ctx, const std::string& line, const Font& font, float x, float baseline)
{
    std::vector<cg::Glyph> glyphs = font.cgFont()->glyphsForString(line);
    if (glyphs.empty())
        return;
    ctx.setFont(font.cgFont());
    ctx.setFontSize(font.pointSize());
    // Views draw y down: the text matrix turns glyphs upright again.
    ctx.setTextMatrix(cg::AffineTransform{1, 0, 0, -1, 0, 0});
    ctx.setTextDrawingMode(cg::kTextFill);
    ctx.showGlyphsAtPoint(x, baseline, glyphs.data(), glyphs.size());
}

} // namespace

Size drawAtPoint(const std::string& text, Point point, const Font& font)
{
    cg::Context* ctx = cg::currentContext();
    // Only the first line is drawn; without a newline, find gives npos and the whole text is
    // taken.
    std::string line = text.substr(0, text.find('\n'));
    Size size{std::ceil(widthOfString(line, font)), font.lineHeight()};
    // The point is the top left corner, while glyphs sit on the baseline, one ascender lower. The
    // size is returned even without a context.
    if (ctx && font.isValid())
        showLine(*ctx, line, font, point.x, point.y + font.ascender());
    return size;
}

Size drawInRect(const std::string& text, const Rect& rect, const Font& font, LineBreakMode mode,
                TextAlignment alignment)
{
    if (!font.isValid())
        return {0, 0};
    float lineHeight = font.lineHeight();
    // Zero stands for no line limit, used when the rectangle has no height. Otherwise whole lines
    // are counted, with at least one: a height of 40 with lines of 18 gives 2.
    int maxLines = rect.height() > 0 ? std::max(1, static_cast<int>(rect.height() / lineHeight)) : 0;
    std::vector<std::string> lines = layoutLines(text, font, rect.width(), mode, maxLines);
    cg::Context* ctx = cg::currentContext();
    float y = rect.y();
    float widest = 0;
    for (const std::string& line : lines) {
        float w = widthOfString(line, font);
        widest = std::max(widest, w);
        float x = rect.x();
        // Each line is aligned by its own width: 60 wide in a rectangle of 100, it moves 20 when
        // centred and 40 when right aligned.
        if (alignment == TextAlignment::Center)
            x += (rect.width() - w) / 2;
        else if (alignment == TextAlignment::Right)
            x += rect.width() - w;
        if (ctx)
            showLine(*ctx, line, font, x, y + font.ascender());
        y += lineHeight;
    }
    // Gives the space used, not the rectangle: the widest line, capped at the rectangle's width if
    // it has one, and the height of the lines laid out.
    return {std::ceil(std::min(widest, rect.width() > 0 ? rect.width() : widest)), y - rect.y()};
}

} // namespace ui
