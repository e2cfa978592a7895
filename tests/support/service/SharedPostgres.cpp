// Starts the throw-away PostgreSQL server that the test processes of one ctest run share
// (ThrowawayPostgres::shared() reads the file this writes):
//
//   quelm_shared_postgres FILE
//
// writes the server's folder into FILE and leaves a watcher behind that stops the server, removes
// its folder and the file once the ctest run that started this has ended, however it ends. (A
// cleanup test would do the same, but ctest would then start every test that needs the server
// before any other, the longest plays last.) Ends with status 0 whatever happens: where no server
// can start, each test process tries to start its own and skips its PostgreSQL half with the
// reason, as without this.

#include "support/service/ThrowawayPostgres.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>

namespace {

// Returns once the process `pid` has ended.
void awaitEnd(pid_t pid)
{
    // By system call: the C library's declaration lacks C linkage in C++.
    int const fd = static_cast<int>(::syscall(SYS_pidfd_open, pid, 0));
    if (fd >= 0) {
        pollfd end{fd, POLLIN, 0};
        while (::poll(&end, 1, -1) < 0 && errno == EINTR) {
        }
        ::close(fd);
        return;
    }
    while (::kill(pid, 0) == 0 || errno == EPERM)
        ::sleep(1);
}

// The watcher: detached from the run's session and output (ctest reads this test's output until
// every holder has closed it).
void watchOver(quelm::test::ThrowawayPostgres& server, pid_t run, std::string const& file)
{
    ::setsid();
    int const nothing = ::open("/dev/null", O_RDWR);
    for (int fd : {0, 1, 2})
        ::dup2(nothing, fd);
    awaitEnd(run);
    // Left to a later run that started its own meanwhile.
    std::string named;
    std::getline(std::ifstream(file), named);
    if (named == server.folder()) {
        std::error_code error;
        std::filesystem::remove(file, error);
    }
    server.setOwned(true); // stopped and removed as `server` ends
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::cerr << "usage: quelm_shared_postgres FILE\n";
        return 2;
    }
    std::string const file = argv[1];
    pid_t const run = ::getppid();
    // Room for the connection pools of every test running at once.
    quelm::test::ThrowawayPostgres server(false, 1000);
    if (!server.available()) {
        std::cout << "no shared PostgreSQL server: " << server.reason() << "\n";
        return 0;
    }
    std::error_code error;
    std::filesystem::create_directories(std::filesystem::path(file).parent_path(), error);
    std::ofstream named(file);
    named << server.folder() << "\n";
    named.close();
    if (!named) {
        std::cout << "no shared PostgreSQL server: cannot write " << file << "\n";
        return 0; // the server stops as `server` ends
    }
    std::cout << "shared PostgreSQL server in " << server.folder() << "\n" << std::flush;
    server.setOwned(false);
    pid_t const watcher = ::fork();
    if (watcher == 0) {
        watchOver(server, run, file);
        return 0;
    }
    if (watcher < 0) {
        std::filesystem::remove(file, error);
        server.setOwned(true);
    }
    return 0;
}
