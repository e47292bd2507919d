#include <gtest/gtest.h>

#include <atomic>

#include "Platform/Shell/PlatformInfo.h"
#include "Runtime/Files/AsyncReadManager.h"
#include "Runtime/Jobs/JobScheduler.h"
#include "Runtime/Player/EngineServices.h"
#include "Runtime/Serialize/PersistentManager.h"

namespace
{
void CountJob(void* userData) { static_cast<std::atomic<int>*>(userData)->fetch_add(1); }

class EngineServicesTest : public ::testing::Test
{
protected:
    void SetUp() override { SetProcessorCountOverride(3); }
    void TearDown() override
    {
        StopEngineServices();
        SetProcessorCountOverride(0);
    }
};
}

TEST_F(EngineServicesTest, StartBringsUpManagerReaderAndWorkersAndStopTakesThemDown)
{
    ASSERT_FALSE(AreEngineServicesStarted());
    StartEngineServices();
    ASSERT_TRUE(AreEngineServicesStarted());
    PersistentManager* manager = GetPersistentManagerPtr();
    EXPECT_NE(manager, nullptr);
    EXPECT_NE(GetAsyncReadManager(), nullptr);
    EXPECT_EQ(GetWorkerCount(), 2);

    // A second start keeps what runs.
    StartEngineServices();
    EXPECT_EQ(GetPersistentManagerPtr(), manager);

    std::atomic<int> runs{0};
    JobFence fence;
    ScheduleJob(fence, &CountJob, &runs);
    CompleteJobFence(fence);
    EXPECT_EQ(runs.load(), 1);

    StopEngineServices();
    EXPECT_FALSE(AreEngineServicesStarted());
    EXPECT_EQ(GetPersistentManagerPtr(), nullptr);
    EXPECT_EQ(GetAsyncReadManager(), nullptr) << "the manager's clean-up stops the reader";
    EXPECT_EQ(GetWorkerCount(), 0);

    // Without the pool, jobs run at once on the caller.
    ScheduleJob(fence, &CountJob, &runs);
    EXPECT_EQ(runs.load(), 2);
    StopEngineServices();
}

TEST_F(EngineServicesTest, AManagerCreatedEarlierIsKept)
{
    CreatePersistentManager();
    PersistentManager* early = GetPersistentManagerPtr();
    StartEngineServices();
    EXPECT_EQ(GetPersistentManagerPtr(), early);
    StopEngineServices();
    EXPECT_EQ(GetPersistentManagerPtr(), nullptr);
}
