/*
 * Ties an engine component to an instance of a script class and forwards engine events to that
 * instance. A script reference or a class leads to a cache entry; the entry supplies the method
 * table, and an instance is created or taken over and bound as the component's wrapper. Joining
 * the managers schedules Start, links the component into the lists its methods call for, then
 * sends Awake and OnEnable; leaving them undoes this. Script code can destroy the component or
 * swap its instance in the middle of a call, so callers note the instance ID beforehand and check
 * it again before they go on.
 */
#include "Runtime/Scripting/ScriptBehaviour.h"

#include <iterator>

#include "Platform/ScriptRuntime/Exception.h"
#include "Platform/ScriptRuntime/Liveness.h"
#include "Platform/ScriptRuntime/ScriptClass.h"
#include "Runtime/BaseClasses/BehaviourManager.h"
#include "Runtime/BaseClasses/ClassIDs.h"
#include "Runtime/BaseClasses/ClassRegistration.h"
#include "Runtime/BaseClasses/DelayedCallManager.h"
#include "Runtime/BaseClasses/EngineMessages.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/MessageRegistry.h"
#include "Runtime/BaseClasses/RectTransform.h"
#include "Runtime/BaseClasses/ComponentScriptHooks.h"
#include "Runtime/BaseClasses/ScriptComponentHooks.h"
#include "Runtime/Core/IAudio.h"
#include "Runtime/Core/Log.h"
#include "Runtime/Core/StringHelpers.h"
#include "Runtime/Core/ModuleInterfaces.h"
#include "Runtime/Scripting/CommonScriptingClasses.h"
#include "Runtime/Scripting/Coroutine.h"
#include "Runtime/Scripting/ScriptAsset.h"
#include "Runtime/Scripting/ScriptAssetCache.h"
#include "Runtime/Scripting/ScriptBehaviourPropertyBinding.h"
#include "Runtime/Scripting/ScriptErrorReporting.h"
#include "Runtime/Scripting/ScriptFieldCommands.h"
#include "Runtime/Scripting/ScriptManager.h"
#include "Runtime/Scripting/ScriptingInvocation.h"
#include "Runtime/Scripting/ScriptingUtility.h"
#include "Runtime/Scripting/ScriptingWrapper.h"
#include "Runtime/Serialize/TransferFunctions.h"
#include "Runtime/Serialize/TypeConverter.h"
#include "Runtime/Threads/Thread.h"

QUARN_IMPLEMENT_OBJECT_CLASS(ScriptBehaviour, kConcreteClass, .initialize = &ScriptBehaviour::InitializeClass,
                             .cleanup = &ScriptBehaviour::CleanupClass);

namespace
{
// Heads of lists that are set from outside through SetRenderObjectList and SetGUIList. While a
// head is null, AddToUpdateLists skips that list, so behaviours added earlier are not in it.
BehaviourListNode* g_ScriptRenderObjectList = nullptr;
BehaviourListNode* g_ScriptGUIList = nullptr;
ScriptBehaviour::ImageFilterHooks g_ScriptImageFilterHooks;
// Frees the data behind m_GUIOwnerData, which is only an untyped pointer here. The destructor
// calls it when both the data and the deleter are present.
void (*g_ScriptGUIOwnerDataDeleter)(void* data) = nullptr;

// Several run points are combined so that the scheduled Start comes at the first one reached. An
// update or render callback may still get there earlier; m_DidStart keeps Start from running
// twice.
constexpr int32_t kStartCallMode = kRunAfterFixedStep | kRunAfterUpdate | kRunAtFrameStart;
constexpr const char* kDestroyInsideCallback =
    "DestroyImmediate should not be called on the same game object when destroying a ScriptBehaviour";

// Gives null when the reference resolves to nothing or to an object that is not a script asset, so
// callers test the result before using it.
ScriptAsset* ResolveScript(const PPtr<ScriptAsset>& script)
{
    // A component read on the loader thread takes its script from the load under way: resolving it
    // as the main thread does would integrate the script into the instance-ID map from the loader
    // thread, while the main thread reads that map without the object lock.
    return dynamic_cast<ScriptAsset*>(ResolvePPtrForLoading(script.GetInstanceID(), !IsMainThread()));
}

// These types need no game object: PostLoad wakes and enables them itself, and OnBeforeDestroy
// sends them OnDisable, where a component gets both through its managers.
bool IsScriptableType(int32_t type) { return type == kScriptTypeScriptableObject || type == kScriptTypeOtherValid; }

// The calls into script components running on this thread, innermost first. A call takes no
// reference on its instance: the component's wrapper handle keeps it alive, and a component that
// lets go of an instance with calls running on it (the script destroyed its own component or had
// its script reassigned) hands a reference to each such call, which drops it on return.
struct ScriptBehaviourCall
{
    // Pushes itself on the thread's chain. Entries live on the stack, so they leave in the reverse
    // order of their arrival and outer always outlives this entry.
    explicit ScriptBehaviourCall(scripting::ScriptObject* called) : instance(called), outer(t_Innermost) { t_Innermost = this; }
    ~ScriptBehaviourCall()
    {
        // The entry leaves the chain before the reference is dropped: releasing may free the
        // instance, and a walk of the chain started by that must not meet an entry pointing to it.
        t_Innermost = outer;
        if (retained)
            instance->Release();
    }
    // The chain holds the address of this very object, and a copy would pop the chain and drop the
    // retained reference a second time.
    ScriptBehaviourCall(const ScriptBehaviourCall&) = delete;
    ScriptBehaviourCall& operator=(const ScriptBehaviourCall&) = delete;

    // Sees the calling thread's chain only; a call on the same instance from another thread is not
    // found.
    static bool IsRunning(const scripting::ScriptObject* instance)
    {
        for (const ScriptBehaviourCall* call = t_Innermost; call != nullptr; call = call->outer)
            if (call->instance == instance)
                return true;
        return false;
    }

    // Gives each running call its own reference, since each drops one on return. With calls on A,
    // then B, then A again, A gains two references and B none. A second pass adds nothing, because
    // retained is already set.
    static void RetainForRunningCalls(scripting::ScriptObject* instance)
    {
        for (ScriptBehaviourCall* call = t_Innermost; call != nullptr; call = call->outer)
        {
            if (call->instance != instance || call->retained)
                continue;
            instance->AddRef();
            call->retained = true;
        }
    }

    scripting::ScriptObject* instance;
    ScriptBehaviourCall* outer;
    bool retained = false;
    // One chain per thread, so pushing and popping need no lock.
    static thread_local ScriptBehaviourCall* t_Innermost;
};
thread_local ScriptBehaviourCall* ScriptBehaviourCall::t_Innermost = nullptr;
}

// Each list has a node of its own that leads back to this behaviour, so it can be in all of them
// at once and leave one without touching the others.
ScriptBehaviour::ScriptBehaviour(MemoryLabel label, ObjectCreationMode mode)
    : Behaviour(label, mode), m_UpdateNode(this), m_FixedUpdateNode(this), m_LateUpdateNode(this), m_GUINode(this),
      m_RenderObjectNode(this)
{
}

// Unlinks again and drops the cache even though ReleaseBeforeDestroy does both: an object
// destroyed without that step must not leave nodes in a list or keep its cache reference.
ScriptBehaviour::~ScriptBehaviour()
{
    UnlinkNodes();
    if (m_GUIOwnerData != nullptr && g_ScriptGUIOwnerDataDeleter != nullptr)
        g_ScriptGUIOwnerDataDeleter(m_GUIOwnerData);
    if (m_Cache != nullptr)
        m_Cache->Release();
}

void ScriptBehaviour::InitializeClass()
{
    RegisterRenamedField("GUISkin", "customStyles", "m_CustomStyles");
    RegisterRenamedField("ScriptBehaviour", "m_EditorClassIdentifier", "m_ScriptingClassIdentifier");
    InstallScriptComponentHooks();
    InstallComponentScriptHooks();
    InstallRectTransformScriptHooks();
    RegisterClassDefaultMessageHandler(ClassIDs::ScriptBehaviour, &ScriptBehaviour::HandleMessage, &ScriptBehaviour::WillHandleMessage);
    CreateScriptBehaviourPropertyBinding();
}

// Takes back the hooks and the property binding that InitializeClass put in place, so that engine
// code no longer calls into this class through them.
void ScriptBehaviour::CleanupClass()
{
    SetScriptComponentHooks(nullptr);
    SetComponentScriptHooks(nullptr);
    SetRectTransformHooks(nullptr);
    DestroyScriptBehaviourPropertyBinding();
}

// The same routine reads, writes and remaps. The order of the fields is the order of the data:
// base, script reference, name, alignment, then the script's own fields, which can only be laid
// out once the script is known.
template<class TransferFunction>
void ScriptBehaviour::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    // Works on a copy so that SetScript can compare the old reference with the new one. Read
    // straight into m_Script, the two would be equal and SetScript would return without creating
    // an instance.
    PPtr<ScriptAsset> script = m_Script;
    transfer.Transfer(script, "m_Script");
    // The reference is assigned before anything else is read, so the instance exists for its fields.
    if (transfer.IsReading())
        SetScript(script);
    else if (transfer.IsRemapping() && script != m_Script)
        AssignRemappedScript(script);
    transfer.Transfer(m_Name, "m_Name");
    transfer.Align();
    // Without an instance, for example when the script is missing, no script fields are
    // transferred at all.
    if (scripting::ScriptObject* instance = GetInstance())
        TransferScriptFields(transfer, instance, GetScriptClass(), m_Cache != nullptr ? &m_Cache->commandCache : nullptr);
}
IMPLEMENT_TRANSFER_PASSES(ScriptBehaviour)
INSTANTIATE_TRANSFER_ROUTINE(ScriptBehaviour)

TypeTreeRoot ScriptBehaviour::GetTypeTreeRoot() const
{
    TypeTreeRoot root = Super::GetTypeTreeRoot();
    const scripting::ScriptObject* instance = GetInstance();
    if (const scripting::ScriptClass* type = ManagedObjectClass(instance))
    {
        // The script's fields live in a separate object, so its address and size are handed over
        // next to the native root. Without an instance the base's root is returned unchanged.
        root.scriptBase = instance;
        root.scriptSize = type->GetInstanceSize();
    }
    return root;
}

void ScriptBehaviour::AssignRemappedScript(const PPtr<ScriptAsset>& script)
{
    // A script of the same class keeps the instance and the field values it holds; another class
    // needs a new instance.
    ScriptAsset* asset = ResolveScript(script);
    // The null test keeps two missing classes from counting as the same class, which would store
    // the reference without going through SetScript.
    if (asset != nullptr && asset->GetClass() != nullptr && asset->GetClass() == GetScriptClass())
        m_Script = script;
    else
        SetScript(script);
}

// On a game object the base supplies the name; without one, as for a scriptable object, m_Name
// does. The pointer into m_Name holds only until the name is next changed.
const char* ScriptBehaviour::GetName() const
{
    if (GetGameObjectPtr() != nullptr)
        return Super::GetName();
    return m_Name.c_str();
}

// Mirrors GetName in where the name is kept. Null is turned into an empty string because a
// std::string cannot be assigned from a null pointer.
void ScriptBehaviour::SetName(const char* name)
{
    if (GetGameObjectPtr() != nullptr)
        Super::SetName(name);
    else
        m_Name = name != nullptr ? name : "";
}

// ---- Script assignment ----

void ScriptBehaviour::SetScript(const PPtr<ScriptAsset>& script, scripting::ScriptObject* existingInstance)
{
    // With an unchanged script there is work only if the caller brings an instance and none is
    // bound yet. An instance already bound is kept, and a creation that failed before is not tried
    // again here.
    if (script == m_Script && (GetInstance() != nullptr || existingInstance == nullptr))
    {
        CheckScriptMissing();
        return;
    }
    // Stored before the rebuild, because RebuildScriptInstance resolves m_Script again and the
    // messages of the rebuild take the class name from it.
    m_Script = script;
    ScriptAsset* asset = ResolveScript(script);
    RebuildScriptInstance(asset != nullptr ? asset->GetClass() : nullptr, existingInstance);
}

void ScriptBehaviour::BindProducedScript(int32_t scriptInstanceID, ScriptAsset* script)
{
    // Without the script's class the reference is left to the read, which resolves it itself; taking
    // the ID here would make that read look like a script already assigned.
    if (script == nullptr || script->GetClass() == nullptr)
        return;
    // When Transfer later reads the same reference, SetScript finds it unchanged and keeps the
    // instance made here. The rebuild gets the script passed in, so nothing has to be resolved,
    // and the managers are not involved.
    m_Script = PPtr<ScriptAsset>(scriptInstanceID);
    RebuildManagedInstance(script->GetClass(), nullptr, script);
}

// Goes from a class to its script asset where there is one, so that m_Script is set as well and
// the reference can be saved with the component.
void ScriptBehaviour::SetClassIdentifier(const scripting::ScriptClass* scriptClass, scripting::ScriptObject* existingInstance)
{
    // No class leaves the script and the instance as they are; at most a warning is logged.
    if (scriptClass == nullptr)
    {
        CheckScriptMissing();
        return;
    }
    ScriptManager* manager = GetScriptManager();
    auto* script = manager != nullptr ? dynamic_cast<ScriptAsset*>(manager->FindScriptByClass(scriptClass)) : nullptr;
    if (script != nullptr)
    {
        if (!IsValidScriptType(script->GetScriptType()))
            ReportMessage(FormatToString("Instance of %s couldn't be created. The the script class needs to derive from ScriptableObject.",
                                         script->GetScriptClassName().c_str())
                              .c_str(),
                          0, "", __LINE__, kLogModeError, GetInstanceID());
        else if (script->GetClass() == nullptr)
            ReportMessage(FormatToString("Instance of %s couldn't be created. All script needs to successfully compile first!",
                                         script->GetScriptClassName().c_str())
                              .c_str(),
                          0, "", __LINE__, kLogModeError, GetInstanceID());
        else
        {
            SetScript(PPtr<ScriptAsset>(script->GetInstanceID()), existingInstance);
            return;
        }
    }
    // The instance is built from the class itself and m_Script stays as it is. If m_Script still
    // resolves to a script with a class, that class takes precedence in RebuildManagedInstance.
    RebuildScriptInstance(scriptClass, existingInstance);
}

void ScriptBehaviour::RebuildScriptInstance(const scripting::ScriptClass* scriptClass, scripting::ScriptObject* existingInstance)
{
    // Read before anything changes. Leaving the managers sends OnDisable to the old instance
    // through the old method table, and joining them picks lists by the new table, so the rebuild
    // has to sit between the two.
    const bool wasMember = IsActiveAndEnabled();
    if (wasMember)
        RemoveFromManager();
    RebuildManagedInstance(scriptClass, existingInstance, ResolveScript(m_Script));
    if (wasMember)
        AddToManager();
}

void ScriptBehaviour::AttachScriptingWrapper(void* wrapper)
{
    // Must come before the base call, which may let go of the old instance while a method of it is
    // still running on this thread. Attaching the same wrapper again needs no extra reference.
    if (void* current = GetScriptingWrapper(); current != nullptr && current != wrapper)
        ScriptBehaviourCall::RetainForRunningCalls(static_cast<scripting::ScriptObject*>(current));
    Super::AttachScriptingWrapper(wrapper);
    // Keeps the typed view of the wrapper for GetInstance, which runs before nearly every script
    // call and checks the back pointer there.
    m_BoundWrapper = AsEngineObjectWrapper(static_cast<scripting::ScriptObject*>(GetScriptingWrapper()));
    // A prepared direct call holds the raw instance pointer, so a change of wrapper has to be
    // counted or the old instance would still be called.
    NoteBehaviourCallChange();
}

// Replaces the whole table. The first entries are also copied into a fixed array that the
// per-frame calls read without asking the vector; a table shorter than the array leaves the
// remaining slots null, and an empty one clears them all.
void ScriptBehaviour::SetMethods(const std::vector<const scripting::ScriptMethod*>& methods)
{
    m_Methods = methods;
    for (size_t entry = 0; entry < std::size(m_UpdateEntries); ++entry)
        m_UpdateEntries[entry] = entry < m_Methods.size() ? m_Methods[entry] : nullptr;
    NoteBehaviourCallChange();
}

// Leaves the behaviour without instance, methods or cache. The wrapper goes first, so that running
// calls get their references, and the method pointers are cleared before the cache they came from
// is released.
void ScriptBehaviour::ReleaseManagedInstance()
{
    if (GetScriptingWrapper() != nullptr)
        AttachScriptingWrapper(nullptr);
    SetMethods({});
    if (m_Cache != nullptr)
    {
        m_Cache->Release();
        m_Cache = nullptr;
        NoteBehaviourCallChange();
    }
}

void ScriptBehaviour::RebuildManagedInstance(const scripting::ScriptClass* scriptClass, scripting::ScriptObject* existingInstance,
                                             ScriptAsset* script)
{
    // The old state goes first, so whichever way the function ends, nothing of the previous class
    // is left.
    ReleaseManagedInstance();
    // The asset's class wins over the one passed in, which counts only when there is no asset or
    // the asset has no class.
    if (script != nullptr && script->GetClass() != nullptr)
        scriptClass = script->GetClass();
    // Created even for a null class, because its scriptType tells what is wrong. The reference
    // held in m_Cache is dropped by ReleaseManagedInstance, ReleaseBeforeDestroy or the
    // destructor, whichever comes first.
    ScriptAssetCache* cache = CreateScriptAssetCache(scriptClass, script);
    m_Cache = cache;
    NoteBehaviourCallChange();
    // An invalid type keeps its cache, so GetScriptType can still answer, but gets no methods and
    // no instance. The warning is logged in play mode only.
    if (!IsValidScriptType(cache->scriptType))
    {
        if (IsInPlayMode())
            ReportMessage(ScriptTypeErrorMessage(cache->scriptType, GetScriptFullClassName()).c_str(), 0, "", __LINE__, kLogModeWarning,
                          GetInstanceID());
        return;
    }
    // The methods stay set even if creating the instance fails below, so a method in the table
    // does not prove that there is an instance: callers have to check GetInstance too.
    SetMethods(cache->methods);
    // An instance handed in is bound as it is; no constructor is run for it here.
    if (existingInstance != nullptr)
    {
        BindScriptingWrapper(existingInstance, this);
        return;
    }
    // The runtime builds objects through their C++ constructor; a throwing one leaves no object.
    scripting::Ref<scripting::ScriptObject> made;
    try
    {
        made = NewManagedObject(cache->scriptClass);
    }
    catch (...)
    {
        LogScriptException(std::current_exception(), GetInstanceID());
        made = nullptr;
    }
    // made gives up its own reference on return; from the binding on, the component's wrapper
    // handle keeps the instance alive.
    if (made)
        BindScriptingWrapper(made.Get(), this);
    else if (IsInPlayMode())
        ReportMessage(FormatToString("The script behaviour '%s' could not be instantiated!", EscapeStoredText(GetScriptFullClassName()).c_str()).c_str(), 0,
                      "", __LINE__, kLogModeWarning, GetInstanceID());
}

// Only logs, and only in play mode; neither the script nor the instance is touched.
void ScriptBehaviour::CheckScriptMissing()
{
    if (GetScriptClass() == nullptr && IsInPlayMode())
        ReportMessage("The referenced script on this Behaviour is missing!", 0, "", __LINE__, kLogModeWarning, GetInstanceID());
}

// ---- Queries ----

scripting::ScriptObject* ScriptBehaviour::GetInstance() const
{
    // A wrapper counts only while it points back to this component. One that has been cut off or
    // belongs to another object gives null, and callers treat that as having no script.
    if (m_BoundWrapper == nullptr || m_BoundWrapper->nativePtr != this)
        return nullptr;
    return static_cast<scripting::ScriptObject*>(GetScriptingWrapper());
}

const scripting::ScriptClass* ScriptBehaviour::GetScriptClass() const { return m_Cache != nullptr ? m_Cache->scriptClass : nullptr; }

// Before a cache exists the type is reported as not initialized, which is distinct from a type
// that was examined and found invalid.
int32_t ScriptBehaviour::GetScriptType() const { return m_Cache != nullptr ? m_Cache->scriptType : kScriptTypeNotInitialized; }

// Null means either an entry out of range or a method the script does not have. Callers can pass
// it on unchecked, since CallMethodOn takes null as nothing to call.
const scripting::ScriptMethod* ScriptBehaviour::GetMethod(int32_t entry) const
{
    return entry >= 0 && static_cast<size_t>(entry) < m_Methods.size() ? m_Methods[static_cast<size_t>(entry)] : nullptr;
}

const scripting::ScriptMethod* ScriptBehaviour::FindInstanceMethod(const char* name) const
{
    const scripting::ScriptClass* scriptClass = GetScriptClass();
    if (GetInstance() == nullptr || scriptClass == nullptr)
        return nullptr;
    return scriptClass->FindMethod(name, -1, scripting::kFindMethodNoStatic);
}

std::string ScriptBehaviour::GetScriptClassName() const
{
    // The asset is asked first; the cached class answers for behaviours built from a class alone,
    // and an empty string is left when there is neither.
    if (ScriptAsset* script = ResolveScript(m_Script))
        return script->GetScriptClassName();
    if (const scripting::ScriptClass* scriptClass = GetScriptClass())
        return scriptClass->GetName();
    return std::string();
}

std::string ScriptBehaviour::GetScriptFullClassName() const
{
    if (ScriptAsset* script = ResolveScript(m_Script))
        return script->GetFullClassName();
    // A class Player in namespace Game gives "Game.Player"; with an empty namespace the result is
    // plain "Player", without a leading dot.
    if (const scripting::ScriptClass* scriptClass = GetScriptClass())
        return scriptClass->GetNamespace().empty() ? scriptClass->GetName() : scriptClass->GetNamespace() + "." + scriptClass->GetName();
    return std::string();
}

// A behaviour without a script asset has order 0, the same as a script whose order is 0.
int32_t ScriptBehaviour::GetExecutionOrder() const
{
    ScriptAsset* script = ResolveScript(m_Script);
    return script != nullptr ? script->GetExecutionOrder() : 0;
}

// True for a state-machine script that is persistent and not shared between animators. Such an
// object serves as stored data: it joins no manager and gets no update, render or enable calls.
bool ScriptBehaviour::IsStateMachineBehaviourAsset() const
{
    return m_Cache != nullptr && m_Cache->isStateMachineBehaviour && !m_Cache->sharedBetweenAnimators && IsPersistent();
}

// The ID has to be read before the script runs. The map is asked first and this is only compared
// as an address; GetInstance reads members, so it may run only after the map has confirmed the
// object.
bool ScriptBehaviour::IsInstanceAlive(int32_t instanceID) const
{
    // A script may destroy its own object: only the ID is trusted until the map says it still exists.
    return InstanceIDMapFind(instanceID) == this && GetInstance() != nullptr;
}

// ---- Calls into the script ----

bool ScriptBehaviour::CallMethod(const scripting::ScriptMethod* method)
{
    return CallMethodOn(GetInstance(), method);
}

// Returns false when there is nothing to call. The instance is passed in, so callers that already
// have it do not look it up twice.
bool ScriptBehaviour::CallMethodOn(scripting::ScriptObject* instance, const scripting::ScriptMethod* method)
{
    if (method == nullptr || instance == nullptr)
        return false;
    // The call may destroy this behaviour: nothing of it is read once the script runs.
    const int32_t id = GetInstanceID();
    // Placed before either way of calling, so the instance outlives the method even if the script
    // destroys its own component. The entry is on the stack and does not need the component when
    // it is removed.
    ScriptBehaviourCall call(instance);
    // The usual method, taking and returning nothing on an instance of its own class, runs here
    // directly: the general invocation would make the same checks and frame and find them passed.
    if (const scripting::ScriptMethod::VoidThunk thunk = method->GetDirectVoidThunk();
        thunk != nullptr && instance->GetClass() == method->GetDeclaringClass())
    {
        // An exception thrown by the script ends here and is reported with the saved ID; it must
        // not travel on through the engine loop that made the call.
        try
        {
            scripting::ScriptStackFrame frame(method->GetDeclaringClass()->GetFullName().c_str(), method->GetName().c_str());
            thunk(instance);
            return true;
        }
        catch (...)
        {
            return ReportDroppedResultException(std::current_exception(), id);
        }
    }
    return InvokeDroppingResult(method, instance, id);
}

// Looks the method up by name on each call, which suits rare messages such as Reset; the per-frame
// calls go through the method table instead.
bool ScriptBehaviour::CallMethodByName(const char* name)
{
    const scripting::ScriptClass* scriptClass = GetScriptClass();
    if (scriptClass == nullptr || GetInstance() == nullptr)
        return false;
    const scripting::ScriptMethod* method = scriptClass->FindMethod(name, -1, scripting::kFindMethodNoParameters);
    return method != nullptr && CallMethod(method);
}

// A script whose Awake fails is disabled. CallMethod also returns false for a script without
// Awake, so the table is asked again to tell the two apart.
void ScriptBehaviour::CallAwake()
{
    // Set before the call, so that an Awake that enables or re-adds its own component does not
    // wake it a second time.
    m_DidAwake = true;
    const int32_t id = GetInstanceID();
    const bool ok = CallMethod(GetMethod(kScriptMethodAwake));
    if (!ok && GetMethod(kScriptMethodAwake) != nullptr && InstanceIDMapFind(id) == this)
        SetEnabled(false);
}

void ScriptBehaviour::CallOnRenderObject()
{
    if (IsStateMachineBehaviourAsset() || GetInstance() == nullptr)
        return;
    const int32_t id = GetInstanceID();
    // Rendering can reach a behaviour before its scheduled Start has run. Start is made up for
    // here, so a script never sees OnRenderObject before Start.
    if (!m_DidStart)
    {
        CallDelayedStart();
        // Start may have destroyed the component or let its instance go.
        if (!IsInstanceAlive(id))
            return;
    }
    // Read after Start, which may have deactivated the game object; in that case Start has run but
    // the render call is left out.
    GameObject* gameObject = GetGameObjectPtr();
    if (gameObject != nullptr && gameObject->IsActiveInHierarchy())
        CallMethod(GetMethod(kScriptMethodOnRenderObject));
}

// Reached from the scheduled call, the first update or the first render callback. The first one
// does the work and the others return at once.
void ScriptBehaviour::CallDelayedStart()
{
    if (m_DidStart)
        return;
    // Set before any script code runs, so that a Start that leads back here does not start again.
    // The change is counted because PrepareDirectCall refuses a behaviour that has not started.
    m_DidStart = true;
    NoteBehaviourCallChange();
    const int32_t id = GetInstanceID();
    // Main runs before Start, and either may be a plain method or a coroutine. Main may destroy
    // the component, so Start is looked up only after the check.
    if (const scripting::ScriptMethod* main = GetMethod(kScriptMethodCoroutineMain))
    {
        InvokeMethodOrCoroutine(*this, main, nullptr);
        if (!IsInstanceAlive(id))
            return;
    }
    if (const scripting::ScriptMethod* start = GetMethod(kScriptMethodCoroutineStart))
        InvokeMethodOrCoroutine(*this, start, nullptr);
}

// A free function, so that its address can also serve as the key: cancelling a pending Start
// passes this same function with the instance ID. The cast drops null and objects of another
// class.
void CallDelayedStartCallback(Object* object, void*)
{
    if (auto* behaviour = dynamic_cast<ScriptBehaviour*>(object))
        behaviour->CallDelayedStart();
}

void ScriptBehaviour::CallUpdateMethod(int32_t entry)
{
    scripting::ScriptObject* instance = GetInstance();
    if (instance == nullptr || IsStateMachineBehaviourAsset())
        return;
    if (!m_DidStart)
    {
        // Start may destroy the component: after it, the instance-ID map says whether it lives. When
        // nothing has run since the behaviour manager reached it, its pointer is known to be alive.
        const int32_t id = GetInstanceID();
        CallDelayedStart();
        if (!IsInstanceAlive(id))
            return;
        // Start may have had the script reassigned, so the instance is fetched again. The method
        // below is likewise looked up only after Start.
        instance = GetInstance();
    }
    // The entries of the fixed array are read directly; any other index goes through the checked
    // lookup in the full table.
    const scripting::ScriptMethod* method =
        entry >= 0 && static_cast<size_t>(entry) < std::size(m_UpdateEntries) ? m_UpdateEntries[entry] : GetMethod(entry);
    GameObject* gameObject = GetGameObjectPtr();
    if (method != nullptr && gameObject != nullptr && gameObject->IsActiveInHierarchy())
        CallMethodOn(instance, method);
}

namespace
{
// CallUpdateMethod as it runs for a started behaviour on an active game object with a plain method
// to call: everything it checks was checked when the call was prepared.
void ScriptBehaviourDirectUpdate(const BehaviourDirectCall& call)
{
    // Target and data are untyped in the call record. PrepareDirectCall stores an instance and a
    // method in them, so the casts here must match what it writes.
    auto* instance = static_cast<scripting::ScriptObject*>(call.target);
    const auto* method = static_cast<const scripting::ScriptMethod*>(call.data);
    // Still needed on the short path: the script may destroy its own component, and this entry is
    // what lets the instance receive a reference for the rest of the call.
    ScriptBehaviourCall running(instance);
    try
    {
        scripting::ScriptStackFrame frame(method->GetDeclaringClass()->GetFullName().c_str(), method->GetName().c_str());
        method->GetDirectVoidThunk()(instance);
    }
    catch (...)
    {
        // Reported by the ID from the call record, because the behaviour itself may be gone by
        // now.
        ReportDroppedResultException(std::current_exception(), call.instanceID);
    }
}
}

// Fills in the call and returns true only if every check of the ordinary path already holds; on
// false the call is left unfilled and the behaviour has to be updated through its virtual method.
bool ScriptBehaviour::PrepareDirectCall(BehaviourCallKind kind, BehaviourDirectCall& call)
{
    int32_t entry = kScriptMethodUpdate;
    if (kind == kBehaviourCallFixedUpdate)
        entry = kScriptMethodFixedUpdate;
    else if (kind == kBehaviourCallLateUpdate)
        entry = kScriptMethodLateUpdate;
    // What CallUpdateMethod and CallMethodOn check, from state whose every change is counted. A
    // state-machine class is left to the call, since its answer also depends on persistence.
    scripting::ScriptObject* instance = GetInstance();
    if (instance == nullptr || !m_DidStart || (m_Cache != nullptr && m_Cache->isStateMachineBehaviour))
        return false;
    // Indexed without a range check, so the update, fixed update and late update entries must stay
    // within the fixed array if the method table is ever reordered.
    const scripting::ScriptMethod* method = m_UpdateEntries[entry];
    GameObject* gameObject = GetGameObjectPtr();
    // The class must match exactly. If Enemy inherits Update from Unit, the instance's class is
    // Enemy and the declaring class is Unit, so this returns false and the general invocation
    // handles the call.
    if (method == nullptr || gameObject == nullptr || !gameObject->IsActiveInHierarchy() ||
        method->GetDirectVoidThunk() == nullptr || instance->GetClass() != method->GetDeclaringClass())
        return false;
    call.function = &ScriptBehaviourDirectUpdate;
    call.target = instance;
    call.data = method;
    call.instanceID = GetInstanceID();
    return true;
}

void ScriptBehaviour::Update() { CallUpdateMethod(kScriptMethodUpdate); }
void ScriptBehaviour::FixedUpdate() { CallUpdateMethod(kScriptMethodFixedUpdate); }
void ScriptBehaviour::LateUpdate() { CallUpdateMethod(kScriptMethodLateUpdate); }

// ---- Managers ----

void ScriptBehaviour::SetRenderObjectList(BehaviourListNode* head) { g_ScriptRenderObjectList = head; }
BehaviourListNode* ScriptBehaviour::GetRenderObjectList() { return g_ScriptRenderObjectList; }
void ScriptBehaviour::SetGUIList(BehaviourListNode* head) { g_ScriptGUIList = head; }
BehaviourListNode* ScriptBehaviour::GetGUIList() { return g_ScriptGUIList; }
void ScriptBehaviour::SetGUIOwnerDataDeleter(void (*deleter)(void* data)) { g_ScriptGUIOwnerDataDeleter = deleter; }

// Links only into the lists whose method the script has, so a script without Update costs nothing
// per frame.
void ScriptBehaviour::AddToUpdateLists()
{
    // The newest behaviour is called first: its node goes to the front of the list.
    if (g_ScriptRenderObjectList != nullptr && GetMethod(kScriptMethodOnRenderObject) != nullptr && !m_RenderObjectNode.IsLinked())
        m_RenderObjectNode.InsertBefore(*g_ScriptRenderObjectList->next);
    // Inserting before the head puts the node at the end, the opposite of the render list. With A
    // and B present, adding C gives A, B, C here and C, A, B there. Unlinking first moves a node
    // that is already in the list to the end.
    if (g_ScriptGUIList != nullptr && GetMethod(kScriptMethodOnGUI) != nullptr)
    {
        m_GUINode.Unlink();
        m_GUINode.InsertBefore(*g_ScriptGUIList);
    }
    // Taken once from the script asset and used for all three managers, so a script keeps its
    // place relative to others in each of them.
    const int32_t order = GetExecutionOrder();
    if (GetMethod(kScriptMethodUpdate) != nullptr)
        GetBehaviourManager().InsertPending(m_UpdateNode, order);
    if (GetMethod(kScriptMethodFixedUpdate) != nullptr)
        GetFixedBehaviourManager().InsertPending(m_FixedUpdateNode, order);
    if (GetMethod(kScriptMethodLateUpdate) != nullptr)
        GetLateBehaviourManager().InsertPending(m_LateUpdateNode, order);
}

// Runs more than once on the way to destruction, so it has to accept nodes that are in no list.
void ScriptBehaviour::UnlinkNodes()
{
    m_UpdateNode.Unlink();
    m_FixedUpdateNode.Unlink();
    m_LateUpdateNode.Unlink();
    m_GUINode.Unlink();
    m_RenderObjectNode.Unlink();
}

// The order matters to scripts: Awake comes before OnEnable, and Start comes later through the
// scheduled call or the first update.
void ScriptBehaviour::AddToManager()
{
    if (GetInstance() == nullptr || IsStateMachineBehaviourAsset())
        return;
    // Scheduled before Awake runs, so that a component disabled by its own Awake or OnEnable
    // already has its entry in place for RemoveFromManager to cancel.
    if (GetMethod(kScriptMethodCoroutineStart) != nullptr || GetMethod(kScriptMethodCoroutineMain) != nullptr)
        ScheduleDelayedCall(&CallDelayedStartCallback, this, nullptr, nullptr, kStartCallMode, -10.0f, 0.0f);
    AddToUpdateLists();
    const int32_t id = GetInstanceID();
    if (!m_DidAwake)
    {
        CallAwake();
        // Awake may destroy the component or disable it, and a failing Awake disables it as well.
        // Either way OnEnable must not follow.
        if (!IsInstanceAlive(id) || !GetEnabled())
            return;
    }
    GameObject* gameObject = GetGameObjectPtr();
    if (GetMethod(kScriptMethodOnEnable) != nullptr && gameObject != nullptr && gameObject->IsActiveInHierarchy())
    {
        CallMethod(GetMethod(kScriptMethodOnEnable));
        if (!IsInstanceAlive(id) || !GetEnabled())
            return;
    }
    // Comes after OnEnable, so a script that disables itself there never reaches the camera's
    // filters.
    AddImageEffect();
    // An enabled script filter processes its blocks.
    if (IAudio* audio = GetIAudio())
        if (SoundKit::DSP* dsp = GetOrCreateDSP())
            audio->SetDSPBypass(dsp, false);
}

void ScriptBehaviour::SetImageFilterHooks(const ImageFilterHooks& hooks) { g_ScriptImageFilterHooks = hooks; }

const ScriptBehaviour::ImageFilterHooks& ScriptBehaviour::GetImageFilterHooks() { return g_ScriptImageFilterHooks; }

namespace
{
// The attribute on the script's OnRenderImage or on its class.
bool ScriptImageEffectHasAttribute(const scripting::ScriptMethod& method, const scripting::ScriptClass* scriptClass,
                                   const scripting::ScriptClass* attribute)
{
    // A null attribute means that its class is not available, so nothing can carry it.
    if (attribute == nullptr)
        return false;
    return method.HasAttribute(attribute) || (scriptClass != nullptr && scriptClass->HasAttribute(attribute));
}

// Only a camera on the same game object counts, and only one of exactly that class.
Component* ScriptImageEffectCamera(const ScriptBehaviour& behaviour)
{
    GameObject* gameObject = behaviour.GetGameObjectPtr();
    return gameObject != nullptr ? gameObject->FindComponentExactClass(ClassIDs::Camera) : nullptr;
}
} // namespace

void ScriptBehaviour::AddImageEffect()
{
    const scripting::ScriptMethod* method = GetMethod(kScriptMethodOnRenderImage);
    if (method == nullptr || g_ScriptImageFilterHooks.addImageFilter == nullptr)
        return;
    Component* camera = ScriptImageEffectCamera(*this);
    if (camera == nullptr)
        return;
    // Both stay false when there is no scripting manager to supply the attribute classes; the
    // filter is then added as an ordinary one.
    bool opaque = false;
    bool toLDR = false;
    if (const ScriptingManager* scripting = GetScriptingManager())
    {
        const CommonScriptingClasses& common = scripting->GetCommonClasses();
        opaque = ScriptImageEffectHasAttribute(*method, GetScriptClass(), common.imageEffectOpaque);
        toLDR = ScriptImageEffectHasAttribute(*method, GetScriptClass(), common.imageEffectTransformsToLDR);
    }
    g_ScriptImageFilterHooks.addImageFilter(*camera, *this, opaque, toLDR);
    // Kept as an ID instead of a pointer, because the camera may be destroyed before this
    // behaviour; RemoveImageEffect then finds no object under it.
    m_ImageFilterCamera = camera->GetInstanceID();
}

// Taken out whenever the behaviour leaves its managers, instance or not: the camera must never keep a
// filter of a behaviour that is going away.
void ScriptBehaviour::RemoveImageEffect()
{
    // Copied and cleared first, so a second call finds 0 and does nothing.
    const int32_t cameraID = m_ImageFilterCamera;
    m_ImageFilterCamera = 0;
    if (cameraID == 0 || g_ScriptImageFilterHooks.removeImageFilter == nullptr)
        return;
    if (auto* camera = dynamic_cast<Component*>(InstanceIDMapFind(cameraID)))
        g_ScriptImageFilterHooks.removeImageFilter(*camera, *this);
}

void ScriptBehaviour::RenderImageFilter(Object* source, Object* destination)
{
    // m_Destroying is set while OnDestroy runs, so an image rendered during that time does not
    // call back into the script.
    if (m_Destroying || IsStateMachineBehaviourAsset() || GetInstance() == nullptr)
        return;
    const int32_t id = GetInstanceID();
    if (!m_DidStart)
    {
        CallDelayedStart();
        if (!IsInstanceAlive(id))
            return;
    }
    // Method and instance are read only after Start, which may have had the script reassigned.
    const scripting::ScriptMethod* method = GetMethod(kScriptMethodOnRenderImage);
    scripting::ScriptObject* instance = GetInstance();
    if (method == nullptr || instance == nullptr)
        return;
    // This invocation bypasses CallMethodOn, so it has to register the running call itself to keep
    // the instance alive.
    ScriptBehaviourCall call(instance);
    ScriptingInvocation invocation(method);
    invocation.target = instance;
    invocation.logInstanceID = id;
    // The arguments are pushed in the order the script method takes them, source before
    // destination.
    invocation.Arguments().PushObject(GetOrCreateScriptingWrapper(source));
    invocation.Arguments().PushObject(GetOrCreateScriptingWrapper(destination));
    invocation.Invoke();
}

void ScriptBehaviour::RemoveFromManager()
{
    // Lists and camera are left before any of the early returns below, so no list or camera keeps
    // this behaviour whatever its state.
    UnlinkNodes();
    RemoveImageEffect();
    // While the object is being freed nothing may call into its script.
    if (m_Released || IsStateMachineBehaviourAsset())
        return;
    // A disabled script filter passes its blocks through untouched.
    if (IAudio* audio = GetIAudio())
        if (SoundKit::DSP* dsp = GetOrCreateDSP())
            audio->SetDSPBypass(dsp, true);
    const int32_t id = GetInstanceID();
    if (GetInstance() == nullptr)
        return;
    // OnDisable answers an earlier wake-up: a component that never woke gets none. Each of the two
    // calls may destroy the component, so it is checked after each.
    if (m_DidAwake)
    {
        CallMethod(GetMethod(kScriptMethodOnDisable));
        if (!IsInstanceAlive(id))
            return;
        CallMethod(GetMethod(kScriptMethodOnDisableInternal));
        if (!IsInstanceAlive(id))
            return;
    }
    // Drops a Start that has not run yet, using the same callback and ID it was scheduled with.
    // Joining the managers again schedules a new one.
    if (GetMethod(kScriptMethodCoroutineStart) != nullptr || GetMethod(kScriptMethodCoroutineMain) != nullptr)
        if (DelayedCallManager* manager = GetDelayedCallManager())
            manager->CancelDelayedCalls(id, &CallDelayedStartCallback, nullptr, nullptr);
}

// ---- Load, reset, destroy ----

void ScriptBehaviour::PostLoad(int32_t loadMode)
{
    // The script instance bound while the component's fields were read holds the ID the component
    // had then; one read before it was given its ID (0) would leave scripts seeing 0 as its ID and
    // logging without a context object. The instance takes the component's ID as loaded here.
    if (m_BoundWrapper != nullptr && m_BoundWrapper->nativePtr == this)
        m_BoundWrapper->objectId = GetInstanceID();
    GameObject* gameObject = GetGameObjectPtr();
    // Which messages the script handles is known only once its methods are bound, so the game
    // object's mask is brought up to date here, after the fields have been read.
    if (gameObject != nullptr)
        gameObject->UpdateMessageMask();
    const int32_t id = GetInstanceID();
    const bool active = gameObject != nullptr && gameObject->IsActiveInHierarchy();
    const bool stateMachineAsset = IsStateMachineBehaviourAsset();
    // Sent only when bit 0x10 of the load mode is set, and only to a live instance on an active
    // game object.
    if (GetInstance() != nullptr && (loadMode & 0x10) != 0 && active && !stateMachineAsset)
    {
        CallMethod(GetMethod(kScriptMethodOnDidApplyAnimationProperties));
        if (!IsInstanceAlive(id))
            return;
    }
    // On this path neither Awake nor OnEnable is sent from here; AddToManager sends them when the
    // behaviour joins its managers.
    if (!stateMachineAsset && GetEnabled() && active)
    {
        Super::PostLoad(loadMode);
        return;
    }
    if (GetInstance() != nullptr && !m_DidAwake)
    {
        const bool stateMachine = m_Cache != nullptr && m_Cache->isStateMachineBehaviour;
        // Objects that no manager will enable: scriptable types, and state-machine scripts that
        // are shared between animators or not persistent.
        const bool enableDue = IsScriptableType(GetScriptType()) ||
                               (stateMachine && (m_Cache->sharedBetweenAnimators || !IsPersistent()));
        // A disabled component on an active object gets Awake but no OnEnable, since only active
        // holds. A scriptable object without a game object gets both, since enableDue holds. A
        // component on an inactive object gets neither and stays unwoken.
        const bool awakeDue = (active && !stateMachineAsset) || enableDue;
        if (awakeDue)
        {
            CallAwake();
            if (!IsInstanceAlive(id))
                return;
            if (enableDue)
            {
                CallMethod(GetMethod(kScriptMethodOnEnable));
                if (!IsInstanceAlive(id))
                    return;
            }
        }
    }
    Super::PostLoad(loadMode);
}

// Runs the script's Reset outside play mode only, looked up by name because it is not called
// through the method table.
void ScriptBehaviour::ResetFromContext()
{
    if (GetInstance() != nullptr && !IsInPlayMode())
        CallMethodByName("Reset");
}

// The order lets each step build on the last: native defaults first, then the script's own Reset
// over them, and PostLoad last, when the values are final.
void ResetAndPostLoad(Object* object)
{
    if (object == nullptr)
        return;
    object->ResetToDefaults();
    object->ResetFromContext();
    object->PostLoad(kPostLoadCreated);
}

void ScriptBehaviour::OnBeforeDestroy()
{
    if (m_Destroying)
    {
        ReportMessage(kDestroyInsideCallback, 0, "", __LINE__, kLogModeError, GetInstanceID());
        return;
    }
    // Set before any callback, so that destroying the same component from within OnDisable or
    // OnDestroy ends in the error above instead of running the callbacks again.
    m_Destroying = true;
    const int32_t id = GetInstanceID();
    if (GetInstance() != nullptr && m_DidAwake)
    {
        // A component gets OnDisable when it leaves its managers. A scriptable type is in none, so
        // it is told here, ahead of OnDestroy.
        if (IsScriptableType(GetScriptType()))
        {
            CallMethod(GetMethod(kScriptMethodOnDisable));
            if (IsInstanceAlive(id))
                CallMethod(GetMethod(kScriptMethodOnDisableInternal));
        }
        if (IsInstanceAlive(id))
            CallMethod(GetMethod(kScriptMethodOnDestroy));
    }
    // If a callback has already destroyed the object, the ID no longer leads to this one and the
    // base must not be run on it.
    if (InstanceIDMapFind(id) == this)
        Super::OnBeforeDestroy();
}

// Tells the caller whether the object still has an instance after its script was told about the
// unload. False means there was none, or that the script got rid of the object or instance
// meanwhile.
bool ScriptBehaviour::WillUnloadScriptableObject()
{
    const int32_t id = GetInstanceID();
    // Without a script asset no callback is sent; the answer is simply whether an instance exists.
    if (GetInstance() == nullptr || ResolveScript(m_Script) == nullptr)
        return GetInstance() != nullptr;
    // The same state-machine condition as in PostLoad, so the objects that were enabled there are
    // the ones disabled here.
    const bool stateMachine =
        m_Cache != nullptr && m_Cache->isStateMachineBehaviour && (m_Cache->sharedBetweenAnimators || !IsPersistent());
    if (!IsScriptableType(GetScriptType()) && !stateMachine)
        return true;
    // The script may destroy this object: from here on it is reached only through the instance-ID map.
    CallMethod(GetMethod(kScriptMethodOnDisable));
    auto* self = dynamic_cast<ScriptBehaviour*>(InstanceIDMapFind(id));
    if (self == nullptr || self->GetInstance() == nullptr)
        return false;
    self->CallMethod(self->GetMethod(kScriptMethodOnDisableInternal));
    self = dynamic_cast<ScriptBehaviour*>(InstanceIDMapFind(id));
    return self != nullptr && self->GetInstance() != nullptr;
}

// Coroutines are stopped before the base deactivates the component, so none of them is still
// pending when the base code runs.
void ScriptBehaviour::Deactivate(int32_t reason)
{
    StopAllCoroutines(*this);
    Super::Deactivate(reason);
}

// The filter is made on first need, and only for a script with OnAudioFilterRead on an active game
// object. Once it exists, those conditions are not asked again, so RemoveFromManager can still
// reach it to turn on the bypass.
SoundKit::DSP* ScriptBehaviour::GetOrCreateDSP()
{
    IAudio* audio = GetIAudio();
    if (audio == nullptr)
        return nullptr;
    if (m_AudioCustomFilter == nullptr)
    {
        const GameObject* gameObject = GetGameObjectPtr();
        if (GetMethod(kScriptMethodOnAudioFilterRead) == nullptr || gameObject == nullptr ||
            !const_cast<GameObject*>(gameObject)->IsActiveInHierarchy())
            return nullptr;
        m_AudioCustomFilter = audio->CreateCustomFilter(this);
    }
    return audio->GetCustomFilterDSP(m_AudioCustomFilter);
}

// Never creates anything: null means that there is no audio module or that no filter has been made
// so far.
SoundKit::DSP* ScriptBehaviour::GetDSP() const
{
    IAudio* audio = GetIAudio();
    return audio != nullptr && m_AudioCustomFilter != nullptr ? audio->GetExistingCustomFilterDSP(m_AudioCustomFilter) : nullptr;
}

void ScriptBehaviour::ReleaseBeforeDestroy()
{
    // The filter was created with a pointer to this behaviour, so it goes before the rest is taken
    // down.
    if (m_AudioCustomFilter != nullptr)
    {
        if (IAudio* audio = GetIAudio())
            audio->DestroyCustomFilter(m_AudioCustomFilter);
        m_AudioCustomFilter = nullptr;
    }
    // From here on RemoveFromManager returns before its script calls, so a base release that
    // leaves the managers cannot reach the script.
    m_Released = true;
    UnlinkNodes();
    if (DelayedCallManager* manager = GetDelayedCallManager())
        manager->CancelDelayedCalls(GetInstanceID(), &CallDelayedStartCallback, nullptr, nullptr);
    // Coroutines may not outlive their owner: stopping them releases what they hold.
    StopAllCoroutines(*this);
    // A component that never woke never had OnDestroy either, where its script would let go of the
    // objects it refers to: its instance lets go of them here, or never-woken components referring to
    // each other would keep each other alive once their objects are gone. What the instance holds
    // stays while a call of its own is still running on it.
    scripting::ScriptObject* instance = GetInstance();
    // Limited to plain components that never woke. One that did wake may have fields its script
    // still counts on, and a running call on the instance would find them emptied under it.
    if (instance != nullptr && !m_DidAwake && GetScriptType() == kScriptTypeBehaviour && !IsStateMachineBehaviourAsset() &&
        !ScriptBehaviourCall::IsRunning(instance))
        scripting::ReleaseFieldReferences(*instance);
    Super::ReleaseBeforeDestroy();
    UnlinkNodes();
    // Released late because the checks above read the script type and the state-machine flag from
    // it. Clearing the pointer keeps the destructor from releasing it again.
    if (m_Cache != nullptr)
    {
        m_Cache->Release();
        m_Cache = nullptr;
        NoteBehaviourCallChange();
    }
}

// Turns the script's message methods into bits. Several messages can share one bit, and a message
// not named below adds none. A script with OnCollisionEnter and OnTriggerStay gives 0x2 | 0x200 =
// 0x202.
uint32_t ScriptBehaviour::ComputeMessageMask()
{
    if (GetInstance() == nullptr)
        return 0;
    std::span<MessageDefinition* const> messages = GetMessageRegistrationList();
    uint32_t mask = 0;
    for (size_t i = 0; i < messages.size(); ++i)
    {
        // Message i of the registration list belongs to table entry kScriptMethodFirstMessage + i,
        // so the method table has to be laid out in registration order.
        if (GetMethod(kScriptMethodFirstMessage + static_cast<int32_t>(i)) == nullptr)
            continue;
        // Messages are told apart by address: each definition is a single object, so no names are
        // compared.
        const MessageDefinition* message = messages[i];
        if (message == &EngineMessages::OnCollisionStay)
            mask |= 0x1;
        else if (message == &EngineMessages::OnCollisionEnter || message == &EngineMessages::OnCollisionExit)
            mask |= 0x2;
        else if (message == &EngineMessages::OnWillRenderObject)
            mask |= 0x10;
        else if (message == &EngineMessages::OnAnimatorMove)
            mask |= 0x40;
        else if (message == &EngineMessages::OnAnimatorIK)
            mask |= 0x80;
        else if (message == &EngineMessages::OnCollisionEnter2D || message == &EngineMessages::OnCollisionExit2D ||
                 message == &EngineMessages::OnCollisionStay2D)
            mask |= 0x100;
        else if (message == &EngineMessages::OnTriggerStay)
            mask |= 0x200;
    }
    return mask;
}

// Returns the first match in component order. Components without an instance are passed over, and
// the class of the live instance decides, not the script reference.
ScriptBehaviour* FindScriptBehaviourOfClass(GameObject& gameObject, const scripting::ScriptClass* scriptClass)
{
    if (scriptClass == nullptr)
        return nullptr;
    for (int32_t i = 0; i < gameObject.GetComponentCount(); ++i)
    {
        // The cast below is unchecked and relies on this comparison of class IDs.
        if (gameObject.GetComponentClassIDAt(i) != ClassIDs::ScriptBehaviour)
            continue;
        auto* behaviour = static_cast<ScriptBehaviour*>(gameObject.GetComponentAt(i));
        const scripting::ScriptClass* instanceClass = ManagedObjectClass(behaviour->GetInstance());
        if (instanceClass != nullptr && instanceClass->IsSubclassOf(scriptClass))
            return behaviour;
    }
    return nullptr;
}
