/*
 * Turns signals, which may interrupt the program anywhere, into an ordinary callback on a run
 * loop. Handler and watch share one process-wide pipe, so installTerminationSignals() must run
 * before a watch is constructed; otherwise the watch does not join the loop.
 */
#include "Platform/TerminationSignals.h"

#include "Host/Foundation/Log.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>

namespace {

// Stays at -1 until pipe2 succeeds, which marks that no pipe exists.
int cgSignalPipe[2] = {-1, -1};

void onTerminationSignal(int)
{
    // The interrupted code may be about to read errno, which write can change.
    int const saved = errno;
    char const byte = 1;
    (void)!::write(cgSignalPipe[1], &byte, 1);
    errno = saved;
}

} // namespace

void installTerminationSignals()
{
    if (cgSignalPipe[0] < 0 && ::pipe2(cgSignalPipe, O_NONBLOCK | O_CLOEXEC) != 0) {
        ns::logWarning("no pipe for termination signals (errno %d): they end the program at once", errno);
        return;
    }
    std::signal(SIGINT, onTerminationSignal);
    std::signal(SIGTERM, onTerminationSignal);
    // A closed terminal or ended session: save and quit as for SIGTERM.
    std::signal(SIGHUP, onTerminationSignal);
}

TerminationSignalWatch::TerminationSignalWatch(std::function<void()> terminate)
    : m_loop(ns::RunLoop::current()), m_terminate(std::move(terminate))
{
    if (cgSignalPipe[0] >= 0)
        m_loop.addSource(this);
}

TerminationSignalWatch::~TerminationSignalWatch() { m_loop.removeSource(this); }

std::chrono::steady_clock::time_point TerminationSignalWatch::prepare(std::vector<pollfd>& descriptors)
{
    // Must stay the first descriptor added, as perform() reads the front one.
    descriptors.push_back({cgSignalPipe[0], POLLIN, 0});
    return std::chrono::steady_clock::time_point::max();
}

void TerminationSignalWatch::perform(std::span<const pollfd> descriptors)
{
    if (descriptors.empty() || descriptors.front().revents == 0)
        return;
    char bytes[16];
    // Empties the pipe, so several signals cause one call; O_NONBLOCK makes the last read fail
    // instead of hanging.
    while (::read(cgSignalPipe[0], bytes, sizeof bytes) > 0) {
    }
    ns::logInfo("a termination signal came: saving and quitting");
    m_terminate();
}
