#pragma once
// One password check for every route: a holder of an account's current device token (a token file
// copied off a shared computer) guesses the password through sign-ins until the account is locked,
// then posts wall comments with the token and 200 wrong passwords, then with the right one; then
// signs in and changes the password with the token and the right one. Reports each route's answers.

#include <string>

void runTokenLock(char const* label, std::string const& url);
