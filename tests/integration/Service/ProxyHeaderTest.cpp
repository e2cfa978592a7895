// The PROXY protocol header as the front end reads it off a load balancer's connection (both
// versions, every way it can be cut short or malformed), and the balancers' networks as the
// operator names them.

#include "Service/Http/ProxyHeader.h"
#include "Service/Http/AddressRanges.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>

#include <cstdint>
#include <string>

using quelm::service::AddressRanges;
using quelm::service::kMostProxyHeaderBytes;
using quelm::service::ProxyHeader;
using quelm::service::readProxyHeader;
using State = ProxyHeader::State;

namespace {

// The length is given because the fifth byte is a NUL: built from the literal alone, the string
// would end after four bytes.
std::string const kSignature("\r\n\r\n\0\r\nQUIT\n", 12);

// A version 2 header: signature, version and command, family and transport, the length, then
// `rest` (the addresses and any extensions).
std::string binaryHeader(uint8_t versionAndCommand, uint8_t familyAndTransport, std::string const& rest)
{
    // The fixed part is 16 bytes: 12 of signature, one each for version with command and family
    // with transport, and two for the length.
    std::string header = kSignature;
    header += static_cast<char>(versionAndCommand);
    header += static_cast<char>(familyAndTransport);
    // The length counts only what follows the fixed part, high byte first: the 36 bytes of
    // kInet6Addresses give 0x00 0x24. Two bytes hold at most 65535, so a longer `rest` would be
    // announced with the wrong length.
    header += static_cast<char>(rest.size() >> 8);
    header += static_cast<char>(rest.size() & 0xff);
    return header + rest;
}

std::string ipv4Bytes(char const* text)
{
    in_addr address{};
    EXPECT_EQ(inet_pton(AF_INET, text, &address), 1) << text;
    return std::string(reinterpret_cast<char const*>(&address), sizeof address);
}

std::string ipv6Bytes(char const* text)
{
    in6_addr address{};
    EXPECT_EQ(inet_pton(AF_INET6, text, &address), 1) << text;
    return std::string(reinterpret_cast<char const*>(&address), sizeof address);
}

// Each port has its high byte first: 0xc7 * 256 + 0x38 is 51000, and 0x01 * 256 + 0xbb is 443.
std::string const kPorts("\xc7\x38\x01\xbb", 4); // 51000, 443
// Source address, destination address, then the two ports: 4 + 4 + 4 = 12 bytes, the client's
// address first. These strings are built in the order they are defined, so kPorts has to stay
// above them.
std::string const kInetAddresses = ipv4Bytes("203.0.113.7") + ipv4Bytes("192.0.2.1") + kPorts;
// The same layout with 16-byte addresses: 16 + 16 + 4 = 36 bytes.
std::string const kInet6Addresses = ipv6Bytes("2001:db8::7") + ipv6Bytes("2001:db8::1") + kPorts;
// An extension of the balancer's own (type 4, two bytes), which the reader passes over.
std::string const kExtension("\x04\x00\x02id", 5);

// The high half of the byte is the version, 2, and the low half the command: 1 for PROXY, 0 for
// LOCAL.
constexpr uint8_t kProxy = 0x21, kLocal = 0x20;
// The high half is the address family and the low half the transport, where 1 is a stream. The
// cases below write other pairs out, such as 0x12 for IPv4 datagrams.
constexpr uint8_t kUnspec = 0x00, kInetStream = 0x11, kInet6Stream = 0x21, kUnixStream = 0x31;

// An IPv6 address at its longest without an embedded IPv4 part: eight groups of four digits and
// seven colons, 39 characters.
std::string const kLongest = "ffff:ffff:ffff:ffff:ffff:ffff:ffff:ffff";
// A request that follows the header on the connection: never part of it.
std::string const kRequest = "GET / HTTP/1.1\r\n\r\n";

// One input to readProxyHeader and what must come back. The defaults suit a header that names no
// client and has nothing after it.
struct HeaderCase
{
    char const* what;
    std::string bytes;
    State state;
    // The address as the reader should write it, not as the header did: 2001:0db8:0:0:0:0:0:7 is
    // expected as 2001:db8::7, and an IPv4-mapped address as plain IPv4. It stays empty where no
    // client is named and for incomplete or malformed input.
    std::string client = "";
    size_t length = 0; // of a complete header; 0 for all of `bytes`
};

} // namespace

// Each case is read in a single call. Incomplete means that more bytes could still make a valid
// header, Malformed that no further bytes could.
TEST(ProxyHeader, ReadsEachFormAndTellsWhatIsMissingOrWrong)
{
    std::string const tcp4 = "PROXY TCP4 203.0.113.7 192.0.2.1 51000 443\r\n";
    std::string const longestUnknown = "PROXY UNKNOWN " + kLongest + " " + kLongest + " 65535 65535\r\n";
    // Guards the cases built on the limit of a version 1 line: 14 + 39 + 1 + 39 + 1 + 11 + 2 = 107
    // bytes, line end included.
    ASSERT_EQ(longestUnknown.size(), 107u);
    // 16 + 12 = 28 bytes. The cut cases count on this: 15 bytes lack the length's last byte, and
    // 22 hold only 6 of the 12 address bytes.
    std::string const inet = binaryHeader(kProxy, kInetStream, kInetAddresses);
    // The cases around 107 bytes turn on whether a line end still fits. With 14 + 91 bytes and a
    // CR there are 106, and an LF could be the 107th, so the header is incomplete. With one more
    // byte the LF would be the 108th, so it is malformed. Strings with a NUL inside give their
    // length, or they would be cut there.
    HeaderCase const cases[] = {
        // Version 1.
        {"TCP4", tcp4, State::Complete, "203.0.113.7"},
        {"TCP4 and the request after it", tcp4 + kRequest, State::Complete, "203.0.113.7", tcp4.size()},
        {"TCP6", "PROXY TCP6 2001:db8::7 2001:db8::1 51000 443\r\n", State::Complete, "2001:db8::7"},
        {"TCP6 written at length", "PROXY TCP6 2001:0db8:0:0:0:0:0:7 ::1 1 2\r\n", State::Complete, "2001:db8::7"},
        {"TCP6 of an IPv4 client", "PROXY TCP6 ::ffff:203.0.113.9 ::1 1 2\r\n", State::Complete, "203.0.113.9"},
        {"UNKNOWN alone", "PROXY UNKNOWN\r\n", State::Complete},
        {"UNKNOWN at the longest", longestUnknown, State::Complete},
        {"ports at their ends", "PROXY TCP4 203.0.113.7 192.0.2.1 0 65535\r\n", State::Complete, "203.0.113.7"},
        {"nothing yet", "", State::Incomplete},
        {"part of the word", "PROX", State::Incomplete},
        {"part of the addresses", "PROXY TCP4 203.0.113.7 19", State::Incomplete},
        {"all but the LF", tcp4.substr(0, tcp4.size() - 1), State::Incomplete},
        {"a request", kRequest, State::Malformed},
        {"lower case", "proxy TCP4 203.0.113.7 192.0.2.1 51000 443\r\n", State::Malformed},
        {"PROXY without its space", "PROXYTCP4 203.0.113.7 192.0.2.1 1 2\r\n", State::Malformed},
        {"LF without CR", "PROXY TCP4 203.0.113.7 192.0.2.1 51000 443\n", State::Malformed},
        {"CR without LF", "PROXY TCP4 203.0.113.7 192.0.2.1 51000 443\rX", State::Malformed},
        {"another protocol", "PROXY UDP4 203.0.113.7 192.0.2.1 51000 443\r\n", State::Malformed},
        {"IPv6 as TCP4", "PROXY TCP4 2001:db8::7 2001:db8::1 51000 443\r\n", State::Malformed},
        {"IPv4 as TCP6", "PROXY TCP6 203.0.113.7 192.0.2.1 51000 443\r\n", State::Malformed},
        {"a bad destination", "PROXY TCP4 203.0.113.7 192.0.2.300 51000 443\r\n", State::Malformed},
        {"a name for an address", "PROXY TCP4 example.org 192.0.2.1 51000 443\r\n", State::Malformed},
        {"a NUL in the address", std::string("PROXY TCP4 203.0.113.7\0 192.0.2.1 1 2\r\n", 39), State::Malformed},
        {"two spaces", "PROXY TCP4  203.0.113.7 192.0.2.1 51000 443\r\n", State::Malformed},
        {"a port past the last", "PROXY TCP4 203.0.113.7 192.0.2.1 65536 443\r\n", State::Malformed},
        {"a port with a leading zero", "PROXY TCP4 203.0.113.7 192.0.2.1 051000 443\r\n", State::Malformed},
        {"a port missing", "PROXY TCP4 203.0.113.7 192.0.2.1 51000\r\n", State::Malformed},
        {"a field too many", "PROXY TCP4 203.0.113.7 192.0.2.1 51000 443 7\r\n", State::Malformed},
        {"a line past 107 bytes", "PROXY UNKNOWN " + kLongest + " " + kLongest + " 65535 655351\r\n", State::Malformed},
        {"107 bytes and no line end", "PROXY UNKNOWN " + std::string(93, 'x'), State::Malformed},
        {"106 bytes, the last a CR", "PROXY UNKNOWN " + std::string(91, 'x') + "\r", State::Incomplete},
        {"107 bytes, the last a CR", "PROXY UNKNOWN " + std::string(92, 'x') + "\r", State::Malformed},
        // Version 2.
        {"PROXY over IPv4", inet, State::Complete, "203.0.113.7"},
        {"PROXY over IPv4 and the request after it", inet + kRequest, State::Complete, "203.0.113.7", inet.size()},
        {"PROXY over IPv6", binaryHeader(kProxy, kInet6Stream, kInet6Addresses), State::Complete, "2001:db8::7"},
        {"PROXY over IPv6 of an IPv4 client",
         binaryHeader(kProxy, kInet6Stream, ipv6Bytes("::ffff:203.0.113.9") + ipv6Bytes("::1") + kPorts),
         State::Complete, "203.0.113.9"},
        {"PROXY over IPv4 with extensions", binaryHeader(kProxy, kInetStream, kInetAddresses + kExtension),
         State::Complete, "203.0.113.7"},
        {"PROXY over datagrams", binaryHeader(kProxy, 0x12, kInetAddresses), State::Complete, "203.0.113.7"},
        {"LOCAL (a health check)", binaryHeader(kLocal, kUnspec, ""), State::Complete},
        {"LOCAL with addresses", binaryHeader(kLocal, kInetStream, kInetAddresses), State::Complete},
        {"PROXY of an unspecified family", binaryHeader(kProxy, kUnspec, ""), State::Complete},
        {"PROXY over a UNIX socket", binaryHeader(kProxy, kUnixStream, std::string(216, '\0')), State::Complete},
        {"part of the signature", kSignature.substr(0, 5), State::Incomplete},
        {"all but the length's last byte", inet.substr(0, 15), State::Incomplete},
        {"the addresses cut short", inet.substr(0, 22), State::Incomplete},
        {"a bad signature", std::string("\r\n\r\n\0\r\nQUIT\r", 12) + inet.substr(12), State::Malformed},
        {"version 1 in binary", binaryHeader(0x11, kInetStream, kInetAddresses), State::Malformed},
        {"version 3", binaryHeader(0x31, kInetStream, kInetAddresses), State::Malformed},
        {"an unknown command", binaryHeader(0x22, kInetStream, kInetAddresses), State::Malformed},
        {"an unknown family", binaryHeader(kProxy, 0x41, kInetAddresses), State::Malformed},
        {"an unknown transport", binaryHeader(kProxy, 0x13, kInetAddresses), State::Malformed},
        {"IPv4 addresses too short", binaryHeader(kProxy, kInetStream, kInetAddresses.substr(0, 11)), State::Malformed},
        {"IPv6 addresses too short", binaryHeader(kProxy, kInet6Stream, kInetAddresses), State::Malformed},
        {"longer than the bound",
         binaryHeader(kProxy, kInetStream, kInetAddresses + std::string(kMostProxyHeaderBytes, '\0')),
         State::Malformed},
        {"other bytes", "\x16\x03\x01\x02\x00", State::Malformed},
    };
    for (HeaderCase const& c : cases) {
        ProxyHeader const header = readProxyHeader(c.bytes);
        EXPECT_EQ(header.state, c.state) << c.what;
        // Checked in every state, so a header refused halfway must not leave a client behind.
        EXPECT_EQ(header.client, c.client) << c.what;
        // The length has a meaning for a complete header only; the other states leave it
        // unchecked.
        if (c.state == State::Complete) {
            // The length tells the caller where the request begins. With TCP4 and the request
            // after it there are 44 + 18 = 62 bytes, and the length must be 44.
            EXPECT_EQ(header.length, c.length ? c.length : c.bytes.size()) << c.what;
        }
    }
}

// However the balancer's bytes are cut up as they arrive, a header is read on until it is whole.
TEST(ProxyHeader, EveryPartOfAWholeHeaderAsksForMore)
{
    // Both versions, each with and without addresses, and one with an extension, so that cuts fall
    // inside every kind of field.
    std::string const headers[] = {
        "PROXY TCP4 203.0.113.7 192.0.2.1 51000 443\r\n",
        "PROXY UNKNOWN\r\n",
        binaryHeader(kProxy, kInet6Stream, kInet6Addresses + kExtension),
        binaryHeader(kLocal, kUnspec, ""),
    };
    for (std::string const& header : headers) {
        // The whole header has to be valid first, or the results for its parts would prove
        // nothing.
        ASSERT_EQ(readProxyHeader(header).state, State::Complete) << header;
        // Starts with no bytes at all and stops one short of the whole. A reader that refused a
        // short piece too early would drop a connection whose header merely arrived in several
        // segments.
        for (size_t length = 0; length < header.size(); ++length)
            EXPECT_EQ(readProxyHeader(header.substr(0, length)).state, State::Incomplete) << header << " " << length;
    }
    // The largest version 2 header taken is complete at its last byte only.
    std::string const largest =
        binaryHeader(kProxy, kInetStream, kInetAddresses + std::string(kMostProxyHeaderBytes - 16 - 12, '\0'));
    // Checks the padding sum: 16 fixed bytes, 12 of addresses and the zeros come to exactly the
    // bound.
    ASSERT_EQ(largest.size(), kMostProxyHeaderBytes);
    // One byte short must ask for more rather than be refused: a header of just the permitted size
    // is still acceptable.
    EXPECT_EQ(readProxyHeader(largest.substr(0, largest.size() - 1)).state, State::Incomplete);
    EXPECT_EQ(readProxyHeader(largest).state, State::Complete);
}

// parse gives either the whole list or nothing, and on failure reports the entry at fault through
// `problem`.
TEST(AddressRanges, NamesNetworksInCidrFormOnly)
{
    std::string problem;
    // The list mixes a comma with a space after it and one without; both are accepted.
    auto const ranges = AddressRanges::parse("127.0.0.1/32, 10.0.0.0/8,2001:db8::/32", problem);
    // An assertion that ends the test, because the result is dereferenced below.
    ASSERT_TRUE(ranges) << problem;
    struct Member
    {
        char const* address;
        bool in;
    };
    Member const members[] = {
        {"127.0.0.1", true},        {"127.0.0.2", false},     {"10.255.1.2", true},   {"11.0.0.1", false},
        {"::ffff:10.0.0.1", true},  {"2001:db8:ff::5", true}, {"2001:db9::1", false}, {"::1", false},
        {"::ffff:11.0.0.1", false}, {"0.0.0.0", false},
    };
    for (Member const& m : members)
        EXPECT_EQ(ranges->contains(boost::asio::ip::make_address(m.address)), m.in) << m.address;
    // A prefix of 0 leaves no bits to compare, so an address unlike the network's own is in it.
    EXPECT_TRUE(AddressRanges::parse("0.0.0.0/0", problem)->contains(boost::asio::ip::make_address("192.0.2.1")));
    EXPECT_TRUE(AddressRanges().empty());

    char const* const refused[] = {
        "",
        "127.0.0.1",
        "10.0.0.1/8",
        "10.0.0.0/33",
        "2001:db8::/129",
        "10.0.0.0/8,",
        "example/8",
        "10.0.0.0/-1",
        "10.0.0.0/0008",
        "10.0.0.0/",
        "fe80::%eth0/64",
        "10.0.0.0/8;11.0.0.0/8",
        "10.0.0.0 /8",
        "2001:db8::1/32",
    };
    for (char const* text : refused) {
        // Set anew for each text, so that a refusal which leaves `problem` untouched is noticed
        // instead of passing on the report of the text before.
        problem = "unset";
        EXPECT_FALSE(AddressRanges::parse(text, problem)) << text;
        EXPECT_NE(problem, "unset") << text;
    }
    // The first entry is good and the second is not: the report must name the second alone,
    // without the space before it.
    AddressRanges::parse("10.0.0.0/8, 10.0.0.1/8", problem);
    EXPECT_EQ(problem, "10.0.0.1/8");
}
