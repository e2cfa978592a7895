#pragma once
// A PostgreSQL server of its own for tests and benchmarks: initialised in a temporary folder,
// run by an unprivileged user (the "postgres" account when started as root), reachable only on
// a Unix socket in that folder, and removed again on destruction. Where no server can be started
// (no PostgreSQL installed, no unprivileged account) available() is false and reason() says why.

#include <memory>
#include <string>
#include <vector>

namespace quelm::test {

class ThrowawayPostgres
{
public:
    // `durable`: keep fsync on (benchmarks); tests run without it, as only a crash of the
    // service, never of the machine, is what they check.
    // `maxConnections`: the server's limit on connections from all its clients (its own default
    // is 100).
    explicit ThrowawayPostgres(bool durable = false, int maxConnections = 300);
    ~ThrowawayPostgres();
    ThrowawayPostgres(ThrowawayPostgres const&) = delete;
    ThrowawayPostgres& operator=(ThrowawayPostgres const&) = delete;

    bool available() const { return mRunning; }
    std::string const& reason() const { return mReason; }

    // The server's data folder (its postmaster.pid names the server process).
    std::string dataFolder() const { return mFolder + "/data"; }

    // Stops the server (its sessions end) and starts it again; true once it accepts connections.
    // Also starts a server that killHard() ended (it recovers from its log first).
    bool restart();

    // Ends the server and every process of it at once with SIGKILL, as a crash would (nothing is
    // flushed or checkpointed); true once none of them runs.
    bool killHard();

    // The URL of a new, empty database on the server (its name unique among every process that
    // shares the server); `options` are CREATE DATABASE's (a locale, say), none by default.
    std::string newDatabaseUrl(std::string const& options = "");

    // The folder of the server (its socket, its data folder, its logs).
    std::string const& folder() const { return mFolder; }

    // The server another process started in `folder`; available() is false when none answers there.
    // Destruction leaves it running unless setOwned(true) is called.
    static std::unique_ptr<ThrowawayPostgres> attach(std::string const& folder);
    // Whether destruction stops the server and removes its folder (true for a server this object
    // started): a server left running is then another process's to stop.
    void setOwned(bool owned) { mOwned = owned; }

    // One server for the whole process, started on first use. Under ctest every test process
    // shares the one the run started (the build tree's file QUELM_SHARED_POSTGRES_FILE names its
    // folder, see tests/support/service/SharedPostgres.cpp): starting a server of its own took
    // each test seconds on a loaded machine. Each test still works in a fresh database of its own.
    static ThrowawayPostgres& shared();

private:
    ThrowawayPostgres(std::string folder, std::string binDir);
    // Copies a cluster made once for this server version and user into `data`: initdb takes
    // seconds, the copy a fraction of one, and every test process starts a server of its own.
    bool copyTemplateCluster(std::string const& data);
    // Runs a server program (or an absolute path) as the server's user.
    bool run(std::string const& program, std::vector<std::string> const& arguments);
    std::string urlFor(std::string const& database) const;

    std::string mBinDir;
    std::string mFolder;
    bool mAsPostgresUser = false;
    bool mRunning = false;
    bool mOwned = true;
    std::string mReason;
    int mNextDatabase = 0;
};

} // namespace quelm::test
