#include "support/service/ThrowawayPostgres.h"

#include "Service/Storage/Database.h"

#include <fcntl.h>
#include <poll.h>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <mutex>
#include <random>

namespace quelm::test {

namespace {

constexpr char const* kPort = "5432";
constexpr char const* kUser = "quelm";

// How every cluster is made; the template's name carries a hash of it.
constexpr char const* kInitOptions[] = {"-A", "trust", "-U", kUser, "-E", "UTF8", "--no-sync"};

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

ThrowawayPostgres::ThrowawayPostgres(bool durable, int maxConnections)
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
    if (!copyTemplateCluster(data)) {
        std::vector<std::string> arguments = {"-D", data};
        arguments.insert(arguments.end(), std::begin(kInitOptions), std::end(kInitOptions));
        if (!run("initdb", arguments)) {
            mReason = "initdb failed (see " + mFolder + "/log)";
            return;
        }
    }
    std::string options = std::string("-k ") + mFolder + " -p " + kPort + " -c listen_addresses=''";
    if (!durable)
        options += " -c fsync=off -c synchronous_commit=off";
    options += " -c max_connections=" + std::to_string(maxConnections);
    // -w: pg_ctl returns once the server accepts connections.
    if (!run("pg_ctl", {"-D", data, "-w", "-t", "120", "-l", mFolder + "/server.log", "-o", options, "start"})) {
        mReason = "the server did not start (see " + mFolder + "/server.log)";
        return;
    }
    mRunning = true;
}

ThrowawayPostgres::ThrowawayPostgres(std::string folder, std::string binDir)
    : mBinDir(std::move(binDir)), mFolder(std::move(folder)), mOwned(false)
{}

std::unique_ptr<ThrowawayPostgres> ThrowawayPostgres::attach(std::string const& folder)
{
    std::unique_ptr<ThrowawayPostgres> server(new ThrowawayPostgres(folder, findBinDir()));
    passwd const* account = ::geteuid() == 0 ? ::getpwnam("postgres") : nullptr;
    server->mAsPostgresUser = account != nullptr;
    uid_t const owner = account ? account->pw_uid : ::geteuid();
    // Only a folder the server's own user made and nobody else can write: its socket is trusted
    // with the tests' data.
    struct stat info
    {
    };
    if (server->mBinDir.empty() || ::lstat(folder.c_str(), &info) != 0 || !S_ISDIR(info.st_mode) ||
        info.st_uid != owner || (info.st_mode & 077) != 0) {
        server->mReason = "no server of ours in " + folder;
        return server;
    }
    server->mRunning = server->run("pg_ctl", {"-D", folder + "/data", "status"});
    if (!server->mRunning)
        server->mReason = "no server runs in " + folder;
    return server;
}

ThrowawayPostgres::~ThrowawayPostgres()
{
    if (mRunning && mOwned)
        run("pg_ctl", {"-D", mFolder + "/data", "-m", "immediate", "-w", "stop"});
    // A server that failed to start leaves its folder and logs for a look.
    if (mRunning && mOwned) {
        std::error_code error;
        std::filesystem::remove_all(mFolder, error);
    }
}

bool ThrowawayPostgres::restart()
{
    // pg_ctl starts the server again with the options it was started with.
    return mRunning && run("pg_ctl", {"-D", mFolder + "/data", "-m", "fast", "-w", "-t", "120", "-l",
                                      mFolder + "/server.log", "restart"});
}

namespace {

// The parent of a process; 0 when there is no such process.
long parentOf(pid_t pid)
{
    std::ifstream file("/proc/" + std::to_string(pid) + "/stat");
    std::string const stat((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    size_t const close = stat.rfind(')');
    if (close == std::string::npos || close + 4 > stat.size())
        return 0;
    long parent = 0;
    char state = 0;
    std::sscanf(stat.c_str() + close + 2, "%c %ld", &state, &parent);
    return parent;
}

} // namespace

bool ThrowawayPostgres::killHard()
{
    std::string const pidPath = dataFolder() + "/postmaster.pid";
    std::ifstream pidFile(pidPath);
    long postmaster = 0;
    pidFile >> postmaster;
    if (!mRunning || postmaster <= 0)
        return false;
    std::vector<pid_t> processes{static_cast<pid_t>(postmaster)};
    std::error_code error;
    for (auto const& entry : std::filesystem::directory_iterator("/proc", error)) {
        std::string const name = entry.path().filename().string();
        if (!name.empty() && name.find_first_not_of("0123456789") == std::string::npos &&
            parentOf(std::stoi(name)) == postmaster)
            processes.push_back(std::stoi(name));
    }
    // Held by descriptor: a process that ends meanwhile cannot hand its number to another one.
    std::vector<pollfd> ends;
    for (pid_t pid : processes) {
        // By system call: the C library's declarations of these lack C linkage in C++.
        int const fd = static_cast<int>(::syscall(SYS_pidfd_open, pid, 0));
        if (fd < 0)
            continue; // already gone
        ::syscall(SYS_pidfd_send_signal, fd, SIGKILL, nullptr, 0);
        ends.push_back({fd, POLLIN, 0});
    }
    // SIGKILL cannot be caught: each descriptor reads as ended within moments. The guard is far
    // beyond any loaded machine.
    bool allEnded = true;
    for (pollfd& end : ends) {
        allEnded = allEnded && ::poll(&end, 1, 60'000) == 1;
        ::close(end.fd);
    }
    if (!allEnded)
        return false;
    // Ended, but each may stay a zombie until whoever adopted it reaps it, and pg_ctl and the
    // next server take a zombie postmaster for a server still running: the lock files of the
    // server that is gone (its data folder's and its socket's) go now.
    std::filesystem::remove(pidPath, error);
    std::filesystem::remove(mFolder + "/.s.PGSQL." + kPort + ".lock", error);
    return true;
}

ThrowawayPostgres& ThrowawayPostgres::shared()
{
    static std::unique_ptr<ThrowawayPostgres> const server = [] {
#ifdef QUELM_SHARED_POSTGRES_FILE
        std::string folder;
        std::getline(std::ifstream(QUELM_SHARED_POSTGRES_FILE), folder);
        if (!folder.empty())
            if (auto running = attach(folder); running->available())
                return running;
#endif
        return std::make_unique<ThrowawayPostgres>();
    }();
    return *server;
}

bool ThrowawayPostgres::copyTemplateCluster(std::string const& data)
{
    std::string options;
    for (char const* option : kInitOptions)
        options += std::string(option) + " ";
    std::string const version = std::filesystem::path(mBinDir).parent_path().filename().string();
    std::string const shared = "/tmp/quelm-pg-template-" + version + "-" + std::to_string(::geteuid()) + "-" +
                               std::to_string(std::hash<std::string>{}(options)&0xffffff);
    passwd const* account = mAsPostgresUser ? ::getpwnam("postgres") : nullptr;
    if (mAsPostgresUser && !account)
        return false;
    uid_t const owner = account ? account->pw_uid : ::geteuid();
    gid_t const group = account ? account->pw_gid : ::getegid();
    // Used only when the server's own user made it and nobody else can write it: the server
    // would run whatever settings a planted cluster held.
    auto usable = [&] {
        struct stat info
        {
        };
        return ::lstat(shared.c_str(), &info) == 0 && S_ISDIR(info.st_mode) && info.st_uid == owner &&
               (info.st_mode & 077) == 0 && std::filesystem::exists(shared + "/data/PG_VERSION");
    };
    if (!usable()) {
        // Made aside and renamed into place whole; a process that loses the race drops its own.
        char aside[] = "/tmp/quelm-pg-template-new-XXXXXX";
        if (!::mkdtemp(aside) || ::chown(aside, owner, group) != 0 || ::chmod(aside, 0700) != 0)
            return false;
        std::vector<std::string> arguments = {"-D", std::string(aside) + "/data"};
        arguments.insert(arguments.end(), std::begin(kInitOptions), std::end(kInitOptions));
        bool const made = run("initdb", arguments);
        if (!made || ::rename(aside, shared.c_str()) != 0) {
            // Another process put its template in place first, or the name is taken by a folder
            // not to be trusted: the cluster just made serves this server alone.
            bool const moved = made && ::rename((std::string(aside) + "/data").c_str(), data.c_str()) == 0;
            std::error_code error;
            std::filesystem::remove_all(aside, error);
            return moved;
        }
    }
    if (run("/bin/cp", {"-a", shared + "/data", data}))
        return true;
    std::error_code error;
    std::filesystem::remove_all(data, error); // initdb wants the folder empty
    return false;
}

bool ThrowawayPostgres::run(std::string const& program, std::vector<std::string> const& arguments)
{
    std::vector<std::string> words;
    if (mAsPostgresUser)
        words = {"/usr/sbin/runuser", "-u", "postgres", "--"};
    words.push_back(program.starts_with('/') ? program : mBinDir + "/" + program);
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

std::string ThrowawayPostgres::newDatabaseUrl(std::string const& options)
{
    static std::mutex mutex;
    std::lock_guard lock(mutex);
    // Processes sharing the server may get the same process number in turn.
    static std::string const process = [] {
        std::random_device random;
        return std::to_string(::getpid()) + "_" + std::to_string(random() % 1000000);
    }();
    std::string const name = "service_" + process + "_" + std::to_string(++mNextDatabase);
    auto admin = service::openDatabase(urlFor("postgres"));
    admin->acquire()->runScript("CREATE DATABASE " + name + (options.empty() ? "" : " " + options));
    return urlFor(name);
}

} // namespace quelm::test
