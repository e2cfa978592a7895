#include "support/service/ServiceProcess.h"

#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace quelm::test {

ServiceProcess::ServiceProcess(std::string const& program, std::vector<std::string> const& arguments,
                               std::string const& errorLog)
{
    int pipeEnds[2];
    if (::pipe(pipeEnds) != 0)
        return;
    std::vector<std::string> words{program};
    words.insert(words.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    for (auto& word : words)
        argv.push_back(word.data());
    argv.push_back(nullptr);
    mPid = ::fork();
    if (mPid == 0) {
        if (!errorLog.empty()) {
            int const log = ::open(errorLog.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
            if (log < 0 || ::dup2(log, 2) < 0)
                ::_exit(127);
        }
        ::dup2(pipeEnds[1], 1);
        ::close(pipeEnds[0]);
        ::close(pipeEnds[1]);
        ::execv(argv[0], argv.data());
        ::_exit(127);
    }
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
