#pragma once
// Every check of an e-mail and password, and every new password hash, goes through here, so that
// guessing stays slow and cheap for the service:
// - at most a few hashes run at once (64 MiB each; 2 unless the service is told otherwise); a
//   request waits for a slot at most kLongestWait (twice that when it is next in line by then)
//   behind at most kMostWaiting others, else it is answered "busy" (503), which counts against
//   nobody;
// - what a request holds (the account's current device token, a token it held before, an address
//   it earned (KnownAddresses), nothing) decides, in one table (SignInRules.h, the one place the rule
//   lives), its hashing lane, who its hash is charged to, the failure counts it raises and the
//   locks that refuse it. In short: only the current device token is the account's own; its
//   failures count per account wherever they come from (a token guessing from ever new addresses
//   locks itself), and only that count locks it. Every other request's failures count per e-mail
//   and client address together and per client address, never for the account, so a guesser
//   sharing an address the owner signed in from locks that address, not the owner elsewhere nor
//   the token; and only the token's hashes are charged to the account, so a neighbour's guesses
//   never put the owner's token behind in the queue. Past the free ones each key is locked for a
//   doubling time (429). Requests neither with the token nor from a known address also meet the
//   e-mail's ceiling against guessing from many addresses (kPerEmail, far above what an owner
//   does). An attempt counts as a failure from the moment its hash starts, so many at once pass
//   no more than one by one; one turned away busy is taken back, as it was only waiting its turn;
// - each hash is charged to what its caller cannot shed: its client address (IPv6 by its /64)
//   and what it claims for the account: the current token's to the account, a known address's
//   to the account's sign-ins from its known addresses. HashingSlots shares the slots among
//   those payers and serves clean callers (no hash lately) before those that hashed lately,
//   those before the ones that failed lately, and those before the ones past their free
//   failures;
// - only a check that cost a hash makes an address known for the account: a remembered password
//   costs nothing, so it earns nothing;
// - a password the account had before (its stored hash was replaced since), sent with a device
//   token the account held before, is refused without counting (the table's
//   replacedPasswordIsNoGuess): the owner's installations that still hold both are no guessers.
//   Such a request checks the password against the replaced hashes every time, as many as are
//   kept whether the account has them or not (the current one stands in), so an old password
//   takes exactly as long to refuse as a wrong one. Without a replaced token an old password
//   counts as any wrong one (an address alone says nothing);
// - new passwords are limited: password changes per account and per client address; account
//   creations per client address, each attempt counted before anything of it is looked at, and
//   the e-mails an address's creations look up (CreationLookups.h);
// - an unknown e-mail is checked against a decoy hash of the same cost, so it answers in the
//   time a wrong password takes;
// - a password seen to be right is remembered (VerifiedPasswords), so a signed-in player's
//   requests cost no hash. Such a sign-in earns its address nothing: only one that hashed does
//   (the verdict says so), so that an account of one's own makes no address known for free;
//   every route that takes a password reads the same row of the table, the shortcut that names
//   the remembered account in a route's own statement (rememberedFor) and a change's new hash
//   (hashNew) included;
// - identical attempts made at once from one address (a game's first requests after a launch)
//   share one check: one hash runs and one attempt is counted, the others wait for its verdict.
// The counters live in this instance's memory: each instance behind one database keeps its own,
// so N instances allow N times the attempts. The slots' waits run on a WaitClock and the hash step
// is a PasswordHashing, both the real ones in the service, so that tests can replay floods in
// simulated time.

#include "Service/Auth/CreationLookups.h"
#include "Service/Auth/FailureCounters.h"
#include "Service/Auth/HashingSlots.h"
#include "Service/Auth/SignInRules.h"
#include "Service/Auth/VerifiedPasswords.h"
#include "Service/Auth/WaitClock.h"
// E-mails are counted under emailKey().
#include "Service/Storage/EmailKey.h"

#include <cstdint>
#include <functional>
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
    // The stored hashes the account's password had before, newest first (the first
    // PasswordChecks::kReplacedPasswordsChecked are looked at).
    std::vector<std::string> replacedHashes;
};

struct SignInVerdict
{
    enum class Result { Accepted, Refused, TooManyFailures, Busy };
    Result result = Result::Refused;
    // For TooManyFailures and Busy.
    int retryAfterSeconds = 0;
    // Accepted by a hash this request ran (not by a remembered password, nor by the hash of an
    // identical attempt it waited for): the client address has earned its place among the
    // account's known addresses.
    bool hashed = false;
};

// Who asks to sign in, beside the e-mail and password.
struct SignInClient
{
    std::string_view address;
    // The request carries the device token of the account it signs in to.
    bool holdsDeviceToken = false;
    // It carries a device token the account was issued and that was replaced since.
    bool holdsReplacedToken = false;
    // It comes from an address the account earned (KnownAddresses).
    bool fromKnownAddress = false;
    // Its password was checked with a hash for this very request (a password change's sign-in).
    bool passwordJustHashed = false;
};

// The hash step: libsodium's in the service; tests give one whose time passes on their clock.
struct PasswordHashing
{
    std::function<bool(std::string const& stored, std::string_view password)> verify;
    std::function<std::string(std::string_view password)> make;
    static PasswordHashing real();
};

// What a new password's stored form is made for.
enum class NewPasswordFor { Reset, NewAccount, Change };

struct NewPasswordHash
{
    enum class Result { Made, TooMany, Busy };
    Result result = Result::Busy;
    std::string stored;
    // For TooMany and Busy.
    int retryAfterSeconds = 0;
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
    // it, far past anything an owner does; the token and known addresses pass it (see above).
    static constexpr FailurePolicy kPerEmail{100, 1, 15 * 60, 60 * 60};
    // One account from its current device token, wherever it is: the owner's typos on several
    // computers; a guesser holding the account's token from many addresses.
    static constexpr FailurePolicy kPerOwnAccount{10, 1, 15 * 60, 60 * 60};
    // Account creations tried from one address, each counted whatever its answer: a player's
    // tries of a few names and e-mails, or a household's few accounts, pass; then each waits twice
    // as long as the last.
    static constexpr FailurePolicy kAccountCreationsPerAddress{10, 60, 60 * 60, 24 * 60 * 60};
    // New passwords, each counted: a few a day pass, then each waits twice as long as the last.
    static constexpr FailurePolicy kPasswordChangesPerAccount{5, 60, 60 * 60, 24 * 60 * 60};
    static constexpr FailurePolicy kPasswordChangesPerAddress{10, 60, 60 * 60, 24 * 60 * 60};
    // Replaced passwords a request with a replaced device token is checked against (padded with
    // the current one): as many as the service keeps per account.
    static constexpr size_t kReplacedPasswordsChecked = 2;

    explicit PasswordChecks(unsigned int hashingSlots = kDefaultHashingSlots, WaitClock& clock = WaitClock::steady(),
                            PasswordHashing hashing = PasswordHashing::real());

    // `stored`: the account of the e-mail, none when the service knows no such e-mail.
    SignInVerdict check(std::string_view email, std::string_view password, SignInClient const& client,
                        std::optional<StoredPassword> const& stored, double now);
    // check()'s verdict where it needs neither a hash nor a wait: a locked key, or a password
    // already seen to be right for the account as stored; none where check() must hash.
    std::optional<SignInVerdict> quickVerdict(std::string_view email, std::string_view password,
                                              SignInClient const& client, std::optional<StoredPassword> const& stored,
                                              double now);
    // The account and stored hash this instance last saw accept the password for the e-mail,
    // when check() would look no further than its memory: no key of the client's row is locked.
    // The client is classified as check() classifies it, with one difference: a device token it
    // carries is taken for the account's current one. Whoever uses it must confirm in the
    // statement that relies on it that the account still has that id, e-mail and stored hash
    // (and that token), and call check() when it does not.
    std::optional<StoredPassword> rememberedFor(std::string_view email, std::string_view password,
                                                SignInClient const& client, double now);
    // Drops what rememberedFor() answered for the e-mail and password (the account did not match it).
    void forgetRemembered(std::string_view email, std::string_view password);
    // An account creation from `clientAddress`, counted toward the address's limit before anything
    // of it is looked at, whose e-mail `email` (none when it is not looked up) is one of those the
    // address's creations look up: 0 when it may go on, else the whole seconds the address waits,
    // whatever the e-mail.
    int countCreation(std::string_view clientAddress, std::optional<std::string_view> email, double now);
    // The stored form of a new password; TooMany past the limit of password changes, Busy when no
    // hashing slot came free in time. A change is for the account of `forEmail`, in the table's
    // row of what the client holds for it (the client as its sign-in was checked); a new account
    // or a reset is nobody's yet: the row of a request that holds nothing.
    NewPasswordHash hashNew(std::string_view password, NewPasswordFor purpose, std::optional<std::string_view> forEmail,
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
        Credential credential = Credential::Nothing;
        CredentialRule const& rule() const { return ruleFor(credential); }
    };
    // One failure count of the table's (its failure_count bit), with the key it counts this
    // request under.
    struct Count
    {
        unsigned bit;
        FailureCounters* counters;
        std::string const* key;
    };

    Keys keysFor(std::string_view email, SignInClient const& client);
    // The counts the request's row names: those its failures raise and whose locks refuse it.
    std::vector<Count> countsFor(Keys const& keys);
    double lockedFor(Keys const& keys, double now);
    SignInVerdict checkOnce(Keys const& keys, std::string_view password, std::optional<StoredPassword> const& stored,
                            double now);
    // Whether a wrong password is one the account had before: kReplacedPasswordsChecked hashes
    // whatever the answer (they run in the caller's slot).
    bool wasReplaced(StoredPassword const& stored, std::string_view password) const;
    HashingSlots::Request slotRequest(Keys const& keys, unsigned int cost, bool failedLately, bool suspect) const;
    void accepted(Keys const& keys, StoredPassword const& stored, std::string_view password);
    std::string flightKey(Keys const& keys, std::string_view password) const;

    WaitClock& mClock;
    PasswordHashing const mHashing;
    VerifiedPasswords mRemembered;
    HashingSlots mSlots;
    FailureCounters mPerEmailAndAddress;
    FailureCounters mPerClientAddress;
    FailureCounters mPerEmail;
    FailureCounters mPerOwnAccount;
    FailureCounters mCreationsPerAddress;
    CreationLookups mCreationLookups;
    FailureCounters mChangesPerAccount;
    FailureCounters mChangesPerAddress;
    std::string mDecoyHash;
    unsigned char mFlightKey[32];
    std::mutex mFlightMutex;
    std::unique_ptr<WaitClock::Condition> const mFlightDone;
    std::unordered_map<std::string, std::shared_ptr<Flight>> mFlights;
};

// The key a client address is counted under: IPv6 addresses by their /64 (one subscriber's
// network), others as they are.
std::string clientAddressKey(std::string_view address);

} // namespace quelm::service
