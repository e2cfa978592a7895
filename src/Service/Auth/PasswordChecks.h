#pragma once
// Every check of an e-mail and password, and every new password hash, goes through here, so that
// guessing stays slow and cheap for the service:
// - at most a few hashes run at once (64 MiB each; 2 unless the service is told otherwise); a
//   request waits for a slot at most kLongestWait behind at most kMostWaiting others, else it is
//   answered "busy" (503);
// - trusted requests wait in a lane of their own (HashingSlots), ahead of the others: those
//   that carry the device token of the account they sign in to, and those from a client address
//   that signed in to that very account before. An address that signed in to some account is
//   trusted for that account only: a spray of guesses (a new e-mail each time, from many
//   addresses, primed or not) waits only behind itself. In each lane an address with fewer
//   failures goes first and takes a full queue's place of the one with most;
// - failures are counted per e-mail and client address together (IPv6 by its /64), per client
//   address and per e-mail; past the free ones each key is locked for a doubling time (429). An
//   e-mail is locked for one address by that address's failures, so a guesser elsewhere never
//   locks its owner out. Its own count, a ceiling against guessing from many addresses, lies far
//   above (kPerEmail) and does not apply to trusted requests for it. An attempt counts as a
//   failure from the moment its hash starts, so many at once pass no more than one by one; one
//   turned away busy still counts for its client address (not for the e-mail), so an address
//   that keeps the slots full runs into its own lock;
// - a password the account had before (its stored hash was replaced since), sent from where the
//   account is at home (an address it signed in from, or a device token it was issued, its
//   current one or one it replaced), is refused without counting: the owner's installations that
//   still hold it are no guessers. Sent from anywhere else it counts as any wrong password;
// - an unknown e-mail is checked against a decoy hash of the same cost, so it answers in the
//   time a wrong password takes;
// - a password seen to be right is remembered (VerifiedPasswords), so a signed-in player's
//   requests cost no hash;
// - identical attempts made at once from one address (a game's first requests after a launch)
//   share one check: one hash runs and one attempt is counted, the others wait for its verdict.
// The counters live in this instance's memory: each instance behind one database keeps its own,
// so N instances allow N times the attempts.

#include "Service/Auth/FailureCounters.h"
#include "Service/Auth/HashingSlots.h"
#include "Service/Auth/KnownClients.h"
#include "Service/Auth/VerifiedPasswords.h"
// E-mails are counted under emailKey().
#include "Service/Storage/EmailKey.h"

#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace quelm::service {

struct StoredPassword
{
    int64_t accountId = 0;
    std::string hash;
    // The stored hashes the account's password had before, newest first (a few).
    std::vector<std::string> replacedHashes;
};

struct SignInVerdict
{
    enum class Result { Accepted, Refused, TooManyFailures, Busy };
    Result result = Result::Refused;
    // For TooManyFailures and Busy.
    int retryAfterSeconds = 0;
};

// Who asks to sign in, beside the e-mail and password.
struct SignInClient
{
    std::string_view address;
    // The request carries the device token of the account it signs in to.
    bool holdsDeviceToken = false;
    // It carries a device token the account was issued and that was replaced since.
    bool holdsReplacedToken = false;
};

class PasswordChecks
{
public:
    static constexpr unsigned int kDefaultHashingSlots = 2;
    static constexpr unsigned int kMostWaiting = 16;
    static constexpr std::chrono::milliseconds kLongestWait{3000};
    // One e-mail from one address: the owner's own typos, and a guesser's free tries there.
    static constexpr FailurePolicy kPerEmailAndAddress{5, 1, 15 * 60, 60 * 60};
    // One address across e-mails.
    static constexpr FailurePolicy kPerClientAddress{20, 1, 15 * 60, 60 * 60};
    // One e-mail from everywhere: reached only by 20 addresses spending all their free tries on
    // it, far past anything an owner does; trusted requests pass it (see above).
    static constexpr FailurePolicy kPerEmail{100, 1, 15 * 60, 60 * 60};

    explicit PasswordChecks(unsigned int hashingSlots = kDefaultHashingSlots);

    // `stored`: the account of the e-mail, none when the service knows no such e-mail.
    SignInVerdict check(std::string_view email, std::string_view password, SignInClient const& client,
                        std::optional<StoredPassword> const& stored, double now);
    // check()'s verdict where it needs neither a hash nor a wait: a locked key, or a password
    // already seen to be right for the account as stored; none where check() must hash.
    std::optional<SignInVerdict> quickVerdict(std::string_view email, std::string_view password,
                                              SignInClient const& client, std::optional<StoredPassword> const& stored,
                                              double now);
    // The account and stored hash this instance last saw accept the password for the e-mail,
    // when check() would look no further than its memory: no key is locked for the client.
    // Whoever uses it must confirm the account still has that id, e-mail and stored hash in the
    // statement that relies on it, and call check() when it does not.
    std::optional<StoredPassword> rememberedFor(std::string_view email, std::string_view password,
                                                std::string_view clientAddress, double now);
    // Drops what rememberedFor() answered for the e-mail and password (the account did not match it).
    void forgetRemembered(std::string_view email, std::string_view password);
    // The stored form of a new password; none when no hashing slot came free in time. For an
    // account's own (its e-mail `forEmail`), from a client it trusts, it waits in the trusted lane.
    std::optional<std::string> hashNew(std::string_view password, std::optional<std::string_view> forEmail,
                                       SignInClient const& client, double now);

private:
    struct Flight
    {
        bool done = false;
        SignInVerdict verdict;
    };
    struct Keys
    {
        std::string email;
        std::string address;
        std::string emailAndAddress;
        // The e-mail's ceiling does not apply; the trusted hashing lane.
        bool trusted = false;
        // Where the account is at home: its passwords of before are no guesses from here.
        bool home = false;
    };

    Keys keysFor(std::string_view email, SignInClient const& client, double now);
    double lockedFor(Keys const& keys, double now);
    SignInVerdict checkOnce(Keys const& keys, std::string_view password, std::optional<StoredPassword> const& stored,
                            double now);
    // Whether a wrong password is one the account had before (its hash runs in the caller's slot).
    bool wasReplaced(StoredPassword const& stored, std::string_view password);
    void accepted(Keys const& keys, StoredPassword const& stored, std::string_view password, double now);
    std::string flightKey(Keys const& keys, std::string_view password) const;

    VerifiedPasswords mRemembered;
    KnownClients mKnown;
    HashingSlots mSlots;
    FailureCounters mPerEmailAndAddress;
    FailureCounters mPerClientAddress;
    FailureCounters mPerEmail;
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
