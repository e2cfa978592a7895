/*
 * Renders the chosen catalogue rows in parallel, then lays the results out as thumbnails on one
 * sheet and writes it as a PNG. Worker threads share an index counter and fill one slot each;
 * composing starts after all of them have joined. The labels and the font sample use the shared
 * font table, so initFonts has to run first. The result tells whether the file was written.
 */
#include "ContactSheet.h"

#include "Png.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <memory>
#include <thread>

namespace resgen {

namespace {

constexpr int kCell = 150; // thumbnail box
constexpr int kLabel = 30; // two label lines
constexpr int kPad = 6;

void checkerboard(cairo_t* cr, double x, double y, double w, double h)
{
    cairo_save(cr);
    cairo_rectangle(cr, x, y, w, h);
    cairo_clip(cr);
    // Squares that overrun the right or bottom edge are cut by the clip, so the box size need not
    // be a multiple of 10.
    for (int j = 0; j * 10 < h; ++j) {
        for (int i = 0; i * 10 < w; ++i) {
            const double v = ((i + j) % 2) ? 0.30 : 0.36;
            cairo_set_source_rgb(cr, v, v, v + 0.03);
            cairo_rectangle(cr, x + i * 10, y + j * 10, 10, 10);
            cairo_fill(cr);
        }
    }
    cairo_restore(cr);
}

} // namespace

bool writeContactSheet(const Catalogue& entries, const std::string& path)
{
    // Holds pointers into entries, which must stay unchanged until the sheet is done.
    std::vector<const Entry*> shown;
    for (const Entry& e : entries) {
        if (e.kind != Kind::FontMetrics && e.kind != Kind::Notice) {
            shown.push_back(&e);
        }
    }
    std::vector<std::unique_ptr<Canvas>> pictures(shown.size());
    // Each next++ hands an index to exactly one thread, and pictures already has its full size, so
    // the slots need no lock. Painters of different rows do run at the same time and must not
    // change shared state.
    std::atomic<size_t> next{0};
    auto work = [&] {
        for (size_t i = next++; i < shown.size(); i = next++) {
            const Entry& e = *shown[i];
            if (e.kind == Kind::TrueType) {
                auto c = std::make_unique<Canvas>(kCell, kCell);
                text(c->cr, Face::Title, 30, kCell / 2.0, 60, "Quelm", Align::Centre, {1, 1, 1});
                text(c->cr, Face::Title, 20, kCell / 2.0, 100, "Academy Tip", Align::Centre, {1, 1, 1}, 1, 2,
                     {0.28, 0.3, 0.32});
                pictures[i] = std::move(c);
            } else {
                auto c = std::make_unique<Canvas>(e.width, e.height);
                e.paint(*c);
                pictures[i] = std::move(c);
            }
        }
    };
    std::vector<std::thread> threads;
    // hardware_concurrency may return 0 when the count is unknown; one worker still runs then.
    for (unsigned t = 0; t < std::max(1u, std::thread::hardware_concurrency()); ++t) {
        threads.emplace_back(work);
    }
    for (std::thread& t : threads) {
        t.join();
    }

    // At least one column keeps the division below valid for an empty list. With 23 pictures there
    // are 10 columns and (23 + 9) / 10 = 3 rows.
    const int columns = std::clamp(static_cast<int>(shown.size()), 1, 10);
    const int rows = static_cast<int>((shown.size() + columns - 1) / columns);
    Canvas sheet(columns * (kCell + kPad) + kPad, rows * (kCell + kLabel + kPad) + kPad);
    cairo_t* cr = sheet.cr;
    cairo_set_source_rgb(cr, 0.12, 0.12, 0.14);
    cairo_paint(cr);
    for (size_t i = 0; i < shown.size(); ++i) {
        const double x = kPad + (i % columns) * (kCell + kPad);
        const double y = kPad + (i / columns) * (kCell + kLabel + kPad);
        checkerboard(cr, x, y, kCell, kCell);
        Canvas& pic = *pictures[i];
        // Small pictures are enlarged by a whole factor (up to 3) so their pixels can be judged.
        const double fit = std::min(static_cast<double>(kCell) / pic.w, static_cast<double>(kCell) / pic.h);
        // A 40 x 40 picture has fit 3.75 and is drawn at 3; a 100 x 60 one has fit 1.5 and stays
        // at 1; a 300 x 150 one shrinks to 0.5.
        const double scale = fit >= 1 ? std::min(3.0, std::floor(fit)) : fit;
        const double pw = pic.w * scale, ph = pic.h * scale;
        cairo_save(cr);
        cairo_translate(cr, x + (kCell - pw) / 2, y + (kCell - ph) / 2);
        cairo_scale(cr, scale, scale);
        cairo_set_source_surface(cr, pic.surface, 0, 0);
        // The filter belongs to the source pattern, so it can be set only after the source.
        cairo_pattern_set_filter(cairo_get_source(cr), scale < 1 ? CAIRO_FILTER_GOOD : CAIRO_FILTER_NEAREST);
        cairo_paint(cr);
        cairo_restore(cr);
        const Entry& e = *shown[i];
        std::string name = e.name;
        if (name.size() > 26) {
            name = name.substr(0, 25) + "\xe2\x80\xa6";
        }
        char size[64];
        std::snprintf(size, sizeof size, "%d x %d %s", e.width, e.height, kindName(e.kind));
        text(cr, Face::Sans, 10, x + kCell / 2.0, y + kCell + 12, name, Align::Centre, {0.95, 0.95, 0.95});
        text(cr, Face::Sans, 9, x + kCell / 2.0, y + kCell + 24, size, Align::Centre, {0.65, 0.7, 0.75});
    }
    const bool ok = writeFile(path, encodePng(imageFromSurface(sheet.surface)));
    if (!ok) {
        std::fprintf(stderr, "quelm-resgen-art: cannot write %s\n", path.c_str());
    }
    return ok;
}

} // namespace resgen
