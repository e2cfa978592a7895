#pragma once
// A loopback port bound and never listened on, for as long as the object lives: every connection
// to it is refused at once, as to a service that is down, and no other program can take the port
// meanwhile (a port merely closed again could be).

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <string>

namespace quelm::test {

class RefusingPort
{
public:
    RefusingPort()
    {
        mSocket = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        if (mSocket >= 0 && ::bind(mSocket, reinterpret_cast<sockaddr*>(&address), length) == 0 &&
            ::getsockname(mSocket, reinterpret_cast<sockaddr*>(&address), &length) == 0)
            mPort = ntohs(address.sin_port);
    }
    ~RefusingPort()
    {
        if (mSocket >= 0)
            ::close(mSocket);
    }
    RefusingPort(RefusingPort const&) = delete;
    RefusingPort& operator=(RefusingPort const&) = delete;

    // 0 when no port could be bound.
    int port() const { return mPort; }
    std::string baseUrl() const { return "http://127.0.0.1:" + std::to_string(mPort) + "/"; }

private:
    int mSocket = -1;
    int mPort = 0;
};

} // namespace quelm::test
