#pragma once
// The owner at home after the service may have lost what the owner's sign-in there earned: the
// owner signs in from home with its password (a hash); then another account makes 110,000
// remembered sign-ins from new addresses (forget-known), the service restarts on the same database
// (forget-known-restart), or a second instance on the same database answers (forget-known-second-
// instance); 26 addresses guess the owner's e-mail, waiting out each Retry-After, until it is held
// at its ceiling; then the owner signs in 30 times from home with the password alone, one every
// 0.5 s. A control owner does the same, having signed in from its home after the flush, the
// restart, or on the second instance, with 26 other addresses holding its e-mail.

#include <string>

// False when `kind` is none of these.
bool runForgottenHome(char const* label, std::string const& url, std::string const& kind);
