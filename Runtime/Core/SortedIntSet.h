#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

struct SortedIntSetInsertResult
{
    size_t position; // where the value is, inserted or not
    bool inserted;
};

// Inserts a value into an ascending vector of distinct values unless it is there already (binary search).
SortedIntSetInsertResult SortedIntSetInsert(std::vector<int32_t>& set, int32_t value);
