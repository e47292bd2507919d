#pragma once
#include <atomic>

#include "Platform/PhysicsKit/PhysicsKit.h"

// What the physics kit asks of the engine: memory under the physics label, kit errors as engine log
// entries, the kit's tasks as engine jobs, and a task the kit runs last in a step. The first three are
// one object each for the whole program (GetPhysicsKitAllocator and its neighbours).

class PhysicsKitAllocator final : public KitAllocatorCallback
{
public:
    // 16-byte aligned, under the physics label; the name, file and line are not used. Never null: the
    // simulation library writes into whatever it gets, so memory the memory manager cannot give ends
    // the program with one line saying so (ExitForMissingMemory).
    void* allocate(size_t size, const char* typeName, const char* file, int line) override;
    void deallocate(void* pointer) override;
};

// For tests: while set, every request of the kit's allocator fails as if the memory manager had no
// memory left.
void SetPhysicsKitAllocationsFail(bool fail);

class PhysicsKitErrorStream final : public KitErrorCallback
{
public:
    // Debug and performance warnings are dropped; debug information is logged as a plain line and then
    // as an error like every other code, with the kit's own file and line.
    void reportError(int32_t code, const char* message, const char* file, int line) override;
};

class PhysicsKitJobDispatcher final : public KitCpuDispatcher
{
public:
    // One engine job per task, running the task and then releasing it; nobody waits for the job itself.
    void submitTask(KitTask& task) override;
    uint32_t getWorkerCount() const override;
};

// The task the kit runs when a step's work is done: it raises a flag the main thread waits for, with
// release ordering so that the waiter sees the step's results once it sees the flag.
class CompletionTask final : public KitTask
{
public:
    void Reset(KitScene* scene);
    void run() override;
    const char* getName() const override { return "Completion Task"; }
    bool IsDone() const { return m_Done.load(std::memory_order_acquire); }

private:
    std::atomic<bool> m_Done{false};
    KitScene* m_Scene = nullptr;
};

PhysicsKitAllocator& GetPhysicsKitAllocator();
PhysicsKitErrorStream& GetPhysicsKitErrorStream();
PhysicsKitJobDispatcher& GetPhysicsKitJobDispatcher();

// Steps the scene by dt and waits for it, running queued engine jobs (or yielding) on the calling
// thread meanwhile; the scene's reports arrive during the final fetch. False, at once and with the
// kit's error logged, when the kit refuses the step: nothing moved.
bool SimulateAndWait(KitScene& scene, CompletionTask& task, float dt);
