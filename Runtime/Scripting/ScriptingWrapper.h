#pragma once
#include <cstdint>

#include "Platform/ScriptRuntime/ScriptObject.h"

class Object;
namespace scripting
{
class ScriptClass;
}

// The native half of every script-side engine object: QuarnEngine.Object derives from it, so every
// wrapper carries the instance ID of its native object and a pointer to it (null when it has none
// or it is gone). The native object keeps its wrapper alive through a strong handle
// (Object::AttachScriptingWrapper); the wrapper keeps its instance ID after the object goes.
class EngineObjectWrapper : public scripting::ScriptObject
{
public:
    int32_t objectId = 0;
    Object* nativePtr = nullptr;
};

// The base of script classes that own one native record that is not an engine object.
class ScriptingHandleObject : public scripting::ScriptObject
{
public:
    void* handlePtr = nullptr;
};

// The wrapper fields. The getters give 0 and null for null; the object forms give 0 and null too for
// an object that is not an engine-object wrapper. The setters need a wrapper.
int32_t GetWrapperInstanceID(const EngineObjectWrapper* wrapper);
int32_t GetWrapperInstanceID(const scripting::ScriptObject* wrapper);
Object* GetWrapperCachedPtr(const EngineObjectWrapper* wrapper);
Object* GetWrapperCachedPtr(const scripting::ScriptObject* wrapper);
void SetWrapperInstanceID(EngineObjectWrapper* wrapper, int32_t instanceID);
void SetWrapperCachedPtr(EngineObjectWrapper* wrapper, Object* object);
// The engine-object wrapper behind a script object, or null.
EngineObjectWrapper* AsEngineObjectWrapper(scripting::ScriptObject* object);

// The script object of a native object, made on first request; null for null, for a script component
// (its script instance is its wrapper, made when its script is bound) and when no script class is known
// for the object's class or any of its bases. Any thread.
scripting::ScriptObject* GetOrCreateScriptingWrapper(Object* object);
// Binds a new wrapper to a native object under the object lock and answers the wrapper that ends up
// bound: the one the object already had, or this one. Null when the script object is not an
// engine-object wrapper.
scripting::ScriptObject* BindScriptingWrapper(scripting::ScriptObject* wrapper, Object* object);
// The wrapper of the object with the instance ID (loaded when needed); null for 0 or no object.
scripting::ScriptObject* WrapperForInstanceID(int32_t instanceID);
// The script object a reference field receives for a stored instance ID: null for 0, for an ID that
// names no object that exists or can be loaded, and for an object whose wrapper is not of the field's
// class (when one is given). With transfer flags (reads from files) the object is found for loading:
// from the instance-ID map under its lock, else produced by the persistent manager. A script component
// whose script instance is not made yet (while a file is read, one whose own read comes later) gives
// null too; awaitingInstance, when given, tells that case apart.
scripting::ScriptObject* ScriptingObjectForInstanceID(int32_t instanceID, const scripting::ScriptClass* fieldClass, uint32_t transferFlags,
                                                      bool* awaitingInstance = nullptr);
// A new object of the script class bound to the class ID or its nearest bound base; null when none.
scripting::Ref<scripting::ScriptObject> NewWrapperForClassID(int32_t classID);
// The wrapper of a native record that is not an engine object: the object the record's handle keeps
// when it is alive, else a new object of the class (a ScriptingHandleObject) whose handlePtr is the
// record, kept by a new strong handle stored in recordHandle. Null when the class cannot be made.
scripting::ScriptObject* GetOrCreateRecordWrapper(void* record, uint32_t& recordHandle, const scripting::ScriptClass* handleClass);

// Installs (or removes) what the object model asks of the bridge to keep and release wrappers.
void InstallScriptingWrapperHooks();
void RemoveScriptingWrapperHooks();
