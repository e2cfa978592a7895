// Starts and stops the throw-away PostgreSQL server that the test processes of one ctest run
// share (ThrowawayPostgres::shared() reads the file this writes):
//
//   quelm_shared_postgres start FILE   starts a server and writes its folder into FILE
//   quelm_shared_postgres stop FILE    stops the server FILE names, removes it and FILE
//
// Both end with status 0 whatever happens: where no server can start, each test process tries to
// start its own and skips its PostgreSQL half with the reason, as without this.

#include "support/service/ThrowawayPostgres.h"

#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>

namespace {

// Stops and removes the server a file names (one a run that was cut short left), then the file.
void stopNamed(std::string const& file)
{
    std::string folder;
    std::getline(std::ifstream(file), folder);
    if (!folder.empty()) {
        auto server = quelm::test::ThrowawayPostgres::attach(folder);
        server->setOwned(server->available());
    }
    std::error_code error;
    std::filesystem::remove(file, error);
}

} // namespace

int main(int argc, char** argv)
{
    std::string const command = argc == 3 ? argv[1] : "";
    if (command != "start" && command != "stop") {
        std::cerr << "usage: quelm_shared_postgres start|stop FILE\n";
        return 2;
    }
    std::string const file = argv[2];
    stopNamed(file);
    if (command == "stop")
        return 0;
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
        return 0; // the server stops with `server`
    }
    server.setOwned(false);
    std::cout << "shared PostgreSQL server in " << server.folder() << "\n";
    return 0;
}
