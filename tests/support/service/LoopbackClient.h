#pragma once
// A client for a test's own requests to the loopback service. Its time-outs only guard against
// a hang: on a loaded machine the service (hashing a password among busy cores) can take longer
// than the library's five seconds to answer.

#include <httplib.h>

namespace quelm::test {

inline httplib::Client loopbackClient(int port)
{
    httplib::Client client("127.0.0.1", port);
    client.set_connection_timeout(120, 0);
    client.set_read_timeout(120, 0);
    client.set_write_timeout(120, 0);
    return client;
}

} // namespace quelm::test
