#pragma once
// Every check of an e-mail and password, and every new password hash, goes through here, so that
// guessing stays slow and cheap for the service:
// - at most kHashingSlots hashes run at once (64 MiB each); a request waits for a slot at most
//   kLongestWait behind at most kMostWaiting others, else it is answered "busy" (503);
// - failures are counted per e-mail address (known or not) and per client address (IPv6 by its
//   /64); past the free ones each key is locked for a doubling time (429). An attempt counts as
//   a failure from the moment its hash starts, so many at once pass no more than one by one;
// - an unknown e-mail is checked against a decoy hash of the same cost, so it answers in the
//   time a wrong password takes;
// - a password seen to be right is remembered (VerifiedPasswords), so a signed-in player's
//   requests cost no hash;
// - identical attempts made at once (a game's first requests after a launch) share one check:
//   one hash runs and one attempt is counted, the others wait for its verdict.
// The counters live in this instance's memory: each instance behind one database keeps its own,
// so N instances allow N times the attempts.

#include "Service/Auth/FailureCounters.h"
#include "Service/Auth/HashingSlots.h"
#include "Service/Auth/VerifiedPasswords.h"

#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

namespace quelm::service {

struct StoredPassword
{
    int64_t accountId = 0;
    std::string hash;
};

struct SignInVerdict
{
    enum class Result { Accepted, Refused, TooManyFailures, Busy };
    Result result = Result::Refused;
    // For TooManyFailures and Busy.
    int retryAfterSeconds = 0;
};

class PasswordChecks
{
public:
    static constexpr unsigned int kHashingSlots = 2;
    static constexpr unsigned int kMostWaiting = 16;
    static constexpr std::chrono::milliseconds kLongestWait{3000};
    static constexpr FailurePolicy kPerEmail{5, 1, 15 * 60, 60 * 60};
    static constexpr FailurePolicy kPerClientAddress{20, 1, 15 * 60, 60 * 60};

    PasswordChecks();

    // `stored`: the account of the e-mail, none when the service knows no such e-mail.
    SignInVerdict check(std::string_view email, std::string_view password, std::string_view clientAddress,
                        std::optional<StoredPassword> const& stored, double now);
    // The account and stored hash this instance last saw accept the password for the e-mail,
    // when check() would look no further than its memory: neither the e-mail nor the client
    // address is locked. Whoever uses it must confirm the account still has that id, e-mail and
    // stored hash in the statement that relies on it, and call check() when it does not.
    std::optional<StoredPassword> rememberedFor(std::string_view email, std::string_view password,
                                                std::string_view clientAddress, double now);
    // Drops what rememberedFor() answered for the e-mail and password (the account did not match it).
    void forgetRemembered(std::string_view email, std::string_view password);
    // The stored form of a new password; none when no hashing slot came free in time.
    std::optional<std::string> hashNew(std::string_view password);

private:
    struct Flight
    {
        bool done = false;
        SignInVerdict verdict;
    };

    SignInVerdict checkOnce(std::string const& emailKey, std::string const& addressKey, std::string_view password,
                            std::optional<StoredPassword> const& stored, double now);
    std::string flightKey(std::string const& emailKey, std::string_view password) const;

    VerifiedPasswords mRemembered;
    HashingSlots mSlots;
    FailureCounters mPerEmail;
    FailureCounters mPerClientAddress;
    std::string mDecoyHash;
    unsigned char mFlightKey[32];
    std::mutex mFlightMutex;
    std::condition_variable mFlightDone;
    std::unordered_map<std::string, std::shared_ptr<Flight>> mFlights;
};

// The key a client address is counted under: IPv6 addresses by their /64 (one subscriber's
// network), others as they are.
std::string clientAddressKey(std::string_view address);

} // namespace quelm::service
