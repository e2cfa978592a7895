#pragma once
// Hashing turned against other players by an attacker with an account of its own: its own wrong
// passwords (with its device token from 256 addresses, with the token from a new address every 5
// guesses, from 64 addresses that signed in to it, or after two password changes with a token it
// held before), 16 loops changing its password, 16 loops creating accounts, or all of them at
// once, while 40 other players make their first sign-in (half with their device token, half from
// a new computer).

#include <string>

// `attack`: own-token, rotating, primed, changed, changes, creations or mix; false for another.
bool runAccountAttack(char const* label, std::string const& url, int seconds, std::string const& attack);
// How long a password the account held before takes to refuse, sent with a device token it held
// before, against a wrong one with that token.
void runReplacedTiming(char const* label, std::string const& url);
