#pragma once
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "Runtime/Memory/MemoryLabels.h"

// The common strings of the serialization layer (type and field names) that names share instead of
// copying: one block of NUL-terminated texts whose last byte is the shared empty string, and a lookup
// by text that answers the pooled copy or null (and a pointer into the block unchanged).
struct CommonStringSource
{
    const char* begin;
    const char* end; // the block's last byte, a NUL
    const char* (*find)(const char* text);
};

// Installed by the serialization layer at start-up (null removes it). Until then names that match no
// common string are heap copies, and the empty name is a shared constant of this file.
void SetPooledNameCommonStrings(const CommonStringSource* source);
const CommonStringSource* GetPooledNameCommonStrings();

// A heap copy starts with this header; the text follows it. The count is 32-bit: more sharers than
// any name will see, so a count never wraps and frees a name that is still in use.
struct PooledNameHeapHeader
{
    std::atomic<uint32_t> count;
    MemoryLabel label;
};

// A name: one pointer to its text, which is either a shared common string (never freed) or a heap copy
// with a reference count shared by every copy of the name. Copies and releases may happen on several
// threads; one PooledName object is used by one thread at a time.
class PooledName
{
public:
    PooledName(); // the shared empty name
    PooledName(const PooledName& other);
    PooledName(PooledName&& other) noexcept;
    PooledName& operator=(const PooledName& other);
    PooledName& operator=(PooledName&& other) noexcept;
    ~PooledName();

    // Shares a common string when the text is one, else makes a heap copy under the label. A null text
    // assigns the empty name.
    void Assign(const char* text, MemoryLabel label);
    // Assign of the text of length characters, which need no NUL after them (characters where a
    // reader found them): the name Assign gives a copy of them, up to a NUL among them.
    void AssignStored(const char* characters, size_t length, MemoryLabel label);
    void AssignFrom(const PooledName& other);
    // The shared empty name.
    void Clear();
    // No name (null).
    void Release();

    // The text; the empty text when there is no name.
    const char* c_str() const { return m_Text != nullptr ? m_Text : ""; }
    const char* Get() const { return m_Text; }
    bool IsHeapCopy() const;
    // The number of names sharing a heap copy; 0 for shared strings and no name.
    uint32_t GetReferenceCount() const;

private:
    const char* m_Text;
};
