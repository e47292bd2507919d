#include "Runtime/Memory/TLSAllocator.h"

#include <atomic>
#include <new>

#include "Runtime/Core/Log.h"
#include "Runtime/Memory/AllocationRouter.h"
#include "Runtime/Memory/StackAllocator.h"
#include "Runtime/Threads/Mutex.h"

namespace
{
// Constant-initialised, so the slot works before any static constructor has run.
thread_local StackAllocator* t_CurrentStackAllocator = nullptr;
StackAllocator* g_StackAllocators[TLSAllocator<StackAllocator>::kMaxThreads] = {};
std::atomic<int> g_InstanceCount{0};

// Built on first use and never destroyed: threads may still end after static destructors ran.
Mutex& TableMutex()
{
    alignas(Mutex) static unsigned char storage[sizeof(Mutex)];
    static Mutex* mutex = new (storage) Mutex();
    return *mutex;
}
}

template<class T>
TLSAllocator<T>::TLSAllocator(const char* name) : BaseAllocator(name)
{
    if (g_InstanceCount.fetch_add(1) != 0)
        ReportMessage("Only one instance of the TLS allocator is allowed because of TLS implementation", 0, "", 19, kLogModeError, 0);
    Mutex::AutoLock lock(TableMutex());
    for (StackAllocator*& entry : g_StackAllocators)
        entry = nullptr;
}

template<class T>
TLSAllocator<T>::~TLSAllocator()
{
    g_InstanceCount.fetch_sub(1);
}

template<class T>
int TLSAllocator<T>::GetInstanceCount() { return g_InstanceCount.load(); }

template<class T>
T* TLSAllocator<T>::GetCurrentAllocator() const { return t_CurrentStackAllocator; }

template<class T>
bool TLSAllocator<T>::IsReady() const { return t_CurrentStackAllocator != nullptr; }

template<class T>
void* TLSAllocator<T>::Allocate(size_t size, size_t alignment)
{
    T* allocator = t_CurrentStackAllocator;
    return allocator != nullptr ? allocator->Allocate(size, alignment) : nullptr;
}

template<class T>
void* TLSAllocator<T>::Reallocate(void* p, size_t size, size_t alignment)
{
    T* allocator = t_CurrentStackAllocator;
    return allocator != nullptr ? allocator->Reallocate(p, size, alignment) : nullptr;
}

template<class T>
void TLSAllocator<T>::Deallocate(void* p)
{
    if (T* allocator = t_CurrentStackAllocator)
        allocator->Deallocate(p);
}

template<class T>
bool TLSAllocator<T>::DeallocateIfOwned(void* p)
{
    T* allocator = t_CurrentStackAllocator;
    return allocator != nullptr && allocator->DeallocateIfOwned(p);
}

template<class T>
bool TLSAllocator<T>::Contains(const void* p) const
{
    T* allocator = t_CurrentStackAllocator;
    return allocator != nullptr && allocator->Contains(p);
}

template<class T>
size_t TLSAllocator<T>::GetBlockSize(const void* p) const
{
    T* allocator = t_CurrentStackAllocator;
    return allocator != nullptr ? allocator->GetBlockSize(p) : 0;
}

// The sums hold the table's mutex: another thread may be destroying its allocator meanwhile.
template<class T>
size_t TLSAllocator<T>::GetUsedBytes() const
{
    Mutex::AutoLock lock(TableMutex());
    size_t sum = 0;
    for (StackAllocator* entry : g_StackAllocators)
        if (entry != nullptr)
            sum += entry->GetUsedBytes();
    return sum;
}

template<class T>
size_t TLSAllocator<T>::GetReservedBytes() const
{
    Mutex::AutoLock lock(TableMutex());
    size_t sum = 0;
    for (StackAllocator* entry : g_StackAllocators)
        if (entry != nullptr)
            sum += entry->GetReservedBytes();
    return sum;
}

template<class T>
size_t TLSAllocator<T>::GetOverheadBytes() const
{
    Mutex::AutoLock lock(TableMutex());
    size_t sum = 0;
    for (StackAllocator* entry : g_StackAllocators)
        if (entry != nullptr)
            sum += entry->GetOverheadBytes();
    return sum;
}

template<class T>
void TLSAllocator<T>::InitializeForThread(BaseAllocator* allocator)
{
    T* own = static_cast<T*>(allocator);
    t_CurrentStackAllocator = own;
    Mutex::AutoLock lock(TableMutex());
    for (StackAllocator*& entry : g_StackAllocators)
    {
        if (entry == nullptr)
        {
            entry = own;
            return;
        }
    }
}

template<class T>
void TLSAllocator<T>::CleanupForThread()
{
    T* own = t_CurrentStackAllocator;
    if (own == nullptr)
        return;
    t_CurrentStackAllocator = nullptr;
    {
        Mutex::AutoLock lock(TableMutex());
        for (StackAllocator*& entry : g_StackAllocators)
            if (entry == own)
                entry = nullptr;
    }
    own->~T();
    GetAllocationRouter().Deallocate(own, kMemManager);
}

template<class T>
void TLSAllocator<T>::PerFrameUpkeep(bool cleanup)
{
    if (T* allocator = t_CurrentStackAllocator)
        allocator->PerFrameUpkeep(cleanup);
}

template class TLSAllocator<StackAllocator>;
