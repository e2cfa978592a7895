#include "Config/Config.h"

#include <gtest/gtest.h>

namespace {

TEST(ServiceUrl, OnlyHttpsOrHttpToANumericLoopbackAddressIsAccepted)
{
    struct Case
    {
        const char* url;
        bool accepted;
    };
    for (Case c :
         {Case{"https://service.quelm.invalid/", true}, Case{"https://example.com:8443/api/", true},
          Case{"http://127.0.0.1:8080/", true}, Case{"http://127.0.0.1/", true}, Case{"http://127.12.0.3:99/x/", true},
          Case{"http://[::1]:8080/", true}, Case{"http://localhost:8080/", false}, Case{"http://192.168.1.9/", false},
          Case{"http://127.0.0.1.example.com/", false}, Case{"http://127.0.0.256/", false},
          Case{"http://user@127.0.0.1/", false}, Case{"http://[::2]/", false}, Case{"ftp://127.0.0.1/", false},
          Case{"https:///", false}, Case{"HTTPS://example.com/", false}, Case{"127.0.0.1/", false}, Case{"", false}}) {
        EXPECT_EQ(Config::isAcceptableServiceUrl(c.url), c.accepted) << c.url;
    }
}

// The address is read as the connection reads it (libcurl's URL parser, then the resolver's
// numeric forms), not as it looks: a leading zero makes a part octal, so "0127.0.0.1" is
// 87.0.0.1 and is refused, while the short and hex forms of 127.0.0.1 are the loopback address.
TEST(ServiceUrl, TheHostIsJudgedByTheAddressTheConnectionWillUse)
{
    struct Case
    {
        const char* url;
        bool accepted;
    };
    for (Case c : {
             Case{"http://0127.0.0.1:18080/", false},    // octal: 87.0.0.1
             Case{"http://0177.0.0.1/", true},           // octal 0177 = 127
             Case{"http://0x7f.0.0.1/", true},           // hex part
             Case{"http://0x7f000001/", true},           // one hex number
             Case{"http://2130706433/", true},           // one decimal number
             Case{"http://127.1/", true},                // short form: 127.0.0.1
             Case{"http://1.1/", false},                 // short form: 1.0.0.1
             Case{"http://017700000001/", true},         // one octal number
             Case{"http://0x80000001/", false},          // 128.0.0.1
             Case{"http://127.0.0.1./", false},          // a trailing dot makes it a name
             Case{"http://[::1]/", true},                //
             Case{"http://[0:0:0:0:0:0:0:1]:9/", true},  // ::1 written out
             Case{"http://[::ffff:127.0.0.1]/", true},   // IPv4-mapped loopback
             Case{"http://[::ffff:87.0.0.1]/", false},   // IPv4-mapped elsewhere
             Case{"http://[::]/", false},                // the unspecified address
             Case{"http://::1/", false},                 // IPv6 without brackets is no URL
             Case{"http://127.0.0.1@10.0.0.1/", false},  // the host is after the "@"
             Case{"http://10.0.0.1#@127.0.0.1/", false}, // the "@" is in the fragment
             Case{"http://u:p@127.0.0.1/", false},       // a password in clear
             Case{"http://127.0.0.1:18080\\@10.0.0.1/", false},
             Case{"http://localhost/", false},       // a name
             Case{"http://LOCALHOST./", false},      //
             Case{"http://127.0.0.1:99999/", false}, // no such port
             Case{"http:/127.0.0.1/", false},        //
         }) {
        EXPECT_EQ(Config::isAcceptableServiceUrl(c.url), c.accepted) << c.url;
    }
}

} // namespace
