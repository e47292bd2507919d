/*
 * Turns texts into pointers that names can share, and counts the users of the ones that live on
 * the heap. Assign and AssignStored go through MakeName, which tries the shared empty text, then
 * the common strings, then a counted heap copy. Copying a name adds a reference, while replacing,
 * clearing or destroying one drops a reference. Whether a pointer is counted is decided from its
 * address by IsShared, so no flag is stored, and all names depend on the one installed common
 * string source.
 */
#include "Runtime/BaseClasses/PooledName.h"

#include <atomic>
#include <cstring>
#include <new>
#include <string>

#include "Runtime/Memory/Allocation.h"

namespace
{
using HeapNameHeader = PooledNameHeapHeader;
// The text starts right after the header, and HeaderOf steps back by the same size to find the
// count again.
static_assert(sizeof(HeapNameHeader) == 8);

constexpr char kSharedEmptyName[1] = {0};
std::atomic<const CommonStringSource*> g_CommonStrings{nullptr};

bool IsShared(const char* text)
{
    // Tested apart from the block because names made before a source was installed still point at
    // this constant.
    if (text == kSharedEmptyName)
        return true;
    const CommonStringSource* source = g_CommonStrings.load(std::memory_order_acquire);
    // The end is included, since the block's last byte is itself the shared empty name.
    return source != nullptr && text >= source->begin && text <= source->end;
}

HeapNameHeader* HeaderOf(const char* text)
{
    return reinterpret_cast<HeapNameHeader*>(const_cast<char*>(text) - sizeof(HeapNameHeader));
}

const char* SharedEmptyName()
{
    const CommonStringSource* source = g_CommonStrings.load(std::memory_order_acquire);
    return source != nullptr ? source->end : kSharedEmptyName;
}

// The pointer a name holds for the text: a common string, or a new heap copy with count 1.
const char* MakeName(const char* text, MemoryLabel label)
{
    if (text == nullptr || text[0] == '\0')
        return SharedEmptyName();
    if (IsShared(text))
        return text;
    if (const CommonStringSource* source = g_CommonStrings.load(std::memory_order_acquire))
        if (const char* common = source->find(text))
            return common;
    const size_t length = std::strlen(text);
    // Room for header, text and NUL: "abc" takes 8 + 3 + 1 = 12 bytes. If the allocation fails,
    // the name becomes the empty one.
    void* memory = AllocateAlignedWithLabel(sizeof(HeapNameHeader) + length + 1, 16, label, kAllocateOptionNone, "", __LINE__);
    if (memory == nullptr)
        return SharedEmptyName();
    // The count starts at 1 for the caller, who must store the pointer or drop it.
    auto* header = new (memory) HeapNameHeader{{1u}, label};
    char* copy = reinterpret_cast<char*>(header + 1);
    std::memcpy(copy, text, length + 1);
    return copy;
}

void AddReference(const char* text)
{
    // Relaxed order is enough here, because the caller reaches the text through a name that
    // already holds a reference.
    if (text != nullptr && !IsShared(text))
        HeaderOf(text)->count.fetch_add(1, std::memory_order_relaxed);
}

// Lets go of one reference to a text; the last one frees a heap copy.
void DropReference(const char* text)
{
    if (text == nullptr || IsShared(text))
        return;
    HeapNameHeader* header = HeaderOf(text);
    // fetch_sub answers the count before the subtraction, so 1 means this was the last reference.
    // Acquire and release order makes the other threads' use of the text happen before it is
    // freed.
    if (header->count.fetch_sub(1, std::memory_order_acq_rel) == 1)
    {
        // Read out before the header is destroyed, as the free still needs the label.
        const MemoryLabel label = header->label;
        header->~HeapNameHeader();
        FreeWithLabel(header, label);
    }
}
}

void SetPooledNameCommonStrings(const CommonStringSource* source)
{
    // Release order pairs with the acquire loads, so a thread that sees the pointer also sees the
    // filled-in source.
    g_CommonStrings.store(source, std::memory_order_release);
}

const CommonStringSource* GetPooledNameCommonStrings()
{
    return g_CommonStrings.load(std::memory_order_acquire);
}

PooledName::PooledName() : m_Text(SharedEmptyName()) {}

PooledName::PooledName(const PooledName& other) : m_Text(other.m_Text)
{
    AddReference(m_Text);
}

PooledName::PooledName(PooledName&& other) noexcept : m_Text(other.m_Text)
{
    // The reference moves along without touching the count; the source is left with no name, which
    // DropReference ignores.
    other.m_Text = nullptr;
}

PooledName& PooledName::operator=(const PooledName& other)
{
    AssignFrom(other);
    return *this;
}

PooledName& PooledName::operator=(PooledName&& other) noexcept
{
    // Without this test, a move to itself would drop the text and end with null.
    if (this != &other)
    {
        DropReference(m_Text);
        m_Text = other.m_Text;
        other.m_Text = nullptr;
    }
    return *this;
}

PooledName::~PooledName() { Release(); }

void PooledName::Assign(const char* text, MemoryLabel label)
{
    // The new text is made before the old one is let go: the text may be this name's own.
    const char* name = MakeName(text, label);
    DropReference(m_Text);
    m_Text = name;
}

namespace
{
// The name Assign gives a copy of the characters (up to a NUL among them).
const char* MakeNameOfCharacters(const char* characters, size_t length, MemoryLabel label)
{
    // Includes the NUL: 63 characters still fit the stack buffer, 64 take the std::string path.
    constexpr size_t kHeldCharacters = 64;
    char held[kHeldCharacters];
    if (length >= kHeldCharacters)
        return MakeName(std::string(characters, length).c_str(), label);
    if (length != 0)
        std::memcpy(held, characters, length);
    held[length] = '\0';
    return MakeName(held, label);
}
}

void PooledName::AssignStored(const char* characters, size_t length, MemoryLabel label)
{
    // The new name is made before the old one is let go.
    const char* name = MakeNameOfCharacters(characters, length, label);
    DropReference(m_Text);
    m_Text = name;
}

void PooledName::AssignFrom(const PooledName& other)
{
    const char* name = other.m_Text;
    // Adding before dropping keeps the text alive when a name with the sole reference is assigned
    // to itself.
    AddReference(name);
    DropReference(m_Text);
    m_Text = name;
}

void PooledName::Clear()
{
    DropReference(m_Text);
    m_Text = SharedEmptyName();
}

void PooledName::Release()
{
    DropReference(m_Text);
    m_Text = nullptr;
}

bool PooledName::IsHeapCopy() const { return m_Text != nullptr && !IsShared(m_Text); }

uint32_t PooledName::GetReferenceCount() const
{
    return IsHeapCopy() ? HeaderOf(m_Text)->count.load(std::memory_order_relaxed) : 0;
}
