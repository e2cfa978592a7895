#pragma once
// Start-up questions to the desktop, asked before the application exists.

#include <string>

namespace ui {

// Why no window can be opened ("" when one can): SDL's video subsystem is tried and closed.
[[nodiscard]] std::string displayProblem();
// Tells the player in a modal desktop dialog (when a display is there); returns once closed.
void showErrorDialog(const std::string& title, const std::string& message);

} // namespace ui
