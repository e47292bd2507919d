// The substance system: start-up and the player's step, the wake rule, integrating finished jobs,
// uncommitted changes, the idle test by load stamp, the memory budget, and whole generations on the
// worker thread.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <thread>

#include "Platform/Shell/PlatformInfo.h"
#include "ProceduralMaterialTestSupport.h"
#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/Object.h"
#include "Runtime/PlayerLifecycle/PlayerLoopHooks.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/RefusedThreadStarts.h"
#include "Tools/ProceduralWriter/ProceduralPackageWriter.h"

namespace
{
using SubstanceSystemTest = ProceduralMaterialTest;

std::vector<uint8_t> SystemTestTwoPrototypes() { return ProceduralWriter::WritePackage(ProceduralWriter::MakeTwoPrototypePackage(4)); }

// The count is read under `finishedLock` because the worker may be using the queue at the same
// moment. It takes the lock itself, so the tests call it after their own locked blocks have
// closed.
size_t SystemTestFinishedCount(SubstanceSystem* system)
{
    Mutex::AutoLock lock(system->finishedLock);
    return system->finishedJobs.size();
}
} // namespace

TEST_F(SubstanceSystemTest, StartsOnceFromTheClassCallbacksAndWiresThePlayerStep)
{
    LogCapture log;
    // The fixture's system is already running, so this second call has to leave that instance in
    // place and do no more than log one message.
    SubstanceSystem::Initialize();
    EXPECT_EQ(GetSubstanceSystem(), system);
    EXPECT_EQ(log.Count("The SubstanceSystem can only be initialized once."), 1u);
    EXPECT_STREQ(system->worker.GetName(), "QuarnSubstanceThread");
    EXPECT_EQ(system->worker.GetPriority(), int(kLowestPriority));
    EXPECT_EQ(system->coreUsageMode, 1);

    // The player's step is the system's Update: a finished job is integrated by the hook.
    ASSERT_NE(GetPlayerLoopHooks().proceduralMaterialsUpdate, nullptr);
    ProceduralMaterial* material = MakeMaterial(nullptr, "A");
    {
        Mutex::AutoLock lock(system->finishedLock);
        // Both lists of the job are empty, so integrating it has no texture to upload. What the
        // test sees is the queue going from one job to none when the hook runs.
        system->finishedJobs.push_back(new SubstanceJob{material, {}, {}});
    }
    GetPlayerLoopHooks().proceduralMaterialsUpdate();
    EXPECT_EQ(SystemTestFinishedCount(system), 0u);

    // Shutting down clears the hook; the class's post-initialise callback starts the system again,
    // sized by the engine's processor count.
    SubstanceSystem::Shutdown();
    // From `Shutdown` until `system` is assigned again below, the fixture's pointer refers to the
    // instance that was shut down. The checks in between go through the global getters only.
    EXPECT_EQ(GetSubstanceSystem(), nullptr);
    EXPECT_EQ(GetPlayerLoopHooks().proceduralMaterialsUpdate, nullptr);
    // The override has to be in place before the callbacks run, because the count is read at
    // start-up. It is taken back straight after, and the system still reports 6 below, so it keeps
    // the number it started with.
    SetProcessorCountOverride(6);
    CallClassPostInitializers();
    SetProcessorCountOverride(0);
    system = GetSubstanceSystem();
    ASSERT_NE(system, nullptr);
    EXPECT_EQ(system->processorCount, 6);
    EXPECT_NE(GetPlayerLoopHooks().proceduralMaterialsUpdate, nullptr);
}

TEST_F(SubstanceSystemTest, UpdateWakesOnlyForWorkAndIntegratesFortyOneJobsAFrame)
{
    // The counter is compared with a value taken here, since start-up may already have signalled
    // the worker. With empty queues `Update` must leave both the counter and the flag as they are.
    const int32_t signals = system->wakeSignals.load();
    system->Update(false);
    EXPECT_EQ(system->wakeSignals.load(), signals);
    EXPECT_EQ(system->wakeFlag.load(), 0);

    ProceduralMaterial* material = MakeMaterial(nullptr, "A");
    {
        Mutex::AutoLock lock(system->finishedLock);
        for (int i = 0; i < 50; ++i)
            system->finishedJobs.push_back(new SubstanceJob{material, {}, {}});
    }
    // One call integrates at most 41 jobs, so 50 - 41 = 9 stay queued for the next frame. The
    // second call finds those 9, fewer than the limit, and empties the queue.
    system->Update(false);
    EXPECT_EQ(SystemTestFinishedCount(system), 9u);
    // The frame that found work signals once, not once for each of the 41 jobs.
    EXPECT_EQ(system->wakeSignals.load(), signals + 1);
    system->Update(false);
    EXPECT_EQ(SystemTestFinishedCount(system), 0u);
}

TEST_F(SubstanceSystemTest, IdleFollowsTheCurrentLoadStampOnly)
{
    ProceduralMaterial* material = MakeMaterial(nullptr, "A");
    material->SetLoadStamp(3);
    EXPECT_TRUE(system->IsIdle());
    {
        Mutex::AutoLock lock(system->uncommittedLock);
        system->uncommittedJobs.push_back(new SubstanceJob{material, {}, {}});
    }
    // A queued job counts as work only while its material's stamp equals the system's. The
    // material has 3, so the system is busy at 3 and idle at 4, although the job is still in the
    // queue.
    system->loadStamp = 3;
    EXPECT_FALSE(system->IsIdle());
    system->loadStamp = 4;
    EXPECT_TRUE(system->IsIdle());
    {
        Mutex::AutoLock lock(system->uncommittedLock);
        // The vector holds plain pointers, so the job is destroyed before the entry is cleared.
        // The same material then goes into the finished queue, to show that this queue follows the
        // same stamp rule.
        for (SubstanceJob* job : system->uncommittedJobs)
            SubstanceSystem::DestroyJob(job);
        system->uncommittedJobs.clear();
        Mutex::AutoLock finished(system->finishedLock);
        system->finishedJobs.push_back(new SubstanceJob{material, {}, {}});
    }
    EXPECT_TRUE(system->IsIdle());
    system->loadStamp = 3;
    EXPECT_FALSE(system->IsIdle());
    // Integrating the job empties the finished queue, so the system is idle even though the stamps
    // still match.
    system->Update(false);
    EXPECT_TRUE(system->IsIdle());
}

TEST_F(SubstanceSystemTest, CoreBytesFollowTheUsageModeAndProcessorCount)
{
    struct Case
    {
        int mode;
        int processors;
        int firstOne; // the first core that gets 1 (32: none)
    };
    // Cores below `firstOne` hold 9 and the rest hold 1. Mode 2 with 6 processors gives 9 to cores
    // 0 to 2 and 1 to cores 3 to 31; with a single processor core 0 still gets 9. In mode 0 the
    // bound of 32 is never reached, so all the bytes are 9.
    const Case cases[] = {{1, 2, 1}, {2, 6, 3}, {2, 1, 1}, {0, 8, 32}};
    for (const Case& c : cases)
    {
        uint8_t cores[32];
        FillSubstanceCoreUsage(cores, c.mode, c.processors);
        for (int j = 0; j < 32; ++j)
            EXPECT_EQ(cores[j], j >= c.firstOne ? 1 : 9) << "mode " << c.mode << " processors " << c.processors << " core " << j;
    }
}

TEST_F(SubstanceSystemTest, GeneratesOnTheWorkerAndDropsUncommittedChanges)
{
    SubstanceArchive* package = MakePackage(SystemTestTwoPrototypes());
    ProceduralMaterial* material = MakeMaterial(package, "A");
    ProceduralTexture* texture = MakeTexture(10);
    // The texture has to be in the slot before `PostLoad`, which resolves the material's textures
    // and starts the generation that this test waits for.
    material->m_Textures[0] = PPtr<ProceduralTexture>(texture->GetInstanceID());
    material->PostLoad(kPostLoadFromFile);
    ASSERT_FALSE(material->IsBroken());
    // The generation ends on another thread at no fixed frame, so the test pumps until the
    // texture's state changes instead of counting updates.
    ASSERT_TRUE(PumpUntil([&] { return texture->GetUploadState() == kProceduralUploadGenerated; }));
    ASSERT_NE(material->GetSubstanceHandle(), nullptr);
    EXPECT_EQ(texture->GetSourceWidth(), 16);
    ASSERT_FALSE(device->uploads.empty());
    // This reference points into the upload list, so it is read before any further upload is
    // pumped; the later checks call `back()` again. The 16 x 16 texture at 4 bytes a pixel makes
    // 1024 bytes, and the first pixel is opaque red.
    const std::vector<uint8_t>& bytes = device->uploads.back().bytes;
    ASSERT_EQ(bytes.size(), 16u * 16u * 4u);
    EXPECT_EQ(bytes[0], 255);
    EXPECT_EQ(bytes[1], 0);
    EXPECT_EQ(bytes[3], 255);

    // A change nobody asked a generation for is dropped by the next Update.
    SubstanceValue green;
    green.scalar[1] = green.scalar[3] = 1.0f;
    // The new value is held in an uncommitted job and is not written to the material. That is why
    // the material's own input still has its red component at 1 after the job has been dropped.
    system->SetInputValueAsync(material, "color", green);
    {
        Mutex::AutoLock lock(system->uncommittedLock);
        EXPECT_EQ(system->uncommittedJobs.size(), 1u);
    }
    system->Update(false);
    {
        Mutex::AutoLock lock(system->uncommittedLock);
        EXPECT_TRUE(system->uncommittedJobs.empty());
    }
    EXPECT_EQ(material->FindInput("color")->value.scalar[0], 1.0f);

    // Asked for in the same frame, it reaches the texture.
    system->SetInputValueAsync(material, "color", green);
    // The rebuild has to come before the next `Update`, which would otherwise drop the change as
    // it did above.
    material->RebuildTextures();
    // A finished job is uploaded when an update integrates it, so this is still the old count and
    // the pump waits for one upload more.
    const size_t uploads = device->uploads.size();
    ASSERT_TRUE(PumpUntil([&] { return device->uploads.size() > uploads; }));
    EXPECT_EQ(device->uploads.back().bytes[0], 0);
    EXPECT_EQ(device->uploads.back().bytes[1], 255);
    EXPECT_EQ(device->uploads.back().flags, 0u); // same size: the device texture is reused
}

TEST_F(SubstanceSystemTest, BudgetRisesThreeLevelsThenStaysAtTheTop)
{
    SubstanceArchive* package = MakePackage(SystemTestTwoPrototypes());
    ProceduralMaterial* material = MakeMaterial(package, "A");
    material->PostLoad(kPostLoadFromFile);
    // The handle must exist and the worker must be done with it, because the test now sets budgets
    // on the handle directly and plays the running compute itself.
    ASSERT_TRUE(PumpUntil([&] { return material->GetSubstanceHandle() != nullptr && system->IsIdle(); }));
    system->WaitForIdle();
    SubstanceHardwareResources resources;
    // Each call reads the engine's values again into `resources`. The `cpusUse` checks below
    // therefore see what the `budget()` call just before them fetched.
    auto budget = [&]() {
        substanceHandleGetHardwareResources(material->GetEngineHandle(), &resources);
        return resources.memoryBudget;
    };
    material->budgetLevel = 0;
    system->SetMemoryBudget(material, true, false);
    EXPECT_EQ(budget(), 64ull << 20);
    EXPECT_EQ(resources.cpusUse[0], 9);
    EXPECT_EQ(resources.cpusUse[1], 1);
    // Levels 1, 2 and 3 follow the 64 MiB of level 0: the budget doubles twice, then the top level
    // sets 0.
    const uint64_t expected[] = {128ull << 20, 256ull << 20, 0};
    SubstanceJob job{material, {}, {}};
    {
        Mutex::AutoLock lock(system->currentJobLock);
        // Makes the material look as if it were being computed, the state in which the engine
        // reports an exceeded budget. The lock is released before the callback is called.
        system->currentJob = &job;
    }
    for (uint64_t value : expected)
    {
        SubstanceSystem::OnBudgetExceeded(material->GetEngineHandle(), system);
        EXPECT_EQ(budget(), value);
    }
    // A fourth report finds the material at level 3 already, and the level must not go past it.
    SubstanceSystem::OnBudgetExceeded(material->GetEngineHandle(), system);
    EXPECT_EQ(material->budgetLevel, 3);
    {
        Mutex::AutoLock lock(system->currentJobLock);
        // `job` lives on this test's stack, so the system must not keep pointing to it once the
        // test ends.
        system->currentJob = nullptr;
    }
    // With the second argument false the budget becomes 1 although the material is still at level
    // 3. It is not 0, which is the value of the top level.
    system->SetMemoryBudget(material, false, false);
    EXPECT_EQ(budget(), 1u);
}

TEST_F(SubstanceSystemTest, RemovingAMaterialWaitsForItsComputeAndDropsItsFinishedJobs)
{
    SubstanceArchive* package = MakePackage(SystemTestTwoPrototypes());
    ProceduralMaterial* material = MakeMaterial(package, "A");
    material->PostLoad(kPostLoadFromFile);
    ASSERT_TRUE(PumpUntil([&] { return material->GetSubstanceHandle() != nullptr && system->IsIdle(); }));
    system->WaitForIdle();
    const size_t uploads = device->uploads.size();

    // The material's handle is being computed; a finished job of it waits for the main thread.
    SubstanceJob computing{material, {}, {}};
    std::atomic<bool> computeDone{false};
    {
        Mutex::AutoLock lock(system->currentJobLock);
        system->currentJob = &computing;
        Mutex::AutoLock finished(system->finishedLock);
        SubstanceJob* job = new SubstanceJob{material, {}, {}};
        SubstanceTexture record{};
        record.buffer = SubstanceSystem::OnMalloc(16 * 16 * 4, 16);
        record.width = record.height = 16;
        record.mipmapCount = 1;
        // The job carries a real output for a resolved texture. Had it been integrated, the upload
        // count compared at the end would have grown; an empty job would prove nothing.
        job->outputs[material->GetResolvedTextures()[0]] = record;
        system->finishedJobs.push_back(job);
    }
    std::thread worker([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(30));
        // The flag is set before `currentJob` is cleared, so a removal that waited for the compute
        // must find it true. If the removal starts late, after the 30 ms, the flag is true as well
        // and the check still holds.
        computeDone = true;
        Mutex::AutoLock lock(system->currentJobLock);
        system->currentJob = nullptr;
    });
    system->RemoveMaterial(material);
    EXPECT_TRUE(computeDone.load());
    worker.join();
    EXPECT_EQ(SystemTestFinishedCount(system), 0u);
    EXPECT_NE(material->GetFlags() & kProceduralRemoved, 0u);
    // One more update shows that the dropped job is in no queue from which it could still be
    // uploaded.
    system->Update(false);
    EXPECT_EQ(device->uploads.size(), uploads);
}

TEST_F(SubstanceSystemTest, DestroyingATextureOrItsMaterialWaitsForTheComputeWithoutHoldingTheObjectLock)
{
    SubstanceArchive* package = MakePackage(SystemTestTwoPrototypes());
    for (const bool texture : {true, false})
    {
        SCOPED_TRACE(texture ? "a texture" : "the material");
        ProceduralMaterial* material = MakeMaterial(package, "A");
        material->PostLoad(kPostLoadFromFile);
        ASSERT_TRUE(PumpUntil([&] { return material->GetSubstanceHandle() != nullptr && system->IsIdle(); }));
        system->WaitForIdle();
        ProceduralTexture* output = material->GetResolvedTextures()[0];
        ASSERT_NE(output, nullptr);

        // The material's handle is being computed until the helper ends the compute. Once the
        // destruction has begun (under the object lock), another thread asks for that lock; it gets it
        // while the destruction still waits for the compute.
        SubstanceJob computing{material, {}, {}};
        {
            Mutex::AutoLock lock(system->currentJobLock);
            system->currentJob = &computing;
        }
        std::atomic<bool> taken{false};
        bool takenWhileComputing = false;
        // Taken before the helper starts and before the destruction, so that any later change of
        // the count means the destruction has begun.
        const uint64_t erasures = InstanceIDMapEraseCount();
        std::thread helper([&] {
            while (InstanceIDMapEraseCount() == erasures)
                std::this_thread::yield();
            // The lock is asked for on a thread of its own so that the helper cannot get stuck. If
            // the destruction kept the lock while waiting, the helper would still reach its
            // deadline after 3 seconds, clear `currentJob` and let the test fail instead of hang.
            std::thread taker([&] {
                ObjectTableLock lock;
                taken = true;
            });
            const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(3);
            while (!taken && std::chrono::steady_clock::now() < deadline)
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            // The result is copied before the compute is ended. After that the destruction
            // finishes and the taker gets the lock in any case, so a later reading would say
            // nothing.
            takenWhileComputing = taken.load();
            {
                Mutex::AutoLock lock(system->currentJobLock);
                system->currentJob = nullptr;
            }
            taker.join();
        });
        DestroyObjectNow(texture ? static_cast<Object*>(output) : static_cast<Object*>(material));
        // `takenWhileComputing` is a plain bool written by the helper, so it is read only after
        // the join.
        helper.join();
        EXPECT_TRUE(takenWhileComputing);
        // Destroying the texture leaves its material alive but removed from the system, so this
        // pass has to destroy it too. In the other pass the material is already gone.
        if (texture)
        {
            EXPECT_NE(material->GetFlags() & kProceduralRemoved, 0u) << "the owner left the system";
            DestroyObjectNow(material);
        }
    }
}

TEST_F(SubstanceSystemTest, DestroyingAPackageWaitsForThePackingUnderWayAndUnhooksItsWaitingMaterials)
{
    SubstanceArchive* package = MakePackage(SystemTestTwoPrototypes());
    SubstanceArchive* kept = MakePackage(SystemTestTwoPrototypes());
    ProceduralMaterial* orphan = MakeMaterial(package, "A");
    ProceduralMaterial* other = MakeMaterial(kept, "B");
    // Resolved and waiting to be packed; queueing does not wake the worker, so this thread packs.
    for (ProceduralMaterial* material : {orphan, other})
    {
        material->SetLoadingBehavior(kProceduralLoadDoNothing);
        material->ResolveTextures();
        system->QueuePacking(material);
    }
    ASSERT_EQ(orphan->GetPackage(), package);

    // Another thread packs a batch: the package's destruction waits until it is done.
    std::atomic<bool> packing{false};
    std::atomic<bool> packed{false};
    std::thread packer([&] {
        Mutex::AutoLock lock(system->packingLock);
        packing = true;
        std::this_thread::sleep_for(std::chrono::milliseconds(30));
        packed = true;
    });
    // The destruction may start only once the packer holds `packingLock`. Without this wait it
    // could run first, find the lock free and return with `packed` still false.
    while (!packing.load())
        std::this_thread::yield();
    DestroyObjectNow(package);
    EXPECT_TRUE(packed.load());
    packer.join();

    // The material of the destroyed package fails its packing instead of reading the freed bytes.
    EXPECT_EQ(orphan->GetPackage(), nullptr);
    EXPECT_EQ(other->GetPackage(), kept);
    // Both materials are pending in this one call, so it also shows that the one that fails does
    // not stop the other from getting its handle.
    system->PackPending();
    EXPECT_TRUE(orphan->IsBroken());
    EXPECT_EQ(orphan->GetSubstanceHandle(), nullptr);
    EXPECT_FALSE(other->IsBroken());
    EXPECT_NE(other->GetSubstanceHandle(), nullptr);
}

// Without the worker (the system refused its thread), the frame update generates the textures itself.
TEST_F(SubstanceSystemTest, WithoutTheWorkerTheSystemRefusedTheUpdateGenerates)
{
    // The fixture's system already has its worker, and a second `Initialize` would only log, so it
    // is shut down first.
    SubstanceSystem::Shutdown();
    {
        LogCapture log;
        // The refusal goes by thread name and lasts for this block. The count of 1 below shows
        // that the start is tried once and not repeated.
        RefusedThreadStarts refuse("QuarnSubstanceThread");
        SubstanceSystem::Initialize();
        EXPECT_EQ(refuse.Refused(), 1);
        EXPECT_EQ(log.Count("The QuarnSubstanceThread thread could not start (Resource temporarily unavailable); procedural textures are generated in the frame update"), 1u);
    }
    system = GetSubstanceSystem();
    ASSERT_NE(system, nullptr);
    EXPECT_FALSE(system->worker.IsRunning());
    SubstanceArchive* package = MakePackage(SystemTestTwoPrototypes());
    ProceduralMaterial* material = MakeMaterial(package, "A");
    ProceduralTexture* texture = MakeTexture(10);
    material->m_Textures[0] = PPtr<ProceduralTexture>(texture->GetInstanceID());
    material->PostLoad(kPostLoadFromFile);
    ASSERT_FALSE(material->IsBroken());
    ASSERT_TRUE(PumpUntil([&] { return texture->GetUploadState() == kProceduralUploadGenerated; }));
    ASSERT_FALSE(device->uploads.empty());
    EXPECT_EQ(device->uploads.back().bytes.size(), 16u * 16u * 4u);
    EXPECT_EQ(device->uploads.back().bytes[0], 255);

    // A change asked for is generated and integrated by the next updates; waiting for idle ends.
    SubstanceValue green;
    green.scalar[1] = green.scalar[3] = 1.0f;
    system->SetInputValueAsync(material, "color", green);
    material->RebuildTextures();
    // The count is taken before `WaitForIdle`, so the new upload is noticed whether that call or a
    // later update integrates it. With no worker to empty the queue, the wait has to end without
    // one.
    const size_t uploads = device->uploads.size();
    system->WaitForIdle();
    ASSERT_TRUE(PumpUntil([&] { return device->uploads.size() > uploads; }));
    EXPECT_EQ(device->uploads.back().bytes[0], 0);
    EXPECT_EQ(device->uploads.back().bytes[1], 255);
}
