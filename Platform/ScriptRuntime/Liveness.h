#pragma once
#include <cstddef>
#include <cstdint>
#include <unordered_set>
#include <vector>

#include "Platform/ScriptRuntime/ScriptTypes.h"
#include "Platform/ScriptRuntime/StorageOps.h"

namespace scripting
{
// Receives the reached objects of the filter class in batches.
using LivenessCallback = void (*)(ScriptObject** objects, int count, void* userData);

// A walk over the script objects reachable from roots: through every registered field (of the
// class and its bases, struct fields included), collection elements, delegate targets and the
// references a class traces itself. Each object is visited once per walk; those that are
// instances of the filter class (all objects when it is null) go to the callback, in batches of
// at most maxBatch, and at the end of each WalkFrom and WalkStatics.
class LivenessWalk
{
public:
    LivenessWalk(const ScriptClass* filterClass, int maxBatch, LivenessCallback callback, void* userData);
    ~LivenessWalk();
    LivenessWalk(const LivenessWalk&) = delete;
    LivenessWalk& operator=(const LivenessWalk&) = delete;

    void WalkFrom(ScriptObject* root);
    // From every static field of every registered class.
    void WalkStatics();
    size_t GetVisitedCount() const { return m_Visited.size(); }

private:
    static void Reach(ScriptObject* object, void* userData);
    void Drain();
    void Flush();

    const ScriptClass* m_Filter;
    LivenessCallback m_Callback;
    void* m_UserData;
    size_t m_MaxBatch;
    std::unordered_set<const ScriptObject*> m_Visited;
    std::vector<ScriptObject*> m_Stack;
    std::vector<ScriptObject*> m_Batch;
};

// Lets go of every object the instance's registered fields refer to, in the fields of its class and
// bases and in the fields of structs they hold: those fields become null, every other field keeps its
// value. References a class keeps outside its registered fields are left alone. For an instance whose
// owner goes away before its script ever ran: nothing of the script would let go of what it refers
// to, and such instances referring to one another would keep each other alive for good.
void ReleaseFieldReferences(ScriptObject& object);

// The begin / walk / end form of the walk.
LivenessWalk* BeginLivenessCalculation(const ScriptClass* filterClass, int maxBatch, LivenessCallback callback, void* userData);
void CalculateLivenessFromRoot(LivenessWalk* walk, ScriptObject* root);
void CalculateLivenessFromStatics(LivenessWalk* walk);
void EndLivenessCalculation(LivenessWalk* walk);
} // namespace scripting
