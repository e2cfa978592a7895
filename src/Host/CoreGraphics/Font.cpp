#include "Host/CoreGraphics/Font.h"

#include "Host/Foundation/Bundle.h"

#include <cairo-ft.h>
#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_TRUETYPE_TABLES_H
#include FT_ADVANCES_H

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

// AddressSanitizer builds check for leaks: GCC says so with the macro, clang with the feature.
#if defined(__SANITIZE_ADDRESS__)
#define QUELM_LEAK_CHECKED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define QUELM_LEAK_CHECKED 1
#endif
#endif
#ifdef QUELM_LEAK_CHECKED
#include <sanitizer/lsan_interface.h>
#endif

#include <algorithm>
#include <cctype>
#include <map>
#include <memory>
#include <thread>
#include <type_traits>

namespace cg {

namespace {

// FreeType's library object is not thread-safe for creating and freeing faces.
std::mutex gLibraryMutex;

// Fontconfig's default configuration is set up once, under this lock.
std::mutex gFontconfigMutex;

// The helper thread of prepareLookupInBackground; joined at exit, before the lock above goes.
struct FontconfigPreparation
{
    std::once_flag started;
    std::thread thread;
    ~FontconfigPreparation()
    {
        if (thread.joinable())
            thread.join();
    }
} gPreparation;

// Fontconfig's load keeps a few blocks it never frees, for the life of the process. Under the
// leak checker they are left out where they are made: naming them at exit instead would mean
// symbolising the allocator's frame, which costs every process that drew text a read of the
// debug information of every library it loaded.
bool initFontconfig()
{
#ifdef QUELM_LEAK_CHECKED
    __lsan::ScopedDisabler const keptForTheProcess;
#endif
    return FcInit();
}

FT_Library library()
{
    static FT_Library lib = [] {
        FT_Library l = nullptr;
        FT_Init_FreeType(&l);
        return l;
    }();
    return lib;
}

// Owners of FreeType faces and fontconfig patterns, for the paths that let them go.
struct FaceCloser
{
    void operator()(FT_Face face) const { FT_Done_Face(face); }
};
using FacePtr = std::unique_ptr<std::remove_pointer_t<FT_Face>, FaceCloser>;

struct PatternDeleter
{
    void operator()(FcPattern* pattern) const { FcPatternDestroy(pattern); }
};
using PatternPtr = std::unique_ptr<FcPattern, PatternDeleter>;

// The bytes of each font file opened so far, mapped once and kept for the process: every face
// of a file (a font keeps two, and the same file backs many fonts) reads the one mapping
// instead of mapping the file again. Guarded by gLibraryMutex.
struct MappedFile
{
    const FT_Byte* bytes = nullptr;
    FT_Long size = 0;
};

MappedFile mapFontFile(const std::string& path)
{
    static std::map<std::string, MappedFile> files;
    if (auto it = files.find(path); it != files.end())
        return it->second;
    MappedFile mapped;
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return mapped;
    struct stat info
    {
    };
    if (::fstat(fd, &info) == 0 && info.st_size > 0) {
        void* bytes = ::mmap(nullptr, size_t(info.st_size), PROT_READ, MAP_PRIVATE, fd, 0);
        if (bytes != MAP_FAILED)
            mapped = {static_cast<const FT_Byte*>(bytes), FT_Long(info.st_size)};
    }
    ::close(fd);
    if (mapped.bytes)
        files.emplace(path, mapped);
    return mapped;
}

FT_Face openFace(const std::string& path)
{
    std::lock_guard lock(gLibraryMutex);
    FT_Library lib = library();
    FT_Face opened = nullptr;
    if (!lib)
        return nullptr;
    MappedFile file = mapFontFile(path);
    if (!file.bytes || FT_New_Memory_Face(lib, file.bytes, file.size, 0, &opened) != 0)
        return nullptr;
    FacePtr face(opened);
    if (!FT_IS_SCALABLE(face))
        return nullptr;
    return face.release();
}

void closeFace(void* face)
{
    std::lock_guard lock(gLibraryMutex);
    FT_Done_Face(static_cast<FT_Face>(face));
}

const cairo_user_data_key_t kFaceKey{};

std::string lower(std::string s)
{
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return s;
}

// Platform font names the game uses -> fontconfig patterns of free fonts.
const std::map<std::string, std::string>& aliases()
{
    static const std::map<std::string, std::string> table = {
        {"arialmt", "Liberation Sans:style=Regular"},   {"arial", "Liberation Sans:style=Regular"},
        {"helvetica", "Liberation Sans:style=Regular"}, {"system", "Liberation Sans:style=Regular"},
        {"arial-boldmt", "Liberation Sans:style=Bold"}, {"arial-bold", "Liberation Sans:style=Bold"},
        {"arial bold", "Liberation Sans:style=Bold"},   {"helvetica-bold", "Liberation Sans:style=Bold"},
        {"system-bold", "Liberation Sans:style=Bold"},
    };
    return table;
}

// The file of the best match for `pattern`; when `exactFamily` is set the match must carry
// that family (fontconfig otherwise always answers with some font).
std::string fontconfigPath(const std::string& pattern, const std::string& exactFamily)
{
    std::lock_guard lock(gFontconfigMutex);
    if (!initFontconfig())
        return {};
    std::string result;
    PatternPtr pat(FcNameParse(reinterpret_cast<const FcChar8*>(pattern.c_str())));
    if (!pat)
        return {};
    FcConfigSubstitute(nullptr, pat.get(), FcMatchPattern);
    FcDefaultSubstitute(pat.get());
    FcResult res = FcResultNoMatch;
    PatternPtr match(FcFontMatch(nullptr, pat.get(), &res));
    if (match) {
        FcChar8* file = nullptr;
        FcChar8* family = nullptr;
        const bool familyOk =
            exactFamily.empty() || (FcPatternGetString(match.get(), FC_FAMILY, 0, &family) == FcResultMatch &&
                                    lower(reinterpret_cast<const char*>(family)) == lower(exactFamily));
        if (familyOk && FcPatternGetString(match.get(), FC_FILE, 0, &file) == FcResultMatch)
            result = reinterpret_cast<const char*>(file);
    }
    return result;
}

char32_t decodeUTF8(std::string_view s, size_t& i)
{
    const auto byte = [&](size_t k) { return static_cast<unsigned char>(s[k]); };
    const unsigned char c = byte(i++);
    if (c < 0x80)
        return c;
    int extra = c >= 0xf0 && c < 0xf5 ? 3 : c >= 0xe0 ? 2 : c >= 0xc2 && c < 0xe0 ? 1 : -1;
    if (extra < 0)
        return 0xfffd;
    char32_t cp = c & (0x3f >> extra);
    for (int k = 0; k < extra; ++k) {
        if (i >= s.size() || (byte(i) & 0xc0) != 0x80)
            return 0xfffd;
        cp = (cp << 6) | (byte(i++) & 0x3f);
    }
    if ((extra == 2 && cp < 0x800) || (extra == 3 && (cp < 0x10000 || cp > 0x10ffff)) || (cp >= 0xd800 && cp < 0xe000))
        return 0xfffd;
    return cp;
}

} // namespace

struct Font::MetricsFace
{
    FT_Face face = nullptr;
    ~MetricsFace()
    {
        if (face)
            closeFace(face);
    }
};

ns::Ref<Font> Font::createWithFile(const std::string& path)
{
    FT_Face drawFace = openFace(path);
    if (!drawFace)
        return nullptr;
    auto metrics = std::make_unique<MetricsFace>();
    metrics->face = openFace(path);
    if (!metrics->face) {
        closeFace(drawFace);
        return nullptr;
    }
    cairo_font_face_t* cairoFace = cairo_ft_font_face_create_for_ft_face(drawFace, 0);
    // The drawing face lives as long as the drawing library's font face.
    if (cairo_font_face_set_user_data(cairoFace, &kFaceKey, drawFace, &closeFace) != CAIRO_STATUS_SUCCESS) {
        cairo_font_face_destroy(cairoFace);
        closeFace(drawFace);
        return nullptr;
    }

    ns::Ref<Font> font = ns::Ref<Font>::adopt(new Font());
    font->m_path = path;
    font->m_cairoFace = cairoFace;
    FT_Face face = metrics->face;
    font->m_unitsPerEm = face->units_per_EM ? face->units_per_EM : 1000;
    font->m_ascent = face->ascender;
    font->m_descent = face->descender;
    font->m_leading = std::max(0, face->height - (face->ascender - face->descender));
    if (auto* os2 = static_cast<TT_OS2*>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2)); os2 && os2->version >= 2) {
        font->m_xHeight = os2->sxHeight;
        font->m_capHeight = os2->sCapHeight;
    }
    auto glyphTop = [&](char32_t ch) {
        FT_UInt g = FT_Get_Char_Index(face, ch);
        if (g && FT_Load_Glyph(face, g, FT_LOAD_NO_SCALE) == 0)
            return int(face->glyph->metrics.horiBearingY);
        return 0;
    };
    if (font->m_xHeight <= 0)
        font->m_xHeight = glyphTop('x');
    if (font->m_capHeight <= 0)
        font->m_capHeight = glyphTop('H');
    font->m_advances.resize(size_t(face->num_glyphs));
    for (FT_Long g = 0; g < face->num_glyphs; ++g) {
        FT_Fixed advance = 0;
        FT_Get_Advance(face, FT_UInt(g), FT_LOAD_NO_SCALE, &advance);
        font->m_advances[size_t(g)] = uint16_t(std::clamp<FT_Fixed>(advance, 0, 0xffff));
    }
    font->m_metrics = std::move(metrics);
    return font;
}

void Font::prepareLookupInBackground()
{
    std::call_once(gPreparation.started, [] {
        gPreparation.thread = std::thread([] {
            std::lock_guard lock(gFontconfigMutex);
            initFontconfig();
        });
    });
}

std::string Font::pathForName(const std::string& name)
{
    if (name.empty())
        return {};
    if (auto it = aliases().find(lower(name)); it != aliases().end())
        return fontconfigPath(it->second, "Liberation Sans");
    std::string base = name;
    if (base.size() > 4 && lower(base.substr(base.size() - 4)) == ".ttf")
        base.resize(base.size() - 4);
    std::string bundled = ns::Bundle::main().pathForResource(base, "ttf");
    if (!bundled.empty())
        return bundled;
    return fontconfigPath(name, name);
}

ns::Ref<Font> Font::createWithName(const std::string& name)
{
    const std::string path = pathForName(name);
    return path.empty() ? nullptr : createWithFile(path);
}

ns::Ref<Font> Font::systemFont(bool bold) { return createWithName(bold ? "system-bold" : "system"); }

Font::~Font()
{
    if (m_cairoFace)
        cairo_font_face_destroy(m_cairoFace);
}

std::string Font::postScriptName() const
{
    std::lock_guard lock(m_mutex);
    const char* name = FT_Get_Postscript_Name(m_metrics->face);
    return name ? name : "";
}

std::string Font::familyName() const
{
    std::lock_guard lock(m_mutex);
    return m_metrics->face->family_name ? m_metrics->face->family_name : "";
}

Glyph Font::glyphForCharacter(char32_t character) const
{
    std::lock_guard lock(m_mutex);
    const FT_UInt glyph = FT_Get_Char_Index(m_metrics->face, character);
    return glyph <= 0xffff ? Glyph(glyph) : Glyph(0);
}

std::vector<Glyph> Font::glyphsForString(std::string_view utf8) const
{
    std::vector<Glyph> glyphs;
    glyphs.reserve(utf8.size());
    std::lock_guard lock(m_mutex);
    for (size_t i = 0; i < utf8.size();) {
        const FT_UInt glyph = FT_Get_Char_Index(m_metrics->face, decodeUTF8(utf8, i));
        glyphs.push_back(glyph <= 0xffff ? Glyph(glyph) : Glyph(0));
    }
    return glyphs;
}

int Font::advance(Glyph glyph) const { return glyph < m_advances.size() ? m_advances[glyph] : 0; }

float Font::widthOfGlyphs(const std::vector<Glyph>& glyphs, float size) const
{
    long units = 0;
    for (Glyph g : glyphs)
        units += advance(g);
    return float(double(units) * size / m_unitsPerEm);
}

} // namespace cg
