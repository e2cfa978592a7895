#pragma once

#include <iosfwd>
#include <string>

namespace resgen {

// Opens every file the generator writes in `dir` (CAF through libsndfile; the
// trailer through libavformat, decoding its video), prints one line of measurements
// per file to `out`, and every fault. Names listed in `manifest` (if given) must exist
// too. Returns the number of faults.
int verifyOutput(const std::string& dir, const std::string& manifest, std::ostream& out);

} // namespace resgen
