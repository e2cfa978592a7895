/*
 * Reads a CPU list from the environment and pins a thread to it. onPlayerCpus() does this on a new
 * thread, so the caller's own affinity stays as it was.
 */
#include "PlayerCpus.h"

#include <pthread.h>

#include <cstdlib>
#include <exception>
#include <sstream>
#include <string>
#include <thread>

std::optional<cpu_set_t> playerCpus()
{
    char const* text = std::getenv("QUELM_LOAD_PLAYER_CPUS");
    if (!text || !*text)
        return std::nullopt;
    cpu_set_t set;
    CPU_ZERO(&set);
    std::istringstream list(text);
    std::string range;
    while (std::getline(list, range, ',')) {
        size_t const dash = range.find('-');
        int const first = std::atoi(range.substr(0, dash).c_str());
        // A piece without a dash is a range of one: "2-4,6" sets CPUs 2, 3, 4 and 6.
        int const last = dash == std::string::npos ? first : std::atoi(range.substr(dash + 1).c_str());
        for (int cpu = first; cpu <= last; ++cpu)
            CPU_SET(cpu, &set);
    }
    return set;
}

void moveToPlayerCpus()
{
    if (auto const cpus = playerCpus())
        ::pthread_setaffinity_np(::pthread_self(), sizeof *cpus, &*cpus);
}

void onPlayerCpus(std::function<void()> const& work)
{
    std::exception_ptr failure;
    std::thread thread([&] {
        moveToPlayerCpus();
        try {
            work();
        } catch (...) {
            // An exception leaving the thread's function would end the process, so it is kept here
            // and rethrown after the join.
            failure = std::current_exception();
        }
    });
    thread.join();
    if (failure)
        std::rethrow_exception(failure);
}
