#pragma once
// The quelm-service program started as a separate process (no shell): its port is read from the
// line it prints once it listens; it can be stopped, or killed without warning.

#include <string>
#include <vector>

namespace quelm::test {

class ServiceProcess
{
public:
    // Starts `program` with `arguments`; waits for its "listening on" line (or its end). Its
    // standard error goes to the file `errorLog` when one is named (made or emptied first).
    ServiceProcess(std::string const& program, std::vector<std::string> const& arguments,
                   std::string const& errorLog = "");
    ~ServiceProcess();
    ServiceProcess(ServiceProcess const&) = delete;
    ServiceProcess& operator=(ServiceProcess const&) = delete;

    // 0 when the program ended before it listened.
    int port() const { return mPort; }
    // The whole first line it printed ("" when none).
    std::string const& firstLine() const { return mFirstLine; }
    int pid() const { return mPid; }

    void killHard();
    // SIGTERM, then waits; the exit status (-1 for a signal).
    int stop();

private:
    int mPid = -1;
    int mPort = 0;
    std::string mFirstLine;
};

} // namespace quelm::test
