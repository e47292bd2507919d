/*
 * Builds, shares and frees the per-class tables that tell the engine which script methods it may
 * call. CreateScriptAssetCache looks up a class by key hash in a locked registry; on a miss it
 * classifies the class, gathers its instance methods by name, checks them against the named
 * entries and the registered engine messages, and registers the result. A method that fails its
 * check leaves its slot null and, in most cases, logs an error. References are counted under the
 * registry's lock, and the registry holds one itself, so the last outside Release removes the
 * entry and deletes the cache.
 */
#include "Runtime/Scripting/ScriptAssetCache.h"

#include <cstring>
#include <map>
#include <unordered_map>

#include "Platform/ScriptRuntime/ScriptClass.h"
#include "Platform/ScriptRuntime/Enumerator.h"
#include "Platform/ScriptRuntime/ScriptRegistry.h"
#include "Platform/ScriptRuntime/TypeOf.h"
#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/EngineMessages.h"
#include "Runtime/BaseClasses/Object.h"
#include "Runtime/Core/HashFunctions.h"
#include "Runtime/Core/Log.h"
#include "Runtime/Core/StringHelpers.h"
#include "Runtime/Scripting/ScriptFieldCommands.h"
#include "Runtime/Scripting/ScriptManager.h"
#include "Runtime/Threads/Mutex.h"

namespace
{
// Equal keys must give equal hashes, so code that computes a hash for FindScriptCache needs this
// same seed and the same key text.
constexpr uint32_t kKeyHashSeed = 0xD00DD00Du;
constexpr int32_t kCacheErrorMode = 0x804;
// Must equal kScriptMethodFirstMessage: named entries fill slots 0 to 27 and the engine messages
// start at 28, so a new named entry moves the message slots as well.
constexpr int32_t kNamedEntryCount = 28;

// Registered caches by key hash; each entry holds the cache's creation reference. Script assets take
// and drop caches on the loading thread while components and assets of the main thread do the same,
// so every look-up, registration and last release happens under the registry's lock.
struct ScriptCacheRegistry
{
    // Guards the map and also the step from the last outside reference to removal. Retain and
    // Release lock it themselves, so code that already holds it uses AddReference instead.
    Mutex mutex;
    std::unordered_map<uint32_t, ScriptAssetCache*> caches;
};

// A function-local static is constructed on first use, and the language makes that construction
// happen once even when several threads arrive together.
ScriptCacheRegistry& Registry()
{
    static ScriptCacheRegistry registry;
    return registry;
}

// Decides which signature check FillNamedEntries applies. The first three rules share its default
// branch and differ only in how they treat a coroutine.
enum EntryRule
{
    kRuleNoParameters,      // no parameters, not a coroutine
    kRuleStartPlain,        // no parameters; a coroutine leaves it empty silently
    kRuleStartCoroutine,    // no parameters; may be a coroutine
    kRuleParameters,        // an exact parameter list
    kRuleStateMachine,      // an exact list, declared below StateMachineBehaviour
    kRuleSerializeNetwork,  // (BitStream) or (BitStream, NetworkMessageInfo)
};

struct NamedEntry
{
    const char* name;
    EntryRule rule;
    // At most three names; a shorter list ends at its first null, and an empty initializer leaves
    // all three null.
    const char* parameters[3]; // class full names; "float[]" for an array of System.Single
};

// The position in this table is the slot in ScriptAssetCache::methods, so the order must match
// ScriptMethodEntry: OnGUI is element 14 and kScriptMethodOnGUI is 14. Start and Main appear twice
// on purpose, at 4 and 5 for the plain form and at 10 and 11 for the form that may be a coroutine.
const NamedEntry kNamedEntries[kNamedEntryCount] = {
    {"Update", kRuleNoParameters, {}},
    {"LateUpdate", kRuleNoParameters, {}},
    {"FixedUpdate", kRuleNoParameters, {}},
    {"Awake", kRuleNoParameters, {}},
    {"Start", kRuleStartPlain, {}},
    {"Main", kRuleStartPlain, {}},
    {"OnRenderObject", kRuleNoParameters, {}},
    {"OnEnable", kRuleNoParameters, {}},
    {"OnDisable", kRuleNoParameters, {}},
    {"OnDisableINTERNAL", kRuleNoParameters, {}},
    {"Start", kRuleStartCoroutine, {}},
    {"Main", kRuleStartCoroutine, {}},
    {"OnRenderImage", kRuleParameters, {"QuarnEngine.RenderTexture", "QuarnEngine.RenderTexture"}},
    {"OnDrawGizmos", kRuleNoParameters, {}},
    {"OnGUI", kRuleNoParameters, {}},
    {"OnValidate", kRuleNoParameters, {}},
    {"OnSerializeNetworkView", kRuleSerializeNetwork, {"QuarnEngine.BitStream", "QuarnEngine.NetworkMessageInfo"}},
    {"OnNetworkInstantiate", kRuleParameters, {"QuarnEngine.NetworkMessageInfo"}},
    {"OnDestroy", kRuleNoParameters, {}},
    {"OnAudioFilterRead", kRuleParameters, {"System.Single[]", "System.Int32"}},
    {"OnDidApplyAnimationProperties", kRuleNoParameters, {}},
    {"OnStateEnter", kRuleStateMachine, {"QuarnEngine.Animator", "QuarnEngine.AnimatorStateInfo", "System.Int32"}},
    {"OnStateExit", kRuleStateMachine, {"QuarnEngine.Animator", "QuarnEngine.AnimatorStateInfo", "System.Int32"}},
    {"OnStateUpdate", kRuleStateMachine, {"QuarnEngine.Animator", "QuarnEngine.AnimatorStateInfo", "System.Int32"}},
    {"OnStateMove", kRuleStateMachine, {"QuarnEngine.Animator", "QuarnEngine.AnimatorStateInfo", "System.Int32"}},
    {"OnStateIK", kRuleStateMachine, {"QuarnEngine.Animator", "QuarnEngine.AnimatorStateInfo", "System.Int32"}},
    {"OnStateMachineEnter", kRuleStateMachine, {"QuarnEngine.Animator", "System.Int32"}},
    {"OnStateMachineExit", kRuleStateMachine, {"QuarnEngine.Animator", "System.Int32"}},
};

// Attaches the script's and the script manager's instance IDs to the message; 0 stands in for
// whichever of the two is null.
void ReportCacheError(const std::string& message, Object* script)
{
    ScriptManager* manager = GetScriptManager();
    ReportMessage(message.c_str(), 0, "Runtime/Scripting/ScriptAssetCache", 0, kCacheErrorMode,
                  script != nullptr ? script->GetInstanceID() : 0, manager != nullptr ? manager->GetInstanceID() : 0);
}

// Prefers the class the scripting manager already resolved and searches by name only without it,
// so a cache can be built before that manager exists. The result can still be null, and callers
// test for that.
const scripting::ScriptClass* CommonOrFound(const scripting::ScriptClass* common, const char* nameSpace, const char* name)
{
    if (common != nullptr)
        return common;
    return FindClassInAssemblies("QuarnEngine.dll", nameSpace, name);
}

const scripting::ScriptClass* ClassByFullName(const std::string& fullName)
{
    return scripting::ScriptRegistry::Get().FindType(fullName);
}

// Compares the declared return type exactly: a method declared to return a class that merely
// implements the enumerator interface does not count. The null test keeps an unresolved return
// type from matching an unresolved enumerator class.
bool IsCoroutine(const scripting::ScriptMethod& method)
{
    const scripting::ScriptClass* returned = method.GetReturnType();
    return returned != nullptr && returned == scripting::ClassOf<scripting::IEnumerator>();
}

using MethodMap = std::map<std::string, const scripting::ScriptMethod*>;

// Called only while a cache is being built. A hook installed later hears nothing about classes
// whose cache is already registered, and two threads building the same class at once both pass its
// names, so a hook has to accept repeats.
RPCRegistrationHook g_RPCRegistrationHook = nullptr;

// Every marked instance method of the class and its bases up to stopAt, hidden and overloaded ones
// included: a remote call names a method, and any method of that name may be the one it reaches.
void PassRemoteProcedures(const scripting::ScriptClass* scriptClass, const scripting::ScriptClass* stopAt,
                          const CommonScriptingClasses* common)
{
    const scripting::ScriptClass* rpc = common != nullptr ? common->rpc : nullptr;
    if (g_RPCRegistrationHook == nullptr || rpc == nullptr)
        return;
    for (const scripting::ScriptClass* current = scriptClass; current != nullptr; current = current->GetParent())
    {
        for (const scripting::ScriptMethod* method : current->GetDeclaredMethods())
            if (method->IsInstance() && !method->IsConstructor() && method->HasAttribute(rpc))
                g_RPCRegistrationHook(method->GetName().c_str());
        // Tested after the methods were visited, so stopAt's own methods are included; with a null
        // stopAt the walk runs to the root class.
        if (current == stopAt)
            break;
    }
}

// Base classes first, so a derived class's method hides a base method of the same name; within one
// class the first declared method of a name wins.
MethodMap CollectInstanceMethods(const scripting::ScriptClass* scriptClass, const scripting::ScriptClass* stopAt)
{
    std::vector<const scripting::ScriptClass*> chain;
    for (const scripting::ScriptClass* current = scriptClass; current != nullptr; current = current->GetParent())
    {
        // Added before the test against stopAt, so the methods of stopAt itself end up in the map
        // too.
        chain.push_back(current);
        if (current == stopAt)
            break;
    }
    MethodMap map;
    for (auto it = chain.rbegin(); it != chain.rend(); ++it)
    {
        // A map per class keeps the two rules apart: emplace keeps the first overload, while the
        // assignment below replaces what a base class put in. If a base declares Awake and Update
        // and the derived class only Update, the result is the base's Awake and the derived
        // Update. If a class declares Update(int) before Update(), only Update(int) is kept, and
        // it is later reported for taking parameters.
        MethodMap own;
        for (const scripting::ScriptMethod* method : (*it)->GetDeclaredMethods())
            if (method->IsInstance() && !method->IsConstructor())
                own.emplace(method->GetName(), method);
        for (auto& [name, method] : own)
            map[name] = method;
    }
    return map;
}

// Returns true only for an exact parameter count with each type acceptable. The first mismatch
// logs one error that lists the whole expected signature, and the caller then leaves the slot
// null.
bool CheckScriptMethodSignature(const scripting::ScriptMethod& method, const std::vector<std::string>& expected,
                                const std::string& className, Object* script)
{
    const int count = static_cast<int>(expected.size());
    if (method.GetParameterCount() != count)
    {
        const std::string prefix = FormatToString("Script error (%s): %s.\n", className.c_str(), method.GetName().c_str());
        ReportCacheError(FormatToString("%sThe function must have exactly %i parameters.\n%s", prefix.c_str(), count,
                                        "The function will be ignored."),
                         script);
        return false;
    }
    const scripting::ScriptClass* object = scripting::ClassOf<scripting::ScriptObject>();
    for (int i = 0; i < count; ++i)
    {
        const scripting::ScriptClass* parameter = method.GetParameter(i).type;
        const scripting::ScriptClass* wanted = ClassByFullName(expected[static_cast<size_t>(i)]);
        // The test runs from the engine's type to the declared one: a parameter may be a base
        // class of what the engine passes, since the argument still fits, but not a more derived
        // class. If the expected class cannot be found, only a ScriptObject parameter passes.
        const bool ok = parameter != nullptr &&
                        (parameter == object || (wanted != nullptr && wanted->IsSubclassOf(parameter)));
        if (!ok)
        {
            std::string names;
            for (size_t n = 0; n < expected.size(); ++n)
                names += (n == 0 ? "" : " and ") + expected[n];
            ReportCacheError(FormatToString("Script error(%s): %s.\n", className.c_str(), method.GetName().c_str()) +
                                 "The function parameters have to be of type: " + names + "." + "\n" +
                                 "The function will be ignored.",
                             script);
            return false;
        }
    }
    return true;
}

// Cuts the entry's list at count or at the first null. With a count of 3, OnStateMachineEnter
// still gives two names, because its third is null.
std::vector<std::string> ParameterList(const NamedEntry& entry, int count)
{
    std::vector<std::string> list;
    for (int i = 0; i < count && i < 3 && entry.parameters[i] != nullptr; ++i)
        list.emplace_back(entry.parameters[i]);
    return list;
}

// Expects cache.methods to be sized already and its slots to be null, because a name the class
// does not have is skipped without writing or logging anything.
void FillNamedEntries(ScriptAssetCache& cache, const MethodMap& map, const CommonScriptingClasses* common, Object* script)
{
    const std::string& className = cache.scriptClass->GetName();
    for (int32_t e = 0; e < kNamedEntryCount; ++e)
    {
        const NamedEntry& entry = kNamedEntries[e];
        auto found = map.find(entry.name);
        if (found == map.end())
            continue;
        const scripting::ScriptMethod* method = found->second;
        switch (entry.rule)
        {
        case kRuleStateMachine:
        {
            // The empty methods of the state-machine base never count.
            const scripting::ScriptClass* base = common != nullptr ? common->stateMachineBehaviour : nullptr;
            // The map's method is dropped because it may be the one declared in the state-machine
            // base. The walk looks at one class at a time, nearest first, and ends before that
            // base, so a class that overrides nothing keeps a null slot without an error.
            method = nullptr;
            for (const scripting::ScriptClass* c = cache.scriptClass; c != nullptr && c != base; c = c->GetParent())
                if ((method = c->FindMethod(entry.name, -1, scripting::kFindMethodNoBaseClasses | scripting::kFindMethodNoStatic)))
                    break;
            if (method == nullptr)
                break;
            cache.methods[e] = CheckScriptMethodSignature(*method, ParameterList(entry, 3), className, script) ? method : nullptr;
            break;
        }
        case kRuleParameters:
            cache.methods[e] = CheckScriptMethodSignature(*method, ParameterList(entry, 3), className, script) ? method : nullptr;
            break;
        case kRuleSerializeNetwork:
            // The declared parameter count picks the form: one parameter is checked against
            // (BitStream), any other count against both types. A method with none or three is
            // therefore reported as needing exactly 2.
            cache.methods[e] = CheckScriptMethodSignature(*method, ParameterList(entry, method->GetParameterCount() == 1 ? 1 : 2),
                                                          className, script)
                                   ? method
                                   : nullptr;
            break;
        // For the parameterless rules. A plain Start() fills both slot 4 and slot 10; a Start()
        // that is a coroutine fills only slot 10, and slot 4 stays null without an error because
        // the coroutine slot covers it. A coroutine under kRuleNoParameters, such as Update, is
        // reported and ignored.
        default:
            if (method->GetParameterCount() != 0)
            {
                ReportCacheError("Script error (" + className + "): " + method->GetName() + "() can not take parameters.", script);
                break;
            }
            if (IsCoroutine(*method))
            {
                if (entry.rule == kRuleStartCoroutine)
                    cache.methods[e] = method;
                else if (entry.rule == kRuleNoParameters)
                    ReportCacheError("Script error (" + className + "): " + method->GetName() + "() can not be a coroutine.", script);
                break;
            }
            cache.methods[e] = method;
            break;
        }
    }
}

// Tells whether a script method's single parameter can receive the message's argument. On refusal,
// expectedName is the type text for the caller's error; it may also be set when the parameter is
// accepted, so only the return value decides.
bool MessageParameterAccepted(const MessageDefinition& message, const scripting::ScriptClass* parameter,
                              const CommonScriptingClasses* common, std::string& expectedName)
{
    // A mismatch here is not final: the ScriptObject test and the tests by parameter kind below
    // may still accept the parameter.
    if (message.scriptParameterTypeName != nullptr)
    {
        expectedName = message.scriptParameterTypeName;
        if (parameter == FindClassInAssemblies("QuarnEngine.dll", "QuarnEngine", message.scriptParameterTypeName))
            return true;
    }
    if (parameter == scripting::ClassOf<scripting::ScriptObject>())
        return true;
    const int32_t kind = message.parameterClassID;
    switch (kind)
    {
    case kMessageParameterCollision2D:
        expectedName = "Collision2D";
        // The null test matters when the common class was not resolved: a null parameter type
        // would otherwise equal a null collision2D and pass.
        return common != nullptr && parameter == common->collision2D && parameter != nullptr;
    case kMessageParameterCollision:
        expectedName = "Collision";
        return common != nullptr && parameter == common->collision && parameter != nullptr;
    case kMessageParameterScriptObject:
        return true;
    case kMessageParameterBool:
        return parameter == scripting::ClassOf<bool>();
    case kMessageParameterInt:
        return parameter == scripting::ClassOf<int32_t>();
    case kMessageParameterFloat:
        return parameter == scripting::ClassOf<float>();
    default:
        break;
    }
    // The remaining positive kinds below kMessageParameterInt are engine class IDs. The script
    // type is mapped to its nearest engine class, which must derive from the message's class;
    // without a scripting manager the ID stays -1 and the parameter is refused.
    if (kind > 0 && kind < kMessageParameterInt)
    {
        if (expectedName.empty())
            expectedName = ClassIDToName(kind);
        ScriptingManager* manager = GetScriptingManager();
        const int32_t nearest = manager != nullptr ? manager->NearestClassIDForClass(parameter) : -1;
        return nearest >= 0 && IsDerivedFrom(nearest, kind);
    }
    return false;
}

// Unlike the named entries, a message handler may always leave out its parameter: a method with
// none is accepted even when the message carries an argument.
void FillMessageEntries(ScriptAssetCache& cache, const MethodMap& map, const CommonScriptingClasses* common, Object* script)
{
    std::span<MessageDefinition* const> messages = GetMessageRegistrationList();
    for (size_t i = 0; i < messages.size(); ++i)
    {
        const MessageDefinition& message = *messages[i];
        if ((message.options & kMessageSendToScripts) == 0)
            continue;
        auto found = map.find(message.name);
        if (found == map.end())
            continue;
        const scripting::ScriptMethod* method = found->second;
        const std::string head = std::string("Script error: ") + message.name + "\n";
        const int count = method->GetParameterCount();
        if (count >= 2)
        {
            ReportCacheError(head + "The message must have 0 or 1 parameters.\n" + "The message will be ignored.", script);
            continue;
        }
        if (count == 1)
        {
            if (message.parameterClassID == kMessageParameterNone)
            {
                ReportCacheError(head + "The message may not have any parameters.\n" + "The message will be ignored.", script);
                continue;
            }
            std::string expected;
            if (!MessageParameterAccepted(message, method->GetParameter(0).type, common, expected))
            {
                ReportCacheError(head + "This message parameter has to be of type: " + expected + "\n" + "The message will be ignored.",
                                 script);
                continue;
            }
        }
        // The index counts skipped messages too, so a message's slot depends only on its place in
        // the registration list: the message at index 3 is in slot 31 for each class, whether or
        // not the ones before it are sent to scripts.
        cache.methods[kScriptMethodFirstMessage + i] = method;
    }
}
} // namespace

// Read from the registration list on each call, so the number grows if further messages are
// registered.
int32_t GetScriptMessageCount() { return static_cast<int32_t>(GetMessageRegistrationList().size()); }

// Runs for a cache whose last reference is gone and also for a duplicate that lost the race in
// CreateScriptAssetCache. The command lists belong to the cache, so no pointer to them may outlive
// it.
ScriptAssetCache::~ScriptAssetCache() { FreeScriptClassCommandCache(commandCache); }

// The caller must already have a reference that keeps the cache alive. If the key has no entry,
// the cache registers itself: a directly constructed one goes from 1 to 3, for its creator, this
// caller and the registry. If another cache holds the key, only the count rises.
void ScriptAssetCache::Retain()
{
    ScriptCacheRegistry& registry = Registry();
    Mutex::AutoLock lock(registry.mutex);
    m_RefCount.fetch_add(1);
    ScriptAssetCache*& entry = registry.caches[keyHash];
    if (entry == nullptr)
    {
        // The registry holds a reference of its own, which Release drops with the entry once only it is left.
        entry = this;
        m_RefCount.fetch_add(1);
    }
}

// With two holders and the registry the count is 3. The first Release leaves 2; the second leaves
// 1, which is the registry's, so the entry is erased, the count drops to 0 and the cache is
// deleted. The caller must not touch its pointer afterwards.
void ScriptAssetCache::Release()
{
    int32_t remaining = 0;
    {
        // The count and the registry change together: a thread that finds this cache registered
        // takes its reference before the registry's last one can go.
        ScriptCacheRegistry& registry = Registry();
        Mutex::AutoLock lock(registry.mutex);
        remaining = m_RefCount.fetch_sub(1) - 1;
        if (remaining == 1)
        {
            auto found = registry.caches.find(keyHash);
            // Comparing the pointer keeps a cache that was never registered from erasing the entry
            // of another one with the same key.
            if (found != registry.caches.end() && found->second == this)
            {
                registry.caches.erase(found);
                remaining = m_RefCount.fetch_sub(1) - 1;
            }
        }
    }
    // Done after the lock is released. By then the entry is gone and the count is 0, so no other
    // thread can reach the cache, and freeing its command lists does not hold up other users of
    // the registry.
    if (remaining == 0)
        delete this;
}

// Takes no reference: the pointer is good only as long as the caller knows that some other
// reference keeps the cache alive.
ScriptAssetCache* FindScriptCache(uint32_t keyHash)
{
    ScriptCacheRegistry& registry = Registry();
    Mutex::AutoLock lock(registry.mutex);
    auto found = registry.caches.find(keyHash);
    return found != registry.caches.end() ? found->second : nullptr;
}

// Passing null turns the reporting off again, since PassRemoteProcedures returns at once without a
// hook.
void SetRPCRegistrationHook(RPCRegistrationHook hook) { g_RPCRegistrationHook = hook; }
RPCRegistrationHook GetRPCRegistrationHook() { return g_RPCRegistrationHook; }

// Script errors are logged only while a cache is being built, against the script that triggered
// it; later callers for the same class get the shared cache without a repeat. A null class is
// cached like any other, so all missing classes share one entry with no methods.
ScriptAssetCache* CreateScriptAssetCache(const scripting::ScriptClass* scriptClass, Object* script)
{
    std::string key = "ClassNotFound";
    if (scriptClass != nullptr)
    {
        const scripting::Assembly* assembly = scriptClass->GetAssembly();
        // Class Player in namespace Demo of an assembly named Game gives "Game:Demo:Player";
        // without a namespace it is "Game::Player". The colons stay even when a part is empty, so
        // the parts cannot run together.
        key = FormatToString("%s:%s:%s", assembly != nullptr ? assembly->GetName().c_str() : "", scriptClass->GetNamespace().c_str(),
                             scriptClass->GetName().c_str());
    }
    const uint32_t hash = MurmurHash2A(key.data(), static_cast<uint32_t>(key.size()), kKeyHashSeed);
    ScriptCacheRegistry& registry = Registry();
    // The registered cache of the key with the caller's reference taken; null when none is registered.
    // Called under the registry's lock.
    const auto retainRegistered = [&registry, hash]() -> ScriptAssetCache* {
        auto found = registry.caches.find(hash);
        if (found == registry.caches.end() || found->second == nullptr)
            return nullptr;
        // Retain would lock the mutex that is already held here. Taking the reference before the
        // lock is dropped keeps another thread's last Release from deleting the cache first.
        found->second->AddReference();
        return found->second;
    };
    {
        Mutex::AutoLock lock(registry.mutex);
        if (ScriptAssetCache* shared = retainRegistered())
            return shared;
    }

    // Starts with a count of 1, the caller's reference once the cache is returned; registering it
    // below adds the registry's, which makes 2.
    auto* cache = new ScriptAssetCache();
    cache->keyHash = hash;
    cache->scriptClass = scriptClass;
    ScriptingManager* manager = GetScriptingManager();
    // Null without a scripting manager. The base classes are then searched by name, while the RPC,
    // state-machine and animator-sharing checks are skipped.
    const CommonScriptingClasses* common = manager != nullptr ? &manager->GetCommonClasses() : nullptr;
    const scripting::ScriptClass* behaviourBase =
        CommonOrFound(common != nullptr ? common->scriptBehaviour : nullptr, "QuarnEngine", "ScriptBehaviour");
    const scripting::ScriptClass* scriptableBase =
        CommonOrFound(common != nullptr ? common->scriptableObject : nullptr, "QuarnEngine", "ScriptableObject");
    // The order decides: an abstract class is reported as abstract even if it derives from
    // ScriptBehaviour, and interfaces get the same code. The base classes are tested last, so only
    // a concrete, non-generic class can receive one of the two valid types set here.
    if (scriptClass == nullptr)
        cache->scriptType = kScriptTypeNoClass;
    else if (scriptClass->IsAbstract() || scriptClass->IsInterface())
        cache->scriptType = kScriptTypeAbstract;
    else if (scriptClass->IsGenericInstance())
        cache->scriptType = kScriptTypeGeneric;
    else if (behaviourBase != nullptr && scriptClass->IsSubclassOf(behaviourBase, false))
        cache->scriptType = kScriptTypeBehaviour;
    else if (scriptableBase != nullptr && scriptClass->IsSubclassOf(scriptableBase, false))
        cache->scriptType = kScriptTypeScriptableObject;
    else
        cache->scriptType = kScriptTypeInvalidBase;
    // Other types keep an empty method table, for which GetMethod returns null whatever the entry.
    if (cache->scriptType == kScriptTypeBehaviour || cache->scriptType == kScriptTypeScriptableObject)
    {
        // Sized before either fill step, since both write by index. The size covers the messages
        // registered by now; GetMethod answers null for an entry beyond it.
        cache->methods.assign(static_cast<size_t>(kScriptMethodFirstMessage + GetScriptMessageCount()), nullptr);
        const scripting::ScriptClass* objectBase = CommonOrFound(common != nullptr ? common->engineObject : nullptr, "QuarnEngine", "Object");
        const MethodMap map = CollectInstanceMethods(scriptClass, objectBase);
        FillNamedEntries(*cache, map, common, script);
        FillMessageEntries(*cache, map, common, script);
        PassRemoteProcedures(scriptClass, objectBase, common);
        const scripting::ScriptClass* stateMachine = common != nullptr ? common->stateMachineBehaviour : nullptr;
        cache->isStateMachineBehaviour = stateMachine != nullptr && scriptClass->IsSubclassOf(stateMachine, false);
        const scripting::ScriptClass* shared = common != nullptr ? common->sharedBetweenAnimatorsAttribute : nullptr;
        cache->sharedBetweenAnimators = shared != nullptr && scriptClass->HasAttribute(shared);
    }

    // Built without the lock (its checks may log, and a log listener may run script code that asks
    // for caches too); another thread may have registered the class's cache meanwhile, which then
    // wins and this one was never seen by anyone.
    ScriptAssetCache* shared = nullptr;
    {
        Mutex::AutoLock lock(registry.mutex);
        // The second look-up is needed because the first lock was dropped during the build.
        // Looking up and registering under one lock lets only one of several building threads
        // register its cache.
        shared = retainRegistered();
        if (shared == nullptr)
        {
            registry.caches[hash] = cache;
            cache->AddReference();
        }
    }
    if (shared == nullptr)
        return cache;
    // Deleted directly, since it was never registered and holds only its creation count; the
    // shared cache already carries the caller's reference.
    delete cache;
    return shared;
}

// Valid types give an empty string, so callers can use the result as a test as well as a text.
std::string ScriptTypeErrorMessage(int32_t scriptType, const std::string& className)
{
    // The name comes from the stored script asset.
    const std::string printed = EscapeStoredText(className);
    // Points into printed, which therefore has to live until the text is formatted. An empty class
    // name prints as "Unknown"; the missing-script text does not use the name at all.
    const char* name = className.empty() ? "Unknown" : printed.c_str();
    switch (scriptType)
    {
    case kScriptTypeNotInitialized:
        return FormatToString("The class named '%s' is not yet initialized!", name);
    case kScriptTypeInvalidBase:
        return FormatToString("The class named '%s' is not derived from ScriptBehaviour or ScriptableObject!", name);
    case kScriptTypeClassNotFound:
        return FormatToString("The class named '%s' does not exist!", name);
    case kScriptTypeAbstract:
        return FormatToString("The class named '%s' is abstract. The script class can't be abstract!", name);
    case kScriptTypeInterface:
        return FormatToString("The class named '%s' is an interface. The script can't be an interface!", name);
    case kScriptTypeGeneric:
        return FormatToString("The class named '%s' is generic. Generic ScriptBehaviours are not supported!", name);
    case kScriptTypeNoClass:
        return "The referenced script on this Behaviour is missing!";
    default:
        return std::string();
    }
}
