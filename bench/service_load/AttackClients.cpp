/*
 * Supplies the load cases with accounts and with threads that guess passwords for one e-mail. An
 * account is made either through the service's HTTP form, which answers with a device token, or in
 * bulk by database inserts that share one cheap hash. The guessing threads start in the
 * constructor and count answers by status under a mutex until the flag is cleared or the end time
 * passes. stop() joins them, so counts read after it are final.
 */
#include "AttackClients.h"

#include "PlayerCpus.h"
#include "RequestFrom.h"
#include "Service/Auth/Secrets.h"

#include <sodium.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <stdexcept>

using namespace quelm::service;

std::string replyElement(std::string const& body, std::string const& element)
{
    // Only a bare tag matches, not one with attributes. Both searches start at the front of the
    // body, so a closing tag found before the opening one gives an empty result.
    auto const begin = body.find("<" + element + ">");
    auto const end = body.find("</" + element + ">");
    if (begin == std::string::npos || end == std::string::npos || end < begin)
        return {};
    // The 2 stands for the angle brackets: in "<a>5</a>" the text starts at 0 + 1 + 2 = 3 and ends
    // at 4.
    size_t const from = begin + element.size() + 2;
    return body.substr(from, end - from);
}

CreatedAccount createAccount(int port, std::string const& from, std::string const& device, std::string const& name,
                             std::string const& email, std::string const& password)
{
    // The values go into the form body as they are, so a caller must encode any reserved character
    // first.
    TimedAnswer const created = postFormFrom(port, from, "/accounts.xml",
                                             "device_identifier=" + device + "&character_classification_id=1&name=" +
                                                 name + "&email=" + email + "&password=" + password);
    if (created.body.find("<was_account_saved>1<") == std::string::npos)
        throw std::runtime_error("cannot create the account " + name + " (" + std::to_string(created.status) + ")");
    CreatedAccount account{replyElement(created.body, "device_token"),
                           std::atoll(replyElement(created.body, "character_id").c_str())};
    if (account.token.empty())
        throw std::runtime_error("no device token for " + name);
    return account;
}

std::string quickPasswordHash(std::string const& password)
{
    char hash[crypto_pwhash_STRBYTES];
    // The stored string carries its own cost settings, so checking it later is as cheap as making
    // it.
    if (crypto_pwhash_str_alg(hash, password.c_str(), password.size(), crypto_pwhash_OPSLIMIT_MIN,
                              crypto_pwhash_MEMLIMIT_MIN, crypto_pwhash_ALG_ARGON2ID13) != 0)
        throw std::runtime_error("cannot hash the players' password");
    return hash;
}

void seedAccounts(Database& database, std::vector<SeededAccount> const& accounts, std::string const& password)
{
    // Hashed once, outside the loop, so that a thousand rows cost one hash.
    std::string const hash = quickPasswordHash(password);
    auto connection = database.acquire();
    WriteTransaction transaction(*connection);
    // An account without a token gets an empty token hash, not the digest of an empty string.
    for (SeededAccount const& account : accounts)
        connection->run("INSERT INTO accounts (device_identifier, device_token_hash, email, password_hash, name, "
                        "classification, created_at) VALUES (?, ?, ?, ?, ?, 1, 0)",
                        {account.device, account.token.empty() ? std::string() : tokenDigest(account.token),
                         account.email, hash, account.name});
    transaction.commit();
}

PacedGuessers::PacedGuessers(int port, std::string email, std::vector<std::string> const& addresses,
                             std::chrono::steady_clock::time_point end)
{
    // Each thread copies the e-mail and its address, because it outlives the constructor's
    // parameters.
    for (size_t g = 0; g < addresses.size(); ++g)
        mThreads.emplace_back([this, port, email, end, g, from = addresses[g]] {
            moveToPlayerCpus();
            for (int i = 0; mGuessing.load() && std::chrono::steady_clock::now() < end; ++i) {
                // Thread 2 sends "guess-2-0", "guess-2-1" and so on, so no two threads send the
                // same password.
                TimedAnswer const answer =
                    getFrom(port, from, "/authenticate.xml",
                            credentialsHeader(email, "guess-" + std::to_string(g) + "-" + std::to_string(i)));
                {
                    std::lock_guard lock(mMutex);
                    ++mAnswers[answer.status];
                }
                // A 429 that asks for 3 seconds pauses 3000 ms; an answer other than 429 or 503 is
                // followed at once by the next guess.
                auto const pause = answer.status == 429   ? std::chrono::milliseconds(1000 * answer.retryAfterSeconds)
                                   : answer.status == 503 ? std::chrono::milliseconds(250)
                                                          : std::chrono::milliseconds(0);
                // Bounded by the end, in short steps so that it stops on time.
                auto const until = std::min(std::chrono::steady_clock::now() + pause, end);
                while (mGuessing.load() && std::chrono::steady_clock::now() < until)
                    std::this_thread::sleep_for(std::chrono::milliseconds(50));
            }
        });
}

void PacedGuessers::stop()
{
    // Clearing the flag ends a pause within about 50 ms, but a request already sent is still
    // waited for. A second call, as from the destructor, finds nothing left to join.
    mGuessing.store(false);
    for (auto& thread : mThreads)
        if (thread.joinable())
            thread.join();
}

std::map<int, size_t> PacedGuessers::answers()
{
    std::lock_guard lock(mMutex);
    return mAnswers;
}
