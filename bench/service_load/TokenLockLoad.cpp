/*
 * Plays one fixed sequence of requests against a freshly started instance and prints the status
 * codes that came back. Account creation, guesses, wrong comments and the three right-password
 * requests run one after another inside the onPlayerCpus callback, which fills local variables by
 * reference. These are printed once the instance has stopped. The order matters: the guessing
 * phase sets up the lock that the later requests are meant to meet.
 */
#include "TokenLockLoad.h"

#include "AttackClients.h"
#include "LoadInstance.h"
#include "PlayerCpus.h"
#include "RequestFrom.h"

#include <chrono>
#include <cstdio>
#include <map>
#include <thread>

namespace {

constexpr int kWrongComments = 200;
// The holder guesses until the lock lasts this long, so that every request after it falls within it.
constexpr int kLockSeconds = 8;
// Bounds the guessing loop in case no answer ever carries a Retry-After of kLockSeconds or more.
constexpr int kMostGuesses = 60;

// Builds a form body whose brackets are percent-encoded: n = 3 sends comment[body] as "Word 3".
// The number makes each comment's text different.
std::string wallComment(int64_t wallOwner, int n)
{
    return "comment%5Bbody%5D=Word+" + std::to_string(n) + "&comment%5Bcharacter_to%5D%5Bid%5D=" +
           std::to_string(wallOwner);
}

} // namespace

void runTokenLock(char const* label, std::string const& url)
{
    auto instance = startInstance(url);
    int const port = instance->frontEnd->port();
    std::string const email = "owner@example.org";
    std::string const password = "owner-secret";
    std::string const home = loopbackAddress(47, 0);
    std::string const holder = loopbackAddress(47, 1);
    int ownerSignIn = 0;
    std::map<int, size_t> guesses, wrongComments;
    int lastRetryAfter = 0;
    double wrongSeconds = 0;
    int rightComment = 0, rightSignIn = 0, rightChange = 0;
    onPlayerCpus([&] {
        CreatedAccount const owner = createAccount(port, home, "owner-device", "Owner", "owner%40example.org", password);
        // The owner's own sign-in: its password is remembered from then on.
        ownerSignIn = getFrom(port, home, "/authenticate.xml", credentialsHeader(email, password, owner.token)).status;
        // A 429 with a shorter Retry-After, say 2, is slept out before the next guess. One of 8 or
        // more ends the loop without sleeping, so the comments below start while that lock is
        // still running.
        for (int i = 0; i < kMostGuesses && lastRetryAfter < kLockSeconds; ++i) {
            TimedAnswer const answer = getFrom(port, holder, "/authenticate.xml",
                                               credentialsHeader(email, "guess-" + std::to_string(i), owner.token));
            ++guesses[answer.status];
            if (answer.status == 429) {
                lastRetryAfter = answer.retryAfterSeconds;
                if (lastRetryAfter < kLockSeconds)
                    std::this_thread::sleep_for(std::chrono::seconds(lastRetryAfter));
            }
        }
        // The clock covers only the wrong comments, sent one at a time: 0.50 s in total would mean
        // 2.5 ms for each of the 200.
        auto const start = std::chrono::steady_clock::now();
        for (int i = 0; i < kWrongComments; ++i)
            ++wrongComments[postFormFrom(port, holder, "/comments.xml", wallComment(owner.id, i),
                                         credentialsHeader(email, "wrong-" + std::to_string(i), owner.token))
                                .status];
        wrongSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        // The loop above used numbers 0 to 199, so 200 gives this comment a text not posted
        // before.
        rightComment = postFormFrom(port, holder, "/comments.xml", wallComment(owner.id, kWrongComments),
                                    credentialsHeader(email, password, owner.token))
                           .status;
        rightSignIn = getFrom(port, holder, "/authenticate.xml", credentialsHeader(email, password, owner.token)).status;
        // Stays last because an accepted change would leave the password used by the other
        // requests out of date.
        rightChange = postFormFrom(port, holder, "/accounts/owner-device/obfuscated_action_name_two",
                                   "obfuscated_query_parameter_one=owner%40example.org&obfuscated_query_parameter_two="
                                   "owner-taken&obfuscated_query_parameter_three=owner%40example.org",
                                   credentialsHeader(email, password, owner.token))
                          .status;
    });
    stopInstance(*instance);
    std::printf("%-26s token-lock: the owner's sign-in %d; the token's guesses through sign-ins%s (last Retry-After "
                "%d s)\n",
                label, ownerSignIn, statusCounts(guesses).c_str(), lastRetryAfter);
    // The empty label is padded to the same 26 columns, which lines these rows up under the first.
    std::printf("%-26s wall comments with the token: %d wrong passwords%s in %.2f s; the right one %d\n", "",
                kWrongComments, statusCounts(wrongComments).c_str(), wrongSeconds, rightComment);
    std::printf("%-26s with the token and the right password: sign-in %d, password change %d\n", "", rightSignIn,
                rightChange);
    std::fflush(stdout);
}
