#pragma once
// What the attack cases share: accounts made as the game makes them or written straight into the
// database, and guessers that wait out every Retry-After.

#include "Service/Storage/Database.h"

#include <atomic>
#include <chrono>
#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

struct CreatedAccount
{
    std::string token;
    int64_t id = 0;
};

// The text of `element` in an XML reply; empty when it has none.
std::string replyElement(std::string const& body, std::string const& element);

// A new account made through POST /accounts.xml from `from` (`email` url-encoded); throws when it
// is not saved.
CreatedAccount createAccount(int port, std::string const& from, std::string const& device, std::string const& name,
                             std::string const& email, std::string const& password);

// A stored hash of `password` that is quick to check (the sign-ins that use it measure the wait
// for a slot, not the hash).
std::string quickPasswordHash(std::string const& password);

struct SeededAccount
{
    std::string device;
    std::string email;
    std::string name;
    // Its device token; none when empty.
    std::string token;
};

// The accounts, written straight into the database with a quick hash of `password`.
void seedAccounts(quelm::service::Database& database, std::vector<SeededAccount> const& accounts,
                  std::string const& password);

// Wrong passwords for one e-mail, a thread for each address (on the players' CPUs), each waiting
// out every Retry-After (0.25 s after a 503), until stop() or `end`.
class PacedGuessers
{
public:
    PacedGuessers(int port, std::string email, std::vector<std::string> const& addresses,
                  std::chrono::steady_clock::time_point end);
    ~PacedGuessers() { stop(); }
    PacedGuessers(PacedGuessers const&) = delete;
    PacedGuessers& operator=(PacedGuessers const&) = delete;

    void stop();
    std::map<int, size_t> answers();

private:
    std::atomic<bool> mGuessing{true};
    std::mutex mMutex;
    std::map<int, size_t> mAnswers;
    std::vector<std::thread> mThreads;
};
