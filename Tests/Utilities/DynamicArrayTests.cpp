/*
 * Checks dynamic_array's growth, storage ownership, element lifetimes and element order, using
 * strings and shared pointers where copies and destruction must be observable.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Runtime/Utilities/dynamic_array.h"

TEST(DynamicArray, CapacityDoublesFromOne)
{
    dynamic_array<int> a;
    size_t seen[6];
    for (int i = 0; i < 6; ++i)
    {
        a.push_back(i);
        seen[i] = a.capacity();
    }
    EXPECT_EQ(std::vector<size_t>(seen, seen + 6), (std::vector<size_t>{1, 2, 4, 4, 8, 8}));
    EXPECT_EQ(a.get_memory_label(), kMemDynamicArray);
    EXPECT_TRUE(a.owns_data());
}

TEST(DynamicArray, ExternalStorageIsNeverFreedAndCopiedOnGrowth)
{
    std::string buffer[2] = {"a", "b"};
    dynamic_array<std::string> a(kMemTransform);
    a.assign_external(buffer, buffer + 2);
    EXPECT_FALSE(a.owns_data());
    // The capacity is exactly the borrowed range, so the next push has to grow and move the array
    // to storage of its own.
    EXPECT_EQ(a.capacity(), 2u);
    a.push_back("c");
    EXPECT_TRUE(a.owns_data());
    EXPECT_EQ(a.size(), 3u);
    EXPECT_EQ(a[0], "a");
    EXPECT_EQ(a[2], "c");
    EXPECT_EQ(buffer[0], "a") << "the caller's elements stay untouched";
}

TEST(DynamicArray, NonTrivialElementsAreMovedAndDestroyed)
{
    auto shared = std::make_shared<int>(5);
    {
        dynamic_array<std::shared_ptr<int>> a;
        for (int i = 0; i < 10; ++i)
            a.push_back(shared);
        a.push_back(a[0]); // an element of the array itself, across a growth
        // The count is the local pointer plus 11 elements. Erasing three leaves 9, and cutting the
        // remaining eight elements to two leaves 3; a missed or doubled destructor call would
        // shift these numbers.
        EXPECT_EQ(shared.use_count(), 12);
        a.erase(a.begin() + 1, a.begin() + 4);
        EXPECT_EQ(shared.use_count(), 9);
        a.resize_initialized(2);
        EXPECT_EQ(shared.use_count(), 3);
        dynamic_array<std::shared_ptr<int>> b(std::move(a));
        EXPECT_TRUE(a.empty());
        EXPECT_EQ(b.size(), 2u);
    }
    // Both arrays have gone out of scope, so the elements handed over by the move must have been
    // released exactly once.
    EXPECT_EQ(shared.use_count(), 1);
}

TEST(DynamicArray, InsertEraseAndCopyKeepOrder)
{
    dynamic_array<int> a = {1, 2, 4};
    a.insert(a.begin() + 2, 3);
    a.insert(a.end(), 5);
    EXPECT_EQ(std::vector<int>(a.begin(), a.end()), (std::vector<int>{1, 2, 3, 4, 5}));
    a.erase(a.begin());
    dynamic_array<int> b = a;
    // Changing the copy must leave the source as it was, which shows that the two do not share
    // storage.
    b.push_back(6);
    EXPECT_EQ(std::vector<int>(a.begin(), a.end()), (std::vector<int>{2, 3, 4, 5}));
    EXPECT_EQ(std::vector<int>(b.begin(), b.end()), (std::vector<int>{2, 3, 4, 5, 6}));
}
