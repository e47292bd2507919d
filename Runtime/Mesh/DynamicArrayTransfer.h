#pragma once
#include <vector>

#include "Runtime/Utilities/dynamic_array.h"

// Transfers a dynamic_array as a stored vector of its elements ("vector" of T). Readers replace the
// contents with exactly the stored elements; a field the stored layout lacks leaves them as they are.
// An array without storage yet takes the pass's memory label.
template<class TransferFunction, class T>
void TransferDynamicArray(TransferFunction& transfer, dynamic_array<T>& array, const char* name)
{
    std::vector<T> elements(array.begin(), array.end());
    transfer.Transfer(elements, name);
    if (transfer.IsReading())
    {
        if (array.capacity() == 0)
            array.set_memory_label(transfer.GetMemoryLabel());
        array.assign(elements.begin(), elements.end());
    }
}
