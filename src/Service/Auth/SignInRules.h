#pragma once
// Who a sign-in is taken to be, from what it holds, and what follows from that: the one place the
// rule lives. PasswordChecks classifies each request (credentialOf) and reads its row for every
// decision: which hashing lane it waits in, who its hashes are charged to, which failure counts
// its failures raise and, from the same set, which locks refuse it, and whether a password the
// account had before is a guess.
//
// Only the holder of the account's current device token is the account's own: its failures count
// for the account wherever they come from (a token guessing from ever new addresses locks itself),
// and it is locked by that count alone, so nothing a neighbour does refuses it. Every other
// request (an address the account signed in from, a token the account held before, nothing) is
// counted and locked by its address and by its e-mail from that address only, never by the
// account: a guesser sharing an address with the owner locks that address for that e-mail, not
// the owner at home. Those that are neither the token nor a known address also meet the e-mail's
// ceiling against guessing from many addresses.
//
// Every hash is charged to the request's address and to what it cannot shed beside it: the
// current token's to the account, a known address's to the account's sign-ins from its known
// addresses, and the others' to the e-mail they name (three payers of their own, the last shared
// by everyone aiming there), so that an account guessed at from many addresses, fresh ones or
// ones it earned, takes one payer's turns and waits behind everyone else once it had them, while
// nobody's guesses put the owner's token requests behind. A new account's hash, which can shed
// everything, is charged to every new account's at once (PasswordChecks::hashNew).
// Nothing that cost the requester no hash makes an address known (PasswordChecks), so no row
// here is reached for free.

#include "Service/Auth/HashingSlots.h"

#include <array>
#include <cstddef>

namespace quelm::service {

// What a sign-in holds beside the e-mail and password, the strongest first.
enum class Credential
{
    CurrentToken,
    // A device token the account held before, sent from an address the account signed in from
    // (the owner's stale installation at home, say).
    ReplacedTokenFromKnownAddress,
    ReplacedToken,
    // An address the account signed in from before.
    KnownAddress,
    Nothing,
};

// The failure counts a sign-in's failure may raise, as bits.
namespace failure_count {
inline constexpr unsigned EmailAndAddress = 1u << 0;
inline constexpr unsigned Address = 1u << 1;
// The e-mail's ceiling, from everywhere.
inline constexpr unsigned Email = 1u << 2;
inline constexpr unsigned Account = 1u << 3;
// Those that count the caller's own failures: one that failed lately under them waits behind
// callers that did not. The e-mail's ceiling counts everyone's guesses at the e-mail.
inline constexpr unsigned CallersOwn = EmailAndAddress | Address | Account;
} // namespace failure_count

// Who a request's hashes are charged to in the hashing slots' queue, as bits; every request's
// address is charged too.
namespace hash_payer {
inline constexpr unsigned Account = 1u << 0;
// The account's sign-ins from addresses it signed in from: one payer for all of them.
inline constexpr unsigned KnownAddressesOfAccount = 1u << 1;
// The e-mail's sign-ins from anywhere else, those its ceiling counts: one payer for all.
inline constexpr unsigned Email = 1u << 2;
} // namespace hash_payer

struct CredentialRule
{
    Credential credential;
    HashingSlots::Lane lane;
    // Who its hashes are charged to beside its address (hash_payer bits).
    unsigned payers;
    // The counts its failures raise; the locks of the same counts are those that refuse it.
    unsigned counts;
    // A password the account had before is refused without counting (the owner's installations
    // that still hold both are no guessers).
    bool replacedPasswordIsNoGuess;
};

namespace detail {
using Lane = HashingSlots::Lane;
inline constexpr unsigned kNeighbourhood = failure_count::EmailAndAddress | failure_count::Address;
inline constexpr unsigned kKnown = hash_payer::KnownAddressesOfAccount;
} // namespace detail

// One row per Credential, in its order.
inline constexpr std::array<CredentialRule, 5> kCredentialRules{{
    {Credential::CurrentToken, detail::Lane::Trusted, hash_payer::Account, failure_count::Account, false},
    {Credential::ReplacedTokenFromKnownAddress, detail::Lane::Trusted, detail::kKnown, detail::kNeighbourhood, true},
    {Credential::ReplacedToken, detail::Lane::Ordinary, hash_payer::Email, detail::kNeighbourhood | failure_count::Email,
     true},
    {Credential::KnownAddress, detail::Lane::Trusted, detail::kKnown, detail::kNeighbourhood, false},
    {Credential::Nothing, detail::Lane::Ordinary, hash_payer::Email, detail::kNeighbourhood | failure_count::Email,
     false},
}};

constexpr CredentialRule const& ruleFor(Credential credential)
{
    return kCredentialRules[static_cast<size_t>(credential)];
}

constexpr Credential credentialOf(bool currentToken, bool replacedToken, bool knownAddress)
{
    if (currentToken)
        return Credential::CurrentToken;
    if (replacedToken)
        return knownAddress ? Credential::ReplacedTokenFromKnownAddress : Credential::ReplacedToken;
    return knownAddress ? Credential::KnownAddress : Credential::Nothing;
}

static_assert([] {
    for (size_t i = 0; i < kCredentialRules.size(); ++i)
        if (static_cast<size_t>(kCredentialRules[i].credential) != i)
            return false;
    return true;
}(), "kCredentialRules is in Credential's order");

} // namespace quelm::service
