// quelm-resgen-sound: writes every sound effect, music stream and the opening trailer
// of the bundle, or checks a folder of them (--verify).

#include "Generator.h"
#include "trailer/Trailer.h"
#include "verify/Verify.h"

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <string>
#include <thread>

namespace {

const char* kDefaultFont = "/usr/share/fonts/truetype/blankenburg/Blankenburg_UNZ1A.ttf";

// Returns 2 so that callers can hand it on as the exit status, distinct from the 1 used for a
// failed run.
int usage()
{
    std::cerr << "usage: quelm-resgen-sound [--font <ttf>] [--jobs <n>] [--only <file>]... <output-dir>\n"
                 "       quelm-resgen-sound --verify <dir> [--manifest <file>]\n"
                 "       quelm-resgen-sound --list\n"
                 "       quelm-resgen-sound [--font <ttf>] --still <seconds> <png>   (one trailer picture)\n";
    return 2;
}

} // namespace

int main(int argc, char** argv)
{
    resgen::GenerateOptions options;
    options.fontPath = kDefaultFont;
    // hardware_concurrency() may return 0 when the count is unknown, so it is raised to 1 before
    // the cap of 4 applies: 0 gives 1, 2 stays 2 and 16 gives 4.
    options.jobs = static_cast<int>(std::min(4u, std::max(1u, std::thread::hardware_concurrency())));
    std::string verifyDir, manifest, stillAt;
    bool list = false;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        // Takes the next argument by advancing the loop's own i, captured by reference, so the
        // loop does not read the value again as an option or folder. With nothing left it ends the
        // program with status 2.
        auto value = [&]() -> std::string {
            if (i + 1 >= argc) {
                std::cerr << arg << " needs a value\n";
                std::exit(usage());
            }
            return argv[++i];
        };
        // The dash test follows the known options, so it catches just the unknown ones. The first
        // bare argument fills outputDir and a second one is a usage error.
        if (arg == "--font")
            options.fontPath = value();
        else if (arg == "--jobs")
            options.jobs = std::atoi(value().c_str());
        else if (arg == "--only")
            options.only.push_back(value());
        else if (arg == "--verify")
            verifyDir = value();
        else if (arg == "--manifest")
            manifest = value();
        else if (arg == "--still")
            stillAt = value();
        else if (arg == "--list")
            list = true;
        else if (!arg.empty() && arg[0] == '-')
            return usage();
        else if (options.outputDir.empty())
            options.outputDir = arg;
        else
            return usage();
    }
    if (list) {
        for (const resgen::OutputFile& f : resgen::outputFiles())
            std::cout << f.fileName << "\n";
        return 0;
    }
    // Handled before the outputDir check because --verify brings its own folder. Any non-zero
    // result becomes exit status 1.
    if (!verifyDir.empty())
        return resgen::verifyOutput(verifyDir, manifest, std::cout) == 0 ? 0 : 1;
    if (options.outputDir.empty())
        return usage();
    // In this mode outputDir holds the path of the picture, so the branch must return before
    // create_directories makes a folder of that name.
    if (!stillAt.empty()) {
        std::string error = resgen::writeTrailerStill(options.outputDir, options.fontPath, std::atof(stillAt.c_str()));
        if (!error.empty())
            std::cerr << "quelm-resgen-sound: " << error << "\n";
        return error.empty() ? 0 : 1;
    }

    std::error_code ec;
    std::filesystem::create_directories(options.outputDir, ec);
    auto start = std::chrono::steady_clock::now();
    std::vector<std::string> errors = resgen::generate(options);
    double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    for (const std::string& e : errors)
        std::cerr << "quelm-resgen-sound: " << e << "\n";
    if (!errors.empty())
        return 1;
    std::cout << "quelm-resgen-sound: wrote "
              << (options.only.empty() ? resgen::outputFiles().size() : options.only.size()) << " files in " << seconds
              << " s\n";
    return 0;
}
