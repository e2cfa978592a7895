#pragma once
// The modes' end-to-end runs play on the shipped item definitions, art and fonts: a tree built
// without the generated bundle (the sanitizer trees) skips them.
#include <gtest/gtest.h>

#define QUELM_REQUIRE_BUNDLE()                                                                                   \
    if (!QUELM_HAS_BUNDLE)                                                                                         \
    GTEST_SKIP() << "needs the generated bundle (item definitions, art, fonts)"
