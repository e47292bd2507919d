#pragma once
#include <atomic>
#include <cstdint>

#include "Runtime/Player/AsyncOperation.h"

// The base of every operation the preload manager runs: performed on the loader thread, then integrated
// and finished on the main thread.
class PreloadManagerOperation : public AsyncOperation
{
public:
    enum OperationState : int32_t
    {
        kWaitingOrRunning = 0, // queued, or running on the loader thread
        kPerformed = 1,        // the loader thread is through with it
        kDone = 2,             // finished on the main thread; completion signalled
    };

    PreloadManagerOperation() = default;

    bool IsDone() override { return GetState() == kDone; }
    float GetProgress() override { return m_Progress.load(); }
    int32_t GetPriority() override { return m_Priority.load(); }
    void SetPriority(int32_t priority) override { m_Priority.store(priority); }
    bool GetAllowSceneActivation() override { return true; }
    void SetAllowSceneActivation(bool) override {}

    virtual void RunOnLoaderThread() = 0;
    // Main-thread work within the budget; true when there is none left.
    virtual bool IntegrateStep(int32_t budgetMilliseconds);
    virtual void FinishOnMainThread() {}
    virtual bool RequiresImmediateCompletion() { return false; }
    // False when the loader thread must wait for this operation's main-thread finish before the next.
    virtual bool LoaderMayContinue() { return true; }

    // Written by the loader thread (1) and the main thread (2), each after a full barrier; read unlocked.
    int32_t GetState() const { return m_State.load(std::memory_order_seq_cst); }
    void SetState(int32_t state);
    void SetProgress(float progress) { m_Progress.store(progress); }
    // Where a batch load writes its progress as it goes.
    std::atomic<float>* ProgressDestination() { return &m_Progress; }

private:
    std::atomic<int32_t> m_State{kWaitingOrRunning};
    std::atomic<int32_t> m_Priority{0};
    std::atomic<float> m_Progress{0.0f}; // written by the loader thread, read by scripts
};
