#pragma once
// Start-up questions to the desktop, asked before the application exists.

#include <string>

namespace ui {

// Why no window can be opened ("" when one can): SDL's video subsystem is tried and closed.
[[nodiscard]] std::string displayProblem();
// Tells the player in a window of the program's own (when a display is there: no desktop dialog
// helper is needed); returns once the player closed it.
void showErrorDialog(const std::string& title, const std::string& message);

} // namespace ui
