#pragma once
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <new>

#include "Platform/GIKit/GeoCore.h"

// Commands: how the thread that owns the manager changes objects that belong to the kit's update thread.
// A command is built on the caller's stack; while the update thread runs it is copied into the worker's
// command ring and executed there in queue order (interleaved with the kit's own commands), otherwise it
// is executed at once on the caller.
namespace Enlighten
{
class MultithreadCpuWorker;
class BaseSystem;
class BaseProbeSet;
class BaseCubeMap;

class Command
{
public:
    virtual ~Command() = default;
    virtual void Execute(MultithreadCpuWorker* worker) = 0;
};

// The worker's object tables, by kind (null when the GUID is not there).
BaseSystem* FindCommandTarget(MultithreadCpuWorker* worker, const Geo::GeoGuid& guid, BaseSystem*);
BaseProbeSet* FindCommandTarget(MultithreadCpuWorker* worker, const Geo::GeoGuid& guid, BaseProbeSet*);
BaseCubeMap* FindCommandTarget(MultithreadCpuWorker* worker, const Geo::GeoGuid& guid, BaseCubeMap*);

// Calls a member operation of one object with a parameter; a target that is gone makes it do nothing.
template<class Object, class Parameter>
class SetParameterCommand : public Command
{
public:
    using Member = void (Object::*)(Parameter);

    SetParameterCommand(const Geo::GeoGuid& target, Member member, const Parameter& parameter)
        : m_Target(target), m_Parameter(parameter), m_Member(member)
    {
    }
    void Execute(MultithreadCpuWorker* worker) override
    {
        if (Object* object = FindCommandTarget(worker, m_Target, static_cast<Object*>(nullptr)))
            (object->*m_Member)(m_Parameter);
    }

    Geo::GeoGuid m_Target;
    Parameter m_Parameter;
    Member m_Member;
};

// Calls a member operation of the worker with the address of the stored parameter.
template<class Parameter>
class WorkerFunctionParameterCommand : public Command
{
public:
    using Member = void (MultithreadCpuWorker::*)(Parameter*);

    WorkerFunctionParameterCommand(Member member, const Parameter& parameter) : m_Member(member), m_Parameter(parameter) {}
    void Execute(MultithreadCpuWorker* worker) override { (worker->*m_Member)(&m_Parameter); }

    Member m_Member;
    Parameter m_Parameter;
};

// The single-producer, single-consumer ring of commands: the owning thread reserves space, constructs
// a command there and commits it; the update thread executes committed commands in order.
class CommandRing
{
public:
    CommandRing() = default;
    ~CommandRing();
    CommandRing(const CommandRing&) = delete;
    CommandRing& operator=(const CommandRing&) = delete;

    // False when the ring's storage cannot be allocated.
    bool Initialise(size_t capacity);
    // Space for one command of this size (at most 1 KiB), or null when the ring is full.
    void* Reserve(size_t size);
    // Publishes the command constructed in the last reservation.
    void Commit();
    // Consumer side: the oldest committed command, or null.
    Command* Peek();
    // Destroys the command Peek returned and frees its space.
    void Pop();
    bool IsEmpty() const;

    struct EntryHeader;

private:
    uint8_t* m_Storage = nullptr;
    size_t m_Capacity = 0;
    // Byte positions, only growing; the index is the position modulo the capacity.
    std::atomic<uint64_t> m_Write{0};
    std::atomic<uint64_t> m_Read{0};
    uint64_t m_Reserved = 0; // producer only: the end of the pending reservation
    uint64_t m_ReservedStart = 0;
};

// The worker's side of queueing, for EnqueueCommand.
bool IsUpdateThreadRunning(const MultithreadCpuWorker* worker);
// Space in the worker's ring for one command; when the ring is full the commands before it are run
// first (a flush), so this only fails when the ring could not be made.
void* ReserveCommand(MultithreadCpuWorker* worker, size_t size);
void CommitCommand(MultithreadCpuWorker* worker);
void SetCommandEvent(MultithreadCpuWorker* worker, int32_t value);
// What follows a command executed at once (texture releases it left for the owning thread).
void FinishImmediateCommand(MultithreadCpuWorker* worker);

// Queue or run, the rule every command follows: ask whether the update thread runs; if so reserve the
// command's size in the ring, copy the command there, commit it and set the command event; otherwise
// execute it at once on the calling thread.
template<class TCommand>
void EnqueueCommand(MultithreadCpuWorker* worker, const TCommand& command)
{
    static_assert(sizeof(TCommand) <= 1024, "commands fit the ring's entries");
    if (IsUpdateThreadRunning(worker))
    {
        void* slot = ReserveCommand(worker, sizeof(TCommand));
        if (slot == nullptr)
            return;
        new (slot) TCommand(command);
        CommitCommand(worker);
        SetCommandEvent(worker, 1);
        return;
    }
    TCommand immediate(command);
    immediate.Execute(worker);
    FinishImmediateCommand(worker);
}
} // namespace Enlighten
