#pragma once
// Account creation as a way to learn which e-mails have an account: one address posts
// POST /accounts.xml for 2,000 e-mails (1,000 of them taken), 4 at a time, each with a new device
// and name; an e-mail is told apart when its answer (status, saved, e-mail code) was never given
// to an e-mail of the other kind. Reports how many were told apart and how fast. (The IPv6 /64
// variant needs addresses of one /64 on the loopback, which holds ::1 only: not run.)

#include <string>

void runCreationEnumeration(char const* label, std::string const& url);
