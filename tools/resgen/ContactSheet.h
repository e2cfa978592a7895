#pragma once
// One PNG showing every chosen picture as a labelled thumbnail, for judging the look by eye.

#include "Catalogue.h"

#include <string>

namespace resgen {

bool writeContactSheet(const Catalogue& entries, const std::string& path);

} // namespace resgen
