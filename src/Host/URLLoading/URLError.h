#pragma once
// Why a load failed. The codes follow the platform's URL error numbers so that logs read the
// same on every port.

#include <string>

namespace ns {

struct URLError
{
    enum Code {
        Unknown = -1,
        Cancelled = -999,
        BadURL = -1000,
        TimedOut = -1001,
        UnsupportedURL = -1002,
        CannotFindHost = -1003,
        CannotConnectToHost = -1004,
        NetworkConnectionLost = -1005,
        BadServerResponse = -1011,
        DataLengthExceedsMaximum = -1103,
        UserCancelledAuthentication = -1012,
        SecureConnectionFailed = -1200,
    };

    Code code = Unknown;
    // A short English description for logs (no URL, no body).
    std::string description;
    // Whether any byte of the request may have left: false only when it failed before a
    // connection carried any of it (so the server cannot have acted on it).
    bool requestSent = true;
};

} // namespace ns
