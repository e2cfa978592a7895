/*
 * Keeps one process-wide clipboard behind a mutex, served by installed callbacks or else by a
 * string in memory.
 */
#include "Host/UIKit/Pasteboard.h"

#include <mutex>

namespace ui {

namespace {

struct State
{
    std::mutex lock;
    Pasteboard::System system;
    std::string memory;
};

State& state()
{
    static State shared;
    return shared;
}

} // namespace

std::string Pasteboard::text()
{
    State& s = state();
    // The callback runs under this lock, so it must not call Pasteboard itself.
    std::lock_guard<std::mutex> guard(s.lock);
    return s.system.read ? s.system.read() : s.memory;
}

void Pasteboard::setText(const std::string& text)
{
    State& s = state();
    std::lock_guard<std::mutex> guard(s.lock);
    if (s.system.write)
        s.system.write(text);
    else
        s.memory = text;
}

void Pasteboard::useSystem(System system)
{
    State& s = state();
    std::lock_guard<std::mutex> guard(s.lock);
    // Half a pair counts as none: reads and writes must share one store.
    if (!system.read || !system.write)
        system = {};
    s.system = std::move(system);
}

} // namespace ui
