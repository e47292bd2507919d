#include "Runtime/Scripting/ScriptingWrapper.h"

#include <cstddef>
#include <cstdint>
#include <typeinfo>

#include "Platform/ScriptRuntime/ScriptClass.h"
#include "Platform/ScriptRuntime/StrongHandles.h"
#include "Runtime/BaseClasses/Behaviour.h"
#include "Runtime/BaseClasses/ClassIDs.h"
#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/Object.h"
#include "Runtime/BaseClasses/ScriptingWrapperHooks.h"
#include "Runtime/Core/Log.h"
#include "Runtime/Scripting/ScriptingManager.h"
#include "Runtime/Scripting/ScriptingUtility.h"
#include "Runtime/Serialize/TransferBase.h"

int32_t GetWrapperInstanceID(const EngineObjectWrapper* wrapper) { return wrapper != nullptr ? wrapper->objectId : 0; }
Object* GetWrapperCachedPtr(const EngineObjectWrapper* wrapper) { return wrapper != nullptr ? wrapper->nativePtr : nullptr; }

namespace
{
// Every script call asks whether its target is an engine-object wrapper, and dynamic_cast answers by
// comparing type names along the class chain. Where the engine-object part sits inside an object is
// fixed by the object's dynamic type, so it is found by dynamic_cast once per type and thread and
// then read from a small table keyed by the type.
constexpr ptrdiff_t kNotAWrapper = PTRDIFF_MIN;

struct WrapperOffsetSlot
{
    const std::type_info* type = nullptr;
    ptrdiff_t offset = kNotAWrapper;
};

// Two slots per set: the types a frame's calls meet (a component and its game object, say) would
// otherwise take turns in one slot whenever their type records hash alike, and every call would ask
// dynamic_cast again.
constexpr size_t kWrapperOffsetSets = 16;
thread_local WrapperOffsetSlot t_WrapperOffsets[kWrapperOffsetSets][2];

const EngineObjectWrapper* FindEngineObjectWrapper(const scripting::ScriptObject* object)
{
    if (object == nullptr)
        return nullptr;
    const std::type_info* type = &typeid(*object);
    const uintptr_t key = reinterpret_cast<uintptr_t>(type);
    WrapperOffsetSlot* set = t_WrapperOffsets[((key >> 4) ^ (key >> 9)) & (kWrapperOffsetSets - 1)];
    const WrapperOffsetSlot* found = set[0].type == type ? &set[0] : set[1].type == type ? &set[1] : nullptr;
    if (found == nullptr)
    {
        // A new type takes the first slot; the one it displaces moves to the second.
        set[1] = set[0];
        const auto* wrapper = dynamic_cast<const EngineObjectWrapper*>(object);
        set[0].offset = wrapper != nullptr ? reinterpret_cast<const char*>(wrapper) - reinterpret_cast<const char*>(object) : kNotAWrapper;
        set[0].type = type;
        found = &set[0];
    }
    const WrapperOffsetSlot& slot = *found;
    if (slot.offset == kNotAWrapper)
        return nullptr;
    return reinterpret_cast<const EngineObjectWrapper*>(reinterpret_cast<const char*>(object) + slot.offset);
}
}

int32_t GetWrapperInstanceID(const scripting::ScriptObject* wrapper)
{
    return GetWrapperInstanceID(FindEngineObjectWrapper(wrapper));
}

Object* GetWrapperCachedPtr(const scripting::ScriptObject* wrapper)
{
    return GetWrapperCachedPtr(FindEngineObjectWrapper(wrapper));
}

void SetWrapperInstanceID(EngineObjectWrapper* wrapper, int32_t instanceID) { wrapper->objectId = instanceID; }
// A script component's kept direct calls depend on its wrapper naming it: every change is counted.
void SetWrapperCachedPtr(EngineObjectWrapper* wrapper, Object* object)
{
    wrapper->nativePtr = object;
    NoteBehaviourCallChange();
}

EngineObjectWrapper* AsEngineObjectWrapper(scripting::ScriptObject* object)
{
    return const_cast<EngineObjectWrapper*>(FindEngineObjectWrapper(object));
}

scripting::Ref<scripting::ScriptObject> NewWrapperForClassID(int32_t classID)
{
    ScriptingManager* manager = GetScriptingManager();
    if (manager == nullptr)
        return nullptr;
    for (;;)
    {
        if (const scripting::ScriptClass* scriptClass = manager->ClassForClassID(classID))
            return NewManagedObject(scriptClass);
        classID = GetBaseClassID(classID);
        if (classID == 0)
            return nullptr;
    }
}

scripting::ScriptObject* BindScriptingWrapper(scripting::ScriptObject* wrapper, Object* object)
{
    if (object == nullptr)
        return nullptr;
    ObjectTableLock lock;
    if (void* existing = object->GetScriptingWrapper())
        return static_cast<scripting::ScriptObject*>(existing);
    EngineObjectWrapper* engineWrapper = AsEngineObjectWrapper(wrapper);
    if (engineWrapper == nullptr)
    {
        ErrorStringObject("The script object bound to a native object is not an engine object.", object->GetInstanceID());
        return nullptr;
    }
    engineWrapper->nativePtr = object;
    NoteBehaviourCallChange();
    engineWrapper->objectId = object->GetInstanceID();
    object->AttachScriptingWrapper(static_cast<scripting::ScriptObject*>(engineWrapper));
    return engineWrapper;
}

scripting::ScriptObject* GetOrCreateScriptingWrapper(Object* object)
{
    if (object == nullptr)
        return nullptr;
    if (void* existing = object->GetScriptingWrapper())
        return static_cast<scripting::ScriptObject*>(existing);
    if (object->GetClassID() == ClassIDs::ScriptBehaviour)
        return nullptr;
    scripting::Ref<scripting::ScriptObject> wrapper = NewWrapperForClassID(object->GetClassID());
    if (!wrapper)
        return nullptr;
    return BindScriptingWrapper(wrapper.Get(), object);
}

scripting::ScriptObject* WrapperForInstanceID(int32_t instanceID)
{
    if (instanceID == 0)
        return nullptr;
    return GetOrCreateScriptingWrapper(ResolvePPtr(instanceID));
}

scripting::ScriptObject* ScriptingObjectForInstanceID(int32_t instanceID, const scripting::ScriptClass* fieldClass, uint32_t transferFlags,
                                                      bool* awaitingInstance)
{
    if (awaitingInstance != nullptr)
        *awaitingInstance = false;
    if (instanceID == 0)
        return nullptr;
    Object* object = transferFlags == 0 ? ResolvePPtr(instanceID)
                                        : ResolvePPtrForLoading(instanceID, (transferFlags & kTransferOnLoadingThread) != 0);
    scripting::ScriptObject* wrapper = GetOrCreateScriptingWrapper(object);
    // An object read on the loading thread takes its instance ID only when its batch is integrated: a
    // wrapper bound to it before then would name no object (copies and the unused-asset pass go by the
    // ID), so it takes the ID the reference names, which the object is about to be registered under.
    if (EngineObjectWrapper* engine = AsEngineObjectWrapper(wrapper); engine != nullptr && GetWrapperInstanceID(engine) == 0)
        SetWrapperInstanceID(engine, instanceID);
    if (awaitingInstance != nullptr && wrapper == nullptr && object != nullptr && object->GetClassID() == ClassIDs::ScriptBehaviour)
        *awaitingInstance = true;
    if (wrapper != nullptr && fieldClass != nullptr && !fieldClass->IsInstance(wrapper))
        return nullptr;
    return wrapper;
}

scripting::ScriptObject* GetOrCreateRecordWrapper(void* record, uint32_t& recordHandle, const scripting::ScriptClass* handleClass)
{
    if (recordHandle != 0)
    {
        if (scripting::ScriptObject* alive = scripting::GetHandleTarget(recordHandle))
            return alive;
        scripting::FreeManagedHandle(recordHandle);
        recordHandle = 0;
    }
    scripting::Ref<scripting::ScriptObject> made = NewManagedObject(handleClass);
    auto* handleObject = dynamic_cast<ScriptingHandleObject*>(made.Get());
    if (handleObject == nullptr)
        return nullptr;
    handleObject->handlePtr = record;
    recordHandle = scripting::NewStrongHandle(handleObject);
    return handleObject;
}

namespace
{
// Wrappers travel through the object model as their ScriptObject pointer.
class BridgeWrapperHooks final : public ScriptingWrapperHooks
{
public:
    int32_t NewStrongManagedHandle(void* wrapper) override
    {
        return static_cast<int32_t>(scripting::NewStrongHandle(static_cast<scripting::ScriptObject*>(wrapper)));
    }
    void FreeManagedHandle(int32_t handle) override { scripting::FreeManagedHandle(static_cast<uint32_t>(handle)); }
    void SetWrapperCachedPtr(void* wrapper, Object* object) override
    {
        if (EngineObjectWrapper* engineWrapper = AsEngineObjectWrapper(static_cast<scripting::ScriptObject*>(wrapper)))
        {
            engineWrapper->nativePtr = object;
            NoteBehaviourCallChange();
        }
    }
};

BridgeWrapperHooks g_BridgeWrapperHooks;
}

void InstallScriptingWrapperHooks() { SetScriptingWrapperHooks(&g_BridgeWrapperHooks); }

void RemoveScriptingWrapperHooks()
{
    if (GetScriptingWrapperHooks() == &g_BridgeWrapperHooks)
        SetScriptingWrapperHooks(nullptr);
}
