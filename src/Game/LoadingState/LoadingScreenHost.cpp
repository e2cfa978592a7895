/*
 * Keeps the installed host in an atomic pointer and falls back to a default object, so current()
 * always has a host to return.
 */
#include "Game/LoadingState/LoadingScreenHost.h"

#include <atomic>

namespace {

LoadingScreenHost cgDefaultHost;
std::atomic<LoadingScreenHost*> cgInstalledHost{nullptr};

} // namespace

LoadingScreenHost& LoadingScreenHost::current()
{
    LoadingScreenHost* host = cgInstalledHost.load();
    return host ? *host : cgDefaultHost;
}

void LoadingScreenHost::install(LoadingScreenHost* host) { cgInstalledHost.store(host); }
