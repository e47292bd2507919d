#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Player/LoadingServices.h"
#include "Runtime/Player/PreloadManager.h"
#include "Runtime/Player/PreloadManagerOperation.h"
#include "Runtime/Threads/Mutex.h"
#include "Runtime/Threads/Semaphore.h"
#include "SettingsTestSupport.h"

namespace
{
// What the operations of one test did, in order, from either thread.
class PreloadJournal
{
public:
    void Add(const std::string& event)
    {
        Mutex::AutoLock lock(m_Mutex);
        m_Events.push_back(event);
    }
    std::vector<std::string> Events()
    {
        Mutex::AutoLock lock(m_Mutex);
        return m_Events;
    }
    // The events that start with the prefix, without it.
    std::vector<std::string> Only(const std::string& prefix)
    {
        std::vector<std::string> found;
        for (const std::string& event : Events())
            if (event.rfind(prefix, 0) == 0)
                found.push_back(event.substr(prefix.size()));
        return found;
    }

private:
    Mutex m_Mutex;
    std::vector<std::string> m_Events;
};

void JournalCompletion(Object*, void* userData);
void JournalCleanup(void* userData);

// An operation whose loader-thread part can be held at a gate and whose answers a test sets.
class ScriptedOperation : public PreloadManagerOperation
{
public:
    ScriptedOperation(PreloadJournal& journal, std::string name, int32_t priority = 0)
        : m_Journal(journal), m_Name(std::move(name))
    {
        SetPriority(priority);
    }
    ~ScriptedOperation() override { m_Journal.Add("destroyed " + m_Name); }

    void RunOnLoaderThread() override
    {
        started.Signal();
        if (gate != nullptr)
            gate->WaitForSignal();
        m_Journal.Add("run " + m_Name);
    }
    bool IntegrateStep(int32_t budgetMilliseconds) override
    {
        lastBudget.store(budgetMilliseconds);
        return true;
    }
    void FinishOnMainThread() override { m_Journal.Add("finish " + m_Name); }
    bool GetAllowSceneActivation() override { return allowActivation.load(); }
    bool RequiresImmediateCompletion() override { return immediate; }
    bool LoaderMayContinue() override { return mayContinue; }

    void WatchCompletion(Object* waiting) { SetCompletionCallback(&JournalCompletion, waiting, this, &JournalCleanup); }
    void Note(const char* what) { m_Journal.Add(std::string(what) + " " + m_Name); }

    Semaphore started;
    Semaphore* gate = nullptr;
    std::atomic<bool> allowActivation{true};
    std::atomic<int32_t> lastBudget{-1};
    bool immediate = false;
    bool mayContinue = true;

private:
    PreloadJournal& m_Journal;
    std::string m_Name;
};

void JournalCompletion(Object*, void* userData) { static_cast<ScriptedOperation*>(userData)->Note("completed"); }
void JournalCleanup(void* userData) { static_cast<ScriptedOperation*>(userData)->Note("cleanup"); }

void WaitForState(PreloadManagerOperation& operation, int32_t state)
{
    while (operation.GetState() != state)
        std::this_thread::yield();
}

class PreloadManagerTest : public ::testing::Test
{
protected:
    void SetUp() override { EnsureSettingsClassesRegistered(); }
    void TearDown() override
    {
        m_Manager.StopLoaderThread();
        for (ScriptedOperation* operation : m_Created)
            operation->Release();
        DestroyAllLiveObjects();
    }

    // The test keeps the creator's reference until the end.
    ScriptedOperation* Make(const std::string& name, int32_t priority = 0)
    {
        m_Created.push_back(new ScriptedOperation(m_Journal, name, priority));
        return m_Created.back();
    }
    Object* Waiting() { return ProduceObject(LoadProbe::kClassID, 0, kMemBaseObject, kCreateObjectDefault); }

    void StepUntilDone(PreloadManagerOperation& operation)
    {
        while (!operation.IsDone())
        {
            m_Manager.IntegrateFrontOperation(0);
            std::this_thread::yield();
        }
    }

    PreloadJournal m_Journal;
    std::vector<ScriptedOperation*> m_Created;
    PreloadManager m_Manager;
};
}

TEST_F(PreloadManagerTest, HighestPriorityRunsFirstEqualOnesInQueueOrderAndOneFinishesPerStep)
{
    Semaphore gate;
    ScriptedOperation* first = Make("first");
    first->gate = &gate;
    m_Manager.QueueOperation(first);
    EXPECT_TRUE(m_Manager.HasPendingOperations()) << "pending from the moment it is queued";
    EXPECT_FALSE(m_Manager.GetThread().IsRunning()) << "started by the next main-thread step";
    m_Manager.IntegrateFrontOperation(0);
    first->started.WaitForSignal();

    // Queued while the thread is busy, so all four wait when it takes its next one.
    ScriptedOperation* lowA = Make("lowA", 0);
    ScriptedOperation* highA = Make("highA", 5);
    ScriptedOperation* highB = Make("highB", 5);
    ScriptedOperation* lowB = Make("lowB", 0);
    for (ScriptedOperation* operation : {lowA, highA, highB, lowB})
        m_Manager.QueueOperation(operation);
    gate.Signal();

    // The thread performs everything while the main thread has not finished the first.
    WaitForState(*lowB, PreloadManagerOperation::kPerformed);
    EXPECT_EQ(m_Journal.Only("run "), (std::vector<std::string>{"first", "highA", "highB", "lowA", "lowB"}));
    EXPECT_EQ(first->GetReferenceCount(), 2) << "the creator's and the manager's";

    const std::vector<std::string> order{"first", "highA", "highB", "lowA", "lowB"};
    for (size_t step = 0; step < order.size(); ++step)
    {
        EXPECT_TRUE(m_Manager.HasPendingOperations());
        m_Manager.IntegrateFrontOperation(0);
        std::vector<std::string> finished(order.begin(), order.begin() + static_cast<std::ptrdiff_t>(step) + 1);
        EXPECT_EQ(m_Journal.Only("finish "), finished) << "step " << step;
    }
    EXPECT_FALSE(m_Manager.HasPendingOperations());
    for (ScriptedOperation* operation : m_Created)
    {
        EXPECT_TRUE(operation->IsDone());
        EXPECT_EQ(operation->GetReferenceCount(), 1) << "the manager dropped its reference";
    }
}

TEST_F(PreloadManagerTest, HeldBackActivationKeepsLaterOperationsPerformedButUnfinished)
{
    ScriptedOperation* scene = Make("scene");
    scene->allowActivation = false;
    ScriptedOperation* later = Make("later");
    later->WatchCompletion(Waiting());
    m_Manager.QueueOperation(scene);
    m_Manager.QueueOperation(later);
    m_Manager.IntegrateFrontOperation(0);
    WaitForState(*later, PreloadManagerOperation::kPerformed);

    for (int frame = 0; frame < 3; ++frame)
        m_Manager.IntegrateFrontOperation(0);
    EXPECT_EQ(scene->GetState(), PreloadManagerOperation::kPerformed);
    EXPECT_FALSE(later->IsDone());
    EXPECT_TRUE(m_Journal.Only("finish ").empty());
    EXPECT_EQ(scene->lastBudget.load(), 4) << "the front operation integrates meanwhile, at the default budget";
    EXPECT_EQ(later->lastBudget.load(), -1) << "only the front operation integrates";

    scene->allowActivation = true;
    m_Manager.IntegrateFrontOperation(0);
    EXPECT_TRUE(scene->IsDone());
    EXPECT_FALSE(later->IsDone());
    m_Manager.IntegrateFrontOperation(0);
    EXPECT_TRUE(later->IsDone());
    EXPECT_EQ(m_Journal.Only("completed "), std::vector<std::string>{"later"});
}

TEST_F(PreloadManagerTest, AnOperationThatMustCompleteFinishesEverythingInOneFrame)
{
    // The survey of the queue must not hold the lists' lock while everything completes: the loader
    // thread needs it to take each operation, and the frame would never end.
    ScriptedOperation* heldBack = Make("heldBack");
    heldBack->allowActivation = false;
    ScriptedOperation* urgent = Make("urgent");
    urgent->immediate = true;
    m_Manager.QueueOperation(heldBack);
    m_Manager.QueueOperation(urgent);
    m_Manager.GetThread().SetPriority(kNormalPriority);

    m_Manager.UpdateLoadQueue();
    EXPECT_TRUE(heldBack->IsDone());
    EXPECT_TRUE(urgent->IsDone());
    EXPECT_FALSE(m_Manager.HasPendingOperations());
    EXPECT_EQ(urgent->lastBudget.load(), 50) << "the thread runs at the highest priority meanwhile";
    EXPECT_EQ(m_Manager.GetThread().GetPriority(), kNormalPriority) << "and gets its own back";

    ScriptedOperation* normal = Make("normal");
    m_Manager.QueueOperation(normal);
    m_Manager.UpdateLoadQueue();
    StepUntilDone(*normal);
    EXPECT_EQ(normal->lastBudget.load(), 10);
}

TEST_F(PreloadManagerTest, LoaderWaitsForTheMainThreadFinishWhenItMayNotContinue)
{
    ScriptedOperation* unload = Make("unload");
    unload->mayContinue = false;
    ScriptedOperation* next = Make("next");
    m_Manager.QueueOperation(unload);
    m_Manager.QueueOperation(next);
    StepUntilDone(*next);
    // The next operation ran only after the main thread had finished the first.
    EXPECT_EQ(m_Journal.Events(),
              (std::vector<std::string>{"run unload", "finish unload", "run next", "finish next"}));
}

TEST_F(PreloadManagerTest, StopFinishesTheOperationInHandAndCancelsTheNeverTaken)
{
    Semaphore gate;
    ScriptedOperation* inHand = Make("inHand");
    inHand->gate = &gate;
    inHand->WatchCompletion(Waiting());
    m_Manager.QueueOperation(inHand);
    m_Manager.IntegrateFrontOperation(0);
    inHand->started.WaitForSignal();
    ScriptedOperation* waitingA = Make("waitingA");
    ScriptedOperation* waitingB = Make("waitingB");
    for (ScriptedOperation* operation : {waitingA, waitingB})
    {
        operation->WatchCompletion(Waiting());
        m_Manager.QueueOperation(operation);
    }

    // The operation in hand ends only once the stop has been asked for.
    std::thread opener([&] {
        while (!m_Manager.GetThread().IsQuitSignaled())
            std::this_thread::yield();
        gate.Signal();
    });
    m_Manager.StopLoaderThread();
    opener.join();

    EXPECT_FALSE(m_Manager.GetThread().IsRunning());
    EXPECT_FALSE(m_Manager.HasPendingOperations());
    EXPECT_TRUE(inHand->IsDone());
    EXPECT_EQ(m_Journal.Only("run "), std::vector<std::string>{"inHand"});
    EXPECT_EQ(m_Journal.Only("completed "), std::vector<std::string>{"inHand"});
    EXPECT_EQ(m_Journal.Only("cleanup "), (std::vector<std::string>{"inHand", "waitingA", "waitingB"}));
    for (ScriptedOperation* operation : {waitingA, waitingB})
    {
        EXPECT_EQ(operation->GetState(), PreloadManagerOperation::kWaitingOrRunning);
        EXPECT_EQ(operation->GetReferenceCount(), 1) << "released by the manager";
    }

    // Queued after a stop, work starts the thread again.
    ScriptedOperation* after = Make("after");
    m_Manager.QueueOperation(after);
    StepUntilDone(*after);
    EXPECT_EQ(m_Journal.Only("run ").back(), "after");
}

TEST_F(PreloadManagerTest, IdleManagerStartsNoThreadAndBudgetsFollowThePriorityCode)
{
    m_Manager.UpdateLoadQueue();
    m_Manager.UpdateLoadQueue();
    EXPECT_FALSE(m_Manager.GetThread().IsRunning());
    EXPECT_FALSE(m_Manager.HasPendingOperations());
    EXPECT_STREQ(m_Manager.GetThread().GetName(), "QuarnPreload");
    EXPECT_EQ(m_Manager.GetThread().GetPriority(), kBelowNormalPriority);

    struct Case
    {
        int priority;
        int32_t budget;
    };
    const Case cases[] = {{0, 2}, {1, 4}, {2, 10}, {3, 4}, {4, 50}, {7, 4}, {-1, 4}};
    for (const Case& c : cases)
        EXPECT_EQ(PreloadManager::IntegrationBudgetForPriority(c.priority), c.budget) << c.priority;

    // The process-wide manager: made once, stopped only when it exists, then destroyed.
    StopPreloadManager();
    PreloadManager& global = GetPreloadManager();
    EXPECT_EQ(&GetPreloadManager(), &global);
    ScriptedOperation* operation = Make("global");
    global.QueueOperation(operation);
    ReleasePreloadManager();
    EXPECT_EQ(operation->GetReferenceCount(), 1) << "a never-started operation is released at shutdown";
    EXPECT_FALSE(operation->IsDone());
}

namespace
{
std::atomic<bool> g_ProcessEnding{false};
Semaphore* g_GateOpenedAtExit = nullptr;
void NoteProcessEnding()
{
    g_ProcessEnding.store(true);
    if (g_GateOpenedAtExit != nullptr)
        g_GateOpenedAtExit->Signal();
}
// Stands in for the texture uploads, whose device and texture registry the process end may have
// destroyed before the loader's manager.
void UploadThatTheProcessEndMustNotRun()
{
    if (g_ProcessEnding.load())
        std::_Exit(3);
}
} // namespace

TEST(PreloadManagerAtExit, TheRunningLoaderIsLetGoAtTheProcessEndWithoutUploadsOrFinishes)
{
    // The process-wide manager, its loader still running, is destroyed by the statics' teardown at
    // exit (a library's exit() mid-frame). It uploads nothing and finishes nothing then, whether
    // the loader is still working, waits for its main-thread finish, or has nothing queued.
    struct Case
    {
        const char* name;
        bool mayContinue;
        bool second;
    };
    const Case cases[] = {
        {"loader back at its queue", true, false},
        {"loader waiting for its finish", false, false},
        {"loader working, one more never taken", true, true},
    };
    for (const Case& c : cases)
    {
        EXPECT_EXIT(
            {
                SetPendingTextureUploadsFunction(&ProcessPendingTextureUploads);
                ProcessPendingTextureUploads(); // the texture queue exists before the manager
                // What the operations touch stays on this stack, which exit() does not unwind.
                PreloadJournal journal;
                Semaphore gate;
                auto* operation = new ScriptedOperation(journal, "atExit");
                operation->mayContinue = c.mayContinue;
                GetPreloadManager().QueueOperation(operation);
                if (c.second)
                {
                    // The first is held until the process is ending, so the second stays queued.
                    operation->gate = &gate;
                    g_GateOpenedAtExit = &gate;
                    auto* neverTaken = new ScriptedOperation(journal, "neverTaken");
                    GetPreloadManager().QueueOperation(neverTaken);
                    neverTaken->Release();
                }
                GetPreloadManager().UpdateLoadQueue();
                operation->started.WaitForSignal();
                operation->Release(); // the manager keeps its own reference
                SetPendingTextureUploadsFunction(&UploadThatTheProcessEndMustNotRun);
                std::atexit(&NoteProcessEnding); // runs before the older statics are destroyed
                std::exit(GetPreloadManager().GetThread().IsRunning() ? 0 : 2);
            },
            ::testing::ExitedWithCode(0), "")
            << c.name;
    }
}
