#pragma once
// Texts in replies are percent-escaped as the game escapes parameters, which its reply reader
// undoes; numbers and flags go as they are.

#include <string>

namespace quelm::service {
std::string wireText(std::string const& text);
}
