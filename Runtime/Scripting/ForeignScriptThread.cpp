#include "Runtime/Scripting/ForeignScriptThread.h"

#include <cstdint>

#include "Platform/ScriptRuntime/ScriptRuntime.h"
#include "Runtime/Threads/Mutex.h"
#include "Runtime/Threads/Thread.h"

namespace
{
constexpr int kForeignThreadSlots = 4;

struct ForeignThreadSlot
{
    ThreadID thread{};
    scripting::Domain* record = nullptr;
    int32_t count = 0;
};

struct ForeignThreadTable
{
    Mutex mutex;
    ForeignThreadSlot slots[kForeignThreadSlots];
};

ForeignThreadTable& Table()
{
    // Made on first use and kept to the end of the process: platform threads may still call in while
    // statics are torn down.
    static ForeignThreadTable* s_Table = new ForeignThreadTable();
    return *s_Table;
}
}

bool AttachForeignScriptThread(scripting::Domain* domain)
{
    ForeignThreadTable& table = Table();
    Mutex::AutoLock lock(table.mutex);
    const ThreadID self = CurrentThreadID();
    // A thread that holds a slot counts up there, whatever slots were freed before it. Claiming an empty
    // slot met before its own would attach the thread a second time, and the inner scope's detach would
    // then detach it from the runtime while the outer scope still runs script code on it.
    ForeignThreadSlot* empty = nullptr;
    for (ForeignThreadSlot& slot : table.slots)
    {
        if (slot.count > 0 && pthread_equal(slot.thread, self))
        {
            ++slot.count;
            return true;
        }
        if (slot.count == 0 && empty == nullptr)
            empty = &slot;
    }
    if (empty == nullptr)
        return false;
    scripting::AttachScriptThread(domain);
    empty->thread = self;
    empty->record = domain;
    empty->count = 1;
    return true;
}

bool DetachForeignScriptThread()
{
    ForeignThreadTable& table = Table();
    Mutex::AutoLock lock(table.mutex);
    const ThreadID self = CurrentThreadID();
    for (ForeignThreadSlot& slot : table.slots)
    {
        if (slot.count == 0 || !pthread_equal(slot.thread, self))
            continue;
        if (--slot.count == 0)
        {
            scripting::DetachScriptThread();
            slot = ForeignThreadSlot();
        }
        return true;
    }
    return false;
}

ForeignThreadScope::ForeignThreadScope()
{
    if (!IsMainThread())
        m_Attached = AttachForeignScriptThread(scripting::GetScriptDomain());
}

ForeignThreadScope::~ForeignThreadScope()
{
    if (m_Attached)
        DetachForeignScriptThread();
}
