#pragma once
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <initializer_list>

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

// Between a begin and its end on a thread, Assign on that thread shares the heap copy of a text it
// copied there shortly before (one of the last few texts, under the same label) instead of copying it
// again: a level load names thousands of objects alike. They nest; the outermost end lets go of the
// copies remembered, which then live only as long as the names that share them.
void BeginPooledNameSharing();
void EndPooledNameSharing();

// A heap copy starts with this header; the text follows it. The count is 32-bit: more sharers than
// any name will see, so a count never wraps and frees a name that is still in use.
struct PooledNameHeapHeader
{
    std::atomic<uint32_t> count;
    MemoryLabel label;
};

// What a thread's sharing (above) remembers: the heap copies it made last, each with one reference
// held here, the oldest replaced first, and where the last text looked for was found. Read inline by
// AssignStored.
//
// Each remembered copy also holds spare references, added to its count several at a time, that the
// names given the copy take one by one: a load names thousands of objects alike, and an atomic
// add for each would wait for all the stores before it. The count thus stays above the number of
// names that hold the copy (a name let go of on another thread meanwhile frees nothing), and the
// spares go back when the copy is no longer remembered, after which the count is exact.
struct PooledNameRecentCopies
{
    static constexpr int kCount = 4;
    static_assert((kCount & (kCount - 1)) == 0, "a power of two: positions wrap with a mask");
    static constexpr uint32_t kSpareReferences = 64;
    int depth = 0;
    int next = 0;
    int lastFound = 0;   // objects named alike come in runs
    int foundBefore = 0; // where the text found before the last one was
    // The shared empty name when the outermost sharing began: a shared string, never freed.
    const char* sharedEmpty = nullptr;
    const char* texts[kCount] = {};
    size_t lengths[kCount] = {}; // of each text
    uint32_t spares[kCount] = {}; // references added to each copy's count that no name holds yet

    // Notes that the text looked for was the one remembered at at.
    void Found(int at)
    {
        if (at != lastFound)
        {
            foundBefore = lastFound;
            lastFound = at;
        }
    }

    // One reference to the remembered copy at, for a name that is given it.
    const char* Share(int at)
    {
        const char* known = texts[at];
        if (spares[at] == 0)
        {
            auto* header = reinterpret_cast<PooledNameHeapHeader*>(const_cast<char*>(known) - sizeof(PooledNameHeapHeader));
            header->count.fetch_add(kSpareReferences, std::memory_order_relaxed);
            spares[at] = kSpareReferences;
        }
        --spares[at];
        return known;
    }
};
extern thread_local constinit PooledNameRecentCopies t_PooledNameRecentCopies;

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
    // reader found them): the name Assign gives a copy of them, up to a NUL among them. A heap copy
    // shared while sharing is on is found by its length, and then nothing is copied.
    void AssignStored(const char* characters, size_t length, MemoryLabel label)
    {
        // A load names run after run of objects alike, a run of one name often beside runs of
        // another: the copies found last and before it are tried inline, for the short names that
        // two overlapping words compare.
        PooledNameRecentCopies& recent = t_PooledNameRecentCopies;
        if (recent.depth > 0 && length - 4 <= 4)
        {
            uint32_t b0, b1;
            std::memcpy(&b0, characters, 4);
            std::memcpy(&b1, characters + length - 4, 4);
            for (const int at : {recent.lastFound, recent.foundBefore})
            {
                const char* known = recent.texts[at];
                if (known == nullptr || recent.lengths[at] != length)
                    continue;
                uint32_t a0, a1;
                std::memcpy(&a0, known, 4);
                std::memcpy(&a1, known + length - 4, 4);
                auto* header = reinterpret_cast<PooledNameHeapHeader*>(const_cast<char*>(known) - sizeof(PooledNameHeapHeader));
                if (((a0 ^ b0) | (a1 ^ b1)) == 0 && header->label == label)
                {
                    recent.Found(at);
                    const char* replaced = m_Text;
                    m_Text = recent.Share(at);
                    // A name made for a load's object holds the empty name, which is never freed.
                    if (replaced != recent.sharedEmpty)
                        ReleaseReplaced(replaced);
                    return;
                }
            }
        }
        AssignStoredSearching(characters, length, label);
    }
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
    // AssignStored past the copy found last.
    void AssignStoredSearching(const char* characters, size_t length, MemoryLabel label);
    // Lets go of a text a name held before.
    static void ReleaseReplaced(const char* text);

    const char* m_Text;
};
