#pragma once
// Starting a program from a test the way a user does: no shell between, the test's environment.

#include <string>
#include <vector>

namespace quelm::test {

// Runs `arguments[0]` with the rest as its arguments and waits for it; its exit status, or -1
// when it could not be started or did not exit by itself.
int runProgram(std::vector<std::string> arguments);

} // namespace quelm::test
