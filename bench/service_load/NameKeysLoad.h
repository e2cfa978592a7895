#pragma once
// The start-up that makes the names' keys: 100,000 stored names without keys (a database of a
// build from before them), then the same names again when the keys were made by another recipe.

#include <string>

void runNameKeys(char const* label, std::string const& url);
