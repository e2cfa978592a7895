#pragma once

#include <string>
#include <vector>

namespace resgen {

// One file the generator writes.
struct OutputFile
{
    enum class Kind { SoundEffect, Music, Trailer };
    std::string fileName; // with extension, exactly as the bundle needs it
    Kind kind;
};

std::vector<OutputFile> outputFiles();

struct GenerateOptions
{
    std::string outputDir;
    std::string fontPath;
    std::vector<std::string> only; // file names (with extension); empty = all
    int jobs = 1;
};

// Writes the chosen files. Returns the list of errors (empty on success).
std::vector<std::string> generate(const GenerateOptions& options);

} // namespace resgen
