#pragma once
// How many e-mails one client address tells apart through account creations: it sends creations
// that name a new e-mail each time, one that an account holds and one that none holds in turn,
// with a password the service refuses (no hash; the e-mail's code still tells which), and waits
// out each Retry-After on the service's clock, which the run moves on itself, for a simulated
// day. Reports the e-mails told in the first hour, in the busiest hour and in the day.

#include <string>

void runCreationProbe(char const* label, std::string const& url);
