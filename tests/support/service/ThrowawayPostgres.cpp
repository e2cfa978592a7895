#include "support/service/ThrowawayPostgres.h"

#include "Service/Storage/Database.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <mutex>

namespace quelm::test {

namespace {

constexpr char const* kPort = "5432";
constexpr char const* kUser = "quelm";

std::string findBinDir()
{
    std::error_code error;
    std::string best;
    for (auto const& entry : std::filesystem::directory_iterator("/usr/lib/postgresql", error)) {
        std::filesystem::path const bin = entry.path() / "bin";
        if (std::filesystem::exists(bin / "initdb") && std::filesystem::exists(bin / "pg_ctl") && bin.string() > best)
            best = bin.string();
    }
    return best;
}

} // namespace

ThrowawayPostgres::ThrowawayPostgres(bool durable)
{
    mBinDir = findBinDir();
    if (mBinDir.empty()) {
        mReason = "no PostgreSQL server programs under /usr/lib/postgresql";
        return;
    }
    char folder[] = "/tmp/quelm-pg-XXXXXX";
    if (!::mkdtemp(folder)) {
        mReason = "cannot make a temporary folder";
        return;
    }
    mFolder = folder;
    if (::geteuid() == 0) {
        // The server refuses to run as root: it runs as the system's PostgreSQL account.
        passwd const* account = ::getpwnam("postgres");
        if (!account || ::chown(folder, account->pw_uid, account->pw_gid) != 0) {
            mReason = "running as root and no usable \"postgres\" account";
            return;
        }
        mAsPostgresUser = true;
    }
    ::chmod(folder, 0700);
    std::string const data = mFolder + "/data";
    if (!run("initdb", {"-D", data, "-A", "trust", "-U", kUser, "-E", "UTF8", "--no-sync"})) {
        mReason = "initdb failed (see " + mFolder + "/log)";
        return;
    }
    std::string options = std::string("-k ") + mFolder + " -p " + kPort + " -c listen_addresses=''";
    if (!durable)
        options += " -c fsync=off -c synchronous_commit=off";
    options += " -c max_connections=300";
    // -w: pg_ctl returns once the server accepts connections.
    if (!run("pg_ctl", {"-D", data, "-w", "-t", "120", "-l", mFolder + "/server.log", "-o", options, "start"})) {
        mReason = "the server did not start (see " + mFolder + "/server.log)";
        return;
    }
    mRunning = true;
}

ThrowawayPostgres::~ThrowawayPostgres()
{
    if (mRunning)
        run("pg_ctl", {"-D", mFolder + "/data", "-m", "immediate", "-w", "stop"});
    // A server that failed to start leaves its folder and logs for a look.
    if (mRunning) {
        std::error_code error;
        std::filesystem::remove_all(mFolder, error);
    }
}

ThrowawayPostgres& ThrowawayPostgres::shared()
{
    static ThrowawayPostgres server;
    return server;
}

bool ThrowawayPostgres::run(std::string const& program, std::vector<std::string> const& arguments)
{
    std::vector<std::string> words;
    if (mAsPostgresUser)
        words = {"/usr/sbin/runuser", "-u", "postgres", "--"};
    words.push_back(mBinDir + "/" + program);
    words.insert(words.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    for (auto& word : words)
        argv.push_back(word.data());
    argv.push_back(nullptr);
    std::string const log = mFolder + "/log";
    pid_t const child = ::fork();
    if (child < 0)
        return false;
    if (child == 0) {
        int const out = ::open(log.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
        if (out >= 0) {
            ::dup2(out, 1);
            ::dup2(out, 2);
        }
        if (::chdir(mFolder.c_str()) != 0)
            ::_exit(126);
        ::execv(argv[0], argv.data());
        ::_exit(127);
    }
    int status = 0;
    while (::waitpid(child, &status, 0) < 0)
        ;
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

std::string ThrowawayPostgres::urlFor(std::string const& database) const
{
    return std::string("postgresql://") + kUser + "@/" + database + "?host=" + mFolder + "&port=" + kPort;
}

std::string ThrowawayPostgres::newDatabaseUrl()
{
    static std::mutex mutex;
    std::lock_guard lock(mutex);
    std::string const name = "service_" + std::to_string(::getpid()) + "_" + std::to_string(++mNextDatabase);
    auto admin = service::openDatabase(urlFor("postgres"));
    admin->acquire()->runScript("CREATE DATABASE " + name);
    return urlFor(name);
}

} // namespace quelm::test
