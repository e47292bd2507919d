/*
 * Finds assets by path for scripts and loads them together with their recorded dependencies. The
 * container maps paths to references, and a second table, sorted by instance ID after reading,
 * says which objects an asset needs. A synchronous load resolves the entries under a path,
 * preloads their dependencies by walking that table, then lets a match callback accept each object
 * or put another in its place. The script entry points at the end supply the callback and wrap the
 * results; the asynchronous one wraps an operation in a request object instead.
 */
#include "Runtime/Player/ResourceManager.h"

#include <algorithm>
#include <set>
#include <type_traits>

#include "Runtime/BaseClasses/ClassRegistration.h"
#include "Runtime/BaseClasses/ManagerTable.h"
#include "Runtime/Core/StringHelpers.h"
#include "Runtime/Files/PathString.h"
#include "Runtime/Serialize/PersistentManager.h"
#include "Runtime/Serialize/StoredArrays.h"
#include "Runtime/Serialize/TransferFunctions.h"
#include "Platform/ScriptRuntime/ScriptClass.h"
#include "Platform/ScriptRuntime/Value.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Player/AsyncOperationHandles.h"
#include "Runtime/Player/LoadOperation.h"
#include "Runtime/Scripting/ComponentQueries.h"
#include "Runtime/Scripting/ScriptingExceptions.h"
#include "Runtime/Scripting/ScriptingManager.h"
#include "Runtime/Scripting/ScriptingUtility.h"
#include "Runtime/Scripting/ScriptingWrapper.h"

QUARN_IMPLEMENT_OBJECT_CLASS(ResourceManager, kConcreteClass);

namespace
{
// One container entry as stored: a "pair" of the path (padded to 4 bytes) and the reference.
struct StoredEntry
{
    std::string first;
    PPtr<Object> second;

    static const char* GetTypeString() { return "pair"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(first, "first");
        // The path has variable length, so the reference after it needs realigning: a 5-character
        // path is followed by 3 bytes of padding.
        transfer.Align();
        transfer.Transfer(second, "second");
    }
};

// The class of an object for the script-first pass: the live object's, else the one its file records.
int32_t ClassOfInstanceID(int32_t instanceID)
{
    // Asking the live object first avoids the file lookup, and neither route loads anything.
    // Without a persistent manager the result is -1, which the script-first pass treats as not a
    // script.
    if (Object* live = InstanceIDMapFind(instanceID))
        return live->GetClassID();
    PersistentManager* manager = GetPersistentManagerPtr();
    return manager != nullptr ? manager->GetSerializedClassID(instanceID) : -1;
}
}

ResourceManager* GetResourceManager()
{
    // The cast is unchecked, so the slot must hold a ResourceManager or nothing. An empty slot
    // gives null, which the script entry points below test for.
    return static_cast<ResourceManager*>(GetGlobalManager(kResourceManagerSlot));
}

ResourceManager::ResourceManager(MemoryLabel label, ObjectCreationMode mode) : GlobalGameManager(label, mode) {}

ResourceManager::~ResourceManager() = default;

template<class TransferFunction>
void ResourceManager::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    TransferMultimapAsMap<StoredEntry>(transfer, m_Container, "m_Container");
    transfer.Transfer(m_DependentAssets, "m_DependentAssets");
    if (transfer.IsReading())
        SortDependentAssets();
}
IMPLEMENT_TRANSFER_PASSES(ResourceManager)

ResourceManager::Range ResourceManager::FindPath(const std::string& path) const
{
    // Only the query is lowercased, so container keys must already be lowercase to be found. An
    // unknown path gives an empty range; a path stored several times gives all its entries.
    return m_Container.equal_range(LowercaseCopy(path));
}

void ResourceManager::SortDependentAssets()
{
    // FindDependencies does a binary search on this same key, so the order must be in place before
    // the first lookup.
    std::sort(m_DependentAssets.begin(), m_DependentAssets.end(),
              [](const ResourceManager_Dependency& a, const ResourceManager_Dependency& b) {
                  return a.m_Object.GetInstanceID() < b.m_Object.GetInstanceID();
              });
}

const ResourceManager_Dependency* ResourceManager::FindDependencies(int32_t instanceID) const
{
    auto it = std::lower_bound(m_DependentAssets.begin(), m_DependentAssets.end(), instanceID,
                               [](const ResourceManager_Dependency& record, int32_t id) {
                                   return record.m_Object.GetInstanceID() < id;
                               });
    // The search stops at the first ID not below the wanted one, which may be a different object.
    // With records for 10, 20 and 30, looking for 25 lands on 30 and must give null.
    if (it == m_DependentAssets.end() || it->m_Object.GetInstanceID() != instanceID)
        return nullptr;
    return &*it;
}

// Depth first over the dependency records from the object: visit(dependency) for each dependency in
// stored order, then its own dependencies. Only objects with a record are entered, each once. The walk
// keeps its own stack, so a long chain in the data cannot exhaust the thread's stack.
template<class Visit>
void ResourceManager::WalkDependencies(int32_t instanceID, Visit visit) const
{
    struct Frame
    {
        // Points into m_DependentAssets, so that table must not change while a walk is under way,
        // even though visit may load objects.
        const ResourceManager_Dependency* record;
        size_t next;
    };
    std::set<int32_t> entered;
    std::vector<Frame> stack;
    auto enter = [&](int32_t id) {
        // Ends cycles: if A needs B and B needs A, a walk from A visits B, then A, and stops
        // because A was entered already. The check guards entering only, so visit can receive the
        // same ID more than once.
        if (entered.count(id) != 0)
            return;
        const ResourceManager_Dependency* record = FindDependencies(id);
        if (record == nullptr)
            return;
        entered.insert(id);
        stack.push_back(Frame{record, 0});
    };
    enter(instanceID);
    while (!stack.empty())
    {
        Frame& top = stack.back();
        if (top.next >= top.record->m_Dependencies.size())
        {
            stack.pop_back();
            continue;
        }
        // The index advances before enter runs, because enter may grow the stack and leave top
        // dangling. Nothing may use top after that call.
        const int32_t dependency = top.record->m_Dependencies[top.next++].GetInstanceID();
        visit(dependency);
        enter(dependency);
    }
}

// Returns the first match in the path's range. One path can hold several objects, and the
// dependencies of a candidate are loaded even if match then rejects it. The result may differ from
// the stored object, as match can return a component of it.
Object* ResourceManager::LoadResource(const std::string& path, Match match, void* userData) const
{
    const Range range = FindPath(path);
    for (auto it = range.first; it != range.second; ++it)
    {
        const int32_t instanceID = it->second.GetInstanceID();
        if (ResolvePPtr(instanceID) == nullptr)
            continue;
        PreloadDependencies(instanceID);
        // Looked up again: the objects just loaded run code of their own, which may have destroyed it.
        Object* object = ResolvePPtr(instanceID);
        if (object == nullptr)
            continue;
        if (Object* found = match(object, userData))
            return found;
    }
    return nullptr;
}

std::vector<Object*> ResourceManager::LoadAllResources(const std::string& folder, Match match, void* userData) const
{
    std::vector<Object*> found;
    const std::string lowered = LowercaseCopy(folder);
    // Scans the whole container, so the cost grows with all stored paths, not with the folder's
    // size. Results follow key order, and an object stored under two matching paths appears twice.
    for (const auto& [path, reference] : m_Container)
    {
        if (!IsSameOrChildPath(path, lowered))
            continue;
        const int32_t instanceID = reference.GetInstanceID();
        Object* object = ResolvePPtr(instanceID);
        if (object == nullptr)
            continue;
        PreloadDependencies(instanceID);
        if (Object* matched = match(object, userData))
            found.push_back(matched);
    }
    return found;
}

void ResourceManager::PreloadDependencies(int32_t instanceID) const
{
    // Script classes first: objects loaded afterwards may need them.
    WalkDependencies(instanceID, [](int32_t dependency) {
        // The resolve is made for its loading effect and its result is ignored, so a dependency
        // that fails to load does not stop the walk.
        if (ClassOfInstanceID(dependency) == ClassIDs::ScriptAsset)
            ResolvePPtr(dependency);
    });
    // The second walk covers every dependency again, including the scripts resolved by the first.
    WalkDependencies(instanceID, [](int32_t dependency) { ResolvePPtr(dependency); });
}

// Appends the object itself and everything reachable from it, without loading anything. If A needs
// B and C, and B needs C, an empty list becomes A, B, C.
void ResourceManager::CollectDependencies(int32_t instanceID, std::vector<int32_t>& list) const
{
    struct Frame
    {
        const ResourceManager_Dependency* record;
        size_t next;
    };
    std::vector<Frame> stack;
    auto visit = [&](int32_t id) {
        // The list doubles as the visited set, so a caller can pass one list through several calls
        // without duplicates. An ID already present is not expanded again. The search is linear,
        // so long lists make each step slower.
        if (std::find(list.begin(), list.end(), id) != list.end())
            return;
        list.push_back(id);
        if (const ResourceManager_Dependency* record = FindDependencies(id))
            stack.push_back(Frame{record, 0});
    };
    visit(instanceID);
    while (!stack.empty())
    {
        Frame& top = stack.back();
        if (top.next >= top.record->m_Dependencies.size())
        {
            stack.pop_back();
            continue;
        }
        const int32_t dependency = top.record->m_Dependencies[top.next++].GetInstanceID();
        visit(dependency);
    }
}

namespace
{
constexpr uint32_t kResourceRequestFieldFlags = scripting::kBindingInstance | scripting::kBindingPublic | scripting::kBindingNonPublic;

// The object when its script object is of the type, else a game object's first component of the type.
Object* ResourceMatchScriptType(Object* object, void* userData)
{
    const auto* type = static_cast<const scripting::ScriptClass*>(userData);
    scripting::ScriptObject* wrapper = GetOrCreateScriptingWrapper(object);
    if (wrapper != nullptr && ManagedClassIsSubclassOf(ManagedObjectClass(wrapper), type))
        return object;
    // Lets a request for a component type succeed on a stored game object: the result is then the
    // component, not the game object. The query yields a script object, so it is turned back into
    // the native one.
    if (auto* gameObject = dynamic_cast<GameObject*>(object))
        return GetWrapperCachedPtr(GetComponentOfType(*gameObject, scripting::Value::FromType(type)));
    return nullptr;
}
}

scripting::ScriptObject* LoadResourceForScript(const char* path, const scripting::ScriptClass* type)
{
    ThrowIfNull(type);
    const ResourceManager* manager = GetResourceManager();
    if (manager == nullptr)
        return nullptr;
    // A null path is searched as an empty string here, whereas loading all resources throws for
    // it. The const_cast only fits the callback's void pointer; the callback casts back to const
    // and never writes through it.
    Object* found = manager->LoadResource(path != nullptr ? path : "", &ResourceMatchScriptType,
                                          const_cast<scripting::ScriptClass*>(type));
    return GetOrCreateScriptingWrapper(found);
}

scripting::Ref<scripting::ScriptObject> LoadAllResourcesForScript(const char* path, const scripting::ScriptClass* type)
{
    if (path == nullptr)
        ThrowArgumentException("Input path is null.");
    ThrowIfNull(type);
    std::vector<Object*> found;
    // Without a manager the list stays empty and the script still gets an array, of length zero.
    if (const ResourceManager* manager = GetResourceManager())
        found = manager->LoadAllResources(path, &ResourceMatchScriptType, const_cast<scripting::ScriptClass*>(type));
    // An array of the requested class; when the scripts never use that array class, of its nearest base
    // that has one (every element is of the requested class either way).
    scripting::Ref<scripting::ScriptObject> array;
    for (const scripting::ScriptClass* elementClass = type; elementClass != nullptr && !array; elementClass = elementClass->GetParent())
        array = NewManagedArray(elementClass, sizeof(scripting::ScriptObject*), int32_t(found.size()));
    // Reached with no array only after the type and all its bases were tried, so it can throw even
    // when nothing was found.
    if (!array)
        ThrowQuarnException("No array of %s is known to the scripts; the resources cannot be returned.", ManagedClassName(type));
    for (size_t i = 0; i < found.size(); ++i)
        ManagedArraySetRef(array.Get(), int32_t(i), GetOrCreateScriptingWrapper(found[i]));
    return array;
}

scripting::Ref<scripting::ScriptObject> LoadResourceAsyncForScript(const char* path, const scripting::ScriptClass* type)
{
    ScriptingManager* manager = GetScriptingManager();
    const scripting::ScriptClass* requestClass = manager != nullptr ? manager->GetCommonClasses().resourceRequest : nullptr;
    if (requestClass == nullptr)
        return nullptr;
    const std::string utf8Path = path != nullptr ? path : "";
    // The operation receives only the path; the requested type reaches the script side through the
    // assetType field set below.
    scripting::Ref<scripting::ScriptObject> request = WrapAsyncOperation(CreateLoadResourceOperation(utf8Path), requestClass);
    if (!request)
        return nullptr;
    scripting::Value target(request.Get());
    // Either field may be absent from the request class; it is then skipped and the request is
    // still returned.
    if (const scripting::ScriptField* pathField = requestClass->GetField("path", kResourceRequestFieldFlags))
        pathField->SetValue(target, scripting::Value(utf8Path));
    if (const scripting::ScriptField* typeField = requestClass->GetField("assetType", kResourceRequestFieldFlags))
        typeField->SetValue(target, scripting::Value::FromType(type));
    return request;
}
