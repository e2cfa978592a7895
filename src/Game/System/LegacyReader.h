#pragma once
// The one way save files are opened for reading: the keyed-binary reader when the file exists,
// else the legacy unkeyed reader on the same name without its extension (older installs).

#include "Kernel/IO/ISerializer.h"

#include <memory>
#include <string>

// Never null; a missing legacy file gives a reader that reads nothing.
[[nodiscard]] std::unique_ptr<InputSerializer> createLegacyReader(std::string const& path);
