// quelm-resgen-art: paints every image and font file of the resource bundle.
//
//   quelm-resgen-art <output folder> [--only name,name...] [--jobs N]
//   quelm-resgen-art --contact-sheet <out.png> [--only name,name...]
//   quelm-resgen-art --list
//   quelm-resgen-art --app-icon <out.png> <size>   (the desktop icon, not part of the bundle)
//
// Output is reproducible byte for byte: fixed seeds, no time in the files, files only rewritten when
// their bytes change.

#include "Blocks.h"
#include "Catalogue.h"
#include "ContactSheet.h"
#include "Png.h"

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

using namespace resgen;

namespace {

// Splits at commas and drops empty pieces and repeats: "a,,b,a" gives {a, b}. After a trailing
// comma, start equals the length, which substr accepts and returns as empty. An empty result means
// no filter to main.
std::set<std::string> splitNames(const std::string& list)
{
    std::set<std::string> names;
    size_t start = 0;
    while (start <= list.size()) {
        const size_t comma = list.find(',', start);
        const std::string name = list.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
        if (!name.empty()) {
            names.insert(name);
        }
        if (comma == std::string::npos) {
            break;
        }
        start = comma + 1;
    }
    return names;
}

// An entry with a bytes function supplies its file content directly; otherwise it is painted on a
// fresh canvas of its own size and encoded as PNG. Workers call this concurrently, so the entry's
// functions must not share unguarded state.
std::vector<uint8_t> render(const Entry& e)
{
    if (e.bytes) {
        return e.bytes();
    }
    Canvas canvas(e.width, e.height);
    e.paint(canvas);
    return encodePng(imageFromSurface(canvas.surface));
}

int usage()
{
    std::fprintf(stderr, "usage: quelm-resgen-art <output folder> [--only a,b] [--jobs N]\n"
                         "       quelm-resgen-art --contact-sheet <out.png> [--only a,b]\n"
                         "       quelm-resgen-art --list\n"
                         "       quelm-resgen-art --app-icon <out.png> <size>\n");
    return 2;
}

} // namespace

// Parses the options, narrows the catalogue to the wanted names, then lists it, makes a contact
// sheet or renders the files. Listing wins over the contact sheet, which wins over the output
// folder. Returns 0 on success, 1 when output fails and 2 for bad arguments.
int main(int argc, char** argv)
{
    std::string output, contactSheet, only;
    bool list = false;
    // hardware_concurrency may return 0 when the count is unknown, so at least one job is kept.
    unsigned jobs = std::max(1u, std::thread::hardware_concurrency());
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        // Handled at once, without fonts or catalogue, so later arguments are ignored. If path or
        // size is absent, the option falls through to the usage text.
        if (arg == "--app-icon" && i + 2 < argc) {
            // The fire block, the game's first piece, fills the icon.
            const int size = std::max(16, std::atoi(argv[i + 2]));
            Canvas canvas(size, size);
            // Maps 46 drawing units to the full canvas: a size of 92 scales by 2.
            cairo_scale(canvas.cr, size / 46.0, size / 46.0);
            paintElementalBlock(canvas.cr, kFire);
            return writeFile(argv[i + 1], encodePng(imageFromSurface(canvas.surface))) ? 0 : 1;
        }
        if (arg == "--only" && i + 1 < argc) {
            only = argv[++i];
        } else if (arg == "--jobs" && i + 1 < argc) {
            jobs = static_cast<unsigned>(std::max(1, std::atoi(argv[++i])));
        } else if (arg == "--contact-sheet" && i + 1 < argc) {
            contactSheet = argv[++i];
        } else if (arg == "--list") {
            list = true;
        } else if (!arg.empty() && arg[0] != '-' && output.empty()) {
            output = arg;
        } else {
            return usage();
        }
    }
    if (output.empty() && contactSheet.empty() && !list) {
        return usage();
    }

    // Fonts are set up once here, before the catalogue is built and before any worker starts.
    initFonts();
    Catalogue all = buildCatalogue();
    const std::set<std::string> wanted = splitNames(only);
    Catalogue chosen;
    for (Entry& e : all) {
        if (wanted.empty() || wanted.count(e.name)) {
            chosen.push_back(std::move(e));
        }
    }
    // Each wanted name should match one entry, so a smaller count reveals an unknown name: two
    // names with one match stops the run before anything is written. This relies on catalogue
    // names being unique.
    if (!wanted.empty() && chosen.size() != wanted.size()) {
        std::fprintf(stderr, "quelm-resgen-art: --only names a file the catalogue does not have\n");
        return 2;
    }

    if (list) {
        for (const Entry& e : chosen) {
            std::printf("%s\t%s\t%d\t%d\n", e.name.c_str(), kindName(e.kind), e.width, e.height);
        }
        return 0;
    }
    if (!contactSheet.empty()) {
        return writeContactSheet(chosen, contactSheet) ? 0 : 1;
    }

    std::error_code ec;
    std::filesystem::create_directories(output, ec);
    if (ec) {
        std::fprintf(stderr, "quelm-resgen-art: cannot create %s: %s\n", output.c_str(), ec.message().c_str());
        return 1;
    }
    const auto started = std::chrono::steady_clock::now();
    std::atomic<size_t> next{0};
    std::atomic<bool> failed{false};
    std::atomic<uint64_t> totalBytes{0};
    std::mutex logLock;
    auto work = [&] {
        // The atomic counter hands each index to one worker, so a slow picture does not hold up
        // the others. A worker stops once its index reaches the size; the counter ends past it.
        for (size_t i = next++; i < chosen.size(); i = next++) {
            const Entry& e = chosen[i];
            const std::vector<uint8_t> bytes = render(e);
            const std::string path = output + "/" + e.name;
            std::vector<uint8_t> existing;
            // Empty bytes count as failure, which covers an encoding error in render. A file with
            // identical content is left untouched and keeps its modification time.
            bool ok = !bytes.empty();
            if (ok && !(readFile(path, existing) && existing == bytes)) {
                ok = writeFile(path, bytes);
            }
            totalBytes += bytes.size();
            if (!ok) {
                // The lock keeps messages from different workers apart. A failure is only
                // recorded, so the remaining files are still made.
                std::lock_guard<std::mutex> guard(logLock);
                std::fprintf(stderr, "quelm-resgen-art: failed to write %s\n", path.c_str());
                failed = true;
            }
        }
    };
    std::vector<std::thread> threads;
    // No more threads than entries: 8 jobs with 3 files start 3.
    for (unsigned t = 0; t < std::min<size_t>(jobs, chosen.size()); ++t) {
        threads.emplace_back(work);
    }
    // The workers use main's locals by reference, so all must finish before the totals are read
    // and main returns.
    for (std::thread& t : threads) {
        t.join();
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    std::printf("quelm-resgen-art: %zu files, %llu bytes, %.2f s\n", chosen.size(),
                static_cast<unsigned long long>(totalBytes.load()), seconds);
    return failed ? 1 : 0;
}
