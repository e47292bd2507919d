/*
 * Serves an allocation from the allocator its label points at, and hands a freed block to the
 * allocator that owns its address when the label does not lead there. Until InitializeMemory has
 * finished, and again after Shutdown, requests go to one fallback allocator; in between, a table
 * of atomics maps labels to allocators carved from a static buffer. InitializeForThread gives a
 * thread its temporary stack and CleanupForThread takes it back; on the main thread these two also
 * start the router and shut it down. Custom allocators join through slots that double as a free
 * list.
 */
#include "Runtime/Memory/AllocationRouter.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <sched.h>

#include "Runtime/Core/Log.h"
#include "Runtime/Core/MemoryPoisoning.h"
#include "Runtime/Memory/Allocation.h"
#include "Runtime/Memory/BaseAllocator.h"
#include "Runtime/Memory/DynamicHeapAllocator.h"
#include "Runtime/Memory/IphoneNewLabelAllocator.h"
#include "Runtime/Memory/LowLevelAllocator.h"
#include "Runtime/Memory/QuarnDefaultAllocator.h"
#include "Runtime/Memory/StackAllocator.h"
#include "Runtime/Memory/TLSAllocator.h"
#include "Runtime/Memory/ThreadsafeLinearAllocator.h"
#include "Runtime/Threads/Thread.h"

namespace
{
// The router and its built-in allocators live here, carved front to back and never freed. Zero-
// initialised storage, so it exists before any static constructor runs.
constexpr size_t kRouterBufferSize = 32 * 1024;
alignas(64) unsigned char g_RouterBuffer[kRouterBufferSize];
size_t g_RouterBufferUsed = 0;
std::atomic<AllocationRouter*> g_Router{nullptr};
// Claims the right to create the router; g_Router is set only once the object is complete, so
// waiting threads watch that pointer and not this flag.
std::atomic<int> g_RouterCreation{0};

// Hands out the next piece of the static buffer at a 64-byte boundary: with 100 bytes used, the
// next piece starts at 128. The used count is a plain variable, so two threads must not carve at
// once.
void* Carve(size_t bytes)
{
    size_t start = (g_RouterBufferUsed + 63) & ~size_t(63);
    if (start + bytes > kRouterBufferSize)
    {
        // Written straight to standard error because the router may still be under construction,
        // when nothing that needs it can run.
        std::fprintf(stderr, "Allocation router: static buffer exhausted (%zu bytes needed)\n", start + bytes);
        std::fflush(stderr);
        std::abort();
    }
    g_RouterBufferUsed = start + bytes;
    return g_RouterBuffer + start;
}

// Builds an object in the static buffer. Such an object must never be deleted; Shutdown ends its
// life by calling the destructor directly.
template<class T, class... Args>
T* CarveNew(Args&&... args)
{
    return new (Carve(sizeof(T))) T(static_cast<Args&&>(args)...);
}

constexpr size_t kMainThreadStackSize = 1024 * 1024;
constexpr size_t kThreadStackSize = 64 * 1024;
constexpr uint32_t kFallbackPoolSize = 1024 * 1024;
constexpr uint32_t kTempJobBlockSize = 256 * 1024;
constexpr uint32_t kTempJobMaxBlocks = 64;

// Raises a requested alignment to a power of two of at least 16: 0 and 8 become 16, 24 becomes 32,
// 48 becomes 64.
inline size_t AdjustAlignment(size_t alignment)
{
    if (alignment <= 16)
        return 16;
    // An alignment that is no power of two (48 would stay 48) cannot be served by the aligned
    // allocators: every request with one would fail. It is raised to the next power of two.
    if ((alignment & (alignment - 1)) != 0)
        alignment = size_t(1) << (64 - __builtin_clzll(static_cast<unsigned long long>(alignment)));
    // Leaves a power of two above 16 as it is: for 32, (31 | 15) + 1 is 32 again.
    return ((alignment - 1) | 15) + 1;
}

// Kept per thread, so that one thread's report does not silence a failure on another.
thread_local bool t_ReportingOutOfMemory = false;
}

AllocationRouter& GetAllocationRouter()
{
    // Pairs with the release store below: a thread that sees the pointer also sees the finished
    // object behind it.
    AllocationRouter* router = g_Router.load(std::memory_order_acquire);
    if (router != nullptr)
        return *router;
    int expected = 0;
    if (g_RouterCreation.compare_exchange_strong(expected, 1))
    {
        // The constructor must not call GetAllocationRouter, directly or through an allocation:
        // the exchange would fail on this same thread, and the loop below would wait forever.
        router = new (Carve(sizeof(AllocationRouter))) AllocationRouter();
        g_Router.store(router, std::memory_order_release);
        return *router;
    }
    // Another thread is creating it (only possible when threads exist before main).
    while ((router = g_Router.load(std::memory_order_acquire)) == nullptr)
        sched_yield();
    return *router;
}

AllocationRouter::AllocationRouter()
{
    // The fallback is not registered, so Shutdown does not destroy it and it can serve again
    // afterwards. FindOwningAllocator asks it separately.
    m_Fallback = CarveNew<DynamicHeapAllocator<LowLevelAllocator>>(kFallbackPoolSize, size_t(0), true, "ALLOC_FALLBACK");
    // A free slot holds the index of the next free one, and the last holds kCustomSlotCount as the
    // end mark. A value above kCustomSlotCount is therefore an allocator's address, which is how
    // readers tell the two apart.
    for (int i = 0; i < kCustomSlotCount; ++i)
        m_CustomSlots[i].store(static_cast<uintptr_t>(i + 1), std::memory_order_relaxed);
    m_FirstFreeCustomSlot = 0;
    PointAllLabelsAt(m_Fallback);
}

void AllocationRouter::PointAllLabelsAt(BaseAllocator* allocator)
{
    for (auto& entry : m_LabelAllocators)
        entry.store(allocator, std::memory_order_release);
}

// Registering brings an allocator into the ownership search, the upkeep, the memory overview and
// Shutdown. The order matters: the search runs front to back, destruction back to front.
void AllocationRouter::RegisterAllocator(BaseAllocator* allocator)
{
    if (m_AllocatorCount < kMaxAllocators)
        m_Allocators[m_AllocatorCount++] = allocator;
}

BaseAllocator* AllocationRouter::GetAllocator(int index) const
{
    return index >= 0 && index < m_AllocatorCount ? m_Allocators[index] : nullptr;
}

void AllocationRouter::InitializeMemory()
{
    BaseAllocator* defaultAllocator = CarveNew<QuarnDefaultAllocator<LowLevelAllocator>>("ALLOC_DEFAULT");
    RegisterAllocator(defaultAllocator);
    // Has to come before the stores for single labels below, as it overwrites the whole table.
    // Labels without a store of their own stay with this allocator.
    PointAllLabelsAt(defaultAllocator);

    // Held in m_ThreadTemporary instead of being registered, so clean-up, upkeep and Shutdown each
    // handle it in a step of their own.
    auto* threadTemporary = CarveNew<TLSAllocator<StackAllocator>>("ALLOC_TEMP_THREAD");
    m_LabelAllocators[kMemTempAlloc].store(threadTemporary);
    m_LabelFlags[kMemTempAlloc] |= kMemoryLabelTemporary;
    m_ThreadTemporary.store(threadTemporary, std::memory_order_release);

    BaseAllocator* tempJob = CarveNew<ThreadsafeLinearAllocator>(kTempJobBlockSize, kTempJobMaxBlocks, "ALLOC_TEMP_JOB");
    RegisterAllocator(tempJob);
    m_LabelAllocators[kMemTempJobAlloc].store(tempJob);
    m_LabelFlags[kMemTempJobAlloc] |= kMemoryLabelTemporary;
    // This label is only flagged as temporary; its blocks still come from the default allocator.
    m_LabelFlags[kMemTempOverflow] |= kMemoryLabelTemporary;

    IphoneNewLabelAllocator* newDelete = CarveNew<IphoneNewLabelAllocator>();
    RegisterAllocator(newDelete);
    m_LabelAllocators[kMemNewDelete].store(newDelete);

    BaseAllocator* gameObject = CarveNew<QuarnDefaultAllocator<LowLevelAllocator>>("ALLOC_GAMEOBJECT");
    RegisterAllocator(gameObject);
    m_LabelAllocators[kMemBaseObject].store(gameObject);

    BaseAllocator* gfx = CarveNew<QuarnDefaultAllocator<LowLevelAllocator>>("ALLOC_GFX");
    RegisterAllocator(gfx);
    for (MemoryLabel label : {kMemDynamicGeometry, kMemVertexData, kMemImmediateGeometry, kMemGeometry, kMemBatchedGeometry, kMemTexture})
        m_LabelAllocators[label].store(gfx);

    BaseAllocator* profiler = CarveNew<QuarnDefaultAllocator<LowLevelAllocator>>("ALLOC_PROFILER");
    RegisterAllocator(profiler);
    for (MemoryLabel label : {kMemProfiler, kMemMemoryProfiler, kMemMemoryProfilerString})
        m_LabelAllocators[label].store(profiler);

    m_MainThreadMemoryInitialized = true;
    // Set after the table is filled: until then Allocate uses the fallback, so no request is
    // served from a half-built table. Blocks handed out earlier can still be freed, since the
    // ownership search includes the fallback.
    m_Active.store(true, std::memory_order_release);
    m_NewDelete.store(newDelete, std::memory_order_release);
}

// Gives null for a negative label, one outside both ranges, or a custom slot that is free.
// Deallocate relies on that null to go on to the ownership search.
BaseAllocator* AllocationRouter::GetAllocatorForLabel(MemoryLabel label) const
{
    if (label >= 0 && label < kMemLabelCount)
        return m_LabelAllocators[label].load(std::memory_order_acquire);
    if (label >= kFirstCustomLabel && label < kFirstCustomLabel + kCustomSlotCount)
    {
        uintptr_t value = m_CustomSlots[label - kFirstCustomLabel].load(std::memory_order_acquire);
        if (value > static_cast<uintptr_t>(kCustomSlotCount))
            return reinterpret_cast<BaseAllocator*>(value);
    }
    return nullptr;
}

BaseAllocator* AllocationRouter::AllocatorOrDefault(MemoryLabel label) const
{
    // A label that names no allocator (a negative one, a free custom slot) is served as "Default".
    BaseAllocator* allocator = GetAllocatorForLabel(label);
    return allocator != nullptr ? allocator : m_LabelAllocators[kMemDefault].load(std::memory_order_acquire);
}

bool AllocationRouter::IsTemporaryLabel(MemoryLabel label) const
{
    return label >= 0 && label < kMemLabelCount && (m_LabelFlags[label] & kMemoryLabelTemporary) != 0;
}

void* AllocationRouter::Allocate(size_t size, size_t alignment, MemoryLabel label, int options, const char* file, int line)
{
    // A request for 0 bytes is served as 1 byte, so null can only mean failure.
    if (size == 0)
        size = 1;
    alignment = AdjustAlignment(alignment);
    if (!IsActive())
        return m_Fallback->Allocate(size, alignment);
    if (label == kMemTempAlloc)
    {
        if (void* p = GetThreadTemporaryAllocator()->Allocate(size, alignment))
            return p;
        label = kMemDefault; // the calling thread has no stack allocator
    }
    if (void* p = AllocatorOrDefault(label)->Allocate(size, alignment))
        return p;
    // Reporting does not end the program here; the caller still gets null and decides what
    // follows.
    if ((options & kAllocateOptionReturnNullIfOutOfMemory) == 0)
        ReportOutOfMemory(size, alignment, label, line, file);
    return nullptr;
}

// The label is only a first guess at the owner. A wrong one costs a search through the allocators,
// but the block still goes back to where it came from.
void AllocationRouter::Deallocate(void* p, MemoryLabel label)
{
    if (p == nullptr)
        return;
    if (!IsActive())
    {
        FreeByOwner(p);
        return;
    }
    if (label == kMemTempAlloc)
    {
        if (GetThreadTemporaryAllocator()->DeallocateIfOwned(p))
            return;
        // Allocate falls back to the default allocator when the thread's stack gives nothing, so
        // that is the next likely owner.
        label = kMemDefault;
    }
    // Every label, the temporary ones included, frees only what its allocator owns; anything else
    // goes to its real owner.
    BaseAllocator* allocator = GetAllocatorForLabel(label);
    if (allocator != nullptr && allocator->DeallocateIfOwned(p))
        return;
    FreeByOwner(p);
}

// Resizes within the label's allocator when that one holds the block; otherwise allocates a new
// block under the label, copies the contents and frees the old one. A null block makes it a plain
// allocation, and size 0 makes it a free that returns null.
void* AllocationRouter::Reallocate(void* p, size_t size, size_t alignment, MemoryLabel label, int options, const char* file, int line)
{
    if (p == nullptr)
        return Allocate(size, alignment, label, options, file, line);
    for (;;)
    {
        if (size == 0)
        {
            Deallocate(p, label);
            return nullptr;
        }
        alignment = AdjustAlignment(alignment);
        if (!IsActive())
            return m_Fallback->Reallocate(p, size, alignment);
        BaseAllocator* allocator = label == kMemTempAlloc ? GetThreadTemporaryAllocator() : AllocatorOrDefault(label);
        if (allocator->Contains(p))
        {
            if (void* moved = allocator->Reallocate(p, size, alignment))
                return moved;
            if (IsTemporaryLabel(label))
            {
                // A temporary allocator that cannot grow the block hands it on to the default one.
                // In the second pass the default allocator normally does not contain the block, so
                // the loop ends and the move below copies it. This relies on a failed Reallocate
                // leaving the old block intact.
                label = kMemDefault;
                continue;
            }
            if ((options & kAllocateOptionReturnNullIfOutOfMemory) == 0)
                ReportOutOfMemory(size, alignment, label, line, file);
            return nullptr;
        }
        break;
    }
    // The block belongs to another allocator: move it into this label's.
    BaseAllocator* owner = FindOwningAllocator(p);
    if (owner == nullptr)
    {
        ReportUnownedBlock(p);
        return nullptr;
    }
    // The new block is taken before the old one is released, so on failure the caller still holds
    // its old block unchanged.
    void* moved = Allocate(size, alignment, label, options, file, line);
    if (moved == nullptr)
        return nullptr;
    size_t oldSize = owner->GetBlockSize(p);
    // Copies the smaller of the two sizes: growing from 100 to 200 bytes copies 100, shrinking
    // from 200 to 50 copies 50.
    std::memcpy(moved, p, oldSize < size ? oldSize : size);
    owner->Deallocate(p);
    return moved;
}

// Finds the owner by address alone, asking the registered allocators, the fallback, the custom
// ones and last the calling thread's temporary allocator. Null means that none of them claims the
// block.
BaseAllocator* AllocationRouter::FindOwningAllocator(const void* p) const
{
    if (p == nullptr)
        return nullptr;
    for (int i = 0; i < m_AllocatorCount; ++i)
        if (m_Allocators[i]->IsReady() && m_Allocators[i]->Contains(p))
            return m_Allocators[i];
    if (m_Fallback->Contains(p))
        return m_Fallback;
    {
        // Slots change only under this mutex, so an allocator cannot be unregistered while it is
        // being asked, and relaxed loads are enough.
        Mutex::AutoLock lock(m_CustomMutex);
        for (const auto& slot : m_CustomSlots)
        {
            uintptr_t value = slot.load(std::memory_order_relaxed);
            if (value > static_cast<uintptr_t>(kCustomSlotCount) && reinterpret_cast<BaseAllocator*>(value)->Contains(p))
                return reinterpret_cast<BaseAllocator*>(value);
        }
    }
    TLSAllocator<StackAllocator>* threadTemporary = GetThreadTemporaryAllocator();
    if (threadTemporary != nullptr && threadTemporary->Contains(p))
        return threadTemporary;
    return nullptr;
}

void AllocationRouter::ReportUnownedBlock(const void* p) const
{
    ReportMessage(FormatToString("Freeing memory that no allocator owns (%p): the block is left alone", p).c_str(), 0, "",
                  __LINE__, kLogModeError, 0);
}

void AllocationRouter::FreeByOwner(void* p)
{
    if (p == nullptr)
        return;
    if (BaseAllocator* owner = FindOwningAllocator(p))
    {
        owner->Deallocate(p);
        return;
    }
    // Handing an unknown block to the C heap would corrupt it when the block is not a C-heap block.
    // While inactive (before start-up, after shutdown) such blocks come from destroyed allocators
    // and are expected; they are left alone silently. Under the sanitizer the C heap can tell its
    // own blocks (those of the new/delete label) apart: they go back, so that objects freed by
    // static destructors after shutdown do not show as leaks.
    if (IsActive())
        ReportUnownedBlock(p);
    else if (IsLiveCHeapBlock(p))
        std::free(p);
}

StackAllocator* AllocationRouter::GetThreadStackAllocator() const
{
    TLSAllocator<StackAllocator>* threadTemporary = GetThreadTemporaryAllocator();
    return threadTemporary != nullptr ? threadTemporary->GetCurrentAllocator() : nullptr;
}

// Gives the calling thread its temporary stack; size 0 picks the default, 1 MiB on the main thread
// and 64 KiB on others. The main thread's first call also builds the allocators, so threads that
// call earlier leave without a stack.
void AllocationRouter::InitializeForThread(size_t size)
{
    size_t defaultSize = kThreadStackSize;
    if (IsMainThread())
    {
        // Shutdown leaves this flag set, so a later call on the main thread does not build the
        // allocators a second time.
        if (!m_MainThreadMemoryInitialized)
            InitializeMemory();
        defaultSize = kMainThreadStackSize;
    }
    TLSAllocator<StackAllocator>* threadTemporary = GetThreadTemporaryAllocator();
    // Before start-up or after shutdown there is nothing to bind to; a thread that already has a
    // stack allocator keeps it.
    if (threadTemporary == nullptr || threadTemporary->IsReady())
        return;
    void* memory = Allocate(sizeof(StackAllocator), 16, kMemManager, kAllocateOptionNone, "", __LINE__);
    // The thread can run without a stack: its temporary requests are then served by the default
    // allocator.
    if (memory == nullptr)
        return;
    threadTemporary->InitializeForThread(new (memory) StackAllocator(size != 0 ? size : defaultSize, "ALLOC_TEMP_THREAD"));
}

// On the main thread this ends in Shutdown, which destroys the allocators, so other threads must
// have finished with them by then.
void AllocationRouter::CleanupForThread()
{
    for (int i = 0; i < m_AllocatorCount; ++i)
        m_Allocators[i]->CleanupForThread();
    TLSAllocator<StackAllocator>* threadTemporary = GetThreadTemporaryAllocator();
    if (!IsMainThread())
    {
        if (threadTemporary != nullptr)
            threadTemporary->CleanupForThread();
        return;
    }
    if (IsActive())
        Shutdown();
}

void AllocationRouter::Shutdown()
{
    m_NewDelete.store(nullptr, std::memory_order_release);
    TLSAllocator<StackAllocator>* threadTemporary = GetThreadTemporaryAllocator();
    // Done while the router is still active and the allocators stand, because the stack object was
    // itself allocated through the router.
    threadTemporary->CleanupForThread();
    m_ThreadTemporary.store(nullptr, std::memory_order_release);
    m_Active.store(false, std::memory_order_release);
    // Requests are turned to the fallback before the destructors run, so that one made during or
    // after them does not reach a destroyed allocator.
    PointAllLabelsAt(m_Fallback);
    threadTemporary->~TLSAllocator<StackAllocator>();
    // Their storage is the static buffer: destroyed, not freed.
    for (int i = m_AllocatorCount - 1; i >= 0; --i)
        m_Allocators[i]->~BaseAllocator();
    // Keeps later ownership searches and upkeep from calling into the destroyed objects.
    m_AllocatorCount = 0;
}

void AllocationRouter::PerFrameUpkeep(bool cleanup)
{
    if (TLSAllocator<StackAllocator>* threadTemporary = GetThreadTemporaryAllocator())
        threadTemporary->PerFrameUpkeep(cleanup);
    for (int i = 0; i < m_AllocatorCount; ++i)
        m_Allocators[i]->PerFrameUpkeep(cleanup);
}

// Looks after the temporary allocator alone and leaves the registered ones to PerFrameUpkeep.
void AllocationRouter::ThreadTemporaryFrameMaintenance()
{
    if (TLSAllocator<StackAllocator>* threadTemporary = GetThreadTemporaryAllocator())
        threadTemporary->PerFrameUpkeep(false);
}

bool AllocationRouter::ResizeThreadTemporaryAllocator(size_t size)
{
    StackAllocator* stack = GetThreadStackAllocator();
    return stack != nullptr && stack->Resize(size);
}

// Puts the allocator into the first free slot and returns the label for it, or -1 for null or when
// all slots are taken. The router does not own the allocator and never destroys it.
MemoryLabel AllocationRouter::RegisterCustomAllocator(BaseAllocator* allocator)
{
    if (allocator == nullptr)
        return -1;
    Mutex::AutoLock lock(m_CustomMutex);
    if (m_FirstFreeCustomSlot >= kCustomSlotCount)
        return -1;
    int slot = m_FirstFreeCustomSlot;
    // The slot's old value is the next free index: on a fresh router slot 0 holds 1, so the first
    // caller gets kFirstCustomLabel and the list then starts at 1.
    m_FirstFreeCustomSlot = static_cast<int>(m_CustomSlots[slot].load(std::memory_order_relaxed));
    m_CustomSlots[slot].store(reinterpret_cast<uintptr_t>(allocator), std::memory_order_release);
    return kFirstCustomLabel + slot;
}

// Blocks of the allocator should be freed first, as the ownership search no longer reaches it
// afterwards. The freed slot goes to the head of the list, so its label is the next one handed
// out.
bool AllocationRouter::UnregisterCustomAllocator(MemoryLabel label)
{
    if (label < kFirstCustomLabel || label >= kFirstCustomLabel + kCustomSlotCount)
        return false;
    Mutex::AutoLock lock(m_CustomMutex);
    int slot = label - kFirstCustomLabel;
    // Already free: linking the slot in a second time would tie the free list into a loop.
    if (m_CustomSlots[slot].load(std::memory_order_relaxed) <= static_cast<uintptr_t>(kCustomSlotCount))
        return false;
    m_CustomSlots[slot].store(static_cast<uintptr_t>(m_FirstFreeCustomSlot), std::memory_order_release);
    m_FirstFreeCustomSlot = slot;
    return true;
}

// Lists the registered allocators only; the fallback, the custom ones and the threads' temporary
// stacks do not appear.
void AllocationRouter::AppendMemoryOverview(std::string& text) const
{
    text += "Memory overview\n\n";
    for (int i = 0; i < m_AllocatorCount; ++i)
    {
        const BaseAllocator* allocator = m_Allocators[i];
        text += FormatToString("[ %s ] used: %zuB | peak: %zuB | reserved: %zuB \n", allocator->GetName(), allocator->GetUsedBytes(),
                               allocator->GetPeakUsedBytes(), allocator->GetReservedBytes());
    }
}

void AppendMemoryOverview(std::string& text)
{
    GetAllocationRouter().AppendMemoryOverview(text);
}

namespace
{
void AppendLine(std::string& text, const char* format, ...) __attribute__((format(printf, 2, 3)));
void AppendLine(std::string& text, const char* format, ...)
{
    // Each line is formatted into a fixed buffer; a longer line is cut.
    char line[10240];
    va_list args;
    va_start(args, format);
    std::vsnprintf(line, sizeof(line), format, args);
    va_end(args);
    text += line;
}
}

// Builds the report text, prints it and logs it. It returns normally even when the report itself
// fails.
void ReportOutOfMemory(size_t size, size_t alignment, MemoryLabel label, int line, const char* file)
{
    // The report allocates too; a failure inside it must not report again.
    if (t_ReportingOutOfMemory)
        return;
    t_ReportingOutOfMemory = true;
    // Building the text can throw when memory is short. Catching everything here keeps the
    // exception from the caller and makes sure the flag is cleared below.
    try
    {
        std::string text;
        // Reserves the room once at the start, so the lines added later seldom need to grow the
        // text.
        text.reserve(30720);
        AppendLine(text, "Could not allocate memory: System out of memory!\n");
        // When Allocate reports, these are the adjusted values: a request for 0 bytes at alignment
        // 8 shows as 1 byte with alignment 16.
        AppendLine(text, "Trying to allocate: %zuB with %d alignment. MemoryLabel: %s\n", size, static_cast<int>(alignment),
                   GetMemoryLabelName(label));
        AppendLine(text, "Allocation happend at: Line:%d in %s\n", line, file != nullptr ? file : "");
        AppendMemoryOverview(text);
        // Printed first, then logged: a thread that runs out while it dispatches another entry drops the
        // entry, and the print still shows.
        LogPrintf("%s", text.c_str());
        ReportMessage(text.c_str(), 0, "", 965, kLogModeInternalError, 0);
    }
    catch (...)
    {
        // Nothing left to report with.
    }
    t_ReportingOutOfMemory = false;
}
