/*
 * Keeps a vector sorted without duplicates: adding 6 to {2, 5, 9} gives position 2, adding 5 gives
 * position 1 and no change.
 */
#include "Runtime/Core/SortedIntSet.h"

#include <algorithm>

SortedIntSetInsertResult SortedIntSetInsert(std::vector<int32_t>& set, int32_t value)
{
    auto it = std::lower_bound(set.begin(), set.end(), value);
    // Taken before the insert, which can invalidate the iterator.
    const size_t position = static_cast<size_t>(it - set.begin());
    if (it != set.end() && *it == value)
        return {position, false};
    set.insert(it, value);
    return {position, true};
}
