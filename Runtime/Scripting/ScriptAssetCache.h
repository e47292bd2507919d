#pragma once
#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

class Object;
struct ScriptClassCommandCache;
namespace scripting
{
class ScriptClass;
class ScriptMethod;
}

// The engine-known methods of a script class, each checked once against the signature the engine calls
// it with. Entries after kScriptMethodFirstMessage belong to the engine messages in registration order.
enum ScriptMethodEntry : int32_t
{
    kScriptMethodUpdate = 0,
    kScriptMethodLateUpdate = 1,
    kScriptMethodFixedUpdate = 2,
    kScriptMethodAwake = 3,
    kScriptMethodStart = 4,
    kScriptMethodMain = 5,
    kScriptMethodOnRenderObject = 6,
    kScriptMethodOnEnable = 7,
    kScriptMethodOnDisable = 8,
    kScriptMethodOnDisableInternal = 9,
    kScriptMethodCoroutineStart = 10,
    kScriptMethodCoroutineMain = 11,
    kScriptMethodOnRenderImage = 12,
    kScriptMethodOnDrawGizmos = 13,
    kScriptMethodOnGUI = 14,
    kScriptMethodOnValidate = 15,
    kScriptMethodOnSerializeNetworkView = 16,
    kScriptMethodOnNetworkInstantiate = 17,
    kScriptMethodOnDestroy = 18,
    kScriptMethodOnAudioFilterRead = 19,
    kScriptMethodOnDidApplyAnimationProperties = 20,
    kScriptMethodFirstMessage = 28,
};

// Script type codes of a cache.
enum ScriptType : int32_t
{
    kScriptTypeBehaviour = 0,
    kScriptTypeScriptableObject = 1,
    kScriptTypeOtherValid = 2,
    kScriptTypeNotInitialized = -1,
    kScriptTypeInvalidBase = -2,
    kScriptTypeClassNotFound = -3,
    kScriptTypeAbstract = -4,
    kScriptTypeInterface = -5,
    kScriptTypeGeneric = -6,
    kScriptTypeNoClass = -7,
};

inline bool IsValidScriptType(int32_t type) { return type >= 0 && type <= 2; }

// Shared by every script asset and script component of one class; counted by reference. The
// registry's reference (the creation one) keeps it findable by key hash while others hold it.
class ScriptAssetCache
{
public:
    ScriptAssetCache() = default;
    ScriptAssetCache(const ScriptAssetCache&) = delete;
    ScriptAssetCache& operator=(const ScriptAssetCache&) = delete;
    ~ScriptAssetCache();

    void Retain();
    void Release();
    int32_t GetReferenceCount() const { return m_RefCount.load(); }

    const scripting::ScriptClass* scriptClass = nullptr;
    std::vector<const scripting::ScriptMethod*> methods;
    int32_t scriptType = kScriptTypeNotInitialized;
    uint32_t keyHash = 0;
    bool isStateMachineBehaviour = false;
    bool sharedBetweenAnimators = false;
    // The serialized-field command lists of the class, built by the first transfer that asks for them
    // and freed with the cache.
    std::atomic<ScriptClassCommandCache*> commandCache{nullptr};

    const scripting::ScriptMethod* GetMethod(int32_t entry) const
    {
        return entry >= 0 && static_cast<size_t>(entry) < methods.size() ? methods[static_cast<size_t>(entry)] : nullptr;
    }

private:
    friend ScriptAssetCache* CreateScriptAssetCache(const scripting::ScriptClass* scriptClass, Object* script);
    // Under the registry's lock only.
    void AddReference() { m_RefCount.fetch_add(1); }

    std::atomic<int32_t> m_RefCount{1};
};

// What the legacy multiplayer layer installs: building a class's cache passes it the name of every
// instance method (of the class and its bases) that carries QuarnEngine.RPC. Null: nothing is passed.
using RPCRegistrationHook = void (*)(const char* methodName);
void SetRPCRegistrationHook(RPCRegistrationHook hook);
RPCRegistrationHook GetRPCRegistrationHook();

// The shared cache of the class (null for none), built and registered on first use, with the caller's
// reference already taken (the caller lets go of it with Release). Taken anywhere later, another
// thread's last Release could free the cache first. Script errors are reported against the script's
// instance ID. Any thread.
ScriptAssetCache* CreateScriptAssetCache(const scripting::ScriptClass* scriptClass, Object* script);
// The cache registered under the key hash, or null; for tests and the registry's users.
ScriptAssetCache* FindScriptCache(uint32_t keyHash);
// The text of an invalid script type for the class name ("Unknown" when empty); empty for valid ones.
std::string ScriptTypeErrorMessage(int32_t scriptType, const std::string& className);
// The number of engine messages that have an entry.
int32_t GetScriptMessageCount();
