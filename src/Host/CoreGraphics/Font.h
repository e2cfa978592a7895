#pragma once
// A scalable font (TrueType/OpenType through FreeType), drawn by Context's glyph functions.
//
// Fonts by name: the platform's font names the game uses map to free fonts found through
// fontconfig ("ArialMT", "Arial", "Helvetica" and the system font: Liberation Sans; their
// bold names and the bold system font: Liberation Sans Bold). Any other name is looked up as
// "<name>.ttf" in the application bundle, then as an installed family of exactly that name.
//
// Characters map to glyphs through the font's own character map. Metrics are in font units
// (unitsPerEm per em) unless stated.

#include "Host/CoreGraphics/Types.h"
#include "Host/Foundation/Object.h"

#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

typedef struct _cairo_font_face cairo_font_face_t;

namespace cg {

class Font : public ns::Object
{
public:
    // From a font file; nullptr when it cannot be read.
    static ns::Ref<Font> createWithFile(const std::string& path);
    // From a name as described above; nullptr when nothing matches.
    static ns::Ref<Font> createWithName(const std::string& name);
    // The system font, regular or bold.
    static ns::Ref<Font> systemFont(bool bold = false);
    // The file a name resolves to ("" when none).
    static std::string pathForName(const std::string& name);
    // Loads fontconfig's configuration on a helper thread, once, so that the first lookup by
    // name (on the first screen) does not wait for it. Call early; lookups work without it.
    static void prepareLookupInBackground();
    ~Font() override;

    const std::string& path() const { return m_path; }
    std::string postScriptName() const;
    std::string familyName() const;

    int unitsPerEm() const { return m_unitsPerEm; }
    int ascent() const { return m_ascent; }
    int descent() const { return m_descent; } // negative below the baseline
    int leading() const { return m_leading; }
    int xHeight() const { return m_xHeight; }
    int capHeight() const { return m_capHeight; }
    size_t numberOfGlyphs() const { return m_advances.size(); }

    // Glyph of a Unicode character (0, the missing glyph, when the font lacks it).
    Glyph glyphForCharacter(char32_t character) const;
    // Glyphs of a UTF-8 string, one per character (invalid bytes count as U+FFFD).
    std::vector<Glyph> glyphsForString(std::string_view utf8) const;
    // Horizontal advance of a glyph in font units (0 for glyphs the font lacks).
    int advance(Glyph glyph) const;
    // Width of the glyphs at `size` points (advances only, no kerning).
    float widthOfGlyphs(const std::vector<Glyph>& glyphs, float size) const;

    // Host use: the face for the drawing library (owned by the font).
    cairo_font_face_t* cairoFontFace() const { return m_cairoFace; }

private:
    Font() = default;

    std::string m_path;
    cairo_font_face_t* m_cairoFace = nullptr;
    // A second face of the same file for our own lookups (faces are not thread-safe, and the
    // drawing library locks its face on its own).
    struct MetricsFace;
    std::unique_ptr<MetricsFace> m_metrics;
    mutable std::mutex m_mutex;
    std::vector<uint16_t> m_advances;
    int m_unitsPerEm = 1000;
    int m_ascent = 0;
    int m_descent = 0;
    int m_leading = 0;
    int m_xHeight = 0;
    int m_capHeight = 0;
};

} // namespace cg
