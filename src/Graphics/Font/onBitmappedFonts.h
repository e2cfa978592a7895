#pragma once
// Bitmapped fonts: a glyph sheet texture of equal cells, 16 to a row, and "oci" metrics. Each
// loaded font has an id from a counter that only increases; fonts print and measure
// printf-style text (at most 511 characters) with integer pen steps, so a measured text and
// the drawn text agree to the pixel.
//
// A sheet loaded by several owners is one font with one id; it goes when the last owner
// unloads it. Loading and unloading happen where game states are built (the main thread),
// printing on the game thread: the font table is locked, and a print keeps its font alive.

#include "Host/Foundation/Object.h"
#include "Math/onColor.h"
#include "Math/onVector2.h"

#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>

class Texture2D;

class onBitmappedFonts
{
public:
    class FontDescriptor
    {
    public:
        struct KerningDescriptor
        {
            int width = 0;
            int cell = 0;
        };

        int mKind = 0;
        std::string mName;
        ns::Ref<Texture2D> mTexture;
        int mWidths[512] = {};
        unsigned int mCellWidth = 0;
        unsigned int mCellHeight = 0;
        int mExtraWidth = 0;
        int mFirstCharacter = 0;
        std::map<unsigned char, KerningDescriptor> mGlyphs;
    };

    static void Initialize();
    static void Shutdown();
    static onBitmappedFonts* Instance() { return s_UniqueInstance; }

    // The id of the font with this glyph sheet (an earlier id when the sheet is loaded).
    int LoadFont(char const* glyphSheetFileName, char const* metricsName, int extraWidth);
    // Drops one owner of the font; the last one removes it (ids are never reused).
    void UnloadFont(int id);

    void Print(int const& fontId, float const& scale, onVector2 const& topLeft, char const* format, ...)
        __attribute__((format(printf, 5, 6)));
    void Print(int const& fontId, float const& scale, onVector2 const& topLeft, onColor const& colour,
               char const* format, ...) __attribute__((format(printf, 6, 7)));
    void PrintAboutCenter(int const& fontId, float const& scale, onVector2 const& centre, char const* format, ...)
        __attribute__((format(printf, 5, 6)));
    void PrintAboutCenter(int const& fontId, float const& scale, onVector2 const& centre, onColor const& colour,
                          char const* format, ...) __attribute__((format(printf, 6, 7)));
    onVector2 GetDimensions(int const& fontId, float const& scale, char const* format, ...)
        __attribute__((format(printf, 4, 5)));

    // Lays out `length` characters (and draws them when `draw`); answers the text's size.
    onVector2 ProcessString(int const& fontId, float const& scale, onVector2 const& topLeft, char const* text,
                            int length, bool draw);

    // The font, or null (after logging the loaded fonts) when the id is not loaded.
    std::shared_ptr<FontDescriptor const> getFontById(int const& id);

    // Owners of a loaded font (0 when not loaded).
    int getUseCount(int id);

    static constexpr int kCellsPerRow = 16;
    static constexpr float kRowFactor = 0.0625f;
    static constexpr int kLetterSpacing = 0;
    static constexpr int kTextBufferSize = 512;

private:
    onBitmappedFonts() = default;

    struct Entry
    {
        std::shared_ptr<FontDescriptor const> font;
        int useCount = 0;
    };

    // A font loaded where no GL context was current (a game state built on the main thread) has
    // a sheet without texture: it is made again the first time the font is drawn.
    std::shared_ptr<FontDescriptor const> remakeSheetIfNeeded(int fontId, std::shared_ptr<FontDescriptor const> font);

    std::mutex mMutex;
    std::map<unsigned int, Entry> mFonts;
    std::set<unsigned int> mSheetsRemade;
    int mFontCounter = 0;

    static onBitmappedFonts* s_UniqueInstance;
};
