// A deliberately racy program, kept out of the suite: it shows that the ThreadSanitizer build sees
// through the job queues. A job on a worker writes a plain int; the main thread reads it once a
// relaxed flag says it is written, without waiting on the job's fence, which is a data race the
// detector must report. With --clean the main thread waits on the fence first, and the run is clean.
//
//   cmake --build build-tsan --target job_race_probe
//   build-tsan/Tests/Jobs/job_race_probe          # reports a data race, exits non-zero
//   build-tsan/Tests/Jobs/job_race_probe --clean  # no report, exits 0
#include <atomic>
#include <cstdio>
#include <cstring>

#include "Platform/Shell/PlatformInfo.h"
#include "Runtime/Core/EngineCore.h"
#include "Runtime/Jobs/JobFence.h"
#include "Runtime/Jobs/JobScheduler.h"
#include "Runtime/Threads/AtomicOps.h"

namespace
{
int g_Result = 0;
std::atomic<bool> g_Written{false};

void WriteResult(void*)
{
    g_Result = 42;
    g_Written.store(true, std::memory_order_relaxed);
}
}

int main(int argc, char** argv)
{
    bool clean = argc > 1 && std::strcmp(argv[1], "--clean") == 0;
    StartEngineCore(argc, argv);
    SetProcessorCountOverride(3);
    CreateWorkerPool();

    JobFence fence;
    ScheduleJob(fence, &WriteResult, nullptr);
    if (clean)
        CompleteJobFence(fence);
    else
        while (!g_Written.load(std::memory_order_relaxed))
            YieldProcessor();
    int seen = g_Result;
    CompleteJobFence(fence);

    DestroyWorkerPool();
    SetProcessorCountOverride(0);
    StopEngineCore();
    std::printf("read %d (%s)\n", seen, clean ? "after the fence" : "racing the job");
    return 0;
}
