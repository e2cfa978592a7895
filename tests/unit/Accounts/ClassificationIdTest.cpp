// A restored class id names a class only when the catalogue has it: ids without a key (below
// the invalid class's -1, or the largest int, whose key would overflow) name none.

#include "unit/Accounts/AccountTestSupport.h"

#include <climits>

namespace {

class ClassificationIdTest : public accounttest::AccountTest
{
};

TEST_F(ClassificationIdTest, IdsWithoutAKeyNameNoClass)
{
    CharacterClassificationRepository* classes = CharacterClassificationRepository::Instance();
    for (int id : {INT_MAX, INT_MAX - 1, INT_MIN, -2, 2})
        EXPECT_FALSE(classes->getClassificationWithID(id)) << id;
    for (int id : {-1, 0, 1})
        EXPECT_TRUE(classes->getClassificationWithID(id)) << id;
}

} // namespace
