#include "Runtime/BaseClasses/DelayedCallManager.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <new>
#include <vector>

#include "Runtime/BaseClasses/ClassRegistration.h"
#include "Runtime/BaseClasses/DestroyObject.h"
#include "Runtime/BaseClasses/EngineClock.h"
#include "Runtime/BaseClasses/ManagerTable.h"
#include "Runtime/Memory/Allocation.h"

QUARN_IMPLEMENT_OBJECT_CLASS(DelayedCallManager, kConcreteClass);

namespace
{
DelayedCall* NewCall(const DelayedCall& values)
{
    void* memory = AllocateWithLabel(sizeof(DelayedCall), kMemManager, alignof(DelayedCall), "", __LINE__);
    return new (memory) DelayedCall(values);
}

void FreeCall(DelayedCall* call)
{
    call->~DelayedCall();
    FreeWithLabel(call, kMemManager);
}

// Finishes a record that leaves without running: its clean-up, then its storage.
void DropCall(DelayedCall* call)
{
    if (call->cleanup != nullptr)
        call->cleanup(call->userData);
    FreeCall(call);
}

void DestroyWhenDue(Object* object, void*)
{
    DestroyObjectChecked(object, false);
}
}

bool DelayedCallEarlier::operator()(const DelayedCall* a, const DelayedCall* b) const
{
    const bool aNaN = std::isnan(a->time);
    const bool bNaN = std::isnan(b->time);
    if (aNaN || bNaN)
        return !aNaN && bNaN;
    return a->time < b->time;
}

DelayedCallManager::DelayedCallManager(MemoryLabel label, ObjectCreationMode mode)
    : GlobalGameManager(label, mode), m_WalkPosition(m_Calls.end()), m_PassCounter(0)
{
}

DelayedCallManager::~DelayedCallManager()
{
    for (DelayedCall* call : m_Calls)
        FreeCall(call);
    m_Calls.clear();
}

void DelayedCallManager::ReleaseBeforeDestroy()
{
    ClearAll();
    Super::ReleaseBeforeDestroy();
}

void DelayedCallManager::Remove(CallSet::iterator it)
{
    if (it == m_WalkPosition)
        ++m_WalkPosition;
    m_Calls.erase(it);
}

void DelayedCallManager::Schedule(DelayedCallback callback, int32_t instanceID, void* userData, DelayedCallCleanup cleanup,
                                  int32_t mode, float delay, float repeatRate)
{
    const EngineClock& clock = GetEngineClock();
    double base;
    if (mode & (kRunAfterFixedStep | kRunAfterUpdate))
    {
        base = (mode & kRunAfterFixedStep) ? clock.GetFixedTime() : std::numeric_limits<double>::max();
        if (mode & kRunAfterUpdate)
            base = std::min(base, clock.GetFrameTime());
    }
    else
    {
        base = clock.GetCurrentTime();
    }

    DelayedCall values;
    values.time = base + static_cast<double>(delay);
    values.frame = (mode & kRunNotThisFrame) ? clock.GetFrameCount() + 1 : -1;
    values.repeatRate = repeatRate;
    values.repeat = repeatRate != 0.0f;
    values.userData = userData;
    values.callback = callback;
    values.cleanup = cleanup;
    values.instanceID = instanceID;
    values.mode = mode;
    values.passCounter = m_PassCounter;
    // A multiset inserts after the records that compare equal.
    m_Calls.insert(NewCall(values));
}

void DelayedCallManager::Update(int32_t mask)
{
    const EngineClock& clock = GetEngineClock();
    const double now = clock.GetCurrentTime();
    const int32_t frame = clock.GetFrameCount();
    ++m_PassCounter;

    CallSet::iterator it = m_Calls.begin();
    while (it != m_Calls.end())
    {
        DelayedCall* call = *it;
        if (!(call->time <= now))
            break;
        m_WalkPosition = std::next(it);
        if ((call->mode & mask) == 0 || call->passCounter == m_PassCounter || call->frame > frame)
        {
            it = m_WalkPosition;
            continue;
        }

        Object* object = InstanceIDMapFind(call->instanceID);
        m_Calls.erase(it);
        if (object != nullptr && call->repeat)
        {
            call->time += static_cast<double>(call->repeatRate);
            if (call->mode & kRunNotThisFrame)
                call->frame = frame + 1;
            // Back in at its new time: when that is after the walk position and still due it runs again
            // in this pass, otherwise in a later one.
            m_Calls.insert(call);
            call->callback(object, call->userData);
        }
        else if (object != nullptr)
        {
            call->callback(object, call->userData);
            DropCall(call);
        }
        else
        {
            DropCall(call);
        }
        it = m_WalkPosition;
    }
    m_WalkPosition = m_Calls.end();
}

void DelayedCallManager::CancelDelayedCalls(int32_t instanceID, DelayedCallback callback, DelayedCallMatcher matcher,
                                            void* matchData)
{
    // All matches leave the set before any clean-up runs, so a clean-up that cancels or schedules does
    // not disturb this walk.
    std::vector<DelayedCall*> removed;
    for (CallSet::iterator it = m_Calls.begin(); it != m_Calls.end();)
    {
        CallSet::iterator next = std::next(it);
        DelayedCall* call = *it;
        if (call->instanceID == instanceID && call->callback == callback &&
            (matcher == nullptr || matcher(call->userData, matchData)))
        {
            Remove(it);
            removed.push_back(call);
        }
        it = next;
    }
    for (DelayedCall* call : removed)
        DropCall(call);
}

void DelayedCallManager::CancelDelayedCallsEither(int32_t instanceID, DelayedCallback callbackA, DelayedCallback callbackB)
{
    std::vector<DelayedCall*> removed;
    for (CallSet::iterator it = m_Calls.begin(); it != m_Calls.end();)
    {
        CallSet::iterator next = std::next(it);
        DelayedCall* call = *it;
        if (call->instanceID == instanceID && (call->callback == callbackA || call->callback == callbackB))
        {
            Remove(it);
            removed.push_back(call);
        }
        it = next;
    }
    for (DelayedCall* call : removed)
        DropCall(call);
}

void DelayedCallManager::ClearAll()
{
    // The records leave the set first: a callback run here (a destroy) may cancel or schedule calls.
    std::vector<DelayedCall*> taken(m_Calls.begin(), m_Calls.end());
    m_Calls.clear();
    m_WalkPosition = m_Calls.end();
    for (DelayedCall* call : taken)
    {
        if (call->mode & kRunOnClear)
        {
            if (Object* object = InstanceIDMapFind(call->instanceID))
                call->callback(object, call->userData);
        }
        DropCall(call);
    }
    // Calls scheduled by those callbacks are cleared too, without running.
    while (!m_Calls.empty())
    {
        DelayedCall* call = *m_Calls.begin();
        m_Calls.erase(m_Calls.begin());
        DropCall(call);
    }
    m_WalkPosition = m_Calls.end();
}

DelayedCallManager* GetDelayedCallManager()
{
    return static_cast<DelayedCallManager*>(GetGlobalManager(kDelayedCallManagerSlot));
}

void ScheduleDelayedCall(DelayedCallback callback, Object* object, void* userData, DelayedCallCleanup cleanup, int32_t mode,
                         float delay, float repeatRate)
{
    DelayedCallManager* manager = GetDelayedCallManager();
    if (manager == nullptr)
    {
        // Nothing will ever run it: release what it holds now.
        if (cleanup != nullptr)
            cleanup(userData);
        return;
    }
    manager->Schedule(callback, object != nullptr ? object->GetInstanceID() : 0, userData, cleanup, mode, delay, repeatRate);
}

void ScheduleObjectDestroy(Object* object, float delay)
{
    ScheduleDelayedCall(&DestroyWhenDue, object, nullptr, nullptr, kRunAfterFixedStep | kRunAfterUpdate | kRunOnClear, delay, 0.0f);
}
