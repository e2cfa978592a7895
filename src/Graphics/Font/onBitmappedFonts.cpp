/*
 * Keeps a table of bitmap fonts counted by use, and draws or measures text with them. LoadFont
 * joins a glyph sheet with its parsed metrics and gives out an id, to be paid back with
 * UnloadFont. The print calls format into a fixed buffer and pass it to ProcessString, whose
 * single loop serves both drawing and measuring. mMutex guards the table but is not held while
 * sheets load or text is drawn; shared pointers keep a font alive for a print that overlaps its
 * unloading.
 */
#include "Graphics/Font/onBitmappedFonts.h"

#include "Host/EAGL/Context.h"
#include "Host/EAGL/Layer.h"

#include "Graphics/Font/OCIMetrics.h"
#include "Graphics/OpenGL/Texture2D.h"
#include "Graphics/Rendering/vygl.h"
#include "Host/Foundation/Bundle.h"
#include "Host/Foundation/Log.h"
#include "Host/Foundation/RunLoop.h"
#include "Host/Foundation/Thread.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <fstream>
#include <sstream>

onBitmappedFonts* onBitmappedFonts::s_UniqueInstance = nullptr;

namespace {

std::string threadName()
{
    if (ns::isMainThread())
        return "main_thread";
    ns::Thread* thread = ns::Thread::current();
    // A thread without an ns::Thread object gets an empty name; the name is used for log lines
    // only.
    return thread ? thread->name() : std::string();
}

int formatText(char (&buffer)[onBitmappedFonts::kTextBufferSize], char const* format, va_list args)
{
    const int written = std::vsnprintf(buffer, sizeof buffer, format, args);
    // A formatting error becomes an empty text.
    if (written < 0) {
        buffer[0] = '\0';
        return 0;
    }
    // vsnprintf answers the length the full text would have had. For a text that was cut, the
    // count is limited to the characters really in the buffer, without the terminator.
    return std::min(written, onBitmappedFonts::kTextBufferSize - 1);
}

} // namespace

void onBitmappedFonts::Initialize()
{
    // The new table starts without the old one's fonts, so ids handed out earlier must be loaded
    // again.
    onBitmappedFonts* fresh = new onBitmappedFonts();
    delete s_UniqueInstance;
    s_UniqueInstance = fresh;
}

void onBitmappedFonts::Shutdown()
{
    delete s_UniqueInstance;
    s_UniqueInstance = nullptr;
}

int onBitmappedFonts::LoadFont(char const* glyphSheetFileName, char const* metricsName, int extraWidth)
{
    const std::string name = glyphSheetFileName ? glyphSheetFileName : "";
    {
        // Held for the search only, so other threads can go on printing while the sheet and
        // metrics load below.
        std::lock_guard lock(mMutex);
        for (auto& [id, entry] : mFonts) {
            if (entry.font->mName == name) {
                ns::logDebug("returning previously loaded font: %s", name.c_str());
                // The sheet name alone identifies a font: a later call with another metrics name
                // or extra width gets the font as first loaded.
                ++entry.useCount;
                return int(id);
            }
        }
    }

    auto font = std::make_shared<FontDescriptor>();
    font->mTexture = Texture2D::textureNamed(name);
    OCIMetrics metrics;
    const std::string path = ns::Bundle::main().pathForResource(metricsName ? metricsName : "", "oci");
    std::ifstream in(path);
    // Missing metrics do not fail the load. The font gets an id with all metrics zero, and since a
    // cell height of 0 gives no sheet cells, it draws nothing.
    if (path.empty() || !in) {
        ns::logWarning("Font metrics \"%s\" not found", metricsName ? metricsName : "");
    } else {
        std::stringstream text;
        text << in.rdbuf();
        parseOCIMetrics(text.str(), metrics);
    }
    font->mKind = metrics.kind;
    font->mName = name;
    std::copy(std::begin(metrics.widths), std::end(metrics.widths), font->mWidths);
    // Negative sizes become 0 here, as the unsigned conversion would turn them into huge ones.
    font->mCellWidth = unsigned(std::max(metrics.cellWidth, 0));
    font->mCellHeight = unsigned(std::max(metrics.cellHeight, 0));
    font->mExtraWidth = extraWidth;
    // Listed glyphs carry their own cell numbers, so no first character is subtracted for them.
    font->mFirstCharacter = metrics.kind == OCIMetrics::kListedGlyphs ? 0 : metrics.firstCharacter;
    for (const auto& [character, glyph] : metrics.glyphs)
        font->mGlyphs[character] = {glyph.width, glyph.cell};

    std::lock_guard lock(mMutex);
    // Another thread may have loaded the same sheet meanwhile: one font per sheet.
    for (auto& [id, entry] : mFonts) {
        // The thread that comes second takes the font already in the table, and the one it just
        // built is dropped.
        if (entry.font->mName == name) {
            ++entry.useCount;
            return int(id);
        }
    }
    const int id = mFontCounter++;
    mFonts[unsigned(id)] = Entry{std::move(font), 1};
    ns::logDebug("Added font %d, %s, %s", mFontCounter, name.c_str(), threadName().c_str());
    return id;
}

void onBitmappedFonts::UnloadFont(int id)
{
    ns::logDebug("Unloading font %d from %s", id, threadName().c_str());
    // Declared before the lock and so destroyed after it is released: freeing the font, and a
    // sheet nobody else holds, does not happen under the mutex.
    std::shared_ptr<FontDescriptor const> released;
    std::lock_guard lock(mMutex);
    auto it = mFonts.find(unsigned(id));
    if (it == mFonts.end())
        return;
    // Other loads of the same sheet still use the font. Loaded twice, it goes at the second
    // unload.
    if (--it->second.useCount > 0)
        return;
    released = std::move(it->second.font);
    mFonts.erase(it);
}

int onBitmappedFonts::getUseCount(int id)
{
    std::lock_guard lock(mMutex);
    auto it = mFonts.find(unsigned(id));
    return it == mFonts.end() ? 0 : it->second.useCount;
}

std::shared_ptr<onBitmappedFonts::FontDescriptor const>
onBitmappedFonts::remakeSheetIfNeeded(int fontId, std::shared_ptr<FontDescriptor const> font)
{
    if (font->mTexture && font->mTexture->name() != 0)
        return font;
    // Checked before the id is recorded below, so a call without a graphics context does not use
    // up the one attempt.
    if (!eagl::Context::currentContext())
        return font;
    {
        std::lock_guard lock(mMutex);
        // insert answers false for an id already recorded. A sheet that cannot be made is thus not
        // loaded again at every print.
        if (!mSheetsRemade.insert(unsigned(fontId)).second)
            return font;
    }
    // The change is made on a copy, because other threads may be reading the present descriptor
    // without the lock.
    auto remade = std::make_shared<FontDescriptor>(*font);
    remade->mTexture = Texture2D::textureNamed(remade->mName);
    std::lock_guard lock(mMutex);
    auto it = mFonts.find(unsigned(fontId));
    // The font was unloaded while its sheet was being made: this print finishes with the old
    // descriptor, and the new one is not put in the table.
    if (it == mFonts.end())
        return font;
    it->second.font = remade;
    return remade;
}

std::shared_ptr<onBitmappedFonts::FontDescriptor const> onBitmappedFonts::getFontById(int const& id)
{
    // The returned pointer shares ownership, so the font stays valid after the lock is gone. An
    // unknown id logs the loaded fonts and gives null, which ProcessString turns into a zero size.
    std::lock_guard lock(mMutex);
    auto it = mFonts.find(unsigned(id));
    if (it != mFonts.end())
        return it->second.font;
    ns::logDebug("Font Count: %d, %s", mFontCounter, threadName().c_str());
    for (const auto& [loadedId, entry] : mFonts)
        ns::logDebug("id: %d, name: %s", int(loadedId), entry.font->mName.c_str());
    return nullptr;
}

void onBitmappedFonts::Print(int const& fontId, float const& scale, onVector2 const& topLeft, char const* format, ...)
{
    char buffer[kTextBufferSize];
    va_list args;
    va_start(args, format);
    const int length = formatText(buffer, format, args);
    va_end(args);
    // Draws in whatever colour is current, unlike the overload that takes one.
    ProcessString(fontId, scale, topLeft, buffer, length, true);
}

void onBitmappedFonts::Print(int const& fontId, float const& scale, onVector2 const& topLeft, onColor const& colour,
                             char const* format, ...)
{
    char buffer[kTextBufferSize];
    va_list args;
    va_start(args, format);
    const int length = formatText(buffer, format, args);
    va_end(args);
    // The colour stays current after the call and affects later drawing that sets none.
    vyglColor4f(colour.r, colour.g, colour.b, colour.a);
    ProcessString(fontId, scale, topLeft, buffer, length, true);
}

void onBitmappedFonts::PrintAboutCenter(int const& fontId, float const& scale, onVector2 const& centre,
                                        char const* format, ...)
{
    char buffer[kTextBufferSize];
    va_list args;
    va_start(args, format);
    const int length = formatText(buffer, format, args);
    va_end(args);
    // A first pass only measures. A text of 100 by 20 about (160, 240) is then drawn from (110,
    // 230). With several lines the block is centred as a whole, and its lines all start at the
    // left edge.
    const onVector2 size = ProcessString(fontId, scale, centre, buffer, length, false);
    ProcessString(fontId, scale, centre - size * 0.5f, buffer, length, true);
}

void onBitmappedFonts::PrintAboutCenter(int const& fontId, float const& scale, onVector2 const& centre,
                                        onColor const& colour, char const* format, ...)
{
    char buffer[kTextBufferSize];
    va_list args;
    va_start(args, format);
    const int length = formatText(buffer, format, args);
    va_end(args);
    const onVector2 size = ProcessString(fontId, scale, centre, buffer, length, false);
    vyglColor4f(colour.r, colour.g, colour.b, colour.a);
    ProcessString(fontId, scale, centre - size * 0.5f, buffer, length, true);
}

onVector2 onBitmappedFonts::GetDimensions(int const& fontId, float const& scale, char const* format, ...)
{
    char buffer[kTextBufferSize];
    va_list args;
    va_start(args, format);
    const int length = formatText(buffer, format, args);
    va_end(args);
    return ProcessString(fontId, scale, onVector2(0, 0), buffer, length, false);
}

onVector2 onBitmappedFonts::ProcessString(int const& fontId, float const& scale, onVector2 const& topLeft,
                                          char const* text, int length, bool draw)
{
    std::shared_ptr<FontDescriptor const> font = getFontById(fontId);
    if (!font || !text)
        return {};
    // Measuring needs the metrics alone, so it never loads a sheet.
    if (draw)
        font = remakeSheetIfNeeded(fontId, std::move(font));
    const FontDescriptor& f = *font;
    const Texture2D* sheet = f.mTexture.get();
    // Cells the sheet holds; cells outside it are never sampled.
    const int sheetCells =
        (sheet && f.mCellHeight > 0) ? kCellsPerRow * int(sheet->contentSize().height / float(f.mCellHeight)) : 0;
    // Positions are cut to whole units, for the start of the text and at each step of the pen.
    const int startX = int(topLeft.x);
    int penX = startX;
    int lineTop = int(topLeft.y);
    const unsigned lineHeight = unsigned(scale * float(f.mCellHeight));
    // Starts at one line, so an empty text still has a height. The first line counts unrounded and
    // each further one cut: cell height 33 at scale 0.5 gives 16.5, then 32.5 for two lines.
    onVector2 size(0, scale * float(f.mCellHeight));
    float lineWidth = 0;

    for (int i = 0; i < length && text[i] != '\0'; ++i) {
        const unsigned char code = static_cast<unsigned char>(text[i]);
        if (code == '\n') {
            lineTop += int(lineHeight);
            size.y += float(lineHeight);
            // The widest line so far sets the width, and the next line starts counting from 0.
            size.x = std::max(size.x, lineWidth);
            lineWidth = 0;
            penX = startX;
            continue;
        }
        int width = 0;
        int cell = 0;
        bool known = true;
        if (f.mKind == 10) {
            auto glyph = f.mGlyphs.find(code);
            if (glyph != f.mGlyphs.end()) {
                width = glyph->second.width + f.mExtraWidth;
                cell = glyph->second.cell;
            } else {
                // An unknown character has width 0 and is not drawn, but still moves the pen by
                // the letter spacing.
                known = false;
            }
        } else if (code >= 128 && f.mWidths[code] == 0) {
            // Bytes beyond 7-bit text have no glyph unless the metrics give them a width.
            known = false;
        } else {
            width = f.mWidths[code] + f.mExtraWidth;
            // With first character 32, code 65 is cell 33. A code below the first gives a negative
            // cell, which is not drawn though its width counts.
            cell = int(code) - f.mFirstCharacter;
        }
        // A negative extra width could take the sum below 0, which the unsigned conversion below
        // must not see.
        width = std::max(width, 0);
        const unsigned scaledWidth = unsigned(scale * float(width));
        if (draw && known && sheet && cell >= 0 && cell < sheetCells && width > 0) {
            // Glyphs sit centred in their cells. For cell width 32, column 2 and glyph width 20,
            // sampling starts at (64 + 16) - 10 = 70.
            const float x = float(int(float(f.mCellWidth) * float(cell % kCellsPerRow) + float(f.mCellWidth) * 0.5f) -
                                  int(float(width) * 0.5f));
            // The row is cut to a whole number before it is multiplied, so sampling starts at a
            // row's edge.
            const float y = float(f.mCellHeight) * float(int(float(cell) * kRowFactor));
            sheet->compositeToRect(cg::makeRect(float(penX), float(lineTop), float(scaledWidth), float(lineHeight)),
                                   cg::makeRect(x, y, float(width), float(f.mCellHeight)), 0);
        }
        // Spacing is added after every character, the last one included, so it is part of the
        // reported width.
        lineWidth += float(scaledWidth) + float(kLetterSpacing);
        penX += int(float(scaledWidth) + float(kLetterSpacing) * scale);
    }
    // The last line has no newline to take its width into the maximum, so that is done here.
    size.x = std::max(size.x, lineWidth);
    return size;
}
