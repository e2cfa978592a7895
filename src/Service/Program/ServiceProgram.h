#pragma once
// quelm-service's command line: options, start-up checks in order (address, certificate,
// database and its schema), then serving until SIGINT or SIGTERM.

namespace quelm::service {

// Exit statuses, each for one kind of failed start.
enum ExitStatus : int {
    kExitOk = 0,
    kExitFailure = 1,
    kExitUsage = 2,
    kExitBadAddress = 3,
    kExitDatabaseUnreachable = 4,
    kExitBadCertificate = 5,
};

int runServiceProgram(int argc, char** argv);

} // namespace quelm::service
