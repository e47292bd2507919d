#pragma once
// Two stored shapes the plain container transfers do not give, for a class's transfer routine:
//
//   TransferAlignedStringArray: a "vector" of "string" whose every string is padded to 4 bytes.
//   TransferArrayAsMap: entries kept in memory as an array in stored order (duplicates and all) and
//   stored, and named in type trees, as a "map" of its element type (a "pair" of "first" and "second").
//   TransferMultimapAsMap: a multimap in memory, stored the same way through an Entry pair type.
//   TransferArrayWithElementFlags: a "vector" whose element nodes carry meta flags of their own in type
//   trees (the plain vector transfer gives its elements none); stored like any vector.
//
// Both are an int32 element count followed by the elements in the stream passes; the tolerant reader
// reads them by the stored tree, and a stored field of another type leaves the array as it was.
#include <cstdint>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "Runtime/Serialize/PPtrRemapper.h"
#include "Runtime/Serialize/SerializedReader.h"
#include "Runtime/Serialize/SerializedWriter.h"
#include "Runtime/Serialize/TypeTreeBuilder.h"
#include "Runtime/Serialize/TypeTreeReader.h"

template<class TransferFunction>
void TransferAlignedStringArray(TransferFunction& transfer, std::vector<std::string>& list, const char* name,
                                uint32_t metaFlags = 0)
{
    if constexpr (std::is_same_v<TransferFunction, TypeTreeBuilder>)
    {
        transfer.BeginField(name, "vector", &list, metaFlags);
        transfer.BeginArrayField("Array", "Array", nullptr, 0);
        std::string element;
        transfer.Transfer(element, "data");
        transfer.Align();
        transfer.EndArrayField();
        transfer.EndField();
    }
    else if constexpr (std::is_same_v<TransferFunction, TypeTreeReader>)
    {
        // The stored tree carries the padding.
        transfer.Transfer(list, name, metaFlags);
    }
    else if constexpr (std::is_same_v<TransferFunction, SerializedWriter>)
    {
        transfer.WritePrimitive(static_cast<int32_t>(list.size()));
        for (std::string& text : list)
        {
            transfer.Transfer(text, "data");
            transfer.Align();
        }
    }
    else if constexpr (std::is_base_of_v<PPtrRemapper, TransferFunction>)
    {
        // Texts hold no references.
    }
    else
    {
        const int32_t count = transfer.template ReadPrimitive<int32_t>();
        list.clear();
        if (!transfer.GetCursor().CheckCount(count, 4))
            return;
        list.resize(static_cast<size_t>(count));
        for (std::string& text : list)
        {
            transfer.Transfer(text, "data");
            transfer.Align();
        }
    }
}

template<class TransferFunction, class Element>
void TransferArrayAsMap(TransferFunction& transfer, std::vector<Element>& entries, const char* name, uint32_t metaFlags = 0)
{
    if constexpr (std::is_same_v<TransferFunction, TypeTreeBuilder>)
    {
        transfer.BeginField(name, "map", &entries, metaFlags);
        transfer.BeginArrayField("Array", "Array", nullptr, 0);
        Element element{};
        transfer.Transfer(element, "data");
        transfer.EndArrayField();
        transfer.EndField();
    }
    else if constexpr (std::is_same_v<TransferFunction, TypeTreeReader>)
    {
        const int result = transfer.BeginField(name, "map", nullptr, false);
        if (result == 0)
            return;
        int32_t count = 0;
        if (result > 0 && transfer.BeginArrayField("Array", "Array", count))
        {
            entries.clear();
            if (transfer.CheckElementCount(count))
            {
                entries.resize(static_cast<size_t>(count));
                for (int32_t i = 0; i < count && !transfer.GetCursor().HasError(); ++i)
                    transfer.Transfer(entries[static_cast<size_t>(i)], "data");
            }
            transfer.EndArrayField();
        }
        transfer.EndField();
    }
    else
    {
        // The stream passes and the remap pass: the same count and elements as an array.
        transfer.Transfer(entries, name, metaFlags);
    }
}

// Transfers a multimap as a stored "map" of Entry pairs. Reading (and remapping) refills the container in
// stored order, which keeps the stored order among equal keys.
template<class Entry, class TransferFunction, class Multimap>
void TransferMultimapAsMap(TransferFunction& transfer, Multimap& container, const char* name, uint32_t metaFlags = 0)
{
    std::vector<Entry> entries;
    entries.reserve(container.size());
    for (const auto& [key, value] : container)
        entries.push_back(Entry{key, value});
    TransferArrayAsMap(transfer, entries, name, metaFlags);
    if (transfer.IsReading() || transfer.IsRemapping())
    {
        container.clear();
        for (Entry& entry : entries)
            container.emplace(std::move(entry.first), entry.second);
    }
}

template<class T>
inline constexpr bool kStoredArrayIsVector = false;
template<class T, class A>
inline constexpr bool kStoredArrayIsVector<std::vector<T, A>> = true;

// Elements that are vectors themselves pass the element flags on to their own elements.
template<class TransferFunction, class T, class A>
void TransferArrayWithElementFlags(TransferFunction& transfer, std::vector<T, A>& list, const char* name, uint32_t metaFlags,
                                   uint32_t elementMetaFlags)
{
    if constexpr (std::is_same_v<TransferFunction, TypeTreeBuilder>)
    {
        transfer.BeginField(name, "vector", &list, metaFlags);
        transfer.BeginArrayField("Array", "Array", nullptr, 0);
        T element{};
        if constexpr (kStoredArrayIsVector<T>)
            TransferArrayWithElementFlags(transfer, element, "data", 0, elementMetaFlags);
        else
            transfer.Transfer(element, "data", elementMetaFlags);
        transfer.EndArrayField();
        transfer.EndField();
    }
    else
    {
        transfer.Transfer(list, name, metaFlags);
    }
}
