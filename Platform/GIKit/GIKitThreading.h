#pragma once
#include <cstdint>

#include "Platform/GIKit/GeoCore.h"

// How the kit fans its parallel phases out. The update thread builds one task processor per thread of
// the thread group and hands the array to RunTaskProcessors; every processor runs tasks from the same
// list until the list is exhausted (or its limiter asks it to stop).
namespace Enlighten
{
// The kit's per-phase task list.
class TaskWorker
{
public:
    virtual ~TaskWorker() = default;
    // Runs the next task of the list on the thread with this index: 1 when a task ran, 0 when none is left.
    virtual int32_t ExecuteTask(int32_t threadIndex) = 0;
};

// An optional interruption object: asked after every task whether the work must stop.
class ILimiter
{
public:
    virtual ~ILimiter() = default;
    virtual bool ShouldStop() = 0;
};

struct TaskProcessor
{
    TaskWorker* m_Worker = nullptr;
    ILimiter* m_Limiter = nullptr;
    int32_t m_ThreadIndex = 0;
};
static_assert(sizeof(TaskProcessor) == 24, "the thread group steps through processors of 24 bytes");

class IThreadGroup : public Geo::IGeoReleasable
{
public:
    virtual void StartThreads() = 0;
    virtual void StopThreads() = 0;
    virtual int32_t GetNumThreads() const = 0;
    // Runs processors[0 .. GetNumThreads()-1], one per thread, and returns when all have finished.
    virtual void RunTaskProcessors(TaskProcessor* processors, const char* phaseName) = 0;
};
} // namespace Enlighten
