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

// The begin / walk / end form of the walk.
LivenessWalk* BeginLivenessCalculation(const ScriptClass* filterClass, int maxBatch, LivenessCallback callback, void* userData);
void CalculateLivenessFromRoot(LivenessWalk* walk, ScriptObject* root);
void CalculateLivenessFromStatics(LivenessWalk* walk);
void EndLivenessCalculation(LivenessWalk* walk);
} // namespace scripting
