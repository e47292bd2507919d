#include "Runtime/BaseClasses/PooledName.h"

#include <atomic>
#include <cstring>
#include <new>
#include <string>

#include "Runtime/Memory/Allocation.h"

thread_local constinit PooledNameRecentCopies t_PooledNameRecentCopies;

namespace
{
using HeapNameHeader = PooledNameHeapHeader;
static_assert(sizeof(HeapNameHeader) == 8);

constexpr char kSharedEmptyName[1] = {0};
std::atomic<const CommonStringSource*> g_CommonStrings{nullptr};

constexpr int kRecentNameCount = PooledNameRecentCopies::kCount;
using RecentNames = PooledNameRecentCopies;

bool IsShared(const char* text)
{
    if (text == kSharedEmptyName)
        return true;
    const CommonStringSource* source = g_CommonStrings.load(std::memory_order_acquire);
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

void DropReferences(const char* text, uint32_t count);

// The pointer a name holds for the text: a common string, or a new heap copy with count 1.
const char* MakeName(const char* text, MemoryLabel label)
{
    if (text == nullptr || text[0] == '\0')
        return SharedEmptyName();
    if (IsShared(text))
        return text;
    // A remembered copy was made because its text is no common string: it is looked for first.
    // The first characters are compared before the whole texts.
    RecentNames& recent = t_PooledNameRecentCopies;
    if (recent.depth > 0)
        for (int i = 0; i < kRecentNameCount; ++i)
        {
            const int at = (recent.lastFound + i) % kRecentNameCount;
            const char* known = recent.texts[at];
            if (known != nullptr && known[0] == text[0] && HeaderOf(known)->label == label && std::strcmp(known, text) == 0)
            {
                recent.Found(at);
                return recent.Share(at);
            }
        }
    if (const CommonStringSource* source = g_CommonStrings.load(std::memory_order_acquire))
        if (const char* common = source->find(text))
            return common;
    const size_t length = std::strlen(text);
    void* memory = AllocateAlignedWithLabel(sizeof(HeapNameHeader) + length + 1, 16, label, kAllocateOptionNone, "", __LINE__);
    if (memory == nullptr)
        return SharedEmptyName();
    auto* header = new (memory) HeapNameHeader{{1u}, label};
    char* copy = reinterpret_cast<char*>(header + 1);
    std::memcpy(copy, text, length + 1);
    if (recent.depth > 0)
    {
        const int at = recent.next;
        const char* replaced = recent.texts[at];
        const uint32_t replacedSpares = recent.spares[at];
        header->count.fetch_add(1, std::memory_order_relaxed);
        recent.texts[at] = copy;
        recent.lengths[at] = length;
        recent.spares[at] = 0;
        recent.next = (at + 1) % kRecentNameCount;
        DropReferences(replaced, 1 + replacedSpares);
    }
    return copy;
}

void AddReference(const char* text)
{
    if (text != nullptr && !IsShared(text))
        HeaderOf(text)->count.fetch_add(1, std::memory_order_relaxed);
}

// Lets go of count references to a text at once.
void DropReferences(const char* text, uint32_t count)
{
    if (text == nullptr || IsShared(text))
        return;
    HeapNameHeader* header = HeaderOf(text);
    if (header->count.fetch_sub(count, std::memory_order_acq_rel) == count)
    {
        const MemoryLabel label = header->label;
        header->~HeapNameHeader();
        FreeWithLabel(header, label);
    }
}

void DropReference(const char* text) { DropReferences(text, 1); }
}

void BeginPooledNameSharing()
{
    RecentNames& recent = t_PooledNameRecentCopies;
    if (recent.depth++ == 0)
        recent.sharedEmpty = SharedEmptyName();
}

void EndPooledNameSharing()
{
    RecentNames& recent = t_PooledNameRecentCopies;
    if (recent.depth == 0 || --recent.depth > 0)
        return;
    for (int i = 0; i < kRecentNameCount; ++i)
    {
        DropReferences(recent.texts[i], 1 + recent.spares[i]);
        recent.texts[i] = nullptr;
        recent.spares[i] = 0;
    }
    recent.next = 0;
    recent.lastFound = 0;
    recent.foundBefore = 0;
    recent.sharedEmpty = nullptr;
}

void SetPooledNameCommonStrings(const CommonStringSource* source)
{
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
    other.m_Text = nullptr;
}

PooledName& PooledName::operator=(const PooledName& other)
{
    AssignFrom(other);
    return *this;
}

PooledName& PooledName::operator=(PooledName&& other) noexcept
{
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
// memcmp(a, b, length) == 0 for the short lengths of names without a call: two overlapping loads
// cover 4 to 16 bytes, and nothing outside either range is read.
bool SameCharacters(const char* a, const char* b, size_t length)
{
    if (length >= 4 && length <= 16)
    {
        if (length <= 8)
        {
            uint32_t a0, a1, b0, b1;
            std::memcpy(&a0, a, 4);
            std::memcpy(&b0, b, 4);
            std::memcpy(&a1, a + length - 4, 4);
            std::memcpy(&b1, b + length - 4, 4);
            return ((a0 ^ b0) | (a1 ^ b1)) == 0;
        }
        uint64_t a0, a1, b0, b1;
        std::memcpy(&a0, a, 8);
        std::memcpy(&b0, b, 8);
        std::memcpy(&a1, a + length - 8, 8);
        std::memcpy(&b1, b + length - 8, 8);
        return ((a0 ^ b0) | (a1 ^ b1)) == 0;
    }
    return std::memcmp(a, b, length) == 0;
}

// The name Assign gives a copy of the characters (up to a NUL among them). Out of line: the stack
// copy is not set up where a remembered copy answers.
[[gnu::noinline]] const char* MakeNameOfCharacters(const char* characters, size_t length, MemoryLabel label)
{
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

void PooledName::ReleaseReplaced(const char* text) { DropReference(text); }

void PooledName::AssignStoredSearching(const char* characters, size_t length, MemoryLabel label)
{
    RecentNames& recent = t_PooledNameRecentCopies;
    if (recent.depth > 0 && length > 0)
        for (int i = 0; i < kRecentNameCount; ++i)
        {
            const int at = (recent.lastFound + i) & (kRecentNameCount - 1);
            const char* known = recent.texts[at];
            // A remembered text has no NUL before its end: characters equal to it have none either.
            if (known != nullptr && recent.lengths[at] == length && HeaderOf(known)->label == label &&
                SameCharacters(known, characters, length))
            {
                recent.Found(at);
                DropReference(m_Text);
                m_Text = recent.Share(at);
                return;
            }
        }
    // Everything else is named as a copy of the characters is; the new name is made before the old
    // one is let go.
    const char* name = MakeNameOfCharacters(characters, length, label);
    DropReference(m_Text);
    m_Text = name;
}

void PooledName::AssignFrom(const PooledName& other)
{
    const char* name = other.m_Text;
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
