/*
 * Loads libsndfile at run time and gathers its entry points into one table, which callers get
 * complete or not at all.
 */
#include "Host/AudioToolbox/SndfileLibrary.h"

#include "Host/Foundation/DynamicLibrary.h"
#include "Host/Foundation/Log.h"

#include <optional>

namespace audio {

namespace {

constexpr const char* kLibraryName = "libsndfile.so.1";

std::optional<SndfileLibrary> load()
{
    ns::DynamicLibrary file(kLibraryName);
    SndfileLibrary library{};
    file.take(library.open, "sf_open");
    file.take(library.open_virtual, "sf_open_virtual");
    file.take(library.close, "sf_close");
    file.take(library.seek, "sf_seek");
    file.take(library.readf_short, "sf_readf_short");
    if (!file.usable()) {
        ns::logError("audio: %s; only 16-bit PCM CAF files can be read", file.problem().c_str());
        return std::nullopt;
    }
    return library;
}

} // namespace

const SndfileLibrary* SndfileLibrary::shared()
{
    // The outcome is kept for the life of the process, failure included: a failed load is not
    // tried again.
    static const std::optional<SndfileLibrary> library = load();
    return library ? &*library : nullptr;
}

} // namespace audio
