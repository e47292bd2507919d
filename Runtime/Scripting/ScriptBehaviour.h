#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "Runtime/BaseClasses/Behaviour.h"
#include "Runtime/Scripting/ScriptingManager.h"
#include "Runtime/Serialize/PPtr.h"

class AudioCustomFilter;
class EngineObjectWrapper;
class ScriptAsset;
class ScriptAssetCache;
struct MessagePayload;
struct Coroutine;
namespace SoundKit
{
class DSP;
}
namespace scripting
{
class ScriptClass;
class ScriptMethod;
class ScriptObject;
}

// The native component that hosts one script instance. On a game object it joins the behaviour
// managers for the script's Update, FixedUpdate and LateUpdate and calls the lifecycle methods (Awake,
// OnEnable, Start, OnDisable, OnDestroy); without a game object it is a scriptable object. The script
// instance is the object's scripting wrapper. Main thread only.
class ScriptBehaviour : public Behaviour
{
    QUARN_DECLARE_OBJECT_CLASS(ScriptBehaviour, Behaviour)
    DECLARE_TRANSFER_PASSES(override)

private:
    // What a per-frame call reads, declared first so that it shares the object's first cache lines
    // with the object header (the behaviour managers fetch those ahead of the call).
    BehaviourListNode m_UpdateNode;
    // The engine-object part of the attached wrapper (null when none or it is not an engine object),
    // kept in step with it by AttachScriptingWrapper.
    EngineObjectWrapper* m_BoundWrapper = nullptr;
    ScriptAssetCache* m_Cache = nullptr;
    // m_Methods' Update, LateUpdate and FixedUpdate entries.
    const scripting::ScriptMethod* m_UpdateEntries[3] = {};
    bool m_DidAwake = false;
    bool m_DidStart = false;
    bool m_UseGUILayout = true;
    bool m_Destroying = false;
    bool m_Released = false;

public:
    explicit ScriptBehaviour(MemoryLabel label, ObjectCreationMode mode = kCreateObjectDefault);
    ~ScriptBehaviour() override;

    static void InitializeClass();
    static void CleanupClass();
    // The list behaviours whose script defines OnRenderObject join while they are in their managers:
    // the camera registry's, installed with it (null: none, they join nothing).
    static void SetRenderObjectList(BehaviourListNode* head);
    static BehaviourListNode* GetRenderObjectList();
    // The list behaviours whose script defines OnGUI join while they are in their managers: the GUI
    // dispatcher's, installed with it (null: none, they join nothing).
    static void SetGUIList(BehaviourListNode* head);
    static BehaviourListNode* GetGUIList();
    // What the immediate-mode GUI keeps per owner (its control-ID list), made by the GUI on first use and
    // freed with the behaviour by the deleter the GUI installs.
    void* GetGUIOwnerData() const { return m_GUIOwnerData; }
    void SetGUIOwnerData(void* data) { m_GUIOwnerData = data; }
    static void SetGUIOwnerDataDeleter(void (*deleter)(void* data));
    // What a behaviour whose script defines OnRenderImage does with the camera of its game object (a
    // component of exactly the camera's class) while it is in its managers: registers its filter as it
    // joins, with the script's opaque and to-LDR attributes, and takes it out as it leaves. The camera
    // area installs the two calls with its start-up; without them no filter is registered anywhere.
    struct ImageFilterHooks
    {
        void (*addImageFilter)(Component& camera, ScriptBehaviour& behaviour, bool afterOpaque, bool transformsToLDR) = nullptr;
        void (*removeImageFilter)(Component& camera, ScriptBehaviour& behaviour) = nullptr;
    };
    static void SetImageFilterHooks(const ImageFilterHooks& hooks);
    static const ImageFilterHooks& GetImageFilterHooks();
    // The message handler of the class: delivers engine messages to the script's methods.
    static void HandleMessage(Object* receiver, int32_t messageID, MessagePayload& data);
    static bool WillHandleMessage(Object* receiver, int32_t messageID, MessagePayload& data);

    void ReleaseBeforeDestroy() override;
    // A wrapper let go while a call of this behaviour runs on it stays alive until that call returns.
    void AttachScriptingWrapper(void* wrapper) override;
    void PostLoad(int32_t loadMode) override;
    void ResetFromContext() override;
    const char* GetName() const override;
    void SetName(const char* name) override;
    bool IsScriptComponent() const override { return true; }
    // The object's own range and, while the behaviour has a managed object, that object with the
    // instance size of its class: the type tree records the script fields at their offsets in it.
    TypeTreeRoot GetTypeTreeRoot() const override;
    uint32_t ComputeMessageMask() override;
    void OnBeforeDestroy() override;
    void Deactivate(int32_t reason) override;
    // Before unused-asset collection deletes it: a scriptable object (or a state-machine behaviour that
    // is shared or not from a file) gets OnDisable and OnDisableINTERNAL. Whether its instance lives on.
    bool WillUnloadScriptableObject();
    void Update() override;
    void FixedUpdate() override;
    void LateUpdate() override;
    bool PrepareDirectCall(BehaviourCallKind kind, BehaviourDirectCall& call) override;
    void JoinManagers() override { AddToManager(); }
    void LeaveManagers() override { RemoveFromManager(); }

    // Script assignment.
    void SetScript(const PPtr<ScriptAsset>& script, scripting::ScriptObject* existingInstance = nullptr);
    const PPtr<ScriptAsset>& GetScript() const { return m_Script; }
    void SetClassIdentifier(const scripting::ScriptClass* scriptClass, scripting::ScriptObject* existingInstance = nullptr);
    void RebuildScriptInstance(const scripting::ScriptClass* scriptClass, scripting::ScriptObject* existingInstance);
    void CheckScriptMissing();
    // Loading, before the stored fields are read: binds to the class of the script when it is in memory
    // (never loading it), so that the read has an instance for the script's fields.
    void BindProducedScript(int32_t scriptInstanceID, ScriptAsset* script);

    // The script instance while it is bound to this object, else null.
    scripting::ScriptObject* GetInstance() const;
    const scripting::ScriptClass* GetScriptClass() const;
    int32_t GetScriptType() const;
    const scripting::ScriptMethod* GetMethod(int32_t entry) const;
    const scripting::ScriptMethod* FindInstanceMethod(const char* name) const;
    std::string GetScriptClassName() const;
    std::string GetScriptFullClassName() const;
    // Execution order of the script; 0 without one.
    int32_t GetExecutionOrder() const;
    // Stored in a file, of a state-machine class that animators do not share: receives no callbacks.
    bool IsStateMachineBehaviourAsset() const;

    // Calls into the script; each answers whether the call ran without an exception.
    bool CallMethod(const scripting::ScriptMethod* method);
    bool CallMethodByName(const char* name);
    void CallAwake();
    void CallDelayedStart();
    // The render loop's OnRenderObject: Start first when it has not run yet, then the callback when the
    // game object is active. Nothing for a state-machine behaviour asset or without an instance.
    void CallOnRenderObject();
    // The image filter's render function: Start first when it has not run yet, then OnRenderImage with
    // the wrappers of the two textures (null: the back buffer). Nothing for a state-machine behaviour
    // asset, without an instance or while the behaviour is being destroyed.
    void RenderImageFilter(Object* source, Object* destination);
    void CallUpdateMethod(int32_t entry);

    // The script filter of a class that defines "OnAudioFilterRead": its unit, made (with its record) on
    // first request while the audio module exists and the game object is active; null otherwise. GetDSP
    // makes nothing. The component's messages and callbacks call this its audio custom filter, the
    // script audio filter that owns the unit calls it GetOrCreateDSP, and that name holds; the bypass
    // set on enable and disable goes through it too.
    SoundKit::DSP* GetOrCreateDSP();
    SoundKit::DSP* GetDSP() const;
    AudioCustomFilter* GetAudioCustomFilter() const { return m_AudioCustomFilter; }

    bool DidAwake() const { return m_DidAwake; }
    bool DidStart() const { return m_DidStart; }
    bool IsDestroying() const { return m_Destroying; }
    bool GetUseGUILayout() const { return m_UseGUILayout; }
    void SetUseGUILayout(bool use) { m_UseGUILayout = use; }

    // The running coroutines, oldest first.
    Coroutine* m_CoroutineFirst = nullptr;
    Coroutine* m_CoroutineLast = nullptr;

    const BehaviourListNode& GetUpdateNode() const { return m_UpdateNode; }
    const BehaviourListNode& GetFixedUpdateNode() const { return m_FixedUpdateNode; }
    const BehaviourListNode& GetLateUpdateNode() const { return m_LateUpdateNode; }

private:
    // CallMethod on an instance the caller has just looked up.
    bool CallMethodOn(scripting::ScriptObject* instance, const scripting::ScriptMethod* method);
    void AddToManager();
    void RemoveFromManager();
    void AddToUpdateLists();
    void UnlinkNodes();
    // The filter registration with the game object's camera.
    void AddImageEffect();
    void RemoveImageEffect();
    void RebuildManagedInstance(const scripting::ScriptClass* scriptClass, scripting::ScriptObject* existingInstance,
                                ScriptAsset* script);
    void ReleaseManagedInstance();
    // The remap pass changed the script reference.
    void AssignRemappedScript(const PPtr<ScriptAsset>& script);
    // Whether this object still exists under its instance ID with its script instance bound.
    bool IsInstanceAlive(int32_t instanceID) const;

    // Sets m_Methods and m_UpdateEntries together.
    void SetMethods(const std::vector<const scripting::ScriptMethod*>& methods);

    PPtr<ScriptAsset> m_Script;
    std::string m_Name;
    std::vector<const scripting::ScriptMethod*> m_Methods;
    BehaviourListNode m_FixedUpdateNode;
    BehaviourListNode m_LateUpdateNode;
    BehaviourListNode m_GUINode;
    BehaviourListNode m_RenderObjectNode;
    void* m_GUIOwnerData = nullptr;
    AudioCustomFilter* m_AudioCustomFilter = nullptr;
    // The camera the image filter was registered with (instance ID, 0: none); the filter leaves that
    // camera even when the game object is going away.
    int32_t m_ImageFilterCamera = 0;
};

// The delayed-call callback that runs Start.
void CallDelayedStartCallback(Object* object, void* userData);
// Object::ResetToDefaults, Object::ResetFromContext, then post-load as created.
void ResetAndPostLoad(Object* object);
// The installed hooks the object model asks about script components.
void InstallScriptComponentHooks();
// Installs the script bridge's answers to adding components (script classes, their scripts and attributes).
void InstallComponentScriptHooks();
// Installs the script side's part of the rect transform's hooks (reapplying driven properties).
void InstallRectTransformScriptHooks();

class GameObject;
// The first script component of the object whose instance is of the class or derives from it; null
// when there is none (or the class is null).
ScriptBehaviour* FindScriptBehaviourOfClass(GameObject& gameObject, const scripting::ScriptClass* scriptClass);
