#pragma once
#include <cstdint>
#include <set>

#include "Runtime/BaseClasses/GameManager.h"

using DelayedCallback = void (*)(Object* object, void* userData);
using DelayedCallCleanup = void (*)(void* userData);
using DelayedCallMatcher = bool (*)(void* userData, void* matchData);

// Where a delayed call may run; bits 0x01 and 0x02 also choose the clock its due time counts on.
enum DelayedCallMode : int32_t
{
    kRunAfterFixedStep = 0x01,
    kRunAfterUpdate = 0x02,
    kRunAtFrameStart = 0x04,
    kRunNotThisFrame = 0x08,
    kRunAfterLoad = 0x10,
    kRunAtEndOfFrame = 0x20,
    kRunOnClear = 0x40,
};

// One pending call, heap-allocated.
struct DelayedCall
{
    double time;      // due time on the clock chosen at scheduling
    int32_t frame;    // first frame in which it may run; -1 for any
    float repeatRate; // added to time after each run of a repeating call
    bool repeat;
    void* userData;
    DelayedCallback callback;
    DelayedCallCleanup cleanup; // may be null
    int32_t instanceID;         // the object the call belongs to
    int32_t mode;
    int32_t passCounter; // the manager's pass counter at scheduling
};

// Orders by due time; a time that does not compare (NaN) sorts after every other, so the set stays
// well ordered and such a call is never due.
struct DelayedCallEarlier
{
    bool operator()(const DelayedCall* a, const DelayedCall* b) const;
};

// The calls that must run later on behalf of an object, ordered by due time. The player loop runs
// Update at fixed points of the frame, each with a mask of the modes that may run there. A call whose
// object is gone when it comes due is dropped with its clean-up. Main thread only.
class DelayedCallManager : public GlobalGameManager
{
    QUARN_DECLARE_OBJECT_CLASS(DelayedCallManager, GlobalGameManager)
    explicit DelayedCallManager(MemoryLabel label, ObjectCreationMode mode = kCreateObjectDefault);
    // Frees the remaining records without calling anything.
    ~DelayedCallManager() override;

    // Clears the manager (ClearAll), then leaves its slot in the manager table.
    void ReleaseBeforeDestroy() override;
    // One pass: runs the due calls whose mode shares a bit with the mask.
    virtual void Update(int32_t mask);

    void Schedule(DelayedCallback callback, int32_t instanceID, void* userData, DelayedCallCleanup cleanup, int32_t mode,
                  float delay, float repeatRate);
    // Removes every call of the object with the callback (and, with a matcher, for which it answers
    // true), running each one's clean-up.
    void CancelDelayedCalls(int32_t instanceID, DelayedCallback callback, DelayedCallMatcher matcher, void* matchData);
    void CancelDelayedCallsEither(int32_t instanceID, DelayedCallback callbackA, DelayedCallback callbackB);
    // Runs the RunOnClear calls of objects that still exist and every clean-up, and empties the set.
    void ClearAll();

    size_t GetCallCount() const { return m_Calls.size(); }
    int32_t GetPassCounter() const { return m_PassCounter; }

private:
    using CallSet = std::multiset<DelayedCall*, DelayedCallEarlier>;
    void Remove(CallSet::iterator it);

    CallSet m_Calls;
    CallSet::iterator m_WalkPosition;
    int32_t m_PassCounter;
};

// The manager of global manager slot 8; null when there is none.
DelayedCallManager* GetDelayedCallManager();
// Schedules on the manager of slot 8; without one, only the clean-up runs. The object is by instance ID, 0 for none.
void ScheduleDelayedCall(DelayedCallback callback, Object* object, void* userData, DelayedCallCleanup cleanup, int32_t mode,
                         float delay, float repeatRate);
// Destroys the object through DestroyObjectChecked once the delay has passed on the smaller of the
// fixed-step and frame clocks; also when the manager is cleared first.
void ScheduleObjectDestroy(Object* object, float delay);
