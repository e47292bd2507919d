#pragma once
#include <cstdint>
#include <cstring>

#include "Runtime/GI/SortedGuidArray.h"
#include "Runtime/Utilities/dynamic_array.h"

// Compares the set the kit holds with the set wanted, both keyed by their leading 128-bit hash: equal
// digests mean no change; otherwise both are walked in sorted order (first 64-bit word, then the
// second), entries only in wanted are added, entries only in current removed. Returns the number of
// both.
template<class Current, class Wanted>
int32_t CompareGuidSets(SortedGuidArray<Current>& current, SortedGuidArray<Wanted>& wanted, dynamic_array<Current>& removed,
                        dynamic_array<Wanted>& added)
{
    if (current.GetDigest() == wanted.GetDigest())
        return 0;
    const dynamic_array<Current>& have = current.GetSorted();
    const dynamic_array<Wanted>& want = wanted.GetSorted();
    size_t i = 0;
    size_t j = 0;
    int32_t changes = 0;
    while (i < have.size() || j < want.size())
    {
        if (j >= want.size())
        {
            removed.push_back(have[i++]);
            ++changes;
            continue;
        }
        if (i >= have.size())
        {
            added.push_back(want[j++]);
            ++changes;
            continue;
        }
        const Hash128 a = SortedGuidArray<Current>::GuidOf(have[i]);
        const Hash128 b = SortedGuidArray<Wanted>::GuidOf(want[j]);
        if (a == b)
        {
            ++i;
            ++j;
        }
        else if (a < b)
        {
            removed.push_back(have[i++]);
            ++changes;
        }
        else
        {
            added.push_back(want[j++]);
            ++changes;
        }
    }
    return changes;
}
