#pragma once
// One request on a connection of its own from a chosen loopback address (any of 127.0.0.0/8), so
// that the bench can be many clients as the service counts them.

#include <cstddef>
#include <map>
#include <string>
#include <utility>
#include <vector>

struct TimedAnswer
{
    // 0 when no answer came.
    int status = 0;
    double milliseconds = 0;
    // Its Retry-After, 0 without one.
    int retryAfterSeconds = 0;
    std::string body;
};

// A url-encoded form posted the same way.
TimedAnswer postFormFrom(int port, std::string const& from, std::string const& target, std::string const& body,
                         std::vector<std::pair<std::string, std::string>> const& headers = {});

TimedAnswer getFrom(int port, std::string const& from, std::string const& target,
                    std::vector<std::pair<std::string, std::string>> const& headers);

// Address `index` of a run of loopback addresses starting at 127.`block`.0.1: 64,000 to a block,
// carried into the blocks after it.
std::string loopbackAddress(int block, int index);

// Basic credentials, and the device token header when `token` is not empty.
std::vector<std::pair<std::string, std::string>> credentialsHeader(std::string const& email,
                                                                   std::string const& password,
                                                                   std::string const& token = "");

// Counts of answers by status, as " 200:12 429:3" for a report line.
std::string statusCounts(std::map<int, size_t> const& statuses);
// How many answers had `status`.
size_t answerCount(std::map<int, size_t> const& statuses, int status);
