#include "RunProgram.h"

#include <cstdlib>
#include <spawn.h>
#include <sys/wait.h>

extern char** environ;

namespace quelm::test {

int runProgram(std::vector<std::string> arguments)
{
    std::vector<char*> argv;
    for (auto& a : arguments)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    // The program runs without its pop-up tutorials unless the test asks for them ("0").
    setenv("QUELM_NO_TUTORIALS", "1", 0);
    // ... and passes the first-launch screens unattended unless the test asks for them ("").
    setenv("QUELM_TEST_CHARACTER", "Ravo", 0);
    pid_t pid = 0;
    if (posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0)
        return -1;
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

} // namespace quelm::test
