/*
 * Runs the service process from command line to shutdown. Options are first collected as text,
 * then checked and turned into settings, and only then is the database opened and migrated. The
 * front end is bound before the reset settings are handed over, because the default link address
 * needs the real port. Serving then blocks the main thread while a second thread waits for a stop
 * signal. A failed start prints one line to stderr and returns its exit status, so cheap checks on
 * options and files come before anything that touches the database.
 */
#include "Service/Program/ServiceProgram.h"

#include "Service/Auth/Secrets.h"
#include "Service/Core/DatabaseOutageLog.h"
#include "Service/Core/WebService.h"
#include "Service/FrontEnd/HttpFrontEnd.h"
#include "Service/FrontEnd/OpenConnections.h"
#include "Service/Storage/Migrations.h"

#include "Host/Foundation/LogProgramName.h"

#include <pthread.h>
#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <optional>
#include <string>
#include <thread>

#ifndef QUELM_VERSION
// Used when the build defines no version.
#define QUELM_VERSION "0"
#endif

namespace quelm::service {

namespace {

// The defaults named here are literal text, while several of the real ones come from constants in
// other headers: a changed default must be changed in both places.
char const* const kUsage =
    "Usage: quelm-service --database URL [--listen ADDR:PORT] [--tls-cert FILE --tls-key FILE]\n"
    "                     [--smtp-url URL --mail-from ADDRESS [--smtp-login-file FILE]] [--public-url URL]\n"
    "                     [--reset-requests-per-address N] [--reset-mails-per-minute N]\n"
    "                     [--database-connections N] [--hashing-slots N] [--max-connections N]\n"
    "                     [--proxy-protocol-from CIDR[,CIDR...]]\n"
    "\n"
    "The Quelm web service: accounts, characters, friends, walls, news and the arena.\n"
    "\n"
    "  --database URL     sqlite:PATH (one file, made when missing) or postgresql://...\n"
    "  --listen ADDR:PORT address to serve on (default 127.0.0.1:8443; port 0 picks a free one)\n"
    "  --tls-cert FILE    certificate chain (PEM) for HTTPS\n"
    "  --tls-key FILE     its private key (PEM)\n"
    "  --smtp-url URL     the mail relay for forgotten passwords: smtp://HOST[:PORT] (STARTTLS is\n"
    "                     required unless the relay is on a loopback address) or smtps://HOST[:PORT]\n"
    "  --mail-from ADDRESS  the sender of that mail\n"
    "  --smtp-login-file FILE  one line USER:PASSWORD for the relay's login (keep it private)\n"
    "  --public-url URL   the service's address as players reach it, used in the mailed links\n"
    "                     (default: the address it listens on)\n"
    "  --reset-requests-per-address N  forgotten-password requests one client address (IPv6: its\n"
    "                     /64) makes in an hour (default 20); later ones are answered alike and\n"
    "                     do nothing\n"
    "  --reset-mails-per-minute N  forgotten-password mails all instances send in a minute at\n"
    "                     most (default 60); more wait in the outbox\n"
    "  --database-connections N  database connections this instance opens at most (default 20;\n"
    "                     a request waits up to 5 s for one, else gets 503): all instances together\n"
    "                     must stay below the database server's limit (PostgreSQL: max_connections)\n"
    "  --hashing-slots N  password hashes run at once, 64 MiB each (default 2)\n"
    "  --max-connections N  open connections as a whole; past them the one that has waited\n"
    "                     longest for its request is dropped (default: the open-file limit less\n"
    "                     the database connections' files, 3 each on SQLite and 1 on PostgreSQL,\n"
    "                     and 256 more kept for other files, at most 4096)\n"
    "  --proxy-protocol-from CIDR[,CIDR...]  load balancers (10.0.0.0/8, 2001:db8::/32) whose\n"
    "                     connections start with a PROXY protocol header (version 1 or 2): the\n"
    "                     client address it names counts for every per-address limit and log line;\n"
    "                     a connection from them without one is closed; from anywhere else such a\n"
    "                     header is not taken (it is a malformed request)\n"
    "  --help             this text\n"
    "  --version          the program's version\n"
    "\n"
    "Without a certificate the service speaks plain HTTP, and only on a loopback address.\n"
    "Without --smtp-url no mail is sent: a forgotten password is answered that mail is not set up.\n"
    "Exit statuses: 2 bad options, 3 bad or busy address, 4 database unreachable,\n"
    "5 certificate or key unreadable, 6 database damaged or refused, 7 database newer than this\n"
    "program.\n";

// Hands the status back so that a caller can report and leave in one return statement.
int fail(int status, std::string const& message)
{
    std::fprintf(stderr, "quelm-service: %s\n", message.c_str());
    return status;
}

// Only tells whether the file may be opened for reading; whether it holds a usable certificate or
// key shows when the front end binds.
bool readable(std::string const& path) { return ::access(path.c_str(), R_OK) == 0; }

// A whole decimal number from 1 to `most`; none otherwise.
std::optional<size_t> countOption(std::string const& text, size_t most)
{
    size_t value = 0;
    auto const [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // from_chars stops at the first other character without an error, so "20x" is caught only by
    // comparing the end. A number too large for size_t comes back as an error, and a sign or
    // leading blank is no digit and fails too.
    if (text.empty() || error != std::errc() || end != text.data() + text.size() || value == 0 || value > most)
        return std::nullopt;
    return value;
}

// "USER:PASSWORD" on the file's first line; none when unreadable or without a colon.
std::optional<std::pair<std::string, std::string>> readRelayLogin(std::string const& path)
{
    std::ifstream file(path);
    std::string line;
    if (!file || !std::getline(file, line))
        return std::nullopt;
    // getline removes the line feed only; the carriage return of a CRLF file would otherwise
    // become part of the password.
    if (!line.empty() && line.back() == '\r')
        line.pop_back();
    // The first colon divides the line, so a password may hold more of them: "a:b:c" gives user
    // "a" and password "b:c". An empty user is refused, an empty password is not.
    size_t const colon = line.find(':');
    if (colon == std::string::npos || colon == 0)
        return std::nullopt;
    return std::pair{line.substr(0, colon), line.substr(colon + 1)};
}

} // namespace

int runServiceProgram(int argc, char** argv)
{
    // Lines logged by the shared code (an XML reader's warning, say) name this program.
    ns::setLogProgramName("quelm-service");
    // A file-size limit (ulimit -f) makes a write fail like a full disk: the request that
    // wrote answers "storage failed" and the service carries on.
    std::signal(SIGXFSZ, SIG_IGN);
    std::string listen = "127.0.0.1:8443";
    std::string database;
    std::string certificate;
    std::string key;
    std::string smtpUrl;
    std::string mailFrom;
    std::string smtpLoginFile;
    std::string publicUrl;
    // Numbers stay text until all options are read. The last use of a repeated option counts, and
    // defaults pass through the same range checks as given values.
    std::string databaseConnections = std::to_string(PoolLimits::kDefaultMostConnections);
    std::string hashingSlots = std::to_string(PasswordChecks::kDefaultHashingSlots);
    std::string maxConnections;
    // Optional rather than empty, so that an empty value given on the command line still reaches
    // the parser instead of counting as not given.
    std::optional<std::string> proxyProtocolFrom;
    std::string resetRequestsPerAddress = std::to_string(PasswordResetSettings::kDefaultResetRequestsPerAddress);
    std::string resetMailsPerMinute = std::to_string(PasswordResetSettings::kDefaultMailsPerMinute);
    for (int i = 1; i < argc; ++i) {
        std::string const option = argv[i];
        // This and --version end the program at once, so they work without the required
        // --database. Options are read in order: a bad one standing before them fails first.
        if (option == "--help") {
            std::fputs(kUsage, stdout);
            return kExitOk;
        }
        if (option == "--version") {
            std::printf("quelm-service %s\n", QUELM_VERSION);
            return kExitOk;
        }
        // Handled apart because its variable is an optional, which the string pointer below cannot
        // point to.
        if (option == "--proxy-protocol-from") {
            if (i + 1 == argc)
                return fail(kExitUsage, option + " needs a value");
            proxyProtocolFrom = argv[++i];
            continue;
        }
        // Picks the variable that receives the next argument; a new text option needs a variable
        // above and a line here. The next argument is taken whatever it looks like: "--listen
        // --help" makes "--help" the listen address.
        std::string* value = option == "--listen"                       ? &listen
                             : option == "--database"                   ? &database
                             : option == "--tls-cert"                   ? &certificate
                             : option == "--tls-key"                    ? &key
                             : option == "--smtp-url"                   ? &smtpUrl
                             : option == "--mail-from"                  ? &mailFrom
                             : option == "--smtp-login-file"            ? &smtpLoginFile
                             : option == "--public-url"                 ? &publicUrl
                             : option == "--database-connections"       ? &databaseConnections
                             : option == "--hashing-slots"              ? &hashingSlots
                             : option == "--max-connections"            ? &maxConnections
                             : option == "--reset-requests-per-address" ? &resetRequestsPerAddress
                             : option == "--reset-mails-per-minute"     ? &resetMailsPerMinute
                                                                        : nullptr;
        if (!value)
            return fail(kExitUsage, "unknown option " + option + " (see --help)");
        if (i + 1 == argc)
            return fail(kExitUsage, option + " needs a value");
        *value = argv[++i];
    }
    if (database.empty())
        return fail(kExitUsage, "--database is needed (see --help)");
    // Unequal emptiness means exactly one of the two was given; both or neither pass.
    if (certificate.empty() != key.empty())
        return fail(kExitUsage, "--tls-cert and --tls-key go together");
    if (smtpUrl.empty() != mailFrom.empty())
        return fail(kExitUsage, "--smtp-url and --mail-from go together");
    if (smtpUrl.empty() && !smtpLoginFile.empty())
        return fail(kExitUsage, "--smtp-login-file needs --smtp-url");
    auto const mostConnections = countOption(databaseConnections, 10000);
    if (!mostConnections)
        return fail(kExitUsage, "--database-connections wants a number from 1 to 10000: " + databaseConnections);
    auto const slots = countOption(hashingSlots, 64);
    if (!slots)
        return fail(kExitUsage, "--hashing-slots wants a number from 1 to 64: " + hashingSlots);
    // Connections and database files share the open-file limit: the soft one is raised to the
    // hard one, and connections are capped below it.
    size_t const descriptorLimit = raiseDescriptorLimit();
    // Depends on the parsed --database-connections, since the files to set aside are reckoned for
    // the largest pool.
    size_t const databaseDescriptors = poolDescriptors(database, *mostConnections);
    size_t connectionCap = defaultConnectionCap(descriptorLimit, databaseDescriptors);
    if (!maxConnections.empty()) {
        // A given number may exceed the default cap but not this one. The message names the
        // open-file limit because the allowed range changes with it.
        size_t const largest = largestConnectionCap(descriptorLimit, databaseDescriptors);
        auto const count = countOption(maxConnections, largest);
        if (!count)
            return fail(kExitUsage, "--max-connections must be a number from 1 to " + std::to_string(largest) +
                                        " under the open-file limit of " + std::to_string(descriptorLimit));
        connectionCap = *count;
    }
    // Stays empty without the option, and is handed to the front end either way.
    AddressRanges balancers;
    if (proxyProtocolFrom) {
        std::string problem;
        auto const ranges = AddressRanges::parse(*proxyProtocolFrom, problem);
        std::string const wanted = "--proxy-protocol-from wants networks in CIDR form apart by commas "
                                   "(10.0.0.0/8,2001:db8::/32), not ";
        if (!ranges)
            return fail(kExitUsage, wanted + "\"" + problem + "\"");
        balancers = *ranges;
    }
    PasswordResetSettings passwordReset;
    auto const requestsPerAddress = countOption(resetRequestsPerAddress, 1000000);
    if (!requestsPerAddress)
        return fail(kExitUsage,
                    "--reset-requests-per-address wants a number from 1 to 1000000: " + resetRequestsPerAddress);
    passwordReset.requestsPerAddressPerHour = *requestsPerAddress;
    auto const mailsPerMinute = countOption(resetMailsPerMinute, 1000000);
    if (!mailsPerMinute)
        return fail(kExitUsage, "--reset-mails-per-minute wants a number from 1 to 1000000: " + resetMailsPerMinute);
    passwordReset.mailsPerMinute = *mailsPerMinute;
    if (!smtpUrl.empty()) {
        // User and password stay empty unless a login file is given.
        MailRelaySettings relay{smtpUrl, mailFrom, "", ""};
        if (!smtpLoginFile.empty()) {
            auto const login = readRelayLogin(smtpLoginFile);
            if (!login)
                return fail(kExitUsage, "cannot read USER:PASSWORD from " + smtpLoginFile);
            relay.user = login->first;
            relay.password = login->second;
        }
        // Checked after the login is filled in, so that the check sees the relay's settings as
        // they will be used.
        if (std::string const problem = mailRelaySettingsProblem(relay); !problem.empty())
            return fail(kExitUsage, problem);
        // A relay being present is what turns mail on; without --smtp-url it stays none.
        passwordReset.relay = std::move(relay);
    }
    // Without the option the address stays empty here and is filled in after binding, when the
    // port is known.
    if (!publicUrl.empty()) {
        auto const address = publicAddressFrom(publicUrl);
        if (!address)
            return fail(kExitUsage, "--public-url must be an http:// or https:// address: " + publicUrl);
        passwordReset.publicAddress = *address;
    }

    auto const address = parseListenAddress(listen);
    if (!address)
        return fail(kExitBadAddress, "bad listen address " + listen + " (want ADDR:PORT)");
    bool const tls = !certificate.empty();
    // The certificate alone decides between HTTPS and HTTP, as the earlier check made sure that
    // the key comes with it.
    if (!tls && !isLoopbackHost(address->host))
        return fail(kExitBadAddress,
                    "plain HTTP only on a loopback address; give --tls-cert and --tls-key to serve " + address->host);
    // Both files are tried before the database is opened, so that a wrong path does not first
    // cause a migration.
    if (tls && !readable(certificate))
        return fail(kExitBadCertificate, "cannot read the certificate " + certificate);
    if (tls && !readable(key))
        return fail(kExitBadCertificate, "cannot read the key " + key);
    if (!initialiseSecrets())
        return fail(kExitFailure, "cannot initialise the password library");

    // Declared outside the try block because the service takes it over further down.
    std::unique_ptr<Database> storage;
    try {
        storage = openDatabase(database);
        // Set before migrating, so that the migration already runs under the chosen limit.
        storage->setPoolLimits(PoolLimits{*mostConnections});
        migrate(*storage, &writeServiceLogLine);
    } catch (std::invalid_argument const& error) {
        // Counts as a bad option, status 2, and not as a database failure.
        return fail(kExitUsage, error.what());
    } catch (DatabaseError const& error) {
        std::string message = error.what();
        // The message is to fill one line: trailing line feeds and blanks go, and inner line feeds
        // become blanks, so "a\nb\n" is shown as "a b".
        while (!message.empty() && (message.back() == '\n' || message.back() == ' '))
            message.pop_back();
        for (char& c : message)
            if (c == '\n')
                c = ' ';
        // The last two kinds leave the switch for the general refusal below. Naming them instead
        // of using a default lets a compiler warn when a new kind is not handled.
        switch (error.kind()) {
        case DatabaseError::Kind::Unreachable:
            return fail(kExitDatabaseUnreachable, "database unreachable: " + message);
        case DatabaseError::Kind::Damaged:
            return fail(kExitDatabaseRefused, "database damaged: " + message);
        case DatabaseError::Kind::Newer:
            return fail(kExitDatabaseNewer, "database newer than this program: " + message);
        case DatabaseError::Kind::Constraint:
        case DatabaseError::Kind::Other:
            break;
        }
        return fail(kExitDatabaseRefused, "database refused: " + message);
    }

    // SIGINT and SIGTERM end serving; they are taken by one waiting thread.
    sigset_t signals;
    sigemptyset(&signals);
    sigaddset(&signals, SIGINT);
    sigaddset(&signals, SIGTERM);
    // Must come before any thread is started here, as threads inherit the mask. A thread with
    // these signals unblocked could receive one and end the process by the default action, and
    // sigwait needs them blocked.
    pthread_sigmask(SIG_BLOCK, &signals, nullptr);
    // Writing to a connection the peer has closed then returns an error instead of ending the
    // process.
    std::signal(SIGPIPE, SIG_IGN);

    // Takes ownership of the database; storage is null from here on. It is declared before the
    // front end and so destroyed after it. The cast loses nothing, as slots is at most 64.
    WebService service(std::move(storage), &WebService::systemClock, static_cast<unsigned int>(*slots));
    HttpLimits limits;
    // Reading, writing and TLS for every connection: half the cores, at least two.
    limits.ioThreads = std::clamp(std::thread::hardware_concurrency() / 2, 2u, 8u);
    limits.openConnections = connectionCap;
    HttpFrontEnd frontEnd(service, limits);
    // Set before binding, so that the ranges are in place before any connection is served.
    frontEnd.takeProxyHeadersFrom(std::move(balancers));
    switch (frontEnd.bind(*address, certificate, key)) {
    case HttpFrontEnd::StartResult::BadCertificate:
        return fail(kExitBadCertificate, "the certificate or key is not usable: " + certificate);
    case HttpFrontEnd::StartResult::CannotBind:
        return fail(kExitBadAddress, "cannot listen on " + listen);
    case HttpFrontEnd::StartResult::Listening:
        break;
    }
    // An IPv6 host needs brackets in a URL to keep its colons apart from the port's: "::1" becomes
    // "[::1]".
    std::string const shownHost =
        address->host.find(':') != std::string::npos ? "[" + address->host + "]" : address->host;
    // Asks the front end for the port instead of using the option's, since port 0 lets the system
    // choose; this works only after binding. The closing slash is needed because the reset page's
    // path is appended directly.
    std::string const listeningAddress =
        std::string(tls ? "https" : "http") + "://" + shownHost + ":" + std::to_string(frontEnd.port()) + "/";
    if (passwordReset.publicAddress.empty())
        passwordReset.publicAddress = listeningAddress;
    // Comes after the fallback address is filled in and before serving starts, so that no request
    // is handled without these settings.
    service.setPasswordResetSettings(std::move(passwordReset));
    std::printf("quelm-service: listening on %s\n", listeningAddress.c_str());
    // Output to a pipe or file is buffered, and serve blocks next: without the flush, a program
    // waiting for this line might not see it until shutdown.
    std::fflush(stdout);

    // The captured signal set and front end are locals of this function, so the thread must be
    // joined before it returns.
    std::thread waiter([&] {
        int received = 0;
        sigwait(&signals, &received);
        frontEnd.stop();
    });
    // Blocks until the waiter calls stop or serving ends by itself. In the second case the waiter
    // still calls stop once it is woken.
    frontEnd.serve();
    // Serving may also end on its own (a failed accept loop): wake the waiter so it can end.
    pthread_kill(waiter.native_handle(), SIGTERM);
    // A std::thread destroyed while still joinable would terminate the program.
    waiter.join();
    return kExitOk;
}

} // namespace quelm::service
