// The generated bundle's images and fonts: every picture, font sheet, metrics file and the title
// font named in the bundle manifest exists and is well formed, at the sizes the game draws them;
// sprite sheets divide into their grid; font metrics fit their sheets; and the generator paints the
// same bytes every time.

#include "Graphics/Sprite/SpriteSheetGrids.h"

#include <gtest/gtest.h>
#include <png.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// Reads the built resource bundle from disk and checks it against the manifest, the sizes fixed by
// the drawing code, the sprite grids and the font metrics. Images pass through one libpng decoder
// into plain RGBA, and the size, grid and glyph checks work on that result. Fonts are checked in
// pairs, a metrics file giving the cell layout and a sheet holding the pixels. The last test runs
// the generator itself twice and compares its output byte for byte with the bundle. The bundle
// directory is fixed at compile time, while the manifest is located at run time.
const fs::path kResources = QUELM_RESOURCES_DIR;

// A file that cannot be opened gives an empty vector and no error, so callers must treat empty as
// missing. The tests do so through size checks, the PNG signature check or a comparison with bytes
// that exist.
std::vector<uint8_t> readBytes(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

bool endsWith(const std::string& s, const std::string& tail)
{
    // The length test comes first because the subtraction is unsigned: with a name shorter than
    // the tail it would wrap round to a huge offset and compare would throw.
    return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

std::vector<std::string> manifest()
{
    // Without the variable the path is relative, so the manifest is found only when the test runs
    // from the source root. If it is not found the list comes back empty, which the count of names
    // in the manifest test reports.
    const char* source = std::getenv("QUELM_SOURCE_DIR");
    std::ifstream in(fs::path(source ? source : ".") / "resources" / "bundle-manifest.txt");
    std::vector<std::string> names;
    for (std::string line; std::getline(in, line);) {
        if (!line.empty()) {
            names.push_back(line);
        }
    }
    return names;
}

struct Png
{
    int width = 0, height = 0;
    // Rows run from the top with no padding, four bytes to a pixel, so pixel (x, y) starts at (y *
    // width + x) * 4. In a picture 46 wide, pixel (2, 1) starts at (46 + 2) * 4 = 192.
    std::vector<uint8_t> rgba;
};

struct Cursor
{
    // Borrowed, not copied: the vector must outlive the decode. The offset beside it is the next
    // unread byte.
    const std::vector<uint8_t>* bytes;
    size_t at;
};

// Full decode with libpng, so a truncated or corrupt file fails here as it would in the game.
bool decode(const std::vector<uint8_t>& bytes, Png& out)
{
    // The signature takes eight bytes, so the length is tested before libpng looks at them.
    if (bytes.size() < 8 || png_sig_cmp(bytes.data(), 0, 8) != 0) {
        return false;
    }
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    Cursor cursor{&bytes, 0};
    // Declared before setjmp so that an error jump lands while the vector still exists, and the
    // early return then frees it in the normal way.
    std::vector<png_bytep> rows;
    // libpng reports errors by jumping back here, where setjmp then returns non-zero. Every later
    // call that can fail relies on this point being set first.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_read_struct(&png, &info, nullptr);
        return false;
    }
    png_set_read_fn(png, &cursor, [](png_structp p, png_bytep data, png_size_t n) {
        auto* c = static_cast<Cursor*>(png_get_io_ptr(p));
        // A short file has to raise an error here. png_error does not return, so the copy below
        // never reads past the end of the buffer.
        if (c->at + n > c->bytes->size()) {
            png_error(p, "truncated");
        }
        std::memcpy(data, c->bytes->data() + c->at, n);
        c->at += n;
    });
    png_read_info(png, info);
    // These four steps bring every PNG kind to the same layout: palettes and low bit depths are
    // expanded, 16-bit channels cut to 8, grey turned into RGB and a missing alpha filled with
    // 0xff. The rest of the code can then count on four bytes per pixel.
    png_set_expand(png);
    png_set_strip_16(png);
    png_set_gray_to_rgb(png);
    png_set_add_alpha(png, 0xff, PNG_FILLER_AFTER);
    // Applies the requested conversions to the info structure. It must follow the settings above
    // and come before the rows are read.
    png_read_update_info(png, info);
    out.width = static_cast<int>(png_get_image_width(png, info));
    out.height = static_cast<int>(png_get_image_height(png, info));
    out.rgba.assign(static_cast<size_t>(out.width) * out.height * 4, 0);
    rows.resize(out.height);
    for (int y = 0; y < out.height; ++y) {
        // libpng writes straight into rgba through these row pointers, so the buffer must already
        // have its full size and must not be resized until the image is read.
        rows[y] = &out.rgba[static_cast<size_t>(y) * out.width * 4];
    }
    png_read_image(png, rows.data());
    // Reads on to the end of the file, so damage after the pixel data also counts as a failed
    // decode.
    png_read_end(png, nullptr);
    png_destroy_read_struct(&png, &info, nullptr);
    return true;
}

bool isArt(const std::string& name)
{
    return endsWith(name, ".png") || endsWith(name, ".oci") || endsWith(name, ".ttf");
}

// Sizes the game's drawing fixes (cells, screen-sized views, icon frames, button rects).
std::map<std::string, std::pair<int, int>> fixedSizes()
{
    // Looked up by manifest name, so an entry takes effect only when the manifest lists that exact
    // file. Names without an entry may have any size up to the general limit.
    std::map<std::string, std::pair<int, int>> sizes;
    const char* elements[] = {"fire", "water", "earth", "wind", "shadow"};
    const char* classes[] = {"sorcerer", "strategist", "illusionist", "dreameater", "alchemist", "timestopper"};
    for (const char* e : elements) {
        sizes[std::string(e) + "_block.png"] = {46, 46};
        // HUD counters are laid out for 20-point icons (the number hangs below by the icon's height).
        sizes[std::string("resource_icon_") + e + ".png"] = {20, 20};
        sizes[std::string("elemental_block_") + e + ".png"] = {46, 46};
    }
    for (const char* c : classes) {
        for (int level = 1; level <= 8; ++level) {
            sizes[std::string("wild_block_") + c + "_L" + std::to_string(level) + ".png"] = {46, 46};
        }
    }
    for (const char* n : {"hud_background_mining.png",
                          "hud_background_smithing.png",
                          "hud_background_alchemy.png",
                          "hud_border_mining.png",
                          "hud_border_smithing.png",
                          "hud_border_alchemy.png",
                          "map_background_world.png",
                          "map_background.png",
                          "map_background_arena.png",
                          "illusionist_foreground.png",
                          "illusionist_background.png",
                          "BlueForestMenuBackground.png",
                          "mining_details_view_background.png",
                          "smithing_details_view_background.png",
                          "alchemy_details_view_background.png",
                          "tavern_background_image.png",
                          "records_hall_background.png",
                          "hud_background_arena_ghost.png",
                          "hud_background_arena_duel.png",
                          "ad_arena_summon_ghost.png",
                          "ad_arena_duel_ghosts.png"}) {
        sizes[n] = {320, 480};
    }
    for (const char* n :
         {"icon_skills.png", "icon_weapons.png", "icon_accessories.png", "tool_icon_strategist_small.png",
          "icon_magicbook.png", "icon_magicbook_solved.png", "icon_blueprint.png", "icon_scroll.png", "icon_win.png",
          "icon_lose.png", "icon_comment.png", "icon_crystals.png", "icon_timer.png"}) {
        sizes[n] = {20, 20};
    }
    for (int level = 1; level <= 8; ++level) {
        sizes["level_icon0" + std::to_string(level) + "_big.png"] = {30, 30};
    }
    for (const char* n : {"character_male_cropped_head.png", "character_female_cropped_head.png",
                          "character_portrait_undisclosed.png", "skill_icon_undisclosed_big.png"}) {
        sizes[n] = {100, 75};
    }
    for (const char* n :
         {"character_male_portrait.png", "character_female_portrait.png", "CharacterPortraitEmpty.png"}) {
        sizes[n] = {100, 180};
    }
    sizes["character_holder.png"] = {110, 85};
    sizes["ad_tower.png"] = sizes["ad_tower_button.png"] = {320, 80};
    sizes["ad_button.png"] = {320, 298};
    sizes["button_draw_attention_glow.png"] = {320, 50};
    sizes["littleArrowRight.png"] = {8, 8};
    sizes["locked_glyph.png"] = {34, 34};
    sizes["wild_block_holder.png"] = {56, 56};
    sizes["ZozivAzuroButtonUp.png"] = sizes["ZozivAzuroButtonDown.png"] = {300, 30};
    sizes["HeaveMetalLeftArrow.png"] = sizes["ZozivAzuroLeftArrowSmall.png"] =
        sizes["ZozivAzuroRightArrow.png"] = {110, 46};
    sizes["menu_table_middle.png"] = sizes["menu_border_middle.png"] = {300, 1};
    for (const char* colour : {"yellow", "orange", "red", "blue", "green"}) {
        sizes[std::string(colour) + "_small.png"] = {48, 48};
    }
    sizes["empty_set.png"] = {48, 48};
    return sizes;
}

// Reads an .oci file as the game does: whitespace-separated integers.
std::vector<int> readMetrics(const std::string& name)
{
    const std::vector<uint8_t> bytes = readBytes(kResources / name);
    std::istringstream in(std::string(bytes.begin(), bytes.end()));
    std::vector<int> values;
    // Stops at the end of the text or at the first thing that is not an integer. A missing file
    // yields no values, which the callers' minimum length checks catch.
    for (int v; in >> v;) {
        values.push_back(v);
    }
    return values;
}

// Every glyph's source rectangle (width plus extra width, centred on its cell) stays inside its cell.
void expectGlyphsFit(const std::string& sheet, const std::string& metricsName, int extraWidth,
                     const std::string& mustHave)
{
    // Names the sheet in each failure message. The ASSERT checks below leave only this helper, so
    // the calling test goes on to its next sheet.
    SCOPED_TRACE(sheet);
    const std::vector<int> m = readMetrics(metricsName);
    ASSERT_GE(m.size(), 3u);
    const int kind = m[0], cellW = m[1], cellH = m[2];
    Png png;
    ASSERT_TRUE(decode(readBytes(kResources / sheet), png));
    // Glyph cells are laid out sixteen to a row, which is why cell numbers are split with % 16 and
    // / 16 further down.
    EXPECT_EQ(png.width, cellW * 16);
    EXPECT_EQ(png.height % cellH, 0);
    std::map<int, std::pair<int, int>> glyphs; // code -> (cell, width)
    if (kind == 10) {
        for (size_t i = 3; i + 1 < m.size(); i += 2) {
            // Kind 10 lists pairs of code and width from index 3, and the order of the pairs gives
            // the cell: i = 7 is the third pair, so cell 2. For a repeated code emplace keeps the
            // first pair, as the search in expectInkWidthGlyphs does.
            glyphs.emplace(m[i], std::make_pair(static_cast<int>((i - 3) / 2), m[i + 1]));
        }
    } else {
        ASSERT_GE(m.size(), 6u);
        // Other kinds cover a run of consecutive codes: m[3] is the first code and the widths
        // start at index 6, so the width at m[8] belongs to code first + 2 in cell 2.
        const int first = m[3];
        for (size_t i = 6; i < m.size(); ++i) {
            const int code = first + static_cast<int>(i - 6);
            glyphs[code] = {code - first, m[i]};
        }
    }
    for (char ch : mustHave) {
        ASSERT_TRUE(glyphs.count(static_cast<unsigned char>(ch))) << "no glyph for '" << ch << "'";
        EXPECT_GT(glyphs[static_cast<unsigned char>(ch)].second, 0) << ch;
    }
    for (const auto& [code, g] : glyphs) {
        const int w = g.second + extraWidth;
        const int cellX = cellW * (g.first % 16);
        // The cell middle and half the width are each cut to whole pixels before subtracting. With
        // cells 32 wide, cell 17 starts at x = 32; a width of 20 plus 2 extra gives 48 - 11 = 37,
        // and the right end 59 stays within 64.
        const int x = static_cast<int>(cellX + cellW * 0.5) - static_cast<int>(w * 0.5);
        EXPECT_GE(x, cellX) << "glyph " << code;
        EXPECT_LE(x + w, cellX + cellW) << "glyph " << code;
        // The cell's whole row must exist in the sheet: cell 17 lies in row 1, so the sheet must
        // be at least two cells high.
        EXPECT_LE(cellH * (g.first / 16 + 1), png.height) << "glyph " << code;
    }
}

// Fonts loaded with an extra width list their glyphs' ink: the white body of each glyph fills the
// span the game samples (width plus extra width round the cell middle) but for half the extra width
// on either side, which holds the outline. Padding in the widths would show as gaps between digits.
void expectInkWidthGlyphs(const std::string& sheet, const std::string& metricsName, int extraWidth,
                          const std::string& glyphs)
{
    SCOPED_TRACE(sheet);
    const std::vector<int> m = readMetrics(metricsName);
    ASSERT_GE(m.size(), 6u);
    const int kind = m[0], cellW = m[1], cellH = m[2];
    Png png;
    ASSERT_TRUE(decode(readBytes(kResources / sheet), png));
    for (char ch : glyphs) {
        // The cell stays at -1 when a kind 10 list has no entry for the character, and the check
        // after the lookup reports that.
        int cell = -1, width = 0;
        if (kind == 10) {
            for (size_t i = 3; i + 1 < m.size(); i += 2) {
                if (m[i] == static_cast<unsigned char>(ch)) {
                    cell = static_cast<int>((i - 3) / 2);
                    width = m[i + 1];
                    break;
                }
            }
        } else {
            cell = static_cast<unsigned char>(ch) - m[3];
            width = m[6 + static_cast<size_t>(cell)];
        }
        ASSERT_GE(cell, 0) << ch;
        const int w = width + extraWidth;
        const int cellX = cellW * (cell % 16), cellY = cellH * (cell / 16);
        const int sampleLeft = static_cast<int>(cellX + cellW * 0.5) - static_cast<int>(w * 0.5);
        // Starting values for an empty search: the left bound begins past the cell and the right
        // bound at -1, so a cell with no matching pixel leaves last below first and fails the
        // check after the loops.
        int first = cellX + cellW, last = -1;
        for (int y = cellY; y < cellY + cellH; ++y) {
            for (int x = cellX; x < cellX + cellW; ++x) {
                const uint8_t* p = &png.rgba[(static_cast<size_t>(y) * png.width + x) * 4];
                // Only bright and nearly opaque pixels count as body. A dark outline or a faint
                // edge pixel falls below 200 in some channel and is left out of the measured span.
                if (p[3] > 200 && p[0] > 200 && p[1] > 200 && p[2] > 200) {
                    first = std::min(first, x);
                    last = std::max(last, x);
                }
            }
        }
        ASSERT_GE(last, first) << "no white body for '" << ch << "'";
        EXPECT_GE(first, sampleLeft) << ch;
        EXPECT_LT(last, sampleLeft + w) << ch;
        // The gap allowed on each side is half the extra width plus one pixel for rounding: 2
        // pixels for an extra width of 2, and 6 for an extra width of 10.
        EXPECT_LE(first - sampleLeft, extraWidth / 2 + 1) << ch;
        EXPECT_LE(sampleLeft + w - 1 - last, extraWidth / 2 + 1) << ch;
    }
}

std::string runGenerator(const fs::path& out, const std::string& only)
{
    const std::string command =
        std::string("\"") + QUELM_RESGEN_ART + "\" \"" + out.string() + "\" --only " + only + " --jobs 2 > /dev/null";
    // Returns an empty string on success and otherwise the full command, so a failing comparison
    // prints what was run. The list of names goes in unquoted and must hold no spaces or shell
    // characters.
    return std::system(command.c_str()) == 0 ? "" : "generator failed: " + command;
}

} // namespace

TEST(ArtResources, EveryManifestImageAndFontExistsAndDecodes)
{
    const std::vector<std::string> names = manifest();
    ASSERT_EQ(names.size(), 536u) << "bundle manifest not found or incomplete";
    const auto sizes = fixedSizes();
    size_t checked = 0;
    for (const std::string& name : names) {
        if (!isArt(name)) {
            continue;
        }
        SCOPED_TRACE(name);
        const fs::path path = kResources / name;
        ASSERT_TRUE(fs::exists(path));
        const std::vector<uint8_t> bytes = readBytes(path);
        ASSERT_FALSE(bytes.empty());
        // Counted before the branches for fonts and metrics, so the total at the end covers all
        // three kinds of art file.
        ++checked;
        if (endsWith(name, ".ttf")) {
            // The first four bytes are joined with the highest first, so 00 01 00 00 becomes
            // 0x00010000. The second accepted tag is the ASCII text "true".
            const uint32_t tag =
                (uint32_t{bytes[0]} << 24) | (uint32_t{bytes[1]} << 16) | (uint32_t{bytes[2]} << 8) | bytes[3];
            EXPECT_TRUE(tag == 0x00010000u || tag == 0x74727565u) << "not a TrueType file";
            continue;
        }
        if (endsWith(name, ".oci")) {
            continue; // checked against its sheet below
        }
        Png png;
        ASSERT_TRUE(decode(bytes, png));
        // Textures are halved by the loader past 1024 pixels: nothing may rely on that.
        EXPECT_LE(png.width, 1024);
        EXPECT_LE(png.height, 1024);
        const auto fixed = sizes.find(name);
        if (fixed != sizes.end()) {
            EXPECT_EQ(png.width, fixed->second.first);
            EXPECT_EQ(png.height, fixed->second.second);
        }
        if (const SpriteSheetGrid* grid = findSpriteSheetGrid(name)) {
            EXPECT_EQ(png.width % grid->columns, 0);
            EXPECT_EQ(png.height % grid->rows, 0);
            // A sheet may have spare cells at the end but never more frames than cells: 4 columns
            // by 3 rows allow at most 12.
            EXPECT_LE(grid->frames, grid->columns * grid->rows);
        }
        // Nothing is blank: every picture has some visible pixel.
        bool visible = false;
        // Starts at the first alpha byte and steps a whole pixel at a time, stopping at the first
        // alpha above zero.
        for (size_t i = 3; i < png.rgba.size() && !visible; i += 4) {
            visible = png.rgba[i] > 0;
        }
        EXPECT_TRUE(visible);
    }
    // Guards the loop itself: if the name filter stopped matching some ending, those files would
    // be skipped silently and only this total would show it.
    EXPECT_EQ(checked, 484u);
}

TEST(ArtResources, EveryGridSheetIsInTheManifest)
{
    const std::vector<std::string> names = manifest();
    const std::set<std::string> known(names.begin(), names.end());
    for (const SpriteSheetGrid& grid : kSpriteSheetGrids) {
        // The manifest test finds grids by file name, so a grid whose name is not in the manifest
        // would never be checked there.
        EXPECT_TRUE(known.count(grid.fileName)) << grid.fileName;
        EXPECT_GT(grid.frames, 0) << grid.fileName;
    }
}

TEST(ArtResources, FontMetricsFitTheirSheets)
{
    expectGlyphsFit("multiplier_font_large.png", "multiplier_font_large.oci", 10, "x0123456789");
    // The space between the words counts as a required character too, so the metrics must give it
    // a width above zero.
    expectGlyphsFit("hud_font_small.png", "hud_font_small.oci", 2, "0123456789+-/. MovesLeft");
    // The bright sheet shares the metrics of the plain one, so both must keep their glyphs in the
    // same cells with the same widths.
    expectGlyphsFit("hud_font_small_bright.png", "hud_font_small.oci", 2, "0123456789/ MovesLeft");
    std::string printable;
    // Codes 33 to 126, which are the 94 printable ASCII characters without the space.
    for (char ch = 33; ch < 127; ++ch) {
        printable.push_back(ch);
    }
    expectGlyphsFit("ticker_font.png", "ticker_font.oci", 0, printable);
    expectInkWidthGlyphs("hud_font_small.png", "hud_font_small.oci", 2, "0123456789/+-M");
    expectInkWidthGlyphs("hud_font_small_bright.png", "hud_font_small.oci", 2, "0123456789/M");
    expectInkWidthGlyphs("multiplier_font_large.png", "multiplier_font_large.oci", 10, "x0123456789");
}

TEST(ArtResources, SkinEdgesMatchTheSkinBorders)
{
    // The heavy-metal box lays edges at their own thickness and 80-point corners at the box corners.
    const std::pair<const char*, std::pair<int, int>> parts[] = {
        {"ZozivAzuroSkinLeftEdge.png", {24, -1}},      {"ZozivAzuroSkinRightEdge.png", {22, -1}},
        {"ZozivAzuroSkinTopEdge.png", {-1, 27}},       {"ZozivAzuroSkinBottomEdge.png", {-1, 20}},
        {"ZozivAzuroSkinTopLeftCorner.png", {80, 80}}, {"ZozivAzuroSkinBottomRightCorner.png", {80, 80}},
    };
    for (const auto& [name, size] : parts) {
        SCOPED_TRACE(name);
        Png png;
        ASSERT_TRUE(decode(readBytes(kResources / name), png));
        // A side given as -1 is not checked: an edge piece has a fixed thickness, while its length
        // is left open.
        if (size.first > 0) {
            EXPECT_EQ(png.width, size.first);
        }
        if (size.second > 0) {
            EXPECT_EQ(png.height, size.second);
        }
    }
}

TEST(ArtResources, GeneratorIsDeterministic)
{
    // A subset across the families: gems, a framed class block, a sheet, a skin corner, a scene, a font.
    const std::string only = "fire_block.png,wild_block_alchemist_L7.png,alchemist_hole.png,"
                             "ZozivAzuroSkinTopLeftCorner.png,BlueForestMidground.png,hud_font_small.png,"
                             "hud_font_small.oci,help_chain.png";
    // The process id keeps test runs going on at the same time out of each other's directories.
    const fs::path base = fs::temp_directory_path() / ("quelm-art-" + std::to_string(::getpid()));
    fs::remove_all(base);
    ASSERT_EQ(runGenerator(base / "a", only), "");
    ASSERT_EQ(runGenerator(base / "b", only), "");
    size_t compared = 0;
    for (const auto& entry : fs::directory_iterator(base / "a")) {
        const std::string name = entry.path().filename().string();
        SCOPED_TRACE(name);
        const std::vector<uint8_t> a = readBytes(entry.path());
        // A file missing from the second run reads as empty, so it shows up as a difference.
        EXPECT_EQ(a, readBytes(base / "b" / name));
        // And the same bytes as the built bundle.
        EXPECT_EQ(a, readBytes(kResources / name));
        ++compared;
    }
    // Eight names were asked for, so a generator that skipped one, or wrote nothing at all, cannot
    // pass by leaving the loop little to compare.
    EXPECT_EQ(compared, 8u);
    fs::remove_all(base);
}
