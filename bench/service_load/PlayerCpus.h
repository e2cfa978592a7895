#pragma once
// The simulated clients' CPUs: QUELM_LOAD_PLAYER_CPUS (a CPU list such as "2-4,6") puts their
// threads there, away from the service and its PostgreSQL, which keep the CPUs the process was
// started on (so instances are started from a thread that was not moved).

#include <sched.h>

#include <functional>
#include <optional>

// The CPUs of QUELM_LOAD_PLAYER_CPUS; none when it is not set.
std::optional<cpu_set_t> playerCpus();

// Moves the calling thread onto the players' CPUs (nothing when they are not set).
void moveToPlayerCpus();

// Runs `work` on a thread of its own on the players' CPUs and waits for it.
void onPlayerCpus(std::function<void()> const& work);
