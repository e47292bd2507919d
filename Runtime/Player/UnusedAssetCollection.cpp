// Unused-asset collection: a mark-and-sweep pass over the instance-ID map. Roots are the live scene's
// components, objects kept by hide flag 32, the global managers and every engine object that script
// objects reach; everything else that nothing reaches from them is destroyed.
#include <atomic>
#include <chrono>
#include <unordered_map>
#include <vector>

#include "Platform/ScriptRuntime/Enumerator.h"
#include "Platform/ScriptRuntime/Liveness.h"
#include "Runtime/BaseClasses/BatchDelete.h"
#include "Runtime/BaseClasses/ClassIDs.h"
#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/ManagerTable.h"
#include "Runtime/BaseClasses/Object.h"
#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/Core/Log.h"
#include "Runtime/Player/LoadingServices.h"
#include "Runtime/Scripting/CommonScriptingClasses.h"
#include "Runtime/Scripting/Coroutine.h"
#include "Runtime/Scripting/ScriptBehaviour.h"
#include "Runtime/Scripting/ScriptingManager.h"
#include "Runtime/Scripting/ScriptingWrapper.h"
#include "Runtime/Serialize/PPtrRemapper.h"
#include "Runtime/Utilities/dynamic_array.h"

namespace
{
// One 32-bit word per object: bits 0 to 28 hold the class ID, bit 29 the mark, bit 30 persistence
// and bit 31 the keep flag.
constexpr uint32_t kUnusedClassIDMask = (1u << 29) - 1;
constexpr uint32_t kUnusedMarkedBit = 1u << 29;
constexpr uint32_t kUnusedPersistentBit = 1u << 30;
constexpr uint32_t kUnusedKeepBit = 1u << 31;
constexpr uint32_t kUnusedKeepHideFlag = 32;
// The transfer flags of the tracing remap pass.
constexpr uint32_t kUnusedTraceTransferFlags = 0x02002000;
constexpr int kUnusedLivenessBatch = 1024;

using UnusedClock = std::chrono::steady_clock;

// A snapshot of one loaded object, taken while the list is built. Afterwards only the mark bit
// changes. The raw pointer may be used until the first script disable method or unload runs.
struct UnusedEntry
{
    Object* object;
    uint32_t bits;

    int32_t ClassID() const { return static_cast<int32_t>(bits & kUnusedClassIDMask); }
    bool Marked() const { return (bits & kUnusedMarkedBit) != 0; }
    bool Persistent() const { return (bits & kUnusedPersistentBit) != 0; }
    bool Kept() const { return (bits & kUnusedKeepBit) != 0; }
};

// Marked and never traced: what they list never keeps anything alive.
bool IsUnusedLeafClass(int32_t classID)
{
    // The resource manager shows why: it is marked as a global manager, and tracing its path table
    // would keep each loaded resource asset alive.
    switch (classID)
    {
        case ClassIDs::Texture:
        case ClassIDs::Texture2D:
        case ClassIDs::Mesh:
        case ClassIDs::TagManager:
        case ClassIDs::RenderTexture:
        case ClassIDs::Cubemap:
        case ClassIDs::ScriptAsset:
        case ClassIDs::Texture3D:
        case ClassIDs::AssetBundle:
        case ClassIDs::ResourceManager:
        case ClassIDs::NetworkManager:
        case ClassIDs::PreloadData:
            return true;
        default:
            return false;
    }
}

float UnusedMilliseconds(UnusedClock::time_point from, UnusedClock::time_point to)
{
    const auto nanoseconds = std::chrono::duration_cast<std::chrono::nanoseconds>(to - from).count();
    return static_cast<float>(static_cast<double>(nanoseconds) * 1e-9) * 1000.0f;
}
}

namespace
{
// Traces marked objects through their references. It is its own ID functor: the remap pass hands it
// every reference of a traced object, which it marks and leaves as it was.
class GenericSlowGarbageCollector : public GenerateIDFunctor
{
public:
    // Keeps a reference to the caller's list and addresses entries by index, so the list must not
    // be reordered or shortened once the candidates are built.
    explicit GenericSlowGarbageCollector(std::vector<UnusedEntry>& objects)
        : m_Objects(objects), m_MarkStack(kMemDynamicArray), m_Transfer(*this, kUnusedTraceTransferFlags)
    {
    }

    int32_t GenerateInstanceID(int32_t instanceID, uint32_t) override
    {
        MarkCandidate(instanceID);
        return instanceID;
    }

    // Run after the list scan, which still moves entries around. Roots marked by that scan are
    // left out, so a later reference to one finds nothing and does not queue it twice.
    void BuildCandidates()
    {
        // Room for twice the entries keeps the hash buckets sparse and avoids rehashing while
        // filling.
        m_Candidates.reserve(m_Objects.size() * 2);
        for (size_t i = 0; i < m_Objects.size(); ++i)
            if (!m_Objects[i].Marked())
                m_Candidates.emplace(m_Objects[i].object->GetInstanceID(), static_cast<uint32_t>(i));
    }

    // A root found after the list scan: marked and, unless a leaf, queued as a root.
    void MarkRoot(int32_t instanceID, dynamic_array<uint32_t>& roots)
    {
        // Unlike MarkCandidate this appends to the root list, so it has to be called before the
        // root countdown takes the list's size.
        auto it = m_Candidates.find(instanceID);
        if (it == m_Candidates.end() || m_Objects[it->second].Marked())
            return;
        UnusedEntry& entry = m_Objects[it->second];
        entry.bits |= kUnusedMarkedBit;
        if (!IsUnusedLeafClass(entry.ClassID()))
            roots.push_back(it->second);
    }

    // The one way by which tracing reaches further objects: references, owners, children and
    // script wrappers all come through here.
    void MarkCandidate(int32_t instanceID)
    {
        // 0 is the null reference, and also what a script object without an engine object yields.
        if (instanceID == 0)
            return;
        auto it = m_Candidates.find(instanceID);
        // Not found means already a root, left out of the list (a scene game object, say) or not
        // loaded. The lookup never loads anything.
        if (it == m_Candidates.end())
            return;
        UnusedEntry& entry = m_Objects[it->second];
        if (entry.Marked())
            return;
        // Marked before it is pushed, so an entry enters the stack at most once and reference
        // cycles end.
        entry.bits |= kUnusedMarkedBit;
        if (!IsUnusedLeafClass(entry.ClassID()))
            m_MarkStack.push_back(it->second);
    }

    void TraceObject(uint32_t index);

    // An explicit stack instead of recursion: tracing only pushes indices, so a long reference
    // chain does not deepen the call stack. The index is popped first because TraceObject pushes
    // new ones on top.
    void DrainMarkStack()
    {
        while (!m_MarkStack.empty())
        {
            const uint32_t index = m_MarkStack.back();
            m_MarkStack.pop_back();
            TraceObject(index);
        }
    }

    // Opens the script walk that stays in use for the whole marking phase. It must come before the
    // first script behaviour is traced, since that passes m_Scan on.
    void BeginScriptScan()
    {
        const scripting::ScriptClass* engineObjects = nullptr;
        if (ScriptingManager* manager = GetScriptingManager())
            engineObjects = manager->GetCommonClasses().engineObject;
        // Without the engine's script class every reached object is reported; those that wrap no
        // engine object have instance ID 0 and mark nothing.
        m_Scan = scripting::BeginLivenessCalculation(engineObjects, kUnusedLivenessBatch, &MarkScriptObjectsFound, this);
    }
    void ScanStatics() { scripting::CalculateLivenessFromStatics(m_Scan); }
    void EndScriptScan()
    {
        scripting::EndLivenessCalculation(m_Scan);
        m_Scan = nullptr;
    }

private:
    static void MarkScriptObjectsFound(scripting::ScriptObject** objects, int count, void* userData)
    {
        // Called back by the script walk with a batch of reached objects. They are only marked and
        // pushed here; their own references are followed at the next drain.
        auto* collector = static_cast<GenericSlowGarbageCollector*>(userData);
        for (int i = 0; i < count; ++i)
            collector->MarkCandidate(GetWrapperInstanceID(objects[i]));
    }

    // The entry must be a component, because the cast is unchecked.
    void MarkOwner(const UnusedEntry& entry)
    {
        // A scene component's game object is never a candidate; only an asset's is looked up.
        if (entry.Persistent())
            if (GameObject* owner = static_cast<Component*>(entry.object)->GetGameObjectPtr())
                MarkCandidate(owner->GetInstanceID());
    }

    void TraceScriptBehaviour(const UnusedEntry& entry);

    std::vector<UnusedEntry>& m_Objects;
    // Instance ID to index in m_Objects, for entries not marked when the map was built.
    std::unordered_map<int32_t, uint32_t> m_Candidates;
    dynamic_array<uint32_t> m_MarkStack;
    PPtrRemapper m_Transfer;
    // Set only between BeginScriptScan and EndScriptScan.
    scripting::LivenessWalk* m_Scan = nullptr;
};

void GenericSlowGarbageCollector::TraceScriptBehaviour(const UnusedEntry& entry)
{
    auto* behaviour = dynamic_cast<ScriptBehaviour*>(entry.object);
    // An object of this class ID that is not a ScriptBehaviour falls back to the references it
    // serializes.
    if (behaviour == nullptr)
    {
        entry.object->TransferRemapReferences(m_Transfer);
        return;
    }
    MarkOwner(entry);
    // The script asset is a leaf class, so it is marked without being traced.
    MarkCandidate(behaviour->GetScript().GetInstanceID());
    // Follows the fields of the live script object, so references held only in script memory count
    // too.
    if (scripting::ScriptObject* instance = behaviour->GetInstance())
        scripting::CalculateLivenessFromRoot(m_Scan, instance);
    // Each running coroutine's iterator is walked as a root of its own, so an asset held only in a
    // local variable across a yield stays loaded.
    for (Coroutine* coroutine = behaviour->m_CoroutineFirst; coroutine != nullptr; coroutine = coroutine->next)
        if (coroutine->enumerator)
            if (scripting::ScriptObject* iterator = coroutine->enumerator->GetScriptObject())
                scripting::CalculateLivenessFromRoot(m_Scan, iterator);
}

void GenericSlowGarbageCollector::TraceObject(uint32_t index)
{
    const UnusedEntry entry = m_Objects[index];
    switch (entry.ClassID())
    {
        case ClassIDs::GameObject:
        {
            if (!entry.Persistent())
                return;
            // Together with MarkOwner and the transform case this keeps an asset hierarchy whole:
            // a reference to one child's mesh filter marks its game object, that marks its
            // transform, and from there parents and children follow.
            auto* gameObject = static_cast<GameObject*>(entry.object);
            for (int32_t i = 0; i < gameObject->GetComponentCount(); ++i)
                if (Component* component = gameObject->GetComponentAt(i))
                    MarkCandidate(component->GetInstanceID());
            return;
        }
        case ClassIDs::Transform:
        {
            auto* transform = static_cast<Transform*>(entry.object);
            MarkOwner(entry);
            for (Transform* child : transform->GetChildren())
                if (child != nullptr)
                    MarkCandidate(child->GetInstanceID());
            // Upwards as well as downwards, so reaching a child also keeps the parents and
            // siblings.
            if (Transform* parent = transform->GetParent())
                MarkCandidate(parent->GetInstanceID());
            return;
        }
        case ClassIDs::ScriptBehaviour:
            TraceScriptBehaviour(entry);
            return;
        case ClassIDs::Material:
        case ClassIDs::MeshRenderer:
        case ClassIDs::MeshFilter:
        case ClassIDs::BoxCollider:
        case ClassIDs::MeshCollider:
            // The classes' own markings, installed from their libraries.
            if (UnusedAssetTraceFunction trace = GetUnusedAssetTraceFunction(entry.ClassID()))
            {
                // A material is an asset without a game object, so MarkOwner's component cast must
                // not be applied to it.
                if (entry.ClassID() != ClassIDs::Material)
                    MarkOwner(entry);
                // True means the installed function marked everything itself. False, or no
                // function for the class, leads to the generic remap pass below.
                if (trace(*entry.object, *this))
                    return;
            }
            entry.object->TransferRemapReferences(m_Transfer);
            return;
        default:
            // Every reference the class serializes comes back through GenerateInstanceID.
            entry.object->TransferRemapReferences(m_Transfer);
            return;
    }
}
} // namespace

// Works in four timed phases: list the loaded objects and the first roots, map instance IDs to
// list entries, mark from the roots, then unload what stayed unmarked. The order is fixed, as each
// phase relies on the indices or marks of the one before.
void CollectUnusedAssets()
{
    const UnusedClock::time_point start = UnusedClock::now();
    // Used three times: to size the list, to notice objects loaded during marking, and to work out
    // how many were unloaded.
    const size_t initialCount = InstanceIDMapLiveCount();

    // Find live objects.
    std::vector<UnusedEntry> objects;
    objects.reserve(initialCount);
    for (size_t bucket = InstanceIDMapSkipFree(0); bucket < InstanceIDMapBucketCount();
         bucket = InstanceIDMapSkipFree(bucket + 1))
    {
        Object* object = InstanceIDMapObjectAt(bucket);
        if (object == nullptr)
            continue;
        uint32_t bits = static_cast<uint32_t>(object->GetClassID()) & kUnusedClassIDMask;
        if (object->IsPersistent())
            bits |= kUnusedPersistentBit;
        if ((object->GetHideFlags() & kUnusedKeepHideFlag) != 0)
            bits |= kUnusedKeepBit;
        objects.push_back(UnusedEntry{object, bits});
    }
    dynamic_array<uint32_t> roots(kMemDynamicArray);
    // No increment here: when an entry is dropped, the last one takes its place and must be
    // examined at the same index. Dropping A from A, B, C leaves C, B, and index 0 is looked at
    // again.
    for (size_t j = 0; j < objects.size();)
    {
        UnusedEntry& entry = objects[j];
        const int32_t classID = entry.ClassID();
        const bool persistent = entry.Persistent();
        // The live hierarchy and the asset bundles are never collected here.
        if ((!persistent && (classID == ClassIDs::GameObject || classID == ClassIDs::Transform)) ||
            classID == ClassIDs::AssetBundle)
        {
            // Only entries from j onwards move, so the indices already in roots stay valid.
            entry = objects.back();
            objects.pop_back();
            continue;
        }
        // Scene components are roots by themselves. A non-persistent script behaviour without a
        // game object is not, and neither is a persistent object; unless the keep flag is set,
        // something has to reach them.
        bool root = entry.Kept();
        if (!persistent && classID == ClassIDs::ScriptBehaviour)
            root = root || static_cast<Component*>(entry.object)->GetGameObjectPtr() != nullptr;
        else if (!persistent && IsDerivedFrom(classID, ClassIDs::Component))
            root = true;
        if (root)
        {
            // A leaf needs the mark only; queuing it would have its references traced after all.
            entry.bits |= kUnusedMarkedBit;
            if (!IsUnusedLeafClass(classID))
                roots.push_back(static_cast<uint32_t>(j));
        }
        ++j;
    }
    const UnusedClock::time_point foundLive = UnusedClock::now();

    // Create the object mapping.
    GenericSlowGarbageCollector collector(objects);
    collector.BuildCandidates();
    const UnusedClock::time_point mapped = UnusedClock::now();

    // Mark objects.
    for (int32_t slot = 0; slot < kGlobalManagerSlotCount; ++slot)
        if (GameManager* manager = GetGlobalManager(slot))
            collector.MarkRoot(manager->GetInstanceID(), roots);
    collector.BeginScriptScan();
    // Objects reached from static script fields go on the mark stack, not into roots; the first
    // drain below follows them.
    collector.ScanStatics();
    // Taken once the root list is complete. Three roots give the indices 2, 1 and 0, and -1 ends
    // the loop.
    std::atomic<int32_t> countdown{static_cast<int32_t>(roots.size())};
    for (int32_t next = --countdown; next >= 0; next = --countdown)
    {
        collector.TraceObject(roots[static_cast<size_t>(next)]);
        // Drained after each root, so the stack holds only what is still open from that root.
        collector.DrainMarkStack();
    }
    // Needed when there are no roots: the loop is then skipped, and only this drain follows what
    // the static fields reached. It has to come before the script walk is closed.
    collector.DrainMarkStack();
    collector.EndScriptScan();
    // Tracing is meant to read only. The list was taken at the start, so an object loaded
    // meanwhile has no entry and is not swept; the changed count is reported and the pass goes on.
    if (InstanceIDMapLiveCount() != initialCount)
        ErrorString("UnloadUnusedAssets incorrect caused some assets to load. This can easily cause deadlocks or crashes.");
    const UnusedClock::time_point marked = UnusedClock::now();

    // Delete objects.
    std::vector<int32_t> unused;
    // Script behaviours are also listed apart, so that their disable step runs while the other
    // unused objects are still loaded.
    std::vector<int32_t> unusedScripts;
    for (const UnusedEntry& entry : objects)
    {
        if (entry.Marked())
            continue;
        // IDs are gathered in full before any script code runs, because the entries' pointers may
        // be stale afterwards.
        unused.push_back(entry.object->GetInstanceID());
        if (entry.ClassID() == ClassIDs::ScriptBehaviour)
            unusedScripts.push_back(entry.object->GetInstanceID());
    }
    // A script's disable method may destroy objects; everything is looked up again by ID.
    for (int32_t instanceID : unusedScripts)
        if (auto* behaviour = dynamic_cast<ScriptBehaviour*>(InstanceIDMapFind(instanceID)))
            behaviour->WillUnloadScriptableObject();
    // Unloaded, not destroyed: an asset read from a file is read again when a scene loaded later
    // references it (a script field naming a texture of the first scene's shared assets, say).
    BatchUnloadObjects(unused.data(), static_cast<int32_t>(unused.size()));
    const UnusedClock::time_point deleted = UnusedClock::now();

    // The logged number is the difference of two counts, not the length of the unused list: 5000
    // before and 4200 after is logged as 800, including objects that disable methods destroyed.
    const size_t remaining = InstanceIDMapLiveCount();
    LogPrintf("\nUnloading %d unused Assets to reduce memory usage. Loaded Objects now: %d.\n",
              static_cast<int>(initialCount) - static_cast<int>(remaining), static_cast<int>(remaining));
    // Each phase ends at the time point where the next begins, so the four times add up to the
    // total apart from rounding.
    LogPrintf("Total: %f ms (FindLiveObjects: %f ms CreateObjectMapping: %f ms MarkObjects: %f ms  DeleteObjects: %f ms)\n\n",
              static_cast<double>(UnusedMilliseconds(start, deleted)), static_cast<double>(UnusedMilliseconds(start, foundLive)),
              static_cast<double>(UnusedMilliseconds(foundLive, mapped)), static_cast<double>(UnusedMilliseconds(mapped, marked)),
              static_cast<double>(UnusedMilliseconds(marked, deleted)));
}
