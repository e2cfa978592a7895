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
    // Reached but not usable: damaged, or refused as it is (not this service's, say).
    kExitDatabaseRefused = 6,
    // Its schema is newer than this program knows: left untouched for the newer program.
    kExitDatabaseNewer = 7,
};

int runServiceProgram(int argc, char** argv);

} // namespace quelm::service
