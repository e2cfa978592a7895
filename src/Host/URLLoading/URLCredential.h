#pragma once
// A user name and password answering an authentication challenge. Kept for the one
// connection it answers, never stored.

#include <string>

namespace ns {

struct URLCredential
{
    std::string user;
    std::string password;
};

} // namespace ns
