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

} // namespace
