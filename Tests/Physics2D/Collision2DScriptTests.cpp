#include <gtest/gtest.h>

#include "Physics2DTestSupport.h"

// What scripts receive with each collision is covered with the script API's own classes in the script
// API's tests; here only the case without a script manager.
TEST_F(Physics2DTest, WithoutTheScriptClassesThereIsNoCollisionObject)
{
    ContactRecord2D record{};
    EXPECT_FALSE(Manager().ConvertCollision2D(record)) << "no script manager";
}
