#pragma once
#include <cstdint>

struct JobGroup;

// A job's function, called with the user data given when it was scheduled.
using JobFunc = void (*)(void* userData);
// A parallel-for job's function, called with the user data and the job's index.
using JobForEachFunc = void (*)(void* userData, uint32_t index);

// Names one scheduled group of jobs: the group and the version the group reaches when it finishes.
// The group stays valid memory after it is recycled; its version then has moved on and the fence
// reads as finished. The empty fence (no group) is always finished.
struct JobFence
{
    JobGroup* group = nullptr;
    uint32_t version = 0;

    bool IsEmpty() const { return group == nullptr; }
    void Clear()
    {
        group = nullptr;
        version = 0;
    }
};

// Scheduling flags.
enum JobScheduleFlags
{
    kJobFlagNone = 0,
    // The group's jobs go onto the ready stack at once instead of queueing the group.
    kJobFlagPushAtOnce = 1,
};

// One (function, user data) pair of ScheduleJobMultiple.
struct JobDescriptor
{
    JobFunc function;
    void* userData;
};

// A slice of a parallel-for: three machine words, the first index, the number of indices and the
// number of slices the range was split into.
struct JobRange
{
    uintptr_t start;
    uintptr_t count;
    uintptr_t rangeCount;
};
