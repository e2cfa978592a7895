/*
 * Chooses the reader by whether the full path exists, without looking at the content, so a damaged
 * keyed file still gets the keyed reader.
 */
#include "Game/System/LegacyReader.h"

#include "Host/Foundation/FileManager.h"
#include "Kernel/IO/BinaryFileSource.h"
#include "Kernel/IO/BinaryReader.h"
#include "Kernel/IO/BinarySdbmKeyedReader.h"

namespace {

// The path with the last component's extension removed ("a/b.vyml" -> "a/b").
std::string deletingPathExtension(std::string const& path)
{
    size_t slash = path.find_last_of('/');
    size_t nameStart = slash == std::string::npos ? 0 : slash + 1;
    size_t dot = path.find_last_of('.');
    // A dot in a folder name or leading the file name starts no extension: "a.b/c" has its dot at
    // 1, before nameStart 4, so it comes back whole.
    if (dot == std::string::npos || dot <= nameStart)
        return path;
    return path.substr(0, dot);
}

} // namespace

std::unique_ptr<InputSerializer> createLegacyReader(std::string const& path)
{
    if (ns::FileManager::defaultManager().fileExistsAtPath(path)) {
        onPointer<BinarySource> source(new BinaryFileSource(path.c_str()));
        return std::make_unique<BinarySdbmKeyedReader>(source, true);
    }
    return std::make_unique<BinaryReader>(deletingPathExtension(path).c_str());
}
