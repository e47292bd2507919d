/*
 * Inserts seven values in turn into one sorted vector, checking the reported index and whether the
 * value went in.
 */
#include <gtest/gtest.h>

#include "Runtime/Core/SortedIntSet.h"

namespace
{
TEST(SortedIntSet, InsertKeepsOrderAndRefusesDuplicates)
{
    struct Step
    {
        int32_t value;
        size_t position;
        bool inserted;
    };
    // The second 5 meets {1, 5, 9}, so it reports index 1 and adds nothing.
    const Step steps[] = {{5, 0, true}, {1, 0, true}, {9, 2, true}, {5, 1, false}, {-1, 0, true}, {7, 3, true}, {9, 4, false}};
    std::vector<int32_t> set;
    for (const Step& step : steps)
    {
        SortedIntSetInsertResult result = SortedIntSetInsert(set, step.value);
        EXPECT_EQ(result.position, step.position) << step.value;
        EXPECT_EQ(result.inserted, step.inserted) << step.value;
    }
    EXPECT_EQ(set, (std::vector<int32_t>{-1, 1, 5, 7, 9}));
}
}
