// Bitmapped fonts (glyph sheet + .oci metrics) rendered from Liberation Sans, and the title
// TrueType font file. Glyphs are white on transparent so the colour the game sets shows; HUD fonts
// carry a dark outline (or, for the bright variant, a light halo) so numbers read on any backdrop.
// Sheet and metrics come from the same measurements, so they cannot disagree.
//
// The game moves the pen by a glyph's width plus the extra width it loads the font with, and
// samples that many pixels round the middle of the glyph's cell. Fonts loaded with an extra width
// (HUD numbers 2, the multiplier 10) therefore list each glyph's own ink width: the extra width is
// the space between glyphs, split on both sides, and holds the outline. The ticker, loaded with no
// extra width, lists advances, so its letters keep the face's own spacing.

#include "Catalogue.h"
#include "Png.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace resgen {

namespace {

enum class Style { Outline, Halo, Plain };

struct GlyphSheetLayout
{
    Face face;
    double size;
    int cellW, cellH;
    double pad;        // pixels each side of the advance, room for the outline
    std::string chars; // listed kind: these characters in cell order; empty: range kind from 32 to 126
    double baseline;   // from the cell top
    int extraWidth;    // what the game adds to every width when it loads the font
    bool inkWidths;    // widths are the glyphs' ink (spacing from the extra width), else advances
};

const GlyphSheetLayout kMultiplier{Face::SansBold, 44, 48, 56, 3, "x0123456789", 46, 10, true};
const GlyphSheetLayout kHudSmall{Face::SansBold, 14, 20, 20, 1, "", 15.5, 2, true};
const GlyphSheetLayout kTicker{Face::Sans, 12, 14, 16, 0, "", 12.5, 0, false};

constexpr int kFirst = 32, kLast = 126;

std::string cellChars(const GlyphSheetLayout& f)
{
    if (!f.chars.empty()) {
        return f.chars;
    }
    std::string s;
    for (int ch = kFirst; ch <= kLast; ++ch) {
        s.push_back(static_cast<char>(ch));
    }
    return s;
}

cairo_text_extents_t extents(const GlyphSheetLayout& f, char ch)
{
    Canvas tmp(1, 1);
    setFont(tmp.cr, f.face, f.size);
    const char s[2] = {ch, 0};
    cairo_text_extents_t ext;
    cairo_text_extents(tmp.cr, s, &ext);
    return ext;
}

int glyphWidth(const GlyphSheetLayout& f, char ch)
{
    const cairo_text_extents_t ext = extents(f, ch);
    if (!f.inkWidths) {
        return static_cast<int>(std::lround(ext.x_advance + 2 * f.pad));
    }
    // A glyph without ink (the space) keeps its advance less the spacing the game adds.
    if (ext.width <= 0) {
        return std::max(0, static_cast<int>(std::lround(ext.x_advance)) - f.extraWidth);
    }
    return static_cast<int>(std::ceil(ext.width));
}

// Where the pen starts a glyph of cell c so that it lies where the game samples it: ink glyphs
// centred in the sampled span (width plus extra width round the cell middle), advance glyphs with
// their padded advance box there.
double glyphOrigin(const GlyphSheetLayout& f, size_t c, char ch)
{
    const int w = glyphWidth(f, ch) + f.extraWidth;
    // Same arithmetic as the reader: cell middle truncated, minus half the sampled width truncated.
    const int left = static_cast<int>(f.cellW * (c % 16) + f.cellW * 0.5) - static_cast<int>(w * 0.5);
    if (!f.inkWidths) {
        return left + f.pad;
    }
    const cairo_text_extents_t ext = extents(f, ch);
    return left + (w - ext.width) * 0.5 - ext.x_bearing;
}

void paintSheet(Canvas& k, const GlyphSheetLayout& f, Style style)
{
    const std::string chars = cellChars(f);
    for (size_t c = 0; c < chars.size(); ++c) {
        const double left = glyphOrigin(f, c, chars[c]);
        const double y = f.cellH * (c / 16) + f.baseline;
        const std::string s(1, chars[c]);
        cairo_save(k.cr);
        cairo_rectangle(k.cr, f.cellW * (c % 16), f.cellH * (c / 16), f.cellW, f.cellH);
        cairo_clip(k.cr);
        if (style == Style::Outline) {
            text(k.cr, f.face, f.size, left + 0.6, y + 1.0, s, Align::Left, {0, 0, 0}, 0.5, f.pad);
            text(k.cr, f.face, f.size, left, y, s, Align::Left, {1, 1, 1}, 1, f.pad, hex(0x101418));
        } else if (style == Style::Halo) {
            text(k.cr, f.face, f.size, left, y, s, Align::Left, {1, 1, 1}, 1, f.pad, hex(0x8a8f98));
        } else {
            text(k.cr, f.face, f.size, left, y, s, Align::Left, {1, 1, 1});
        }
        cairo_restore(k.cr);
    }
}

std::vector<uint8_t> metrics(const GlyphSheetLayout& f)
{
    std::string out;
    if (!f.chars.empty()) {
        out = "10 " + std::to_string(f.cellW) + " " + std::to_string(f.cellH) + "\n";
        for (char ch : f.chars) {
            out += std::to_string(static_cast<int>(ch)) + " " + std::to_string(glyphWidth(f, ch)) + "\n";
        }
    } else {
        out = "0 " + std::to_string(f.cellW) + " " + std::to_string(f.cellH) + "\n";
        out += std::to_string(kFirst) + " 0 " + std::to_string(glyphWidth(f, ' ')) + "\n";
        for (int ch = kFirst; ch <= kLast; ++ch) {
            out += std::to_string(glyphWidth(f, static_cast<char>(ch)));
            out += (ch - kFirst) % 16 == 15 || ch == kLast ? "\n" : " ";
        }
    }
    return std::vector<uint8_t>(out.begin(), out.end());
}

int sheetHeight(const GlyphSheetLayout& f) { return f.cellH * static_cast<int>((cellChars(f).size() + 15) / 16); }

void addFont(Catalogue& c, const std::string& sheet, const std::string& metricsName, const GlyphSheetLayout& f,
             Style style)
{
    const GlyphSheetLayout* layout = &f;
    addPicture(c, sheet, Kind::FontSheet, f.cellW * 16, sheetHeight(f),
               [layout, style](Canvas& k) { paintSheet(k, *layout, style); });
    if (!metricsName.empty()) {
        Entry e;
        e.name = metricsName;
        e.kind = Kind::FontMetrics;
        e.bytes = [layout] { return metrics(*layout); };
        c.push_back(std::move(e));
    }
}

} // namespace

void addFonts(Catalogue& c)
{
    addFont(c, "multiplier_font_large.png", "multiplier_font_large.oci", kMultiplier, Style::Outline);
    addFont(c, "hud_font_small.png", "hud_font_small.oci", kHudSmall, Style::Outline);
    addFont(c, "hud_font_small_bright.png", "", kHudSmall, Style::Halo);
    addFont(c, "ticker_font.png", "ticker_font.oci", kTicker, Style::Plain);
    // The title font: a free blackletter face (SIL Open Font License), copied as it is.
    Entry ttf;
    ttf.name = "itcblkad.ttf";
    ttf.kind = Kind::TrueType;
    ttf.bytes = [] {
        std::vector<uint8_t> bytes;
        readFile(facePath(Face::Title), bytes);
        return bytes;
    };
    c.push_back(std::move(ttf));
    // The licence asks that its text travel with every copy of the font.
    Entry notice;
    notice.name = "itcblkad.ttf.LICENSE.txt";
    notice.kind = Kind::Notice;
    notice.bytes = [] {
        std::vector<uint8_t> bytes;
        if (!readFile("/usr/share/doc/fonts-blankenburg/copyright", bytes) || bytes.empty()) {
            const std::string text =
                "itcblkad.ttf is Blankenburg, Copyright 2009 Peter Wiegel, under the SIL Open Font "
                "License 1.1 (https://openfontlicense.org).\n";
            bytes.assign(text.begin(), text.end());
        }
        return bytes;
    };
    c.push_back(std::move(notice));
}

} // namespace resgen
