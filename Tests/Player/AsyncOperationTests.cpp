#include <gtest/gtest.h>

#include <vector>

#include "Runtime/BaseClasses/ClassRegistration.h"
#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/Object.h"
#include "Runtime/Player/PreloadManagerOperation.h"

// An object a coroutine could be waiting in.
class AsyncWaitingThing : public EditorExtension
{
    QUARN_DECLARE_OBJECT_CLASS_WITH_ID(AsyncWaitingThing, EditorExtension, 202)
    explicit AsyncWaitingThing(MemoryLabel label, ObjectCreationMode mode = kCreateObjectDefault) : EditorExtension(label, mode) {}
};
QUARN_IMPLEMENT_OBJECT_CLASS(AsyncWaitingThing, kConcreteClass);

namespace
{
struct CompletionLog
{
    std::vector<Object*> completed;
    int cleanups = 0;
    int destroyed = 0;
};

void RecordCompletion(Object* waiting, void* userData) { static_cast<CompletionLog*>(userData)->completed.push_back(waiting); }
void RecordCleanup(void* userData) { ++static_cast<CompletionLog*>(userData)->cleanups; }

class CountedOperation : public PreloadManagerOperation
{
public:
    explicit CountedOperation(CompletionLog& log) : m_Log(log) {}
    ~CountedOperation() override { ++m_Log.destroyed; }
    void RunOnLoaderThread() override {}

private:
    CompletionLog& m_Log;
};

Object* MakeWaitingObject()
{
    AsyncWaitingThing::RegisterType();
    return ProduceObject(AsyncWaitingThing::kClassID, 0, kMemBaseObject, kCreateObjectDefault);
}
}

TEST(AsyncOperationTest, CompletionCallsBackOnceWithTheWaitingObjectThenCleansUp)
{
    CompletionLog log;
    auto* operation = new CountedOperation(log);
    Object* waiting = MakeWaitingObject();
    ASSERT_NE(waiting, nullptr);

    operation->InvokeCompletion(); // nothing registered
    EXPECT_EQ(log.cleanups, 0);

    operation->SetCompletionCallback(&RecordCompletion, waiting, &log, &RecordCleanup);
    operation->InvokeCompletion();
    operation->InvokeCompletion();
    EXPECT_EQ(log.completed, std::vector<Object*>{waiting});
    EXPECT_EQ(log.cleanups, 1);
    EXPECT_FALSE(operation->HasCompletionCallback());

    // A waiting object destroyed meanwhile is not called back; the cleanup still runs.
    operation->SetCompletionCallback(&RecordCompletion, waiting, &log, &RecordCleanup);
    DestroyObjectNow(waiting);
    operation->InvokeCompletion();
    EXPECT_EQ(log.completed.size(), 1u);
    EXPECT_EQ(log.cleanups, 2);

    // Cancelling runs the cleanup only, once.
    operation->SetCompletionCallback(&RecordCompletion, nullptr, &log, &RecordCleanup);
    operation->CancelCompletion();
    operation->CancelCompletion();
    operation->InvokeCompletion();
    EXPECT_EQ(log.cleanups, 3);
    EXPECT_EQ(log.completed.size(), 1u);

    operation->Retain();
    EXPECT_EQ(operation->GetReferenceCount(), 2);
    operation->Release();
    EXPECT_EQ(log.destroyed, 0);
    operation->Release();
    EXPECT_EQ(log.destroyed, 1);
}

namespace
{
// A waiting coroutine that, when called back, waits again on the same operation with data of its own.
struct WaitAgain
{
    CompletionLog first;
    CompletionLog second;
    AsyncOperation* operation = nullptr;
    Object* waiting = nullptr;
};

void CompleteAndWaitAgain(Object* waiting, void* userData)
{
    auto* again = static_cast<WaitAgain*>(userData);
    again->first.completed.push_back(waiting);
    again->operation->SetCompletionCallback(&RecordCompletion, again->waiting, &again->second, &RecordCleanup);
}
void CleanUpFirstWait(void* userData) { ++static_cast<WaitAgain*>(userData)->first.cleanups; }
} // namespace

TEST(AsyncOperationTest, ARegistrationMadeByTheCallbackIsKeptForTheNextCompletion)
{
    CompletionLog log;
    auto* operation = new CountedOperation(log);
    WaitAgain again;
    again.operation = operation;
    again.waiting = MakeWaitingObject();
    operation->SetCompletionCallback(&CompleteAndWaitAgain, again.waiting, &again, &CleanUpFirstWait);
    operation->InvokeCompletion();
    EXPECT_EQ(again.first.completed.size(), 1u);
    EXPECT_EQ(again.first.cleanups, 1) << "the cleanup of the wait that was called back";
    EXPECT_EQ(again.second.cleanups, 0) << "the new wait is not cleaned up before it is called back";
    EXPECT_TRUE(operation->HasCompletionCallback());
    operation->InvokeCompletion();
    EXPECT_EQ(again.second.completed, std::vector<Object*>{again.waiting});
    EXPECT_EQ(again.second.cleanups, 1);
    EXPECT_FALSE(operation->HasCompletionCallback());
    DestroyObjectNow(again.waiting);
    operation->Release();
}

TEST(AsyncOperationTest, PreloadOperationDefaultsAndStates)
{
    CompletionLog log;
    auto* operation = new CountedOperation(log);
    EXPECT_EQ(operation->GetState(), PreloadManagerOperation::kWaitingOrRunning);
    EXPECT_EQ(operation->GetPriority(), 0);
    EXPECT_EQ(operation->GetProgress(), 0.0f);
    EXPECT_TRUE(operation->GetAllowSceneActivation());
    operation->SetAllowSceneActivation(false);
    EXPECT_TRUE(operation->GetAllowSceneActivation()) << "only scene loads hold activation back";
    EXPECT_TRUE(operation->IntegrateStep(4));
    EXPECT_FALSE(operation->RequiresImmediateCompletion());
    EXPECT_TRUE(operation->LoaderMayContinue());

    operation->SetPriority(5);
    operation->SetProgress(0.5f);
    EXPECT_EQ(operation->GetPriority(), 5);
    EXPECT_EQ(operation->GetProgress(), 0.5f);
    for (int32_t state : {1, 2})
    {
        operation->SetState(state);
        EXPECT_EQ(operation->IsDone(), state == 2);
    }
    operation->Release();
    EXPECT_EQ(log.destroyed, 1);
}
