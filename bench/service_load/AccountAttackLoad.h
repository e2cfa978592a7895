#pragma once
// Hashing turned against other players by an attacker with an account of its own: its own wrong
// passwords (with its device token from 256 addresses, with the token from a new address every 5
// guesses, from 64 addresses that signed in to it, or after two password changes with a token it
// held before), 16 loops changing its password, 16 loops creating accounts, its own right password
// from a fresh address followed by a wrong one from there, or several at once; or by floods without
// an account (pools of addresses, creations, accounts of its own guessing from new addresses);
// while 40 other players make their first sign-in (half with their device token, half from a new
// computer), and 20 more change their password where the attacker's right password is sent.

#include <string>

// `attack`: a flood (own-token, rotating, primed, changed, changes, creations, mix, pool,
// pool-no-pause, pool-fresh, pool-creations, own-accounts, pool-mix, pool-mix-all, free-known,
// free-known-8, free-known-mix, free-known-mix-fresh), any of them followed by "-created" (the
// players made through the service just before the attack); shared; token-lock;
// creation-enumeration; forget-known, forget-known-restart or forget-known-second-instance; false
// for another.
bool runAccountAttack(char const* label, std::string const& url, int seconds, std::string const& attack);
// How long a password the account held before takes to refuse, sent with a device token it held
// before, against a wrong one with that token.
void runReplacedTiming(char const* label, std::string const& url);
