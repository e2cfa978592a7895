#pragma once
// Per-user folders. QUELM_HOME, when set and not empty, holds all per-user state (tests point
// it at a temporary folder); otherwise $XDG_DATA_HOME/quelm (default ~/.local/share/quelm).
// Both functions create the folder (mode 0700) when missing and return its path without a
// trailing slash; a folder that cannot be made is logged and its path returned anyway.

#include <string>

namespace ns {

// Where save files and the disk cache live: <user state>/Documents.
[[nodiscard]] std::string documentsDirectory();
// QUELM_HOME itself, or $XDG_DATA_HOME/quelm.
[[nodiscard]] std::string userStateDirectory();
// Why the per-user folders cannot hold saves ("" when they can): creates them quietly and
// writes and removes a probe file in the documents folder. The text names the folder.
[[nodiscard]] std::string stateFolderProblem();

} // namespace ns
