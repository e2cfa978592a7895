#include "support/service/ServiceProcess.h"

#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

namespace quelm::test {

ServiceProcess::ServiceProcess(std::string const& program, std::vector<std::string> const& arguments,
                               std::string const& errorLog)
{
    int pipeEnds[2];
    if (::pipe2(pipeEnds, O_CLOEXEC) != 0)
        return;
    std::vector<std::string> words{program};
    words.insert(words.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    for (auto& word : words)
        argv.push_back(word.data());
    argv.push_back(nullptr);
    // Spawned, not forked: a fork copies the page tables of this large (sanitized) process and
    // its writes fault on the shared pages until the child replaces itself.
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (!errorLog.empty())
        posix_spawn_file_actions_addopen(&actions, 2, errorLog.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], 1);
    pid_t child = -1;
    if (::posix_spawn(&child, argv[0], &actions, nullptr, argv.data(), environ) == 0)
        mPid = child;
    posix_spawn_file_actions_destroy(&actions);
    ::close(pipeEnds[1]);
    // Blocks until the program prints its line or ends (end of file).
    char c = 0;
    while (::read(pipeEnds[0], &c, 1) == 1 && c != '\n')
        mFirstLine += c;
    ::close(pipeEnds[0]);
    size_t const colon = mFirstLine.rfind(':');
    if (mFirstLine.find("listening on") != std::string::npos && colon != std::string::npos)
        mPort = std::atoi(mFirstLine.c_str() + colon + 1);
}

ServiceProcess::~ServiceProcess()
{
    if (mPid > 0)
        killHard();
}

void ServiceProcess::killHard()
{
    if (mPid <= 0)
        return;
    ::kill(mPid, SIGKILL);
    int status = 0;
    ::waitpid(mPid, &status, 0);
    mPid = -1;
}

int ServiceProcess::stop()
{
    if (mPid <= 0)
        return -1;
    ::kill(mPid, SIGTERM);
    int status = 0;
    ::waitpid(mPid, &status, 0);
    mPid = -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

} // namespace quelm::test
