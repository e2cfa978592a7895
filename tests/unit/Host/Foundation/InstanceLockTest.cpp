// One running program per state folder: the lock is exclusive, names the folder when refused,
// and is free again once its holder lets go.

#include "Host/Foundation/InstanceLock.h"
#include "support/TempHome.h"

#include <gtest/gtest.h>

namespace {

class InstanceLockTest : public quelm::test::TempHomeTest
{
};

TEST_F(InstanceLockTest, ASecondHolderIsRefusedWithTheFolderNamedUntilTheFirstLetsGo)
{
    std::string const folder = home().string();
    std::string error;
    auto first = ns::InstanceLock::acquire(folder, &error);
    ASSERT_TRUE(first) << error;

    EXPECT_FALSE(ns::InstanceLock::acquire(folder, &error));
    EXPECT_NE(error.find("the state folder " + folder + " is in use"), std::string::npos) << error;

    first.reset();
    EXPECT_TRUE(ns::InstanceLock::acquire(folder, &error)) << error;
    EXPECT_FALSE(ns::InstanceLock::acquire(folder + "/no/such/folder", &error));
}

} // namespace
