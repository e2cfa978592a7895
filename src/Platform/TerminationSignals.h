#pragma once
// SIGINT, SIGTERM and SIGHUP end the run as closing the window does (the game saves, then
// quits). The handler only writes a byte to a pipe; the main run loop watches the pipe, so a
// signal is seen at once and nothing polls for one meanwhile. A signal that comes before the
// watch exists is kept in the pipe and seen when it starts.

#include "Host/Foundation/RunLoop.h"

#include <functional>

// Installs the handlers (once, early in main).
void installTerminationSignals();

class TerminationSignalWatch final : public ns::RunLoop::Source
{
public:
    // Watches on the calling thread's run loop; `terminate` runs there at a signal.
    explicit TerminationSignalWatch(std::function<void()> terminate);
    ~TerminationSignalWatch() override;
    TerminationSignalWatch(const TerminationSignalWatch&) = delete;
    TerminationSignalWatch& operator=(const TerminationSignalWatch&) = delete;

    std::chrono::steady_clock::time_point prepare(std::vector<pollfd>& descriptors) override;
    void perform(std::span<const pollfd> descriptors) override;

private:
    ns::RunLoop& m_loop;
    std::function<void()> m_terminate;
};
